// The bitmap-font messages and the loading screen: the screens that draw frames of
// their own.

#include <gtest/gtest.h>

#include <vector>

#include "common/engine_objects.h"
#include "platform/engine/engine_state.h"
#include "platform/system/clock.h"
#include "platform/system/paths.h"
#include "platform/system/process.h"
#include "common/bitmap_font.h"
#include "common/loading_screen.h"
#include "shell/menu/menu_content.h"
#include "support/game_records.h"
#include "support/harness.h"

namespace quorvel {
namespace {

// One captured font-text draw call: where its text starts and the alpha of its colour.
struct FontFrame {
    float x, y, alpha;
};

// SetUp writes the menu content into a temporary folder and makes it the program folder, so the
// font picture is found under tex.
class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::WriteMenuContent(folder);
        test::UseAsProgramFolder(folder);
    }
    // The font calls draw through these objects, so they are made before the font is loaded from
    // the program folder.
    void MakeObjects() {
        Draw2DObj = std::make_unique<EngineDraw2D>();
        FrameObj = std::make_unique<EngineFrame>();
        TimerObj = std::make_unique<EngineTimer>();
        LoadFont(sys::ProgramFolder() + "\\tex\\font.jpg");
    }
    // The font text of every frame shown from now on.
    void Capture(test::Harness& h) {
        // The hook holds this fixture and the harness by reference, so it must be cleared before
        // either goes; TearDown does that.
        sys::SetPumpHook([this, &h] {
            for (const auto& call : h.LastQueue())
                if (call.kind == engine::Draw2DCall::Kind::FontText)
                    frames.push_back({call.a.x, call.a.y, call.colour.a});
        });
    }
    void TearDown() override { sys::SetPumpHook(nullptr); }

    test::TempFolder folder;
    std::vector<FontFrame> frames;
};

TEST_F(FontTest, FadesAndMessageStepByFrameTimeWithOneScaling) {
    test::Harness h(1024, 768);
    MakeObjects();
    h.RunFrames(2);  // frame time is known from here on: 800 units a frame
    Capture(h);

    DrawFontText("WELCOME", Vector2{0, 0}, true);
    // Thirteen frames: twelve 800-unit steps from 9200 down to 400, then the frame at its resting
    // height of 40.
    ASSERT_EQ(frames.size(), 13u);
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        EXPECT_FLOAT_EQ(frames[i].x, 32);
        // Heights are scaled by 0.75 on a 768-high screen: frame 0 is at 9200 × 0.75 = 6900 and
        // frame 11 at (9200 − 8800) × 0.75 = 300.
        EXPECT_FLOAT_EQ(frames[i].y, (9200 - 800 * float(i)) * 0.75f);
    }
    EXPECT_FLOAT_EQ(frames.back().y, 40 * 0.75f);
    EXPECT_FLOAT_EQ(frames.front().alpha, 20);  // 255 - 0.92 x 255, rounded
    EXPECT_FLOAT_EQ(frames.back().alpha, 254);
    const FontFrame arrived = frames.back();

    frames.clear();
    ShowFontMessage("WELCOME");
    // The message holds for 45 frames at the height the fade-in reached.
    ASSERT_EQ(frames.size(), 45u);
    EXPECT_FLOAT_EQ(frames.front().x, arrived.x);
    EXPECT_FLOAT_EQ(frames.front().y, arrived.y);

    frames.clear();
    DrawFontText("WELCOME", Vector2{0, 0}, false);
    ASSERT_EQ(frames.size(), 13u);
    EXPECT_FLOAT_EQ(frames.front().y, arrived.y);
    EXPECT_FLOAT_EQ(frames.front().alpha, 254);  // the first frame keeps the colour it had
    // Going out climbs back the other way and ends at 9640 × 0.75 = 7230.
    EXPECT_FLOAT_EQ(frames.back().y, 9640 * 0.75f);
    // The font image is selected first so that Current() reports the font image, which must be
    // hidden once the text has gone.
    Draw2DObj->SelectImageById(FontTexture);
    EXPECT_FALSE(engine::GetScene().images.Current()->visible);
}

