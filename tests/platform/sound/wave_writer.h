#pragma once
// OpenAL Soft's wave writer stands in for the loudspeakers: told so by a configuration
// file named in ALSOFT_CONF before the first OpenAL call of a process, it writes the
// whole output to a file, in time (it has no buffer of its own), so what lands in the
// file and when is what a player would hear and when.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::test {

// The configuration that sends the output, as float samples, to `file`.
std::string WaveWriterConfig(const std::string& file);

// A file the writer is writing or has written.
class WaveTap {
  public:
    explicit WaveTap(std::string path) : path_(std::move(path)) {}
    // Stereo frames in the file now (0 before its header is there).
    std::int64_t Frames() const;
    // Interleaved stereo samples; the header must be complete.
    std::vector<float> Samples() const;
    int Rate() const;

  private:
    std::int64_t DataStart() const;

    std::string path_;
};

// The index of the first frame at or after `from` where either channel reaches
// `threshold`; -1 when none does.
std::int64_t FirstLoudFrame(const std::vector<float>& stereo, std::int64_t from, float threshold);

}  // namespace quorvel::test
