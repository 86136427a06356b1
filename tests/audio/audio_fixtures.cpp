/*
 * Sets up the loopback program the audio tests share: the constructor opens a loopback device at
 * kLoopbackRate, gives the program its own temporary folder and installs the device as the sound
 * device, and the destructor uninstalls it. Render mixes on demand; HeardTone and ToneLevel first
 * render a settling slice, then measure.
 */
#include "audio/audio_fixtures.h"

#include "platform/sound/sound_fixtures.h"

namespace quorvel::test {
namespace {

// A change of volume or a new sound reaches the mix within one mixing slice.
constexpr double kSettle = 0.02;

}  // namespace

LoopbackProgram::LoopbackProgram() : device(al::OpenLoopbackDevice(kLoopbackRate)) {
    UseAsProgramFolder(folder);
    sound::UseAudioDevice(device);
}

LoopbackProgram::~LoopbackProgram() {
    sound::UseAudioDevice(nullptr);
}

std::vector<float> LoopbackProgram::Render(double seconds) {
    return device->Render(std::size_t(seconds * kLoopbackRate));
}

int LoopbackProgram::HeardTone(const std::vector<double>& tones, double seconds) {
    Render(kSettle);
    const auto out = Render(seconds);
    int best = -1;
    // A tone must be louder than 0.005 to count, so silence returns -1.
    double bestLevel = 0.005;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const double level = test::ToneLevel(out, 0, kLoopbackRate, tones[i]);
        if (level > bestLevel) {
            bestLevel = level;
            best = int(i);
        }
    }
    return best;
}

double LoopbackProgram::ToneLevel(double tone, double seconds) {
    Render(kSettle);
    return test::ToneLevel(Render(seconds), 0, kLoopbackRate, tone) / al::MixGain();
}

}  // namespace quorvel::test
