/*
 * Tests the launcher's two video forms against a real 0.6 s video written into a temporary program
 * folder: Form1's video button plays it to its end, returns at once when the file is missing, and
 * frmVideo opens, plays, replays, stops and closes it. The fixture points the video sink factory
 * at one RecordingSink, so every window placement and presented picture the player makes can be
 * checked afterwards. TearDown clears that factory again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "launcher/video_forms.h"
#include "platform/ff/decoders.h"
#include "platform/forms/null_host.h"
#include "platform/media/media_fixtures.h"
#include "platform/system/process.h"
#include "support/temp_folder.h"
#include "support/wait.h"

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

// Stands in for the video output, keeping each window placement and counting presented pictures;
// its mutex guards both, since tests read them while playback may still be presenting.
class RecordingSink : public media::VideoSink {
  public:
    void Place(const media::VideoWindow& window) override {
        std::lock_guard lock(mutex);
        placed.push_back(window);
    }
    void Present(const media::VideoFrame&) override {
        std::lock_guard lock(mutex);
        ++shown;
    }
    std::mutex mutex;
    std::vector<media::VideoWindow> placed;
    int shown = 0;
};

// A 0.6 s video of six pictures with sound, where the launcher looks for it.
class VideoForms : public ::testing::Test {
  protected:
    void SetUp() override {
        test::UseAsProgramFolder(dir);
        std::filesystem::create_directories(dir.path() / "video");
        ASSERT_TRUE(
            test::EncodeVideo((dir.path() / "video" / "veltorvideo.wmv").string(), 64, 48, 10, 6, 440));
        ff::UseFFmpegDecoders();
        // Every sink the player asks for is this one shared recorder, so its record outlives the
        // form's graph.
        media::SetVideoSinkFactory([this] { return sink; });
        sys::SetEndThrows(true);
    }
    // The factory captures this fixture, so leaving it set would hand later tests a dangling
    // pointer.
    void TearDown() override { media::SetVideoSinkFactory(nullptr); }

    test::TempFolder dir;
    forms::NullHost host;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

TEST_F(VideoForms, VideoButtonPlaysTheVideoToItsEndInItsWindow) {
    Form1.Show();
    const auto start = Clock::now();
    ASSERT_TRUE(host.Click(Form1.Command1));
    // With a 0.6 s video, returning no sooner than 450 ms shows the click waited for playback
    // instead of coming straight back.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(450));
    std::lock_guard lock(sink->mutex);
    ASSERT_FALSE(sink->placed.empty());
    const media::VideoWindow& window = sink->placed.front();
    EXPECT_EQ(window.owner, Form1.Handle());
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.top, 10);
    EXPECT_EQ(window.width, 640);
    EXPECT_EQ(window.height, 480);
    // Six pictures were encoded, so six presented means the video played to its end.
    EXPECT_EQ(sink->shown, 6);
}

TEST_F(VideoForms, VideoButtonWithoutTheFileReturnsAtOnce) {
    std::filesystem::remove(dir.path() / "video" / "veltorvideo.wmv");
    Form1.Show();
    ASSERT_TRUE(host.Click(Form1.Command1));
    EXPECT_TRUE(sink->placed.empty());
}

TEST_F(VideoForms, PlayerWindowOpensPlaysAndLetsGoOfTheVideo) {
    frmVideo.Show();
    ASSERT_TRUE(host.Click(frmVideo.mnu_FileOpen));
    ASSERT_NE(frmVideo.Graph(), nullptr);
    EXPECT_EQ(frmVideo.Graph()->State(), media::GraphState::Stopped);  // rendered, not started
    EXPECT_NEAR(frmVideo.Duration(), 0.6, 0.1);
    EXPECT_DOUBLE_EQ(frmVideo.Duration() * 100, std::round(frmVideo.Duration() * 100));  // two decimals
    {
        std::lock_guard lock(sink->mutex);
        ASSERT_EQ(sink->placed.size(), 1u);
        EXPECT_EQ(sink->placed[0].owner, frmVideo.picVideoWindow.Handle());
        EXPECT_EQ(sink->placed[0].width, 640);
        EXPECT_EQ(sink->placed[0].height, 480);
        EXPECT_EQ(sink->placed[0].style, 100663296);
    }

    frmVideo.SetPlaybackRate(3);
    EXPECT_EQ(frmVideo.Rate(), 1.0);
    frmVideo.TransportButton("PLAY");
    EXPECT_TRUE(frmVideo.Playing());
    // The timer sees the end come.
    EXPECT_TRUE(test::WaitFor([] { return !frmVideo.Playing(); }, test::kPatience, [] { sys::IdleWait(); }));
    frmVideo.TransportButton("play");  // at the end: from the start again
    // Its pictures come again (from the end there would be none).
    EXPECT_TRUE(test::WaitFor([&] {
        std::lock_guard lock(sink->mutex);
        return sink->shown > 6;
    }));
    frmVideo.TransportButton("Stop");
    EXPECT_EQ(frmVideo.Graph()->CurrentPosition(), 0.0);

    Form1.Show();
    ASSERT_TRUE(host.Click(frmVideo.mnu_FileExit));
    EXPECT_FALSE(frmVideo.Loaded());
    EXPECT_FALSE(Form1.Loaded());
    EXPECT_EQ(frmVideo.Graph(), nullptr);
    std::lock_guard lock(sink->mutex);
    // Letting go of the video leaves its window with no owner, placed eight screen widths to the
    // right, out of sight.
    EXPECT_EQ(sink->placed.back().owner, 0);
    EXPECT_EQ(sink->placed.back().left, 8 * forms::Screen().Width);
}

}  // namespace
}  // namespace quorvel
