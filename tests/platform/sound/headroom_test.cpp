// The end of the mix: one sound at full volume keeps a little headroom under full scale
// and is heard as it is, and a pile-up of sounds that sum far above full scale is held
// at full scale by the library's limiter, whether the device is a loopback one or the
// output (OpenAL's wave writer standing in for the speakers).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "contentgen/loudness.h"
#include "platform/al/openal_device.h"
#include "platform/sound/sound_fixtures.h"
#include "platform/sound/wave_child.h"
#include "platform/sound/wave_writer.h"

namespace quorvel::al {
namespace {

constexpr int kRate = 44100;

// A crack of noise falling away over `seconds`, peaking near `peak`: an explosion or a
// hit, as a mono 16-bit effect at `rate`.
sound::PcmData Burst(double seconds, double peak, unsigned seed, int rate = kRate) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1, 1);
    sound::PcmData pcm;
    pcm.sampleRate = rate;
    pcm.channels = 1;
    const auto frames = std::size_t(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i)
        pcm.samples.push_back(static_cast<std::int16_t>(
            std::lround(32767 * peak * noise(random) * std::exp(-4.0 * double(i) / double(frames)))));
    return pcm;
}

// Full scale, give or take a float's rounding.
constexpr float kFullScale = 1.0f + 1e-6f;

float SamplePeak(const std::vector<float>& stereo) {
    float peak = 0;
    for (const float v : stereo)
        peak = std::max(peak, std::abs(v));
    return peak;
}

double Lufs(const std::vector<float>& stereo) {
    return content::IntegratedLufs(stereo.data(), stereo.size() / 2, 2, kRate);
}

// A sine stream at `amplitude` in both channels, as the music player plays one.
std::unique_ptr<sound::AudioStream> Sine(OpenALDevice& device, double frequency, double amplitude) {
    return device.CreateStream(kRate, [=, n = std::size_t(0)](float* out, std::size_t want) mutable {
        for (std::size_t i = 0; i < want; ++i, ++n)
            out[2 * i] = out[2 * i + 1] =
                float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(n) / kRate));
        return want;
    });
}

// The listener's gain leaves a full-scale sound a decibel under full scale, untouched
// by the limiter; several such sounds in phase, and a fight's pile-up of explosions, hits
// and plasma over the music, never pass full scale and are still heard louder than one.
TEST(LoopbackDevice, APileUpIsHeldAtFullScale) {
    auto device = OpenLoopbackDevice(kRate);
    ASSERT_TRUE(device);
    {
        auto full = Sine(*device, 250, 1.0);
        full->Play();
        const std::vector<float> heard = device->Render(kRate / 2);
        const std::vector<float> steady(heard.begin() + kRate / 2, heard.end());
        EXPECT_NEAR(20 * std::log10(test::ToneLevel(steady, 0, kRate, 250)), kMixHeadroomDb, 0.1) << "dBFS";
        EXPECT_NEAR(SamplePeak(steady), MixGain(), 0.01);
    }
    device->Render(kRate / 10);

    std::vector<std::unique_ptr<sound::AudioSource>> sources;
    auto play = [&](const sound::PcmData& pcm) {
        sources.push_back(device->CreateSource());
        sources.back()->SetBuffer(device->CreateBuffer(pcm));
        sources.back()->Play(false);
    };
    play(test::Tone(250, 1.0, kRate, 1, 1.0));
    const std::vector<float> oneTone = device->Render(kRate);
    sources.clear();
    for (int k = 0; k < 6; ++k)
        play(test::Tone(250, 1.0, kRate, 1, 1.0));
    const std::vector<float> sixTones = device->Render(kRate);
    sources.clear();
    EXPECT_GT(SamplePeak(oneTone) * 6, 2.5f) << "six in phase sum well over full scale";
    EXPECT_LE(SamplePeak(sixTones), kFullScale);
    EXPECT_GT(Lufs(sixTones), Lufs(oneTone) + 3);
    device->Render(kRate / 10);

    // Effects are mono 16-bit files at 22.05 kHz, as the game's are; the music is a
    // full-scale stream 9 dB down, as the game plays it.
    play(Burst(1.2, 0.89, 1, kRate / 2));
    const std::vector<float> oneExplosion = device->Render(kRate);
    sources.clear();
    auto music = Sine(*device, 110, 0.89);
    music->SetGain(float(std::pow(10.0, -9.0 / 20)));
    music->Play();
    for (unsigned k = 0; k < 3; ++k)
        play(Burst(1.2, 0.89, 10 + k, kRate / 2));
    for (unsigned k = 0; k < 4; ++k)
        play(Burst(0.15, 0.89, 20 + k, kRate / 2));
    const sound::PcmData plasma = test::Tone(1500, 0.5, kRate / 2, 1, 0.89);
    play(plasma);
    play(plasma);
    const std::vector<float> fight = device->Render(kRate);
    EXPECT_LE(SamplePeak(fight), kFullScale);
    EXPECT_GT(Lufs(fight), Lufs(oneExplosion) + 3);
}

// The output device is opened with the same limiter: four bursts together, well over
// full scale, reach the speakers held at full scale.
TEST(OutputDevice, HoldsAPileUpAtFullScale) {
    test::WaveChild child;
    if (!child.InChild()) return;
    {
        auto device = OpenOutputDevice();
        ASSERT_TRUE(device);
        if (device->Silent()) return child.Skipped("this OpenAL has no wave writer");
        std::vector<std::unique_ptr<sound::AudioSource>> sources;
        for (unsigned k = 0; k < 4; ++k) {
            sources.push_back(device->CreateSource());
            sources.back()->SetBuffer(device->CreateBuffer(Burst(0.5, 0.89, 30 + k)));
        }
        for (const auto& source : sources)
            source->Play(false);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sources.front()->Playing() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const test::WaveTap tap(child.File());
        const std::int64_t ended = tap.Frames();
        while (tap.Frames() < ended + kRate / 10 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }  // closing the device finishes the file
    const test::WaveTap tap(child.File());
    const std::vector<float> heard = tap.Samples();
    const float peak = SamplePeak(heard);
    EXPECT_GT(peak, 0.7f) << "the bursts were played";
    EXPECT_LE(peak, kFullScale);
}

}  // namespace
}  // namespace quorvel::al
