// How late a sound is, and whether the sound keeps going on a busy machine: the game's
// output device writes its output to a file through OpenAL's wave writer (which has no
// buffer of its own). For each 10 ms click played every half second: the time from its
// Play() to the moment its first sample reached the file, and how far ahead of the
// writer's place at Play() the click landed, in the file's own samples (what anything
// queued in front of the output adds). The program runs as an ordinary user's would,
// with no real-time scheduling for OpenAL's own thread.
//
// Cases: an idle machine; a looping sound and a stream playing beside the clicks; three
// busy threads beside the game; the clicks from five seconds after six 0.3 s stalls of
// the whole process on; and three minutes of a stream and a looping sound beside twice
// as many busy threads as processors while another thread starts a short sound every
// few milliseconds, as a busy game does, counting the dropouts of the stream and the
// loop (the stream is heard on the left only, the loop and the short sounds on the
// right only, so a silence of either is seen in its own channel).
//
// Wanted: a median of 20 ms at most and no click over 40 ms in every case; at most one
// dropout in the three minutes.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/al/openal_device.h"
#include "platform/sound/wave_writer.h"
#include "support/wait.h"

namespace {

using namespace quorvel;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 44100;
constexpr int kClicks = 40;

sound::PcmData Tone(double frequency, double seconds, double amplitude) {
    sound::PcmData pcm;
    pcm.sampleRate = kRate;
    pcm.channels = 1;
    for (int i = 0; i < int(seconds * kRate); ++i)
        pcm.samples.push_back(std::int16_t(
            std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * frequency * i / kRate))));
    return pcm;
}

