// How late a sound is: a 10 ms click played every half second on the game's output
// device, the output written to a file by OpenAL's wave writer (which has no buffer of
// its own), and for each click the time from its Play() to the moment its first sample
// reached the file. Also shown: how far ahead of the writer's place at Play() the click
// landed, in the file's own samples (what our queue in front of the speakers adds).
//
// Cases: an idle machine; a looping sound and a stream playing beside the clicks;
// three busy threads beside the game; and the clicks from half a second after six 0.3 s
// stalls of the whole process on (a queue that grew while the speakers ran dry must
// shrink again).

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
    bool beside = false;
    int busyThreads = 0;
    int stalls = 0;
};

struct Figures {
    std::vector<double> toFile;  // seconds from Play() to the click's first sample in the file
    std::vector<double> ahead;   // seconds of output between the writer's place at Play() and the click
};

Figures Measure(const Case& c, const std::string& file) {
    Figures figures;
    std::atomic<bool> quit = false;
    std::vector<std::thread> busy;
    for (int i = 0; i < c.busyThreads; ++i)
        busy.emplace_back([&] {
            volatile std::uint64_t n = 0;
            while (!quit)
                n = n + 1;
        });

    const test::WaveTap tap(file);
    std::vector<Clock::time_point> playedAt;
    std::vector<std::int64_t> playedFrom;
    // When the file grew to how many frames, looked at every quarter millisecond.
    std::mutex seenMutex;
    std::vector<std::pair<Clock::time_point, std::int64_t>> seen;
    {
        auto device = al::OpenOutputDevice();
        if (!device || device->Silent()) {
            std::fprintf(stderr, "sound_delay_bench: OpenAL's wave writer did not open\n");
            std::exit(1);
        }
        std::vector<std::unique_ptr<sound::AudioSource>> sources;
        std::unique_ptr<sound::AudioStream> stream;
        if (c.beside) {
            sources.push_back(device->CreateSource());
            sources.back()->SetBuffer(device->CreateBuffer(Tone(220, 0.7, 0.02)));
            sources.back()->Play(true);
            stream =
                device->CreateStream(kRate, [n = std::size_t(0)](float* out, std::size_t frames) mutable {
                    for (std::size_t i = 0; i < frames; ++i, ++n)
                        out[2 * i] = out[2 * i + 1] =
                            float(0.02 * std::sin(2 * std::numbers::pi * 330 * double(n) / kRate));
                    return frames;
                });
            stream->Play();
        }
        auto click = device->CreateSource();
        click->SetBuffer(device->CreateBuffer(Tone(1000, 0.01, 0.5)));
        WaitFor([&] { return tap.Frames() > kRate / 2; });
        for (int s = 0; s < c.stalls; ++s) {
            Stall(0.3);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        // The writer catches up on the stalled time at once; the clicks start after that.
        if (c.stalls > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));

        std::thread watch([&] {
            std::int64_t last = -1;
            while (!quit) {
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
        for (int k = 0; k < kClicks; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(anyMoment(random)));
            playedFrom.push_back(tap.Frames());
            playedAt.push_back(Clock::now());
            click->Play(false);
            const std::int64_t from = playedFrom.back();
            WaitFor([&] { return tap.Frames() > from + kRate / 2; });
        }
        quit = true;
        watch.join();
    }
    for (auto& t : busy)
        t.join();

    const std::vector<float> heard = tap.Samples();
    for (int k = 0; k < kClicks; ++k) {
        const std::int64_t first = test::FirstLoudFrame(heard, playedFrom[std::size_t(k)], 0.1f);
        if (first < 0) continue;
        figures.ahead.push_back(double(first - playedFrom[std::size_t(k)]) / kRate);
        for (const auto& [when, frames] : seen)
            if (frames > first) {
                figures.toFile.push_back(
                    std::chrono::duration<double>(when - playedAt[std::size_t(k)]).count());
                break;
            }
    }
    return figures;
}

std::string Describe(std::vector<double> seconds) {
    if (seconds.empty()) return "no clicks found";
    std::string each;
    for (const double s : seconds)
        each += " " + std::to_string(int(std::lround(s * 1000)));
    std::sort(seconds.begin(), seconds.end());
    char line[160];
    std::snprintf(line, sizeof line, "median %3.0f ms, max %3.0f ms  (each:%s)",
                  seconds[seconds.size() / 2] * 1000, seconds.back() * 1000, each.c_str());
    return line;
}

}  // namespace

int main() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("quorvel-sound-delay-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "mix.wav").string();
    std::ofstream(folder / "alsoft.conf") << test::WaveWriterConfig(file);
    setenv("ALSOFT_CONF", (folder / "alsoft.conf").c_str(), 1);

    std::printf(
        "The time from Play() to a click's first sample in OpenAL's wave writer output,\n"
        "%d clicks 0.5 s apart per case (wanted: a median of 20 ms at most, no click over\n"
        "40 ms); \"ahead\": output samples between the writer's place at Play() and the click.\n\n",
        kClicks);
    const Case cases[] = {
        {"idle"},
        {"loop and stream beside", true},
        {"three busy threads", false, 3},
        {"after six stalls of 0.3 s", true, 0, 6},
    };
    for (const Case& c : cases) {
        const Figures f = Measure(c, file);
        std::printf("%-26s to the file: %s\n%-26s ahead:       %s\n", c.name, Describe(f.toFile).c_str(), "",
                    Describe(f.ahead).c_str());
        std::fflush(stdout);
    }
    std::filesystem::remove_all(folder);
}
