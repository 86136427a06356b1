#include "platform/al/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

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

struct StreamState {
    StreamPull pull;
    int sampleRate = 0;
    std::mutex pullMutex;  // held while the pull runs
    // The rest is guarded by the core's mutex.
    ALuint source = 0;
    std::vector<ALuint> freeBuffers;
    std::deque<std::pair<ALuint, std::size_t>> queued;  // buffer, frames
    std::int64_t processedFrames = 0;
    // How far into the head of the queue the output was last seen playing.
    std::int64_t heardInHead = 0;
    std::uint64_t generation = 0;
    bool wantPlaying = false;
    bool ended = false;              // the pull ran dry
    std::atomic<bool> dead = false;  // also read while pulling, without the device lock
    float pitch = 1;
    // Once the output is lost the stream is heard by the clock: what was queued then, and
    // the part of a frame owed from the last pass.
    std::int64_t backlog = 0;
    double owed = 0;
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
    // The output went away (unplugged, or its driver failed). Set under the mutex.
    std::atomic<bool> lost = false;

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

// The output went away: the player is told once, and the game goes on as without a
// sound device. The library has stopped every source and reports each whole queue as
// played; what was queued past where the output was last seen playing is heard by the
// clock instead (see Device::KeepTime), so music and films keep their time. Core locked.
void Lose(Core& core) {
    core.lost = true;
    for (const auto& s : core.streams) {
        alSourceStop(s->source);
        std::int64_t queued = 0;
        for (; !s->queued.empty(); s->queued.pop_front()) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(s->source, 1, &buffer);
            s->freeBuffers.push_back(buffer);
            queued += std::int64_t(s->queued.front().second);
        }
        const std::int64_t heard = std::min(s->heardInHead, queued);
        s->processedFrames += heard;
        s->backlog += queued - heard;
        s->heardInHead = 0;
    }
    static std::once_flag told;
    std::call_once(told, [] {
        std::fputs("quorvel: the sound device was lost; the game plays on without sound\n", stderr);
    });
}

// Whether the output is gone, asking the device; the first time it is, Lose(). The ask
// is a lookup in the library's list of devices, cheap enough for every pass and every
// stopped source. Core locked.
bool Gone(Core& core) {
    if (core.lost) return true;
    if (core.kind != Kind::Output) return false;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(core.device, ALC_CONNECTED, 1, &connected);
    if (connected != ALC_FALSE) return false;
    Lose(core);
    return true;
}

// Takes the buffers the source has finished with off its queue and notes how far into
// the next it is. A device that is gone stops every source and reports its whole queue
// as processed, heard or not, so what was read counts only when something read after
// it shows the device was still there: a source still playing (the library stops them
// all when the device goes), or the device itself. Core locked.
void Unqueue(Core& core, StreamState& s) {
    if (core.lost || s.queued.empty()) return;
    ALint processed = 0, offset = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
    if (SourceState(s.source) != AL_PLAYING && Gone(core)) return;
    // The offset counts from the first buffer still on the queue, processed or not.
    std::int64_t inHead = offset;
    while (processed-- > 0 && !s.queued.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(s.source, 1, &buffer);
        const auto frames = std::int64_t(s.queued.front().second);
        s.processedFrames += frames;
        inHead -= frames;
        s.queued.pop_front();
        s.freeBuffers.push_back(buffer);
    }
    s.heardInHead = s.queued.empty() ? 0 : std::max<std::int64_t>(inHead, 0);
}

// A source that ran dry stops with the buffers it played still queued, and playing it
// again would play them all a second time: they come off first, and the rewind makes
// what is queued next count as not yet played. A source the lost device stopped is left
// as it is. Core locked.
void Revive(Core& core, StreamState& s) {
    if (core.lost || SourceState(s.source) != AL_STOPPED) return;
    Unqueue(core, s);
    if (!core.lost) alSourceRewind(s.source);
}

// Plays a stream that should play and has something queued, never on a device that is
// gone. Core locked.
void PlayIfWanted(Core& core, StreamState& s) {
    if (!s.wantPlaying || s.queued.empty() || SourceState(s.source) == AL_PLAYING || Gone(core)) return;
    Revive(core, s);
    if (!core.lost && !s.queued.empty()) alSourcePlay(s.source);
}

