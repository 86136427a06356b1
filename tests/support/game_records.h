#pragma once
// The records of the game's state, as a fresh program has them.

#include "assets/assets.h"
#include "audio/audio.h"
#include "combat/combat.h"
#include "common/loading_screen.h"
#include "common/world.h"
#include "game/game.h"
#include "game/state.h"
#include "shell/main_menu.h"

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
}

}  // namespace quorvel::test
