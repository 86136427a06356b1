#pragma once
// The records of the game's state, as a fresh program has them.

#include <memory>

#include "assets/assets.h"
#include "audio/audio.h"
#include "audio/dxaudio.h"
#include "combat/combat.h"
#include "common/bitmap_font.h"
#include "common/loading_screen.h"
#include "common/options.h"
#include "common/texts.h"
#include "common/world.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/forms/forms.h"
#include "shell/browser.h"
#include "shell/difficulty.h"
#include "shell/gamepad_test.h"
#include "shell/launch_pad.h"
#include "shell/main_menu.h"
#include "shell/tip.h"

namespace quorvel::test {

// A test program runs its tests one after another in one process: a fixture starts from
// these records, never from what the test before it left.
inline void ResetGameRecords() {
    Campaign = {};
    Display = {};
    Level = {};
    Ship = {};
    Arsenal = {};
    Mothership = {};
    GiantAsteroid = {};
    Scout = {};
    Battleship = {};
    AlienFleet = {};
    PowerUps = {};
    Effects = {};
    Hud = {};
    ForceField = {};
    Flight = {};
    Screens = {};
    InGameMenu = {};
    LevelEnd = {};
    Tutorial = {};
    Hazards = {};
    MainMenuScreen = {};
    Loading = {};
    TextPath.clear();
    GameTexts = {};
    FontTexture = -1;  // the engine it named is gone with the test before
    DXAudioObj.reset();
}

// The program's forms made anew, as a fresh program has them (loaded from the next
// test's folder, controls as they start), and the pointer shown.
inline void RenewProgramForms() {
    const auto renew = [](auto& form) {
        std::destroy_at(&form);
        std::construct_at(&form);
    };
    renew(VeltorInitial);
    renew(GameWindow);
    renew(frmTip);
    renew(frmSplash);
    renew(InitialLevel);
    renew(Options);
    renew(frmKeyMapping);
    renew(frmBrowser);
    renew(GamePadMap);
    for (int count = forms::ShowCursor(true); count != 0;)
        count = forms::ShowCursor(count < 0);
}

}  // namespace quorvel::test
