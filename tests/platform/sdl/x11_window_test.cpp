// The game window on SDL's x11 driver, on a virtual X screen of the test's own, destroyed
// from outside the game (as `xdotool windowclose` does). The software renderer sizes the
// window's picture from the window's geometry, which a destroyed window no longer has:
// a frame drawn into it after the destroy ended the game in a segmentation fault now
// and then, instead of the line that says why it ends.

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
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
#include "support/wait.h"
#include "x11_outside.h"

// Mesa keeps some allocations until the process ends, by design.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace quorvel::test {
namespace {

using Clock = std::chrono::steady_clock;

class DestroyedWindowTest : public ::testing::Test {
  protected:
    // A virtual screen for the whole suite: Xvfb picks a free display and names it. A
    // death test's child process uses its parent's.
    static void SetUpTestSuite() {
        if (const char* parents = getenv("QUORVEL_TEST_X_DISPLAY")) {
            setenv("DISPLAY", parents, 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            return;
        }
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        xvfb = fork();
        ASSERT_GE(xvfb, 0);
        if (xvfb == 0) {
            // The server ends with this test, even when the test crashes.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            // Without -noreset the server starts over when its last client goes, as each
            // case's game does, and a busy machine's next case then finds no server.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1280x1024x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        std::string display;
        pollfd ready{ends[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 60'000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            display += c;
        close(ends[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not start within a minute (scripts/deps.sh installs it)";
        setenv("QUORVEL_TEST_X_DISPLAY", (":" + display).c_str(), 1);
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    static void TearDownTestSuite() {
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            waitpid(xvfb, nullptr, 0);
            xvfb = 0;
            // A repeated run (--gtest_repeat) starts a server of its own again.
            unsetenv("QUORVEL_TEST_X_DISPLAY");
        }
    }

    void SetUp() override {
        UseAsProgramFolder(folder_);
        sys::SetEndThrows(true);
        sdl::SetFrameLimit(0);
    }
    void TearDown() override {
        EndTheGame();
        sdl::SetOverlayHook(nullptr);
        sdl::SetEventHook(nullptr);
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

    // A game still running ends as the program would: its end hooks stop SDL, so the
    // next case (or a repeated run, on a server of its own) connects afresh.
    static void EndTheGame() {
        sys::SetNormalEndSaid(false);
        try {
            sys::EndProcess(0);
        } catch (const sys::ProcessEnded&) {
        }
        sys::SetNormalEndSaid(true);
    }

    static void Frame() {
        EngineFrame frame;
        frame.BeginFrame();
        frame.RenderScene();
        frame.EndFrame();
    }

    // Frames until the program ends (ProcessEnded); its status and what it printed.
    static std::pair<int, std::string> FramesUntilTheEnd() {
        ::testing::internal::CaptureStderr();
        int code = -1;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        try {
            while (Clock::now() < deadline) {
                Frame();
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

// Fills the stack below the caller with a pattern, as a busy program's earlier calls
// leave it: the renderer's variables that a failed request leaves unset then hold that,
// not by chance the window's own size.
[[gnu::noinline]] void FillStackBelow() {
    volatile unsigned char filler[64 * 1024];
    for (auto& byte : filler)
        byte = 0xa5;
}

// A frame under way when the window is destroyed still draws into it and swaps: no
// check before the frame can close that gap. The renderer then asks the geometry of a
// window that is gone; its picture of the window must keep the window's size and memory
// (it was made again of whatever size the renderer's unset variables held, and its
// threads wrote past its end), so each such frame still fills it to its far corner, and
// the game ends with its line.
TEST_F(DestroyedWindowTest, FramesUnderWayAtTheDestroyKeepTheWindowsPicture) {
    const unsigned long window = StartInWindow();
    ASSERT_NE(window, 0u);
    Frame();
    Frame();
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(sdl::Window(), &width, &height);
    ASSERT_GT(width, 0);
    ASSERT_TRUE(DestroyFromOutside(window));
    for (const int shade : {0x40, 0x80, 0xc0}) {
        SCOPED_TRACE(shade);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClearColor(float(shade) / 255.0f, 0.0f, 0.0f, 1.0f);
        FillStackBelow();
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {};
        glReadPixels(width - 1, height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(int(pixel[0]), shade) << "the window's picture no longer reaches its far corner";
        SDL_GL_SwapWindow(sdl::Window());
    }
    const auto [code, printed] = FramesUntilTheEnd();
    EXPECT_EQ(code, 1);
    EXPECT_NE(printed.find(kSaid), std::string::npos) << printed;
}

// Destroyed at any moment while frames are drawn, each time in a game process of its
// own as the real game is: the game ends with status 1 and its line, never in a crash.
TEST_F(DestroyedWindowTest, DestroyedWhileFramesAreDrawnEndsWithItsLineEveryTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::mt19937 random(11);
    constexpr int kTries = 16;
    for (int t = 0; t < kTries; ++t) {
        // Some frames in, then a little later still, so the destroy lands anywhere in a frame.
        const int after = 2 + int(random() % 4);
        const auto jitter = std::chrono::microseconds(random() % 20'000);
        EXPECT_EXIT(
            {
                sys::SetEndThrows(false);
                const unsigned long window = StartInWindow();
                if (window == 0) std::_Exit(3);
                std::atomic<int> frames{0};
                std::thread([&] {
                    const auto deadline = Clock::now() + std::chrono::seconds(60);
                    while (frames < after && Clock::now() < deadline)
                        std::this_thread::yield();
                    std::this_thread::sleep_for(jitter);
                    if (!DestroyFromOutside(window)) std::_Exit(4);
                }).detach();
                const auto deadline = Clock::now() + std::chrono::seconds(60);
                while (Clock::now() < deadline) {
                    Frame();
                    ++frames;
                }
                std::_Exit(5);  // never ended
            },
            ::testing::ExitedWithCode(1), kSaid)
            << "try " << t;
    }
}

// Messages another program forges, whatever they name. Drag-and-drop: types inline that
// are atoms the server never made (the atom's name comes back null), a source whose
// list of types or answer goes to a window already gone; the game takes no drops, and
// says so. A property notice about the root window naming an atom that does not exist.
// The game goes on drawing and reading its events, saying at most one line.
TEST_F(DestroyedWindowTest, ForgedMessagesFromAnotherProgramLeaveTheGameRunning) {
    constexpr long kInline = 5L << 24;  // version 5, the types in the message
    constexpr long kListed = kInline | 1;
    const DragMessage messages[] = {
        {"XdndEnter", false, {kInline, 0x1fffff0, 0x1fffff1, 0x1fffff2}},
        {"XdndEnter", true, {kListed, 0, 0, 0}},
        {"XdndPosition", true, {0, (100L << 16) | 100, 0, 0}},
        {"XdndDrop", true, {0, 0, 0, 0}},
    };
    const unsigned long window = StartInWindow();
    ASSERT_NE(window, 0u);
    int overlays = 0;
    sdl::SetOverlayHook([&] { ++overlays; });
    SentMark sent;
    long seen = -1;  // the last mark the pump has handed on: the game read what came before
    sdl::SetEventHook([&](const SDL_Event& event) {
        if (IsMark(event, sent)) seen = sent.mark;
        return false;
    });
    Frame();
    OtherProgram other;
    ASSERT_TRUE(other.Connected()) << "the display did not open for the drag's program";
    EXPECT_FALSE(other.SeesDropTarget(window)) << "the game window says it takes drops";
    long mark = 0;
    int drawnAfter = 0;
    int ended = -1;
    ::testing::internal::CaptureStderr();
    // Sent, then drawn until the game has read the mark behind it.
    const auto sendAndRead = [&](SentMark sentNow) {
        sent = sentNow;
        EXPECT_TRUE(WaitFor([&] { return seen == sent.mark; }, kPatience, Frame))
            << "the game stopped reading its events";
    };
    try {
        for (int round = 0; round < 2; ++round) {
            for (const DragMessage& message : messages) {
                SCOPED_TRACE(std::string(message.type) + (message.sourceGone ? " from a window gone" : ""));
                sendAndRead(other.SendDragMessage(window, message, ++mark));
            }
            SCOPED_TRACE("a property notice naming a missing atom");
            sendAndRead(other.SendPropertyNotice(window, 0x1fffff0, ++mark));
        }
        const int before = overlays;
        Frame();
        Frame();
        drawnAfter = overlays - before;
    } catch (const sys::ProcessEnded& e) {
        ended = e.code;
    }
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ended, -1) << "another program's message ended the game: " << printed;
    EXPECT_EQ(drawnAfter, 2) << "the game window was not drawn into after the messages";
    EXPECT_LE(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// An X error about an id the game's connection made still ends the game, whoever
// destroyed the window and however many ids the connection used before it (the server
// gives each connection a range of its own, here more than 2^18 ids); one about another
// program's window costs one line, however many come.
TEST_F(DestroyedWindowTest, OnlyErrorsAboutTheGamesOwnIdsEndIt) {
    enum class Whose { GamesFresh, GamesAfterManyIds, AnotherPrograms };
    const struct {
        const char* what;
        Whose whose;
        bool ends;
    } cases[] = {
        {"a window of the game's connection", Whose::GamesFresh, true},
        {"a window of the game's connection, 2^18 ids on", Whose::GamesAfterManyIds, true},
        {"another program's window", Whose::AnotherPrograms, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned long game = StartInWindow();
        ASSERT_NE(game, 0u);
        unsigned long gone = 0;
        if (c.whose == Whose::AnotherPrograms) {
            gone = GoneWindowOfAnotherProgram();
        } else {
            gone =
                MakeWindowThroughGamesConnection(sdl::Window(), c.whose == Whose::GamesFresh ? 0 : 1UL << 18);
            if (c.whose == Whose::GamesAfterManyIds) {
                ASSERT_NE(gone >> 18, game >> 18) << "the window's id is in the game window's block of 2^18";
            }
            ASSERT_TRUE(DestroyFromOutside(gone));
        }
        ASSERT_NE(gone, 0u);
        Frame();
        int ended = -1;
        int drawnAfter = 0;
        ::testing::internal::CaptureStderr();
        try {
            for (int i = 0; i < 3; ++i) {
                MapThroughGamesConnection(sdl::Window(), gone);
                Frame();
                ++drawnAfter;
            }
        } catch (const sys::ProcessEnded& e) {
            ended = e.code;
        }
        const std::string printed = ::testing::internal::GetCapturedStderr();
        char id[24];
        std::snprintf(id, sizeof id, "0x%lx", gone);
        if (c.ends) {
            EXPECT_EQ(ended, 1) << printed;
            EXPECT_NE(printed.find("the window system reported an error (X error BadWindow"),
                      std::string::npos)
                << printed;
        } else {
            EXPECT_EQ(ended, -1) << printed;
            EXPECT_EQ(drawnAfter, 3);
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        }
        EXPECT_NE(printed.find(id), std::string::npos) << "the line names the window: " << printed;
        EndTheGame();
    }
}

}  // namespace
}  // namespace quorvel::test
