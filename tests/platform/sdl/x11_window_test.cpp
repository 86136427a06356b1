// The game window on SDL's x11 driver, on a virtual X screen of the test's own, destroyed
// from outside the game (as `xdotool windowclose` does). The software renderer sizes the
// window's picture from the window's geometry, which a destroyed window no longer has:
// a frame drawn into it after the destroy ended the game in a segmentation fault now
// and then, instead of the line that says why it ends.

#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/backends.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_state.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/window.h"
#include "platform/system/clock.h"
#include "platform/system/process.h"
#include "support/temp_folder.h"
#include "x11_outside.h"

extern char** environ;

// Mesa keeps some allocations until the process ends, by design.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace quorvel::test {
namespace {

using Clock = std::chrono::steady_clock;

class DestroyedWindowTest : public ::testing::Test {
  protected:
    // A virtual screen for the whole suite: Xvfb picks a free display and names it.
    static void SetUpTestSuite() {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(ends[1]);
        const char* args[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp",      nullptr};
        const int spawned = posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        ASSERT_EQ(spawned, 0) << "Xvfb is missing (scripts/deps.sh installs it)";
        std::string display;
        pollfd ready{ends[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 60'000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(ends[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb named no display within a minute";
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    static void TearDownTestSuite() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
        }
    }

    void SetUp() override {
        UseAsProgramFolder(folder_);
        sys::SetEndThrows(true);
        sdl::SetFrameLimit(0);
    }
    void TearDown() override {
        sdl::SetOverlayHook(nullptr);
        engine::InstallNullBackEnds();
        engine::ResetEngine();
    }

    // The engine started in a window of its own on the virtual screen; its X id.
    unsigned long StartInWindow() {
        engine::ResetEngine();
        if (!sdl::InstallSdlBackEnd()) return 0;
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        // The virtual screen lists its own size only.
        EngineDisplayModes modes;
        modes.Enumerate();
        EXPECT_GT(modes.GetModeCount(0), 0);
        EngineCore core;
        core.SelectDisplayMode(0, 0);
        if (core.StartEngine(0) < 0) return 0;
        return X11WindowOf(sdl::Window());
    }

    static void Frame() {
        EngineFrame frame;
        frame.BeginFrame();
        frame.RenderScene();
        frame.EndFrame();
    }

    // Frames until the program ends (ProcessEnded); its status and what it printed.
    static std::pair<int, std::string> FramesUntilTheEnd(std::atomic<int>* frames = nullptr) {
        ::testing::internal::CaptureStderr();
        int code = -1;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        try {
            while (Clock::now() < deadline) {
                Frame();
                if (frames) ++*frames;
            }
        } catch (const sys::ProcessEnded& e) {
            code = e.code;
        }
        return {code, ::testing::internal::GetCapturedStderr()};
    }

    static constexpr const char* kSaid =
        "ends with status 1: the game window was destroyed from outside the game";

    TempFolder folder_;
    static pid_t xvfb;
};

pid_t DestroyedWindowTest::xvfb = 0;

// Destroyed between two frames: the next frame draws nothing into the window (the
// overlay, drawn last before the swap, never runs) and the game ends with its line,
// whether the destroy notice still waits on the connection or an SDL call has already
// read it into SDL's queue.
TEST_F(DestroyedWindowTest, NothingIsDrawnIntoItAfterItsDestroyNotice) {
    for (const bool readBySdl : {false, true}) {
        SCOPED_TRACE(readBySdl ? "notice in SDL's queue" : "notice unread on the connection");
        const unsigned long window = StartInWindow();
        ASSERT_NE(window, 0u);
        int overlays = 0;
        sdl::SetOverlayHook([&] { ++overlays; });
        Frame();
        Frame();
        ASSERT_EQ(overlays, 2);
        ASSERT_TRUE(DestroyFromOutside(window));
        if (readBySdl) SDL_PumpEvents();
        const auto [code, printed] = FramesUntilTheEnd();
        EXPECT_EQ(overlays, 2) << "a frame was drawn into the destroyed window";
        EXPECT_EQ(code, 1);
        EXPECT_NE(printed.find(kSaid), std::string::npos) << printed;
        sdl::SetOverlayHook(nullptr);
        engine::InstallNullBackEnds();
    }
}

// Destroyed at any moment while frames are drawn, many times over: each time the game
// ends with status 1 and its line, never in a crash (a crash ends this test's process).
TEST_F(DestroyedWindowTest, DestroyedWhileFramesAreDrawnEndsWithItsLineEveryTime) {
    std::mt19937 random(11);
    constexpr int kTries = 24;
    for (int t = 0; t < kTries; ++t) {
        SCOPED_TRACE("try " + std::to_string(t));
        const unsigned long window = StartInWindow();
        ASSERT_NE(window, 0u);
        std::atomic<int> frames{0};
        // Some frames in, then a little later still, so the destroy lands anywhere in a frame.
        const int after = 2 + int(random() % 4);
        const auto jitter = std::chrono::microseconds(random() % 20'000);
        std::thread destroyer([&] {
            const auto deadline = Clock::now() + std::chrono::seconds(60);
            while (frames < after && Clock::now() < deadline)
                std::this_thread::yield();
            std::this_thread::sleep_for(jitter);
            EXPECT_TRUE(DestroyFromOutside(window));
        });
        const auto [code, printed] = FramesUntilTheEnd(&frames);
        destroyer.join();
        EXPECT_EQ(code, 1);
        EXPECT_NE(printed.find(kSaid), std::string::npos) << printed;
        engine::InstallNullBackEnds();
    }
}

}  // namespace
}  // namespace quorvel::test
