/*
 * Reads a WAVE file that OpenAL Soft's wave writer produces, possibly while it is still growing.
 * DataStart finds where the samples begin. Frames works from the file size and Samples from the
 * bytes, and both count a frame as two floats (32-bit stereo).
 */
#include "platform/sound/wave_writer.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace quorvel::test {

namespace {
// Returns fewer than `bytes` bytes when the file is shorter, and an empty string when it cannot be
// opened.
std::string Head(const std::string& path, std::size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), std::streamsize(bytes));
    head.resize(std::size_t(in.gcount()));
    return head;
}
}  // namespace

std::string WaveWriterConfig(const std::string& file) {
    return "[general]\ndrivers = wave\nsample-type = float32\n[wave]\nfile = " + file + "\n";
}

std::int64_t WaveTap::DataStart() const {
    const std::string head = Head(path_, 256);
    const std::size_t data = head.find("data");
    // Samples follow the "data" tag and its 4-byte size. For example, a tag at 36 gives 44. The
    // result is -1 until the tag and the size are both there.
    return data == std::string::npos || data + 8 > head.size() ? -1 : std::int64_t(data + 8);
}

std::int64_t WaveTap::Frames() const {
    struct stat st {};
    // A file that does not exist yet has 0 frames.
    if (stat(path_.c_str(), &st) != 0) return 0;
    const std::int64_t start = DataStart();
    if (start < 0 || st.st_size < start) return 0;
    // Each frame is 8 bytes, and a partial last frame is not counted. For example, 44 + 20 bytes
    // with start 44 gives 2 frames.
    return (std::int64_t(st.st_size) - start) / std::int64_t(2 * sizeof(float));
}

int WaveTap::Rate() const {
    const std::string head = Head(path_, 64);
    std::uint32_t rate = 0;
    // The rate field is at byte 24. It is copied in host byte order and stays 0 while the header
    // is shorter than 28 bytes.
    if (head.size() >= 28) std::memcpy(&rate, head.data() + 24, 4);
    return int(rate);
}

std::vector<float> WaveTap::Samples() const {
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::int64_t start = DataStart();
    if (start < 0 || std::int64_t(bytes.size()) < start) return {};
    // Rounds down to whole frames before doubling, so the bytes of a partial last frame are left
    // out.
    std::vector<float> samples((bytes.size() - std::size_t(start)) / (2 * sizeof(float)) * 2);
    std::memcpy(samples.data(), bytes.data() + start, samples.size() * sizeof(float));
    return samples;
}

std::int64_t FirstLoudFrame(const std::vector<float>& stereo, std::int64_t from, float threshold) {
    // A negative `from` starts at 0. The scan stops at the last frame whose right sample exists.
    for (std::size_t i = std::size_t(std::max<std::int64_t>(from, 0)); 2 * i + 1 < stereo.size(); ++i)
        if (std::abs(stereo[2 * i]) >= threshold || std::abs(stereo[2 * i + 1]) >= threshold)
            return std::int64_t(i);
    return -1;
}

}  // namespace quorvel::test