// Keeps a stream's queue full. The pull runs without the core's lock, so it may
// lock its owner's state while that owner calls into the device.
void TopUp(Core& core, StreamState& s, std::vector<float>& scratch, std::vector<std::int16_t>& pcm) {
    std::size_t room = 0;
    std::uint64_t generation = 0;
    {
        Locked lock(core);
        if (s.dead || core.lost) return;
        Unqueue(core, s);
        if (!s.ended && !core.lost) room = s.freeBuffers.size();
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
        if (got < kStreamBlockFrames) s.ended = true;
        if (!Gone(core)) Revive(core, s);
        if (core.lost) {
            // Pulled while the output went: heard by the clock with the rest of the queue.
            s.backlog += std::int64_t(got);
            return;
        }
        if (got > 0 && !s.freeBuffers.empty()) {
            const ALuint buffer = s.freeBuffers.back();
            s.freeBuffers.pop_back();
            alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(), ALsizei(pcm.size() * sizeof(std::int16_t)),
                         s.sampleRate);
            alSourceQueueBuffers(s.source, 1, &buffer);
            s.queued.emplace_back(buffer, got);
        }
        PlayIfWanted(core, s);
        if (s.ended) return;
    }
    // A source that ran dry before more came is started again.
    Locked lock(core);
    if (!s.dead) PlayIfWanted(core, s);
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
        state_->wantPlaying = true;
        PlayIfWanted(*core_, *state_);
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
        Unqueue(*core_, s);
        s.processedFrames = 0;
        s.heardInHead = 0;
        s.ended = false;
        s.backlog = 0;
        s.owed = 0;
    }
    void SetGain(float gain) override {
        Locked lock(*core_);
        alSourcef(state_->source, AL_GAIN, std::max(gain, 0.0f));
    }
    void SetPitch(float pitch) override {
        Locked lock(*core_);
        // OpenAL takes pitch factors up to 10 (and never 0).
        state_->pitch = std::clamp(pitch, 0.01f, 10.0f);
        alSourcef(state_->source, AL_PITCH, state_->pitch);
    }
    std::int64_t PlayedFrames() override {
        Locked lock(*core_);
        StreamState& s = *state_;
        Unqueue(*core_, s);
        return s.processedFrames + s.heardInHead;
    }
    bool Finished() override {
        Locked lock(*core_);
        Unqueue(*core_, *state_);
        return state_->ended && state_->queued.empty() && state_->backlog == 0;
    }

  private:
    std::shared_ptr<Core> core_;
    std::shared_ptr<StreamState> state_;
};

