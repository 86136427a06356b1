#pragma once
// OpenAL Soft reads its configuration once per process, at its first use, so a test
// that hears the output device through the wave writer runs its body in a fresh run of
// this test program, alone, whatever ran before it:
//
//     WaveChild child;
//     if (!child.InChild()) return;  // the child ran the body; its result is reported
//     ... the body, with child.File() growing as the output plays

#include <memory>
#include <string>

#include "support/temp_folder.h"

namespace quorvel::test {

class WaveChild {
  public:
    // `file`: where the writer writes; empty for a file in a folder of the test's own.
    explicit WaveChild(const std::string& file = "") : WaveChild(true, file) {}
    // A fresh process with OpenAL left to its own configuration.
    static WaveChild WithoutWriter() { return WaveChild(false, ""); }
    bool InChild() const { return inChild_; }
    const std::string& File() const { return file_; }
    // In the child: says the parent should report the test as skipped, for `why`.
    void Skipped(const std::string& why) const;

  private:
    WaveChild(bool writer, const std::string& file);
    void RunChild(bool writer);

    bool inChild_ = false;
    std::string folder_;
    std::string file_;
    std::unique_ptr<TempFolder> owned_;
};

}  // namespace quorvel::test
