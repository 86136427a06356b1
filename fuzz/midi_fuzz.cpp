// Standard MIDI files: the timing read for the length and for seeks, and the file
// rewritten for the synthesizer.
#include <cmath>

#include "fuzz_support.h"
#include "platform/ff/midi_timing.h"

namespace {

// Walks the rewritten file's events, each with its own status byte as it promises, and
// requires no meta event of a length the synthesizer refuses.
void RequireLengthsTheSynthesizerTakes(std::string_view b) {
    std::size_t at = 14;
    auto byte = [&] {
        quorvel::fuzz::Require(at < b.size(), "the rewritten file ends inside an event");
        return std::uint8_t(b[at++]);
    };
    auto number = [&] {
        std::uint32_t v = 0;
        for (std::uint8_t c = 0x80; c & 0x80;) {
            c = byte();
            v = (v << 7) | (c & 0x7F);
        }
        return v;
    };
    while (at + 8 <= b.size()) {
        std::size_t end = 0;
        for (std::size_t i = at + 4; i < at + 8; ++i)
            end = end << 8 | std::uint8_t(b[i]);
        end += at + 8;
        for (at += 8; at < end;) {
            number();
            const std::uint8_t status = byte();
            std::uint32_t skip;
            if (status == 0xFF) {
                const std::uint8_t type = byte();
                skip = number();
                const auto fixed = quorvel::ff::MidiMetaLength(type);
                quorvel::fuzz::Require(!fixed || *fixed == skip,
                                       "a meta event of a length the synthesizer refuses");
            } else if (status == 0xF0) {
                skip = number();
            } else {
                quorvel::fuzz::Require(status >= 0x80 && status < 0xF0, "a channel message with its status");
                skip = (status & 0xE0) == 0xC0 ? 1 : 2;
            }
            at += skip;
        }
        quorvel::fuzz::Require(at == end, "the rewritten file's events end with their chunk");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvel;
    std::string reason;
    const auto file = ff::ReadMidiFile({reinterpret_cast<const char*>(data), size}, &reason);
    if (!file) {
        fuzz::Require(!reason.empty(), "a refusal without a reason");
        return 0;
    }
    const ff::MidiTiming& timing = file->timing;
    const double length = timing.Seconds(timing.lastTick);
    fuzz::Require(length >= 0 && !std::isnan(length), "a length");
    // Seeks as the player makes them: anywhere, near the end, past it.
    for (double at : {0.0, 0.001, length * 0.5, length - 0.5, length - 1e-9, length, length + 1.0, 1e300})
        fuzz::Require(timing.Tick(at) <= timing.lastTick, "a seek within the file");

    // What the synthesizer gets reads back as the same music, and is left as it is.
    const auto again = ff::ReadMidiFile(file->playable, &reason);
    fuzz::Require(again.has_value(), "the rewritten file reads");
    fuzz::Require(again->timing.lastTick == timing.lastTick, "the rewritten file keeps its length");
    fuzz::Require(again->timing.tempos.size() == timing.tempos.size(), "the rewritten file keeps its tempos");
    fuzz::Require(again->playable == file->playable, "a rewritten file is rewritten to itself");
    RequireLengthsTheSynthesizerTakes(file->playable);
    return 0;
}