TEST_F(FontTest, FinishesWhenTheEngineMeasuresNoFrameTime) {
    // The clock stands still, so every frame factor is 0.
    sys::UseVirtualClock(0);
    engine::ResetEngine();
    MakeObjects();
    // The scene's frame number counts frames begun, so each phase's fixed frame count shows even
    // though nothing moves.
    auto framesBegun = [] { return engine::GetScene().frameNumber; };

    DrawFontText("HI", Vector2{0, 0}, true);
    EXPECT_EQ(framesBegun(), 13);
    ShowFontMessage("HI");
    EXPECT_EQ(framesBegun(), 13 + 45);
    DrawFontText("HI", Vector2{0, 0}, false);
    EXPECT_EQ(framesBegun(), 13 + 45 + 13);
    sys::UseRealClock();
}

// Game records are reset so the loading values start empty in every test.
class LoadingScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::ResetGameRecords();
        test::WriteMenuContent(folder);
        test::UseAsProgramFolder(folder);
    }
    void Draw() { DrawLoadingScreen(core, frame, draw); }
    // Right edge of the filled bar and the caption of the last frame shown.
    float BarEnd(test::Harness& h) const {
        // Returns the right edge of the first filled rectangle in the last queue, or −1 when no
        // filled rectangle was drawn.
        for (const auto& call : h.LastQueue())
            if (call.kind == engine::Draw2DCall::Kind::Rectangle && call.filled) return call.b.x;
        return -1;
    }

    test::TempFolder folder;
    EngineCore core;
    EngineTextures textures;
    EngineFrame frame;
    EngineDraw2D draw;
};

// Before InitLoadingScreen the setters change nothing and Draw shows no frame.
TEST_F(LoadingScreenTest, DoesNothingBeforeItIsSetUp) {
    test::Harness h(1024, 768);
    SetLoadingMax(6);
    SetLoadingCaption("x");
    AdvanceLoading(2);
    Draw();
    EXPECT_EQ(h.FramesShown(), 0);
    EXPECT_EQ(Loading.LoadMax, 0);
    EXPECT_EQ(Loading.LoadCurrent, 0);
    EXPECT_EQ(Loading.LoadCaption, "");
}

TEST_F(LoadingScreenTest, BarAndCaptionFollowTheStepsOnA1024x768Screen) {
    test::Harness h(1024, 768);
    InitLoadingScreen(sys::ProgramFolder() + "\\tex\\keyboard.jpg", core, textures, draw);
    EXPECT_EQ(Loading.LoadMax, 10);
    const auto* splash = h.Scene().images.Find("splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_FLOAT_EQ(splash->position.x, 256);
    EXPECT_FLOAT_EQ(splash->position.y, 128);

    SetLoadingMax(6);
    SetLoadingCaption("Loading Meshes ...");
    AdvanceLoading(3);
    Draw();
    const auto& queue = h.LastQueue();
    // Three calls: the outline, the filled bar, then the caption.
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_FALSE(queue[0].filled);
    // The outline sits 20 pixels in from each side, from 768 − 40 = 728 to 768 − 20 = 748.
    EXPECT_FLOAT_EQ(queue[0].a.x, 20);
    EXPECT_FLOAT_EQ(queue[0].a.y, 728);
    EXPECT_FLOAT_EQ(queue[0].b.x, 1004);
    EXPECT_FLOAT_EQ(queue[0].b.y, 748);
    // Three of six steps fill half the width: 20 + (1004 − 20) × 3 / 6 = 512.
    EXPECT_FLOAT_EQ(BarEnd(h), 512);
    EXPECT_EQ(queue[2].text, "Loading Meshes ...");
    EXPECT_FLOAT_EQ(queue[2].a.x, 492);
    EXPECT_FLOAT_EQ(queue[2].a.y, 713);

    // Seven single steps against a maximum of 6 stop at 6, so the bar ends at the outline's right
    // edge.
    for (int i = 0; i < 7; ++i)
        AdvanceLoading(1);
    EXPECT_EQ(Loading.LoadCurrent, 6);
    Draw();
    EXPECT_FLOAT_EQ(BarEnd(h), 1004);

    // No steps to count: the bar stays empty instead of failing.
    SetLoadingMax(0);
    Draw();
    // With a maximum of 0 the filled bar ends at its left edge, 20.
    EXPECT_FLOAT_EQ(BarEnd(h), 20);
}

}  // namespace
}  // namespace quorvel