// Every source and stream plays straight on the core's device: nothing of ours sits
// between them and the card, so a sound is heard at the device's next mix.
class Device : public OpenALDevice {
  public:
    explicit Device(std::shared_ptr<Core> core) : core_(std::move(core)) {
        if (core_->kind != Kind::Loopback) thread_ = std::thread([this] { Run(); });
    }
    ~Device() override {
        {
            std::lock_guard lock(threadMutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    bool Silent() const override { return core_->kind != Kind::Output || core_->lost; }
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
        MixInto(out.data(), frames);
        return out;
    }

  private:
    // Mixes in slices small enough that every stream is fed between them.
    void MixInto(float* out, std::size_t frames) {
        constexpr std::size_t kSlice = 512;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t n = std::min(kSlice, frames - done);
            TopUpAll(*core_, scratch_, pcm_);
            Locked lock(*core_);
            core_->renderSamples(core_->device, out + done * 2, ALCsizei(n));
            done += n;
        }
    }

    // A lost output's streams: what they would have played in `seconds` counts as heard,
    // first what was queued when the output went, then what is pulled and dropped.
    void KeepTime(double seconds) {
        std::vector<std::shared_ptr<StreamState>> streams;
        {
            std::lock_guard lock(core_->mutex);
            streams = core_->streams;
        }
        for (const auto& held : streams) {
            StreamState& s = *held;
            std::int64_t want = 0;
            std::uint64_t generation = 0;
            {
                std::lock_guard lock(core_->mutex);
                if (s.dead || !s.wantPlaying) continue;
                // After a stall, catch up only a little.
                s.owed = std::min(s.owed + seconds * s.sampleRate * s.pitch, 0.25 * s.sampleRate);
                want = std::int64_t(s.owed);
                s.owed -= double(want);
                const std::int64_t fromBacklog = std::min(want, s.backlog);
                s.backlog -= fromBacklog;
                s.processedFrames += fromBacklog;
                want -= fromBacklog;
                if (s.ended) continue;
                generation = s.generation;
            }
            while (want > 0) {
                const auto n = std::size_t(std::min<std::int64_t>(want, std::int64_t(kStreamBlockFrames)));
                std::size_t got = 0;
                {
                    std::lock_guard pulling(s.pullMutex);
                    if (s.dead) break;
                    scratch_.assign(n * 2, 0.0f);
                    got = std::min(s.pull(scratch_.data(), n), n);
                }
                std::lock_guard lock(core_->mutex);
                if (s.generation != generation) break;
                s.processedFrames += std::int64_t(got);
                want -= std::int64_t(n);
                if (got < n) {
                    s.ended = true;
                    break;
                }
            }
        }
    }

    // Output: keeps the streams fed and watches for the device going away. Silent: also
    // mixes in real time and drops the result.
    void Run() {
        std::vector<float> discard;
        auto last = Clock::now();
        double owed = 0;
        std::unique_lock lock(threadMutex_);
        while (!quit_) {
            wake_.wait_for(lock, std::chrono::milliseconds(10));
            if (quit_) break;
            lock.unlock();
            const auto now = Clock::now();
            const double seconds = std::chrono::duration<double>(now - last).count();
            last = now;
            if (core_->kind == Kind::Silent) {
                owed += seconds * core_->sampleRate;
                owed = std::min(owed, 0.25 * core_->sampleRate);  // after a stall, catch up only a little
                const auto frames = static_cast<std::size_t>(owed);
                owed -= double(frames);
                discard.resize(frames * 2);
                MixInto(discard.data(), frames);
            } else if (core_->lost) {
                KeepTime(seconds);
            } else {
                TopUpAll(*core_, scratch_, pcm_);
                Locked held(*core_);
                Gone(*core_);  // seen also while no stream plays
            }
            lock.lock();
        }
    }

    std::shared_ptr<Core> core_;
    std::vector<float> scratch_;
    std::vector<std::int16_t> pcm_;
    std::thread thread_;
    std::mutex threadMutex_;
    std::condition_variable wake_;
    bool quit_ = false;
};

bool LoadThreadContext() {
    if (!setThreadContext)
        setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    return setThreadContext != nullptr;
}

// The context every kind of device plays on, from `attributes` and the library's output
// limiter where the device has one; the listener's gain gives the mix its headroom.
bool MakeContext(Core& core, std::vector<ALCint> attributes = {}) {
    if (alcIsExtensionPresent(core.device, "ALC_SOFT_output_limiter"))
        attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
    attributes.push_back(0);
    core.context = alcCreateContext(core.device, attributes.data());
    if (!core.context) return false;
    Locked lock(core);
    alListenerf(AL_GAIN, MixGain());
    return true;
}

std::shared_ptr<OpenALDevice> OpenLoopbackKind(Kind kind, int sampleRate) {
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
    if (!MakeContext(*core, {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                             ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE}))
        return nullptr;
    return std::make_shared<Device>(std::move(core));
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

float MixGain() {
    return std::pow(10.0f, kMixHeadroomDb / 20);
}

std::shared_ptr<OpenALDevice> OpenOutputDevice(const std::string& name) {
    auto core = std::make_shared<Core>();
    {
        AlsaErrorsMuted muted;
        if (LoadThreadContext()) core->device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    }
    if (core->device && MakeContext(*core)) {
        ALCint rate = 44100;
        alcGetIntegerv(core->device, ALC_FREQUENCY, 1, &rate);
        core->sampleRate = rate;
        return std::make_shared<Device>(std::move(core));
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
