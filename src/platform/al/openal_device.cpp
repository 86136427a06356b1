#include "platform/al/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/al/mix_limiter.h"
#include "platform/al/output_timing.h"

namespace quorvel::al {
namespace {

using Clock = std::chrono::steady_clock;
using sound::StreamPull;

// The engine's axes are left-handed (right +X, up +Y, front +Z); OpenAL's are
// right-handed with the listener facing -Z. Mirroring Z keeps right, up and front
// where they belong; every position and direction goes through here.
struct AlVec {
    ALfloat x, y, z;
};
AlVec ToAl(const Vector& v) {
    return {v.x, v.y, -v.z};
}

bool IsZero(const Vector& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

enum class Kind { Output, Silent, Loopback };

constexpr std::size_t kStreamBlockFrames = 2048;
constexpr int kStreamBuffers = 6;
// The limited mix goes to the loudspeakers in small blocks. The output takes its mix a
// round at a time (platform/al/output_timing.h), and every round is mixed only a little
// (the lead) before the moment it may be taken: whatever is queued in front of a new
// sound delays it. The lead covers as much as the speaking thread came late (waking, and
// mixing the round) more than once over the last few seconds, and grows a step each time
// the speakers run dry all the same, a step that halves after a quiet spell. A long stall
// (the whole machine held up) is not something a lead could have covered, so it leaves
// the lead alone.
constexpr std::size_t kSpeakerBlockFrames = 128;
constexpr double kLeadLeast = 0.002;  // seconds
constexpr double kLeadMost = 0.060;
constexpr double kLeadStep = 0.002;
constexpr double kLeadEaseAfter = 5.0;  // seconds without running dry, for the steps to halve
constexpr double kLateSeconds = 4.0;    // how long a late pass of the speaking thread counts
constexpr double kStallSeconds = 0.05;
constexpr double kQueueMostSeconds = 0.5;
constexpr double kLookEvery = 0.010;  // seconds, at the most between looks at the output
constexpr double kAskEvery = 0.050;   // seconds between asking whether the output is still there

struct StreamState {
    StreamPull pull;
    int sampleRate = 0;
    std::mutex pullMutex;  // held while the pull runs
    // The rest is guarded by the core's mutex.
    ALuint source = 0;
    std::vector<ALuint> freeBuffers;
    std::deque<std::pair<ALuint, std::size_t>> queued;  // buffer, frames
    std::int64_t processedFrames = 0;
    std::uint64_t generation = 0;
    bool wantPlaying = false;
    bool ended = false;              // the pull ran dry
    std::atomic<bool> dead = false;  // also read while pulling, without the device lock
};
PFNALCSETTHREADCONTEXTPROC setThreadContext = nullptr;

// One ALC device and its context, shared by everything made on it.
struct Core {
    std::mutex mutex;
    Kind kind = Kind::Output;
    int sampleRate = 44100;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<std::shared_ptr<StreamState>> streams;

    ~Core() {
        if (setThreadContext) setThreadContext(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

// Holds the core's lock with its context current on this thread, so several
// devices can live side by side and be used from any thread.
class Locked {
  public:
    explicit Locked(Core& core) : lock_(core.mutex) { setThreadContext(core.context); }

  private:
    std::unique_lock<std::mutex> lock_;
};

ALint SourceState(ALuint source) {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Takes the buffers the source has finished with off its queue. Core locked.
void Unqueue(StreamState& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !s.queued.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(s.source, 1, &buffer);
        s.processedFrames += std::int64_t(s.queued.front().second);
        s.queued.pop_front();
        s.freeBuffers.push_back(buffer);
    }
}

// A source that ran dry stops with the buffers it played still queued, and playing it
// again would play them all a second time: they come off first, and the rewind makes
// what is queued next count as not yet played. Core locked.
void Revive(StreamState& s) {
    if (SourceState(s.source) != AL_STOPPED) return;
    Unqueue(s);
    alSourceRewind(s.source);
}

// Keeps a stream's queue full. The pull runs without the core's lock, so it may
// lock its owner's state while that owner calls into the device.
void TopUp(Core& core, StreamState& s, std::vector<float>& scratch, std::vector<std::int16_t>& pcm) {
    std::size_t room = 0;
    std::uint64_t generation = 0;
    {
        Locked lock(core);
        if (s.dead) return;
        Unqueue(s);
        if (!s.ended) room = s.freeBuffers.size();
        generation = s.generation;
    }
    for (std::size_t i = 0; i < room; ++i) {
        std::size_t got = 0;
        {
            std::lock_guard pulling(s.pullMutex);
            if (s.dead) return;
            scratch.assign(kStreamBlockFrames * 2, 0.0f);
            got = std::min(s.pull(scratch.data(), kStreamBlockFrames), kStreamBlockFrames);
        }
        pcm.resize(got * 2);
        for (std::size_t k = 0; k < got * 2; ++k)
            pcm[k] = static_cast<std::int16_t>(std::lround(std::clamp(scratch[k], -1.0f, 1.0f) * 32767.0f));
        Locked lock(core);
        if (s.dead || s.generation != generation) return;
        if (got > 0 && !s.freeBuffers.empty()) {
            Revive(s);
            const ALuint buffer = s.freeBuffers.back();
            s.freeBuffers.pop_back();
            alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), ALsizei(pcm.size() * sizeof(std::int16_t)),
                         s.sampleRate);
            alSourceQueueBuffers(s.source, 1, &buffer);
            s.queued.emplace_back(buffer, got);
        }
        if (got < kStreamBlockFrames) s.ended = true;
        if (s.wantPlaying && !s.queued.empty() && SourceState(s.source) != AL_PLAYING) {
            Revive(s);
            if (!s.queued.empty()) alSourcePlay(s.source);
        }
        if (s.ended) return;
    }
    Locked lock(core);
    // A source that ran dry before more came is started again.
    if (!s.dead && s.wantPlaying && !s.queued.empty() && SourceState(s.source) != AL_PLAYING) {
        Revive(s);
        if (!s.queued.empty()) alSourcePlay(s.source);
    }
}

void TopUpAll(Core& core, std::vector<float>& scratch, std::vector<std::int16_t>& pcm) {
    std::vector<std::shared_ptr<StreamState>> streams;
    {
        std::lock_guard lock(core.mutex);
        streams = core.streams;
    }
    for (const auto& s : streams)
        TopUp(core, *s, scratch, pcm);
}

class AlBuffer : public sound::AudioBuffer {
  public:
    AlBuffer(std::shared_ptr<Core> core, ALuint id, double seconds)
        : core_(std::move(core)), id_(id), seconds_(seconds) {}
    ~AlBuffer() override {
        Locked lock(*core_);
        alDeleteBuffers(1, &id_);
    }
    double Seconds() const override { return seconds_; }
    ALuint Id() const { return id_; }

  private:
    std::shared_ptr<Core> core_;
    ALuint id_;
    double seconds_;
};

class AlSource : public sound::AudioSource {
  public:
    explicit AlSource(std::shared_ptr<Core> core) : core_(std::move(core)) {
        Locked lock(*core_);
        alGenSources(1, &id_);
        ApplyPlacement();
    }
    ~AlSource() override {
        Locked lock(*core_);
        alSourceStop(id_);
        alSourcei(id_, AL_BUFFER, 0);
        alDeleteSources(1, &id_);
    }
    void SetBuffer(std::shared_ptr<sound::AudioBuffer> buffer) override {
        // Released after the lock: a buffer's last owner deletes it, which takes the lock too.
        std::shared_ptr<sound::AudioBuffer> previous;
        Locked lock(*core_);
        alSourceStop(id_);
        alSourceRewind(id_);
        auto* al = dynamic_cast<AlBuffer*>(buffer.get());
        alSourcei(id_, AL_BUFFER, al ? ALint(al->Id()) : 0);
        previous = std::exchange(buffer_, al ? std::move(buffer) : nullptr);
    }
    void Play(bool looping) override {
        Locked lock(*core_);
        if (!buffer_) return;
        alSourcei(id_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        if (SourceState(id_) != AL_PLAYING) alSourcePlay(id_);
    }
    void Halt() override {
        Locked lock(*core_);
        if (SourceState(id_) == AL_PLAYING) alSourcePause(id_);
    }
    void Rewind() override {
        Locked lock(*core_);
        if (SourceState(id_) == AL_PLAYING)
            alSourcef(id_, AL_SEC_OFFSET, 0.0f);
        else
            alSourceRewind(id_);
    }
    bool Playing() override {
        Locked lock(*core_);
        return SourceState(id_) == AL_PLAYING;
    }
    double Offset() override {
        Locked lock(*core_);
        ALfloat seconds = 0;
        alGetSourcef(id_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    void SetPositional(bool positional) override {
        Locked lock(*core_);
        positional_ = positional;
        ApplyPlacement();
    }
    void SetPosition(const Vector& position) override {
        Locked lock(*core_);
        position_ = position;
        ApplyPlacement();
    }
    void SetDistances(float minimum, float maximum) override {
        Locked lock(*core_);
        alSourcef(id_, AL_REFERENCE_DISTANCE, minimum);
        alSourcef(id_, AL_MAX_DISTANCE, maximum);
    }
    void SetCone(float insideDegrees, float outsideDegrees, float outsideGain,
                 const Vector& direction) override {
        Locked lock(*core_);
        alSourcef(id_, AL_CONE_INNER_ANGLE, insideDegrees);
        alSourcef(id_, AL_CONE_OUTER_ANGLE, outsideDegrees);
        alSourcef(id_, AL_CONE_OUTER_GAIN, outsideGain);
        direction_ = direction;
        ApplyPlacement();
    }
    void SetGain(float gain) override {
        Locked lock(*core_);
        alSourcef(id_, AL_GAIN, std::max(gain, 0.0f));
    }

  private:
    // A flat source sits on the listener, with no cone, so it is heard centred.
    void ApplyPlacement() {
        alSourcei(id_, AL_SOURCE_RELATIVE, positional_ ? AL_FALSE : AL_TRUE);
        const AlVec p = positional_ ? ToAl(position_) : AlVec{0, 0, 0};
        alSource3f(id_, AL_POSITION, p.x, p.y, p.z);
        const AlVec d = positional_ ? ToAl(direction_) : AlVec{0, 0, 0};
        alSource3f(id_, AL_DIRECTION, d.x, d.y, d.z);
    }

    std::shared_ptr<Core> core_;
    ALuint id_ = 0;
    std::shared_ptr<sound::AudioBuffer> buffer_;
    bool positional_ = false;
    Vector position_;
    Vector direction_;
};

class AlStream : public sound::AudioStream {
  public:
    AlStream(std::shared_ptr<Core> core, std::shared_ptr<StreamState> state)
        : core_(std::move(core)), state_(std::move(state)) {}
    ~AlStream() override {
        {
            Locked lock(*core_);
            StreamState& s = *state_;
            s.dead = true;
            std::erase(core_->streams, state_);
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
            for (const auto& q : s.queued)
                s.freeBuffers.push_back(q.first);
            alDeleteBuffers(ALsizei(s.freeBuffers.size()), s.freeBuffers.data());
        }
        std::lock_guard wait(state_->pullMutex);  // let a pull in flight finish
    }
    void Play() override {
        Locked lock(*core_);
        StreamState& s = *state_;
        s.wantPlaying = true;
        if (SourceState(s.source) != AL_PLAYING) Revive(s);
        if (!s.queued.empty() && SourceState(s.source) != AL_PLAYING) alSourcePlay(s.source);
    }
    void Halt() override {
        Locked lock(*core_);
        state_->wantPlaying = false;
        if (SourceState(state_->source) == AL_PLAYING) alSourcePause(state_->source);
    }
    void Flush() override {
        Locked lock(*core_);
        StreamState& s = *state_;
        s.generation++;
        alSourceStop(s.source);
        Unqueue(s);
        s.processedFrames = 0;
        s.ended = false;
    }
    void SetGain(float gain) override {
        Locked lock(*core_);
        alSourcef(state_->source, AL_GAIN, std::max(gain, 0.0f));
    }
    void SetPitch(float pitch) override {
        Locked lock(*core_);
        // OpenAL takes pitch factors up to 10 (and never 0).
        alSourcef(state_->source, AL_PITCH, std::clamp(pitch, 0.01f, 10.0f));
    }
    std::int64_t PlayedFrames() override {
        Locked lock(*core_);
        StreamState& s = *state_;
        Unqueue(s);
        ALint offset = 0;
        if (!s.queued.empty()) alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
        return s.processedFrames + offset;
    }
    bool Finished() override {
        Locked lock(*core_);
        Unqueue(*state_);
        return state_->ended && state_->queued.empty();
    }

  private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<StreamState> state_;
};

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The system's output, which plays one stream: the mix made on the loopback core,
// after the limiter. Everything here runs on the speaking thread with the output's
// core locked.
struct Speaker {
    std::shared_ptr<Core> core;  // the output device and its context
    ALuint source = 0;
    std::vector<ALuint> freeBuffers;
    std::deque<ALuint> queued;                      // oldest first
    bool floats = false;                            // the output takes float samples
    LPALCGETINTEGER64VSOFT getInteger64 = nullptr;  // the output's clock, when it has one
    LPALGETSOURCEI64VSOFT getSource64 = nullptr;

    OutputTiming timing{0, false};
    std::int64_t playedNs = 0;  // stands in for the clock on an output without one

    // A run: the source playing without a break since it was last started.
    bool running = false;
    std::int64_t runStart = 0;   // on the output's clock, when the run's first frame is taken
    std::int64_t runQueued = 0;  // frames
    std::int64_t runPlayed = 0;  // frames taken back as played

    RecentLeast lateness{kLateSeconds};  // negated: how late passes of the speaking thread ended
    double leadSteps = 0;                // seconds, from running dry
    bool catchingUp = false;
    std::int64_t planned = 0;  // when this pass of the speaking thread was meant to start
    std::int64_t calmSince = 0;

    double Lead(std::int64_t now) const {
        const std::int64_t late = lateness.Least(now, 1);
        const double came = late == RecentLeast::kNone ? 0.0 : std::max(-double(late) / 1e9, 0.0);
        return std::min(kLeadLeast + leadSteps + came, kLeadMost);
    }

    // A pass of the speaking thread has ended, its round mixed.
    void Passed(std::int64_t now) {
        if (now - planned < std::int64_t(kStallSeconds * 1e9)) lateness.Add(now, planned - now);
    }

    int Rate() const { return core->sampleRate; }
    std::int64_t FramesToNs(double frames) const { return std::int64_t(frames * 1e9 / Rate()); }
    double NsToFrames(std::int64_t ns) const { return double(ns) * Rate() / 1e9; }

    // Read through the source where it can be: asking the device takes OpenAL's lock on
    // its list of devices, which a busy game thread may be holding.
    std::int64_t OutputClock() {
        if (getSource64) {
            ALint64SOFT at[2] = {0, 0};
            getSource64(source, AL_SAMPLE_OFFSET_CLOCK_SOFT, at);
            return at[1];
        }
        if (!getInteger64) return playedNs;
        ALCint64SOFT clock = 0;
        getInteger64(core->device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
        return clock;
    }

    // Frames of this run the output may have taken by `when`; at least `leastRounds` more
    // than its latest reading.
    double DueBy(std::int64_t when, double leastRounds = 0) const {
        const double rounds = std::max(timing.RoundsTakenBy(when), leastRounds);
        return (double(timing.ClockRead() - runStart) + rounds * timing.PeriodNs()) * Rate() / 1e9;
    }

    void TakeBack(ALint blocks) {
        for (; blocks > 0 && !queued.empty(); --blocks) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            queued.pop_front();
            freeBuffers.push_back(buffer);
            runPlayed += std::int64_t(kSpeakerBlockFrames);
            playedNs += FramesToNs(double(kSpeakerBlockFrames));
        }
    }

    // The source played all it had and stopped, every block still queued: they come off
    // (starting it as it is would play them again) and the next run starts afresh.
    void RanDry(std::int64_t now) {
        const double late = (DueBy(now) - double(runQueued)) / Rate();
        TakeBack(ALint(queued.size()));
        alSourceRewind(source);
        running = false;
        const auto stall = std::int64_t(kStallSeconds * 1e9);
        if (late < kStallSeconds && now - planned < stall && !timing.BurstWithin(now, stall) && !catchingUp) {
            timing.RanDry(now);
            leadSteps = std::min(leadSteps + kLeadStep, kLeadMost);
            calmSince = now;
        }
        // Without the output's own clock the stand-in stood still while nothing played.
        if (!getInteger64) timing.Forget();
    }

    // Frames to add now, after a look at the output.
    std::int64_t Want(std::int64_t now) {
        timing.Look(now, OutputClock());
        if (running) {
            if (SourceState(source) == AL_STOPPED) {
                RanDry(now);
            } else {
                ALint processed = 0;
                alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
                TakeBack(processed);
                if (getSource64) {
                    // Where the run started, exactly, from the output's clock at the
                    // source's place in its queue.
                    ALint64SOFT at[2] = {0, 0};
                    getSource64(source, AL_SAMPLE_OFFSET_CLOCK_SOFT, at);
                    runStart = at[1] - FramesToNs(double(runPlayed + (at[0] >> 32)));
                }
            }
        }
        if (!running) {
            runStart = OutputClock();  // the next frames the output takes
            runQueued = runPlayed = 0;
        }
        if (now - calmSince > std::int64_t(kLeadEaseAfter * 1e9) && leadSteps > 0) {
            leadSteps = leadSteps < kLeadStep ? 0 : leadSteps / 2;
            calmSince = now;
        }
        const double lead = Lead(now);
        // A run starts with the next round the output takes, whenever that comes. A block
        // past the round's end, or a source that played to the end of its queue would
        // count as stopped.
        const double want = DueBy(now + FramesToNs(lead * Rate()), running ? 0 : 1) +
                            double(kSpeakerBlockFrames) - double(runQueued);
        // Far behind: the output was held up with us (the machine stalled) and takes
        // the backlog at once, faster than it can be mixed; running dry meanwhile says
        // nothing about the lead.
        catchingUp = want > NsToFrames(std::int64_t(timing.PeriodNs())) + (lead + kStallSeconds) * Rate();
        const auto most = std::int64_t(kQueueMostSeconds * Rate());
        return std::clamp(std::int64_t(std::ceil(want)), std::int64_t(running ? 0 : 1), most);
    }

    // Our time for the next look: a lead before the first round past what is queued may
    // be taken, or sooner to see when the output takes the round before it.
    std::int64_t NextLook(std::int64_t now) const {
        const double period = timing.PeriodNs();
        const double queuedTo = double(runStart - timing.ClockRead()) +
                                double(FramesToNs(double(runQueued - kSpeakerBlockFrames)));
        const double rounds = std::floor((queuedTo + 1000.0) / period) + 1;  // a microsecond's slack
        const std::int64_t leadNs = FramesToNs(Lead(now) * Rate());
        if (rounds <= 1) return timing.NextTake(now) - leadNs;
        return std::min(timing.DueAt(rounds, now) - leadNs, timing.NextWatch(now));
    }

    void Queue(const float* block, std::vector<std::int16_t>& pcm) {
        if (running && SourceState(source) == AL_STOPPED) RanDry(NowNs());
        if (!running && queued.empty()) {
            runStart = OutputClock();
            runQueued = runPlayed = 0;
        }
        if (freeBuffers.empty()) {
            ALuint more = 0;
            alGetError();
            alGenBuffers(1, &more);
            if (alGetError() != AL_NO_ERROR) return;
            freeBuffers.push_back(more);
        }
        const ALuint buffer = freeBuffers.back();
        freeBuffers.pop_back();
        const std::size_t samples = kSpeakerBlockFrames * 2;
        if (floats) {
            alBufferData(buffer, AL_FORMAT_STEREO_FLOAT32, block, ALsizei(samples * sizeof(float)), Rate());
        } else {
            pcm.resize(samples);
            for (std::size_t k = 0; k < samples; ++k)
                pcm[k] = static_cast<std::int16_t>(std::lround(std::clamp(block[k], -1.0f, 1.0f) * 32767.0f));
            alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), ALsizei(samples * sizeof(std::int16_t)),
                         Rate());
        }
        alSourceQueueBuffers(source, 1, &buffer);
        queued.push_back(buffer);
        runQueued += std::int64_t(kSpeakerBlockFrames);
    }

    void Start() {
        if (running || queued.empty()) return;
        runStart = OutputClock();  // it plays from the next frames the output takes
        alSourcePlay(source);
        running = true;
    }

    ~Speaker() {
        if (!core) return;
        Locked lock(*core);
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        freeBuffers.insert(freeBuffers.end(), queued.begin(), queued.end());
        alDeleteBuffers(ALsizei(freeBuffers.size()), freeBuffers.data());
    }
};

class Device : public OpenALDevice {
  public:
    // `speaker`: the Output kind's loudspeakers; the mix is made on `core`, a loopback one.
    explicit Device(std::shared_ptr<Core> core, std::unique_ptr<Speaker> speaker = nullptr)
        : core_(std::move(core)), speaker_(std::move(speaker)), limiter_(core_->sampleRate) {
        if (core_->kind != Kind::Loopback) thread_ = std::thread([this] { Run(); });
        if (speaker_) speakerThread_ = std::thread([this] { Speak(); });
    }
    ~Device() override {
        {
            std::lock_guard lock(threadMutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
        if (speakerThread_.joinable()) speakerThread_.join();
        speaker_.reset();
    }

    bool Silent() const override { return core_->kind != Kind::Output || lost_; }
    int SampleRate() const override { return core_->sampleRate; }

    std::shared_ptr<sound::AudioBuffer> CreateBuffer(const sound::PcmData& pcm) override {
        if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0 || pcm.Frames() == 0) return nullptr;
        Locked lock(*core_);
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        alBufferData(id, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                     ALsizei(pcm.Frames() * std::size_t(pcm.channels) * sizeof(std::int16_t)),
                     pcm.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            return nullptr;
        }
        return std::make_shared<AlBuffer>(core_, id, pcm.Seconds());
    }

    std::unique_ptr<sound::AudioSource> CreateSource() override { return std::make_unique<AlSource>(core_); }

    std::unique_ptr<sound::AudioStream> CreateStream(int sampleRate, StreamPull pull) override {
        auto s = std::make_shared<StreamState>();
        s->pull = std::move(pull);
        s->sampleRate = sampleRate > 0 ? sampleRate : 44100;
        {
            Locked lock(*core_);
            alGenSources(1, &s->source);
            alSourcei(s->source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(s->source, AL_ROLLOFF_FACTOR, 0.0f);
            s->freeBuffers.resize(kStreamBuffers);
            alGenBuffers(kStreamBuffers, s->freeBuffers.data());
            core_->streams.push_back(s);
        }
        wake_.notify_all();
        return std::make_unique<AlStream>(core_, std::move(s));
    }

    void SetListenerPosition(const Vector& position) override {
        Locked lock(*core_);
        const AlVec p = ToAl(position);
        alListener3f(AL_POSITION, p.x, p.y, p.z);
    }

    void SetListenerOrientation(const Vector& front, const Vector& up) override {
        if (IsZero(front) || IsZero(up)) return;
        Locked lock(*core_);
        const AlVec f = ToAl(front), u = ToAl(up);
        const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    std::vector<float> Render(std::size_t frames) override {
        std::vector<float> out;
        if (core_->kind != Kind::Loopback) return out;
        out.resize(frames * 2);
        MixInto(out.data(), frames, true);
        limiter_.Process(out.data(), frames);
        return out;
    }

  private:
    // Mixes in slices small enough that every stream is fed between them, unless another
    // thread feeds them.
    void MixInto(float* out, std::size_t frames, bool feedStreams) {
        constexpr std::size_t kSlice = 512;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t n = std::min(kSlice, frames - done);
            if (feedStreams) TopUpAll(*core_, scratch_, pcm_);
            // Rendering needs no context of the thread's own (see Speak).
            std::lock_guard lock(core_->mutex);
            core_->renderSamples(core_->device, out + done * 2, ALCsizei(n));
            done += n;
        }
    }

    // Output: mixes, limits and hands the result to the loudspeakers a block at a time,
    // keeping the lead ahead of what they take. The streams are fed by Run, so a slow
    // decoder never starves the speakers.
    void Speak() {
        // The lowest real-time priority, where the system grants it (as it does to audio
        // threads): a busy machine then wakes this thread on time. Elsewhere the lead
        // grows to cover how late it wakes.
        sched_param realTime{};
        realTime.sched_priority = sched_get_priority_min(SCHED_RR);
        pthread_setschedparam(pthread_self(), SCHED_RR, &realTime);
        Speaker& sp = *speaker_;
        std::vector<float> block(kSpeakerBlockFrames * 2);
        std::vector<std::int16_t> pcm;
        // The output's context stays this thread's own, and the mix is rendered without
        // one: changing it, like asking the device anything, takes OpenAL's lock on its
        // list of devices, which a busy game thread may be holding. So the output is
        // asked whether it is still there only now and then.
        std::int64_t askedAt = 0;
        {
            Locked speaking(*sp.core);
            sp.calmSince = sp.planned = NowNs();
        }
        std::unique_lock lock(threadMutex_);
        while (!quit_) {
            lock.unlock();
            std::int64_t blocks = 0;
            {
                std::lock_guard speaking(sp.core->mutex);
                ALCint connected = ALC_TRUE;
                if (NowNs() - askedAt > std::int64_t(kAskEvery * 1e9)) {
                    alcGetIntegerv(sp.core->device, ALC_CONNECTED, 1, &connected);
                    askedAt = NowNs();
                }
                if (!connected) {
                    // Unplugged, or its driver failed: the game goes on, mixed in real
                    // time and heard by no one, as without a sound device.
                    alSourceStop(sp.source);
                    lost_ = true;
                    static std::once_flag told;
                    std::call_once(told, [] {
                        std::fputs("quorvel: the sound device was lost; the game plays on without sound\n",
                                   stderr);
                    });
                    break;
                }
                const std::int64_t frames = sp.Want(NowNs());
                blocks = (frames + std::int64_t(kSpeakerBlockFrames) - 1) / std::int64_t(kSpeakerBlockFrames);
            }
            for (std::int64_t i = 0; i < blocks; ++i) {
                MixInto(block.data(), kSpeakerBlockFrames, false);
                limiter_.Process(block.data(), kSpeakerBlockFrames);
                std::lock_guard speaking(sp.core->mutex);
                sp.Queue(block.data(), pcm);
            }
            std::int64_t next = 0;
            {
                std::lock_guard speaking(sp.core->mutex);
                sp.Start();
                const std::int64_t now = NowNs();
                sp.Passed(now);
                next = std::clamp(sp.NextLook(now), now + 500'000, now + std::int64_t(kLookEvery * 1e9));
            }
            lock.lock();
            wake_.wait_until(lock, Clock::time_point(std::chrono::nanoseconds(next)), [&] { return quit_; });
            sp.planned = next;
        }
    }

    // Output: keeps the streams fed. Silent: also mixes in real time and drops the result.
    void Run() {
        std::vector<float> discard;
        auto last = Clock::now();
        double owed = 0;
        bool silent = false;
        std::unique_lock lock(threadMutex_);
        while (!quit_) {
            wake_.wait_for(lock, std::chrono::milliseconds(10));
            if (quit_) break;
            lock.unlock();
            if (core_->kind == Kind::Silent || lost_) {
                const auto now = Clock::now();
                if (!silent) last = now, silent = true;
                owed += std::chrono::duration<double>(now - last).count() * core_->sampleRate;
                owed = std::min(owed, 0.25 * core_->sampleRate);  // after a stall, catch up only a little
                last = now;
                const auto frames = static_cast<std::size_t>(owed);
                owed -= double(frames);
                discard.resize(frames * 2);
                MixInto(discard.data(), frames, true);
            } else {
                TopUpAll(*core_, scratch_, pcm_);
            }
            lock.lock();
        }
    }

    std::shared_ptr<Core> core_;
    std::unique_ptr<Speaker> speaker_;
    MixLimiter limiter_;
    std::vector<float> scratch_;
    std::vector<std::int16_t> pcm_;
    std::thread thread_;
    std::thread speakerThread_;
    std::mutex threadMutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::atomic<bool> lost_ = false;  // the output went away; mixed as the silent kind is
};

bool LoadThreadContext() {
    if (!setThreadContext)
        setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    return setThreadContext != nullptr;
}

// A loopback device and its context: where every kind of device mixes.
std::shared_ptr<Core> OpenMixCore(Kind kind, int sampleRate) {
    if (!LoadThreadContext() || !alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return nullptr;
    auto core = std::make_shared<Core>();
    core->kind = kind;
    core->sampleRate = sampleRate;
    core->renderSamples = render;
    core->device = open(nullptr);
    if (!core->device) return nullptr;
    // Plain stereo panning (no head-related filtering), so left is left and nothing else colours it.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    core->context = alcCreateContext(core->device, attributes);
    if (!core->context) return nullptr;
    return core;
}

std::shared_ptr<OpenALDevice> OpenLoopbackKind(Kind kind, int sampleRate) {
    auto core = OpenMixCore(kind, sampleRate);
    if (!core) return nullptr;
    return std::make_shared<Device>(std::move(core));
}

// The opened output device plays one stream, the mix from a loopback core at its rate:
// the limiter can only reach a mix it makes itself.
std::shared_ptr<OpenALDevice> SpeakTo(std::shared_ptr<Core> output) {
    auto mix = OpenMixCore(Kind::Output, output->sampleRate);
    if (!mix) return nullptr;
    auto speaker = std::make_unique<Speaker>();
    speaker->core = std::move(output);
    bool made = false;
    {
        Locked lock(*speaker->core);
        ALCdevice* device = speaker->core->device;
        alGetError();
        alGenSources(1, &speaker->source);
        made = alGetError() == AL_NO_ERROR;
        if (made) {
            alSourcei(speaker->source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(speaker->source, AL_ROLLOFF_FACTOR, 0.0f);
            // Left to the left speaker and right to the right, untouched.
            if (alIsExtensionPresent("AL_SOFT_direct_channels"))
                alSourcei(speaker->source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
            speaker->floats = alIsExtensionPresent("AL_EXT_FLOAT32");
            if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) {
                speaker->getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
                    alcGetProcAddress(device, "alcGetInteger64vSOFT"));
                if (speaker->getInteger64 && alIsExtensionPresent("AL_SOFT_source_latency"))
                    speaker->getSource64 =
                        reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
            }
            // Until the clock's steps say, a little less than the period its refresh rate
            // gives (a whole number of rounds a second, rounded down). Without a clock,
            // our blocks stand in for rounds.
            ALCint refresh = 0;
            alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
            const bool clock = speaker->getInteger64 != nullptr;
            speaker->timing =
                OutputTiming(clock ? 1e9 / ((refresh > 0 ? refresh : 50) + 1)
                                   : double(kSpeakerBlockFrames) * 1e9 / speaker->core->sampleRate,
                             clock);
        }
    }
    if (!made) {
        speaker->source = 0;
        return nullptr;
    }
    return std::make_shared<Device>(std::move(mix), std::move(speaker));
}

// OpenAL Soft reports a missing sound card in a line of its own unless the user asked
// for its log; it reads that setting once, at its first use, so it is set before any.
[[maybe_unused]] const bool openAlLogQuiet = [] {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    return true;
}();

// ALSA prints its own lines about a missing sound card while OpenAL tries it; the
// player gets one line from us instead. ALSA is looked up at run time, as OpenAL
// itself does, so nothing links it.
class AlsaErrorsMuted {
  public:
    AlsaErrorsMuted() {
        alsa_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(alsa_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&Quiet);
    }
    ~AlsaErrorsMuted() {
        if (setHandler_) setHandler_(nullptr);  // ALSA's own printer again
        if (alsa_) dlclose(alsa_);
    }
    AlsaErrorsMuted(const AlsaErrorsMuted&) = delete;
    AlsaErrorsMuted& operator=(const AlsaErrorsMuted&) = delete;

  private:
    using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
    using SetHandler = int (*)(Handler);
    static void Quiet(const char*, int, const char*, int, const char*, ...) {}

    void* alsa_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

}  // namespace

std::shared_ptr<OpenALDevice> OpenOutputDevice(const std::string& name) {
    auto core = std::make_shared<Core>();
    {
        AlsaErrorsMuted muted;
        if (LoadThreadContext()) core->device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    }
    if (core->device) {
        core->context = alcCreateContext(core->device, nullptr);
        if (core->context) {
            ALCint rate = 44100;
            alcGetIntegerv(core->device, ALC_FREQUENCY, 1, &rate);
            core->sampleRate = rate;
            if (auto device = SpeakTo(std::move(core))) return device;
        }
    }
    static std::once_flag told;
    std::call_once(
        told, [] { std::fputs("quorvel: no sound device opened; the game plays without sound\n", stderr); });
    return OpenSilentDevice();
}

std::shared_ptr<OpenALDevice> OpenSilentDevice() {
    return OpenLoopbackKind(Kind::Silent, 44100);
}

std::shared_ptr<OpenALDevice> OpenLoopbackDevice(int sampleRate) {
    return OpenLoopbackKind(Kind::Loopback, sampleRate);
}

void UseOpenAL() {
    sound::SetAudioDeviceFactory([]() -> std::shared_ptr<sound::AudioDevice> { return OpenOutputDevice(); });
}

}  // namespace quorvel::al
