// A library that crashes while it loads: its constructor faults on the loading thread,
// inside dlopen, with the dynamic loader's lock held. The test program that loads it
// supplies the hook that chooses the moment, or keeps the constructor from ever returning.
#include <cstdint>

extern "C" void QuorvelBeforeCrashOnLoad();

namespace {

__attribute__((constructor, no_sanitize("address", "undefined"))) void CrashOnLoad() {
    QuorvelBeforeCrashOnLoad();
    volatile std::uintptr_t address = 32;  // read at run time: no compile-time bounds warning
    *reinterpret_cast<volatile int*>(address) = 1;
}

}  // namespace
