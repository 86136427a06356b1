// The output device as a player hears it: OpenAL's wave writer stands in for the
// loudspeakers, in a process of the test's own (see wave_child.h).

#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/al/openal_device.h"
#include "platform/sound/sound_fixtures.h"
#include "platform/sound/wave_child.h"
#include "platform/sound/wave_writer.h"
#include "support/wait.h"

namespace quorvel::al {
namespace {

constexpr int kRate = 44100;

using test::WaitFor;

// A click lands in the output within a round of the output's mixer after its Play(),
// counted in the output's own samples: from where the writer stood when Play() was
// called to the click's first sample. Anything queued between the game and the output
// would come in front of every new sound.
TEST(OutputDevice, AClickIsHeardSoonAfterItsPlay) {
    test::WaveChild child;
    if (!child.InChild()) return;
    const test::WaveTap tap(child.File());
    std::vector<double> delays;
    {
        auto device = OpenOutputDevice();
        ASSERT_TRUE(device);
        if (device->Silent()) return child.Skipped("this OpenAL has no wave writer");
        auto click = device->CreateSource();
        click->SetBuffer(device->CreateBuffer(test::Tone(1000, 0.01, kRate, 1, 0.5)));
        ASSERT_TRUE(WaitFor([&] { return tap.Frames() > kRate / 2; }));
        std::vector<std::int64_t> played;
        for (int k = 0; k < 9; ++k) {
            played.push_back(tap.Frames());
            click->Play(false);
            ASSERT_TRUE(WaitFor([&] { return tap.Frames() > played.back() + kRate / 2; }));
        }
        std::vector<float> heard = tap.Samples();
        for (const std::int64_t at : played) {
            const std::int64_t first = test::FirstLoudFrame(heard, at, 0.05f);
            ASSERT_GE(first, 0) << "a click from frame " << at << " on";
            delays.push_back(double(first - at) / tap.Rate());
        }
    }
    std::sort(delays.begin(), delays.end());
    std::string all;
    for (const double d : delays)
        all += std::to_string(int(std::lround(d * 1000))) + " ";
    EXPECT_LT(delays[delays.size() / 2], 0.030) << "delays in ms: " << all;
}

// A ramp rises through the whole stream; the stream's feed stalls until the output
// has played a second past everything it was given, then goes on. What comes out
// after the dropout goes on from where the ramp stopped: nothing is heard twice.
TEST(OutputDevice, NothingPlaysTwiceAfterAStreamRanDry) {
    test::WaveChild child;
    if (!child.InChild()) return;
    const test::WaveTap tap(child.File());
    constexpr double kStart = 0.05, kSlope = 0.05;  // per second of the stream
    {
        auto device = OpenOutputDevice();
        ASSERT_TRUE(device);
        if (device->Silent()) return child.Skipped("this OpenAL has no wave writer");
        std::atomic<std::size_t> given = 0;
        std::atomic<bool> stalled = false;
        auto stream = device->CreateStream(kRate, [&](float* out, std::size_t frames) {
            if (!stalled && given >= std::size_t(kRate / 2)) {
                stalled = true;
                const std::int64_t from = tap.Frames();
                WaitFor([&] { return tap.Frames() > from + kRate; });
            }
            for (std::size_t i = 0; i < frames; ++i)
                out[2 * i] = out[2 * i + 1] = float(kStart + kSlope * double(given + i) / kRate);
            given += frames;
            return frames;
        });
        stream->Play();
        // Watched through the file, not the stream: asking the stream where it is would
        // tidy its queue.
        ASSERT_TRUE(WaitFor([&] { return given > std::size_t(2 * kRate); }));
        const std::int64_t now = tap.Frames();
        ASSERT_TRUE(WaitFor([&] { return tap.Frames() > now + kRate / 2; }));
    }
    const std::vector<float> heard = tap.Samples();
    // Each stretch of sound after a silence fades in over its first few samples.
    constexpr std::size_t kFade = 256;
    const double tolerance = kSlope * 0.002;
    double latest = 0;
    std::size_t sinceSilence = 0, silences = 0;
    for (std::size_t i = 0; 2 * i < heard.size(); ++i) {
        const float v = heard[2 * i];
        if (std::abs(v) < 1e-6f) {
            if (sinceSilence > 0 && latest > 0) ++silences;
            sinceSilence = 0;
            continue;
        }
        if (++sinceSilence <= kFade) continue;
        ASSERT_GE(v, latest - tolerance)
            << "at " << double(i) / tap.Rate() << " s the stream went back " << (latest - v) / kSlope << " s";
        latest = std::max(latest, double(v));
    }
    EXPECT_GE(silences, 1u) << "the stall did not starve the stream";
    EXPECT_GT(latest, kStart + kSlope * 1.5) << "the stream went on after the stall";
}

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The output fails after it opened (the writer's file is full): the player is told
// once, and the game goes on as without a sound device, its streams keeping real
// time, its sound mixed and dropped at the cost of a quiet device, not a busy loop.
TEST(OutputDevice, ALostDeviceIsSaidOnceAndTheGameGoesOn) {
    test::WaveChild child("/dev/full");
    if (!child.InChild()) return;
    testing::internal::CaptureStderr();
    auto device = OpenOutputDevice();
    ASSERT_TRUE(device);
    if (device->Silent()) {
        testing::internal::GetCapturedStderr();
        return child.Skipped("this OpenAL has no wave writer");
    }
    auto stream = device->CreateStream(kRate, [](float* out, std::size_t frames) {
        std::fill(out, out + 2 * frames, 0.25f);
        return frames;
    });
    stream->Play();
    ASSERT_TRUE(WaitFor([&] { return stream->PlayedFrames() > kRate / 2; }));

    const auto wall = std::chrono::steady_clock::now();
    const double busy = ProcessSeconds();
    const std::int64_t from = stream->PlayedFrames();
    ASSERT_TRUE(WaitFor([&] { return stream->PlayedFrames() > from + kRate; }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    const double advanced = double(stream->PlayedFrames() - from) / kRate;
    EXPECT_LT(ProcessSeconds() - busy, 0.25 * seconds) << "processor time for " << seconds << " s";
    EXPECT_LT(advanced, seconds + 0.3) << "the stream keeps real time";
    EXPECT_TRUE(device->Silent());
    stream.reset();
    device.reset();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "quorvel: the sound device was lost; the game plays on without sound\n");
}

}  // namespace
}  // namespace quorvel::al
