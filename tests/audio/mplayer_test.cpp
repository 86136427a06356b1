/*
 * Checks the player's DS_ calls on a silent OpenAL output with the FFmpeg decoders, sending video
 * pictures to a sink that records them. Each test gets a temporary program folder holding a
 * four-picture clip and a 1.2 s tone, written in SetUp. The sink factory hands the player the
 * fixture's one shared sink, so the test reads the window the player placed and the pictures it
 * presented from there. TearDown clears the factory and the device so neither leaks into the next
 * test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "audio/mplayer.h"
#include "platform/al/openal_device.h"
#include "platform/ff/decoders.h"
#include "platform/media/media_fixtures.h"
#include "platform/sound/sound_fixtures.h"
#include "platform/system/paths.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace quorvel {
namespace {

// Keeps the last window placed and a running count of presented pictures; the test takes the mutex
// before reading either while playback may still be calling in.
class CountingSink : public media::VideoSink {
  public:
    void Place(const media::VideoWindow& w) override {
        std::lock_guard lock(mutex);
        window = w;
    }
    void Present(const media::VideoFrame&) override {
        std::lock_guard lock(mutex);
        ++frames;
    }
    std::mutex mutex;
    media::VideoWindow window;
    int frames = 0;
};

// Real-time playback on the silent output, as the game runs without a sound card.
class MPlayerTest : public testing::Test {
  protected:
    void SetUp() override {
        test::UseAsProgramFolder(folder_);
        sound::UseAudioDevice(al::OpenSilentDevice());
        ff::UseFFmpegDecoders();
        // The same sink comes back on every request, so pictures from a replay add to the count
        // from the first run.
        media::SetVideoSinkFactory([this] { return sink_; });
        ASSERT_TRUE(test::EncodeVideo(folder_.str() + "/video/clip.wmv", 64, 48, 10, 4, 440));
        folder_.Write("tone.wav", test::WaveBytes(test::Tone(440, 1.2)));
    }
    void TearDown() override {
        media::SetVideoSinkFactory(nullptr);
        sound::UseAudioDevice(nullptr);
    }

    test::TempFolder folder_;
    std::shared_ptr<CountingSink> sink_ = std::make_shared<CountingSink>();
    MPlayer player_;
};

TEST_F(MPlayerTest, PlaysAVideoToItsEnd) {
    EXPECT_FALSE(player_.DS_StillPlaying(0)) << "nothing open";
    // The window arguments go top 10, left 20, width 640, height 480, owner 1234, as the checks
    // below read them back.
    player_.DS_OpenFile(sys::ProgramFolder() + "\\video\\clip.wmv", 10, 20, 640, 480, 1234);
    {
        std::lock_guard lock(sink_->mutex);
        EXPECT_EQ(sink_->window.owner, 1234);
        EXPECT_EQ(sink_->window.top, 10);
        EXPECT_EQ(sink_->window.left, 20);
        EXPECT_EQ(sink_->window.width, 640);
        EXPECT_EQ(sink_->window.height, 480);
        EXPECT_EQ(sink_->window.style, media::WS_VISIBLE);
    }
    player_.DS_Play();
    // DS_StillPlaying(50) is polled until it reports the end, within the shared patience limit.
    EXPECT_TRUE(test::WaitFor([&] { return !player_.DS_StillPlaying(50); }, test::kPatience, [] {}));
    {
        std::lock_guard lock(sink_->mutex);
        // Each of the clip's four pictures was presented once on the way to the end.
        EXPECT_EQ(sink_->frames, 4);
    }

    player_.DS_Play();
    EXPECT_TRUE(player_.DS_StillPlaying(0)) << "playing again after the end starts over";
    // From the start: its pictures come again (from the end there would be none).
    EXPECT_TRUE(test::WaitFor([&] {
        std::lock_guard lock(sink_->mutex);
        return sink_->frames > 4;
    }));

    // Removing the player detaches the video, so the sink's owner becomes 0.
    player_.DS_Remove();
    EXPECT_FALSE(player_.DS_StillPlaying(0));
    std::lock_guard lock(sink_->mutex);
    EXPECT_EQ(sink_->window.owner, 0) << "the pictures leave the owner window";
}

// Each setter takes its value by reference and writes back the clamped value: volume 100 becomes 0
// and -12000 becomes -10000, balance 20000 becomes 10000, rates 0 and -2 both become 0.1, position
// -1 becomes 0.
TEST_F(MPlayerTest, ClampedSettingsComeBackToTheCaller) {
    player_.DS_OpenFile(sys::ProgramFolder() + "\\tone.wav", 0, 0, 0, 0, 0);
    // An assert, not an expect: the seek checks at the end depend on this 1.2 s length.
    ASSERT_NEAR(player_.DS_GetDuration(), 1.2, 1e-6);

    int volume = 100;
    player_.DS_SetVolume(volume);
    EXPECT_EQ(volume, 0);
    volume = -12000;
    player_.DS_SetVolume(volume);
    EXPECT_EQ(volume, -10000);
    EXPECT_EQ(player_.DS_GetVolume(), -10000);
    int balance = 20000;
    player_.DS_SetBalance(balance);
    EXPECT_EQ(balance, 10000);
    EXPECT_EQ(player_.DS_GetBalance(), 10000);
    for (double asked : {0.0, -2.0}) {
        double rate = asked;
        player_.DS_SetRate(rate);
        EXPECT_EQ(rate, 0.1);
        EXPECT_EQ(player_.DS_GetRate(), 0.1);
    }
    double position = -1;
    player_.DS_SetPosition(position);
    EXPECT_EQ(position, 0);
    position = 0.5;
    player_.DS_SetPosition(position);
    // Seeking far either way stops at the ends: 0, then the 1.2 s length.
    player_.DS_Seek(-100);
    EXPECT_EQ(player_.DS_GetPosition(), 0);
    player_.DS_Seek(100);
    EXPECT_NEAR(player_.DS_GetPosition(), 1.2, 1e-6);
}

TEST_F(MPlayerTest, PausedNearTheEndGoesOnAndStopRewinds) {
    player_.DS_OpenFile(sys::ProgramFolder() + "\\tone.wav", 0, 0, 0, 0, 0);
    double position = 0.9;  // the same whole second as the 1.2 s length
    player_.DS_SetPosition(position);
    player_.DS_Play();
    // A pause and a second play resume near 0.9 instead of starting over.
    player_.DS_Pause();
    player_.DS_Play();
    EXPECT_GT(player_.DS_GetPosition(), 0.85);
    // Stop rewinds to 0, yet the player still counts as playing.
    player_.DS_Stop();
    EXPECT_EQ(player_.DS_GetPosition(), 0);
    EXPECT_TRUE(player_.DS_StillPlaying(0));

    // A file that is not there leaves nothing playing, and a later play still reports a duration
    // of 0.
    player_.DS_OpenFile(sys::ProgramFolder() + "\\missing.wmv", 0, 0, 0, 0, 0);
    EXPECT_FALSE(player_.DS_StillPlaying(10));
    player_.DS_Play();
    EXPECT_EQ(player_.DS_GetDuration(), 0);
}

}  // namespace
}  // namespace quorvel
