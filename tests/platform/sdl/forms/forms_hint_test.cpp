// Where a hint stands: near the pointer, inside the window, and never over a command
// button (the difficulty dialog's "GO!!!" lies just below where the launch pad's Start
// was, so the pointer rests right above it when the dialog opens).

#include "platform/sdl/forms_hint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorvel::sdl {
namespace {

struct HintCase {
    const char* what;
    float px, py;
    HintRect control;
    std::vector<HintRect> buttons;
    float viewW, viewH;
    bool shown;
};

// The difficulty dialog as drawn: 264 x 406, its picture under the whole form, "GO!!!"
// at (80, 320), 89 x 25; the hint "Pick a Difficulty level." about 150 x 19.
const HintRect kPicture{0, 0, 264, 406};
const HintRect kGo{80, 320, 89, 25};
constexpr float kW = 150, kH = 19;

TEST(FormsHint, NeverCoversACommandButtonAndStaysNearThePointer) {
    const HintCase cases[] = {
        {"where Start was: just above and left of GO!!!", 75, 307, kPicture, {kGo}, 264, 406, true},
        {"right above GO!!!", 120, 305, kPicture, {kGo}, 264, 406, true},
        {"on the picture right of GO!!!", 200, 330, kPicture, {kGo}, 264, 406, true},
        {"below GO!!!", 120, 360, kPicture, {kGo}, 264, 406, true},
        {"above GO!!!, at the window's right edge", 250, 310, kPicture, {kGo}, 264, 406, true},
        {"the launch pad's Start, Exit beside it and Options below",
         200,
         307,
         {152, 291, 97, 33},
         {{272, 291, 97, 33}, {212, 339, 97, 25}},
         514,
         404,
         true},
        {"no button", 75, 307, kPicture, {}, 264, 406, true},
        {"a button across a window with no room above or below it",
         50,
         5,
         {0, 0, 100, 40},
         {{0, 10, 100, 20}},
         100,
         40,
         false},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto place = PlaceHint(c.px, c.py, c.control, kW, kH, c.viewW, c.viewH, c.buttons);
        ASSERT_EQ(place.has_value(), c.shown);
        if (!place) continue;
        EXPECT_EQ(place->w, kW);
        EXPECT_EQ(place->h, kH);
        for (const HintRect& b : c.buttons)
            EXPECT_FALSE(place->Overlaps(b))
                << "the hint at " << place->x << "," << place->y << " covers a button";
        EXPECT_GE(place->x, 0);
        EXPECT_GE(place->y, 0);
        EXPECT_LE(place->x + place->w, c.viewW);
        EXPECT_LE(place->y + place->h, c.viewH);
        // Beside the pointer: above or below it by at most its height and a gap.
        const float gap = place->y >= c.py ? place->y - c.py : c.py - (place->y + place->h);
        EXPECT_LE(gap, 22) << "the hint stands far from the pointer";
        if (c.buttons.empty()) {
            EXPECT_GT(place->y, c.py) << "with nothing in the way the hint stands below";
        }
    }
}

}  // namespace
}  // namespace quorvel::sdl
