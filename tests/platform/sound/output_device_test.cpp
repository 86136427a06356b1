// The output device as a player hears it: OpenAL's wave writer stands in for the
// loudspeakers, in a process of the test's own (see wave_child.h).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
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

// How the output fails after it opened: at once (the writer's file is full), or while it
// plays (the file reaches a size limit after about half a second).
struct Loss {
    const char* name;
    const char* file;
    double playsSeconds;
};

class LostOutput : public testing::TestWithParam<Loss> {};

// The player is told once, and the game goes on as without a sound device. Nothing
// unheard counts as played: from its first frame on the stream is never ahead of the
// clock since its Play(), what was queued and not heard at the loss is heard by the
// clock (every frame pulled counts once by its end), and the quiet device costs little
// processor time, not a busy loop.
TEST_P(LostOutput, IsSaidOnceAndTheStreamKeepsTheClock) {
    test::WaveChild child(GetParam().file);
    if (!child.InChild()) return;
    if (GetParam().playsSeconds > 0) {
        // The writer's writes fail once the file is that long, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{rlim_t(4096 + GetParam().playsSeconds * kRate * 2 * sizeof(float)), RLIM_INFINITY};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &size), 0);
    }
    testing::internal::CaptureStderr();
    auto device = OpenOutputDevice();
    ASSERT_TRUE(device);
    if (device->Silent()) {
        testing::internal::GetCapturedStderr();
        return child.Skipped("this OpenAL has no wave writer");
    }
    constexpr std::int64_t kLength = 2 * kRate;
    std::int64_t given = 0;  // pulled on the device's thread, read once the stream ended
    auto stream = device->CreateStream(kRate, [&](float* out, std::size_t frames) {
        const auto n = std::size_t(std::clamp<std::int64_t>(kLength - given, 0, std::int64_t(frames)));
        std::fill(out, out + 2 * n, 0.25f);
        given += std::int64_t(n);
        return n;
    });
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    stream->Play();
    // How far the stream ran ahead of the clock since its Play(), and since the loss.
    double ahead = -1, aheadAfterLoss = -1;
    double lostAt = -1, busyFrom = 0;
    std::int64_t lostFrom = 0;
    ASSERT_TRUE(WaitFor([&] {
        const bool finished = stream->Finished();
        const std::int64_t played = stream->PlayedFrames();
        const double since = std::chrono::duration<double>(Clock::now() - start).count();
        ahead = std::max(ahead, double(played) / kRate - since);
        if (lostAt >= 0)
            aheadAfterLoss = std::max(aheadAfterLoss, double(played - lostFrom) / kRate - (since - lostAt));
        if (lostAt < 0 && device->Silent()) {
            lostAt = since;
            lostFrom = played;
            busyFrom = ProcessSeconds();
        }
        return finished;
    })) << "the stream never ended";
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(ahead, 0.05) << "the stream ran ahead of the clock";
    ASSERT_GE(lostAt, 0) << "the loss was never seen";
    EXPECT_LT(aheadAfterLoss, 0.05) << "the stream ran ahead of the clock after the loss";
    EXPECT_EQ(stream->PlayedFrames(), given) << "every frame pulled counts once";
    EXPECT_EQ(given, kLength);
    EXPECT_LT(ProcessSeconds() - busyFrom, 0.25 * (seconds - lostAt)) << "processor time after the loss";
    stream.reset();
    device.reset();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "quorvel: the sound device was lost; the game plays on without sound\n");
}

INSTANTIATE_TEST_SUITE_P(OutputDevice, LostOutput,
                         testing::Values(Loss{"AtOnce", "/dev/full", 0}, Loss{"WhilePlaying", "", 0.5}),
                         [](const testing::TestParamInfo<Loss>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quorvel::al
