/*
 * Tries each row, below the control and then above it, with each column, right of the pointer and
 * then left of it, and returns the first box that overlaps no button.
 */
#include "platform/sdl/forms_hint.h"

#include <algorithm>

namespace quorvel::sdl {
namespace {

constexpr float kPointerHeight = 20.0f;  // a hint stands at most this far below the pointer
constexpr float kBesidePointer = 12.0f;  // and this far to the side of its tip

}  // namespace

std::optional<HintRect> PlaceHint(float px, float py, const HintRect& control, float w, float h, float viewW,
                                  float viewH, const std::vector<HintRect>& buttons) {
    std::vector<float> rows;
    // The box sits 2 pixels under the control but never more than kPointerHeight under the
    // pointer: a control ending at y 150 with the pointer at y 100 gives 120. The upper row is
    // always kept.
    const float below = std::min(control.y + control.h + 2, py + kPointerHeight);
    if (below + h <= viewH) rows.push_back(below);
    rows.push_back(std::max(0.0f, std::max(control.y, py - kPointerHeight) - 2 - h));
    const float maxX = std::max(0.0f, viewW - w);
    const float columns[] = {std::clamp(px + kBesidePointer, 0.0f, maxX),
                             std::clamp(px - kBesidePointer - w, 0.0f, maxX)};
    for (const float y : rows)
        for (const float x : columns) {
            const HintRect place{x, y, w, h};
            if (std::none_of(buttons.begin(), buttons.end(),
                             [&](const HintRect& b) { return place.Overlaps(b); }))
                return place;
        }
    return std::nullopt;
}

}  // namespace quorvel::sdl
