#pragma once
// The sound device on OpenAL Soft.
//
// Three kinds: the output device (the system's default output, in the speaker layout
// OpenAL's own settings give it: stereo, surround, or headphones with head-related
// filtering), a silent device that mixes in real time and throws the result away (used
// when no output opens, so the game always runs), and a loopback device that mixes only
// when asked to render, for tests. The loopback device is always plain stereo with no
// head-related filtering, so a test hears the game's levels and left and right as a
// player with two speakers would; a player with another layout hears the same mix panned
// to it by the library. Every kind plays its sources and streams straight on its own
// OpenAL device, whose mixer ends in the library's own limiter, with the listener's gain
// a little under full scale for headroom.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/audio_device.h"

namespace quorvel::al {

// The listener's gain on every device: the whole mix a decibel under full scale, so the
// loudest fights recorded in play stay under -1 dB true peak; the library's limiter
// holds the rare pile-up above full scale at full scale.
inline constexpr float kMixHeadroomDb = -1.0f;
// The same as a factor on every sample.
float MixGain();

class OpenALDevice : public sound::AudioDevice {
  public:
    // True when nothing reaches a loudspeaker (the silent fallback, loopback, or an
    // output that was lost while the game ran).
    virtual bool Silent() const = 0;
    virtual int SampleRate() const = 0;
    // Loopback only: mixes `frames` stereo frames and returns them interleaved
    // (left, right), a millisecond late as the library's limiter looks ahead; feeds the
    // playing streams first. Empty for other kinds.
    virtual std::vector<float> Render(std::size_t frames) = 0;
};

// The named output (empty: the default one); when it does not open, the silent device.
std::shared_ptr<OpenALDevice> OpenOutputDevice(const std::string& name = "");
std::shared_ptr<OpenALDevice> OpenSilentDevice();
// Null when the loopback extension is missing.
std::shared_ptr<OpenALDevice> OpenLoopbackDevice(int sampleRate = 44100);

// Makes the default output the program's shared sound device (opened on first use).
void UseOpenAL();

}  // namespace quorvel::al