// Looked at every millisecond, so a click's Play() can fall anywhere in the writer's round.
void WaitFor(const std::function<bool()>& done) {
    test::WaitFor(done, test::kPatience, [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
}

// Stops the whole process, the writer's thread included, for `seconds`: a helper
// process starts it again once it has seen it stopped.
void Stall(double seconds) {
    const pid_t self = getpid();
    const pid_t helper = fork();
    if (helper == 0) {
        const std::string stat = "/proc/" + std::to_string(self) + "/stat";
        for (;;) {
            std::ifstream in(stat);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const auto close = text.rfind(')');
            if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T') break;
            usleep(1000);
        }
        usleep(useconds_t(seconds * 1e6));
        kill(self, SIGCONT);
        _exit(0);
    }
    raise(SIGSTOP);
    waitpid(helper, nullptr, 0);
}

struct Case {
    const char* name;
    bool beside = false;    // a looping sound and a stream play beside the clicks
    int busyThreads = 0;    // -1: twice as many as processors
    int stalls = 0;         // of 0.3 s each, before the clicks
    bool busyGame = false;  // a short sound started every few milliseconds
    double seconds = 0;     // clicks for this long; 0 for kClicks of them
};

struct Figures {
    std::vector<double> toFile;  // seconds from Play() to the click's first sample in the file
    std::vector<double> ahead;   // seconds of output between the writer's place at Play() and the click
    int clicksPlayed = 0;
    int streamDropouts = -1;  // silences of the stream (left) and the loop (right); -1: not counted
    int loopDropouts = -1;
    double heardSeconds = 0;
};

// Silences of one channel of at least 2 ms after `from`: a steady tone that stops.
int Silences(const std::vector<float>& stereo, int channel, std::int64_t from) {
    constexpr std::size_t kLeast = kRate / 500;
    int count = 0;
    std::size_t run = 0;
    for (std::size_t i = std::size_t(from); 2 * i + 1 < stereo.size(); ++i) {
        if (std::abs(stereo[2 * i + std::size_t(channel)]) < 1e-3f) {
            if (++run == kLeast) ++count;
        } else {
            run = 0;
        }
    }
    return count;
}

Figures Measure(const Case& c, const std::string& file) {
    Figures figures;
    std::atomic<bool> quit = false;
    std::vector<std::thread> busy;
    const int busyThreads = c.busyThreads < 0 ? 2 * int(std::thread::hardware_concurrency()) : c.busyThreads;
    for (int i = 0; i < busyThreads; ++i)
        busy.emplace_back([&] {
            volatile std::uint64_t n = 0;
            while (!quit)
                n = n + 1;
        });

    const test::WaveTap tap(file);
    std::vector<Clock::time_point> playedAt;
    std::vector<std::int64_t> playedFrom;
    std::int64_t besideFrom = 0;
    // When the file grew to how many frames, looked at every quarter millisecond.
    std::mutex seenMutex;
    std::vector<std::pair<Clock::time_point, std::int64_t>> seen;
    {
        auto device = al::OpenOutputDevice();
        if (!device || device->Silent()) {
            std::fprintf(stderr, "sound_delay_bench: OpenAL's wave writer did not open\n");
            std::exit(1);
        }
        const Vector right{1, 0, 0};
        std::vector<std::unique_ptr<sound::AudioSource>> sources;
        std::unique_ptr<sound::AudioStream> stream;
        if (c.beside) {
            sources.push_back(device->CreateSource());
            sources.back()->SetBuffer(device->CreateBuffer(Tone(220, 0.7, 0.02)));
            sources.back()->SetPositional(true);
            sources.back()->SetPosition(right);
            sources.back()->Play(true);
            stream =
                device->CreateStream(kRate, [n = std::size_t(0)](float* out, std::size_t frames) mutable {
                    for (std::size_t i = 0; i < frames; ++i, ++n) {
                        out[2 * i] = float(0.02 * std::sin(2 * std::numbers::pi * 330 * double(n) / kRate));
                        out[2 * i + 1] = 0;
                    }
                    return frames;
                });
            stream->Play();
        }
        std::thread game;
        if (c.busyGame)
            game = std::thread([&] {
                std::vector<std::unique_ptr<sound::AudioSource>> shots;
                auto shot = device->CreateBuffer(Tone(2500, 0.015, 0.005));
                for (int k = 0; k < 8; ++k) {
                    shots.push_back(device->CreateSource());
                    shots.back()->SetBuffer(shot);
                    shots.back()->SetPositional(true);
                    shots.back()->SetPosition(right);
                }
                for (std::size_t k = 0; !quit; ++k) {
                    shots[k % shots.size()]->Play(false);
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                }
            });
        auto click = device->CreateSource();
        click->SetBuffer(device->CreateBuffer(Tone(1000, 0.01, 0.5)));
        WaitFor([&] { return tap.Frames() > kRate / 2; });
        for (int s = 0; s < c.stalls; ++s) {
            Stall(0.3);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (c.stalls > 0) std::this_thread::sleep_for(std::chrono::seconds(5));
        besideFrom = tap.Frames();

        std::atomic<bool> watching = true;
        std::thread watch([&] {
            std::int64_t last = -1;
            while (watching) {
                const std::int64_t frames = tap.Frames();
                if (frames != last) {
                    std::lock_guard lock(seenMutex);
                    seen.emplace_back(Clock::now(), frames);
                    last = frames;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(250));
            }
        });
        // Played at any moment of the writer's round, not just after it wrote.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> anyMoment(0, 40);
        const auto until = Clock::now() + std::chrono::duration<double>(c.seconds);
        for (int k = 0; c.seconds > 0 ? Clock::now() < until : k < kClicks; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(anyMoment(random)));
            playedFrom.push_back(tap.Frames());
            playedAt.push_back(Clock::now());
            click->Play(false);
            const std::int64_t from = playedFrom.back();
            WaitFor([&] { return tap.Frames() > from + kRate / 2; });
        }
        quit = true;
        watching = false;
        watch.join();
        if (game.joinable()) game.join();
    }
    for (auto& t : busy)
        t.join();

    const std::vector<float> heard = tap.Samples();
    figures.clicksPlayed = int(playedFrom.size());
    for (std::size_t k = 0; k < playedFrom.size(); ++k) {
        const std::int64_t first = test::FirstLoudFrame(heard, playedFrom[k], 0.1f);
        if (first < 0) continue;
        figures.ahead.push_back(double(first - playedFrom[k]) / kRate);
        for (const auto& [when, frames] : seen)
            if (frames > first) {
                figures.toFile.push_back(std::chrono::duration<double>(when - playedAt[k]).count());
                break;
            }
    }
    if (c.beside) {
        // Up to where the clicks' waits end: the sources stopped when the device closed.
        const std::int64_t to = playedFrom.empty() ? 0 : playedFrom.back() + kRate / 2;
        const std::vector<float> during(
            heard.begin(),
            heard.begin() + std::ptrdiff_t(std::min<std::size_t>(heard.size(), std::size_t(2 * to))));
        figures.streamDropouts = Silences(during, 0, besideFrom);
        figures.loopDropouts = Silences(during, 1, besideFrom);
        figures.heardSeconds = double(to - besideFrom) / kRate;
    }
    return figures;
}

std::string Describe(std::vector<double> seconds, int played) {
    if (seconds.empty()) return "no clicks found";
    std::string each;
    for (const double s : seconds)
        each += " " + std::to_string(int(std::lround(s * 1000)));
    std::sort(seconds.begin(), seconds.end());
    char figures[96];
    std::snprintf(figures, sizeof figures, "median %3.0f ms, max %3.0f ms",
                  seconds[seconds.size() / 2] * 1000, seconds.back() * 1000);
    std::string line = figures;
    if (int(seconds.size()) < played)
        line += ", " + std::to_string(played - int(seconds.size())) + " of " + std::to_string(played) +
                " not found";
    return line + "  (each:" + each + ")";
}

}  // namespace

int main() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("quorvel-sound-delay-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "mix.wav").string();
    // No real-time scheduling for OpenAL's mixing thread, as an ordinary user account has none.
    std::ofstream(folder / "alsoft.conf") << test::WaveWriterConfig(file) << "[general]\nrt-prio = 0\n";
    setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);

    std::printf(
        "The time from Play() to a click's first sample in OpenAL's wave writer output, a\n"
        "click every half second (wanted: a median of 20 ms at most, no click over 40 ms);\n"
        "\"ahead\": output samples between the writer's place at Play() and the click.\n"
        "Dropouts: silences of 2 ms or more of a stream and a looping sound (wanted: at most\n"
        "one in the three minutes).\n\n");
    std::fflush(stdout);
    const Case cases[] = {
        {.name = "idle"},
        {.name = "loop and stream beside", .beside = true},
        {.name = "three busy threads", .busyThreads = 3},
        {.name = "5 s after six 0.3 s stalls", .beside = true, .stalls = 6},
        {.name = "3 min, 2 busy per cpu, shots",
         .beside = true,
         .busyThreads = -1,
         .busyGame = true,
         .seconds = 180},
    };
    for (const Case& c : cases) {
        const Figures f = Measure(c, file);
        std::string text = std::string(c.name) + "\n  to the file: " + Describe(f.toFile, f.clicksPlayed) +
                           "\n  ahead:       " + Describe(f.ahead, f.clicksPlayed) + "\n";
        if (f.streamDropouts >= 0)
            text += "  dropouts in " + std::to_string(int(std::lround(f.heardSeconds))) + " s: stream " +
                    std::to_string(f.streamDropouts) + ", loop " + std::to_string(f.loopDropouts) + "\n";
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
}
