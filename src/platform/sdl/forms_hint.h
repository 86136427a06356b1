#pragma once
// Where the forms host places a control's hint (tool-tip), in window pixels. Plain
// geometry, apart from the host so it can be checked on its own.

#include <optional>
#include <vector>

namespace quorvel::sdl {

struct HintRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Overlaps(const HintRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// A hint of size w x h for the pointer at (px, py) resting on `control`, inside a view of
// viewW x viewH. Below the pointer, as the system places hints, yet never over the
// control it is about when that control is short (the words beside a button name it):
// just below it, or the same way above when there is no room below. It never covers
// one of `buttons` (the form's command buttons, the one the player is about to press
// among them): it goes above the pointer or to its left instead, and shows nowhere
// (nullopt) when every place would cover one.
std::optional<HintRect> PlaceHint(float px, float py, const HintRect& control, float w, float h, float viewW,
                                  float viewH, const std::vector<HintRect>& buttons);

}  // namespace quorvel::sdl
