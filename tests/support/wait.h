// Waiting for something another process or thread does. A test waits for the condition
// it checks, never a fixed "long enough": on a machine busy with other work the thing
// may take many times its usual time, so the time-out is a minute.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace quorvel::test {

inline constexpr std::chrono::seconds kPatience{60};

// Calls `step` until `ready` holds or the time-out passes; true when it held. `step`
// is what lets the condition come (pumping messages, or a short sleep by default).
inline bool WaitFor(
    const std::function<bool()>& ready, std::chrono::steady_clock::duration timeout = kPatience,
    const std::function<void()>& step = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() > giveUp) return ready();
        step();
    }
}

}  // namespace quorvel::test
