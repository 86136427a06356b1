// The campaign's level table, the start of every level and its asteroid field.

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/assets.h"
#include "combat/combat.h"
#include "common/common.h"
#include "game/game.h"
#include "game/state.h"
#include "platform/system/convert.h"
#include "platform/system/frame_log.h"
#include "common/engine_objects.h"

namespace quorvel {
namespace {

float R() {
    return RandomRange();
}
// Rounds to the nearest whole number, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int N(double value) {
    return int(sys::RoundHalfEven(value));
}

// Levels 5, 15, 25, 35, 45 and 50.
bool IsMothershipLevel(int level) {
    return level == 5 || level == 15 || level == 25 || level == 35 || level == 45 || level == 50;
}
bool IsGiantAsteroidLevel(int level) {
    return level == 10 || level == 20 || level == 30 || level == 40;
}

// Asteroid hit points: kind x a + b by difficulty.
struct HitPointRule {
    int a, b;
};
// Indexed by difficulty; row 0 serves any difficulty outside 1 to 5 and gives 0 hit points.
// Difficulty 3, kind 4: 4 x 50 + 1100 = 1300.
constexpr HitPointRule HitPointRules[6] = {{0, 0}, {25, 250}, {30, 500}, {50, 1100}, {75, 1400}, {100, 1700}};

// The asteroid texture of a kind: three skins shared by the ten kinds.
int AsteroidTextureNumber(int kind) {
    // Kinds 4 to 6 and 7 to 9 wrap onto skins 1 to 3, so kind 8 uses skin 2; kind 10 and above use
    // skin 1.
    if (kind <= 3) return kind;
    if (kind <= 6) return kind - 3;
    if (kind <= 9) return kind - 6;
    return 1;
}

// Face i of the sky cube takes faces[i], so the array's order is the cube's face order.
void StationSky(const char* const faces[6]) {
    SkyObj->SelectSkyItem("MySkyCube");
    for (int face = 0; face < 6; ++face)
        SkyObj->SetItemTexture(face, faces[face]);
}

}  // namespace

// Each row holds a level's speed factor, asteroid count and kind count. Level 12 gets {3.1, 22, 3}
// and level 32 gets {3.8, 32, 7}. The count drops where a band starts with a smaller offset: level
// 25 has 35 asteroids, level 26 only 31.
void InitLevelTable() {
    for (int level = 1; level <= LevelCountMax; ++level) {
        LevelRec& r = Campaign.LevelTable[std::size_t(level)];
        if (level == 1)
            r = {2.8f, 50, 2};
        else if (level <= 5)
            r = {2.8f, 14 + 2 * level, 2};
        else if (level <= 10)
            r = {2.9f, level + 15, 2};
        else if (level <= 15)
            r = {3.1f, level + 10, 3};
        else if (level <= 20)
            r = {3.3f, level + 10, 4};
        else if (level <= 25)
            r = {3.5f, level + 10, 5};
        else if (level <= 30)
            r = {3.6f, level + 5, 6};
        else if (level <= 35)
            r = {3.8f, level, 7};
        else if (level <= 40)
            r = {3.9f, level - 5, 8};
        else if (level <= 45)
            r = {4.0f, level, 9};
        else if (level <= 49)
            r = {4.2f, level - 5, 10};
        else
            r = {4.0f, 50, 10};
    }
    Campaign.GameWon = false;
    // One below, because StartLevel adds one before it reads the table: StartingLevel 1 puts 0
    // here and level 1 starts.
    Campaign.CurrentLevel = Campaign.StartingLevel - 1;
    StartLevel();
}

void StartLevel() {
    Level.CutsceneRunning = false;
    Level.GoldShipStarted = false;

    // Every running power-up's time is used up.
    const double durations[5] = {0, 30, 45, 45, 60};
    for (int kind = 1; kind <= 4; ++kind)
        PowerUps.PowerUpStart[std::size_t(kind)] = Campaign.FrameStartTime - durations[kind];

    if (Level.FlamingAsteroid) Level.FlamingAsteroid->LevelStartReset();
    Level.FlamingFirstWarned = false;
    Level.FlamingLaunched = false;
    HideMothershipDebris();

    Campaign.CurrentLevel += 1;
    // Stepping past the last level keeps CurrentLevel on it, so the table row and the field below
    // are still those of the last level.
    if (Campaign.CurrentLevel > LevelCountMax) {
        Campaign.CurrentLevel = LevelCountMax;
        Campaign.GameWon = true;
    }
    // Every level's start, however it came (a new run, a load, the level before
    // finished), is stamped on the frame that first shows it.
    if (!Campaign.GameWon) sys::FrameLogEventOnNextFrame("level-first-frame");

    Level.StationDamageLevel = 0;
    SetStationDamageSmoke();
    // The frame loop's battleship wait (3 s on the last level, 10 s elsewhere) counts from this
    // level's start.
    Battleship.BattleshipTimer = Campaign.FrameStartTime;
    Battleship.BattleshipPending = false;
    // The last level's end waits for this level's battleship, not one beaten before.
    Battleship.BattleshipDestroyed = false;
    ResetScout();
    // Starts the 25 s the last level waits before its scout comes in.
    Scout.ScoutL50Timer = Campaign.FrameStartTime;

    const LevelRec& row = Campaign.LevelTable[std::size_t(Campaign.CurrentLevel)];
    Level.LevelSpeedFactor = row.SpeedFactor;
    Level.AsteroidCount = row.AsteroidCount;
    Level.AsteroidsLeft = row.AsteroidCount;
    Level.LevelKindCount = row.KindCount;

    MeshObj->SelectMesh(Level.StationMeshName);
    MeshObj->SetVisible(true);

    SpawnAsteroidField();
    SetupLevelSkybox();

    Level.LevelStartTime = Campaign.FrameStartTime;
    // 7 s per asteroid: level 5 has 24, so 168 s, plus the mothership's 30 gives 198 s.
    Level.LevelTimeLimit = 7.0f * float(Level.AsteroidCount);

    if (IsMothershipLevel(Campaign.CurrentLevel)) {
        Mothership.MothershipLevel = true;
        Mothership.MothershipStartTime = Campaign.FrameStartTime;
        Level.LevelTimeLimit += 30;
    } else if (IsGiantAsteroidLevel(Campaign.CurrentLevel)) {
        Mothership.MothershipLevel = false;
        GiantAsteroid.GiantAsteroidPending = true;
        GiantAsteroid.GiantAsteroidFlying = false;
        GiantAsteroid.GiantAsteroidActive = false;
    }

    Level.ShotsFired = 0;
    Level.ShotsHit = 0;
    Level.HitRatio = 0;
    // Levels 25 and 50 end only when their cut-scene has run.
    Level.CutsceneDone = Campaign.CurrentLevel != 25 && Campaign.CurrentLevel != LevelCountMax;
    Level.ShipCollisionsOff = false;
    // Difficulty 2 gives 350000.
    Battleship.BattleshipHP = Campaign.DifficultyLevel * 175000.0;
    PrepareLevelEnemies();
}

void SpawnAsteroidField() {
    // Slots 1 to LevelKindCount get a random kind each; slot 0 is never read, because the clamp
    // below keeps the pick at 1 or more.
    std::array<int, 11> kinds{};
    for (int k = 1; k <= Level.LevelKindCount && k <= 10; ++k)
        kinds[std::size_t(k)] = N(R() * 9 + 1);

    // Levels 1 to 5 fill one zone, 6 to 14 two, 15 to 24 three, and 25 on four.
    const int zones = Campaign.CurrentLevel < 6    ? 1
                      : Campaign.CurrentLevel < 15 ? 2
                      : Campaign.CurrentLevel < 25 ? 3
                                                   : 4;
    int zone = 0;
    // Each level pushes the zones 50 units further out: level 10 adds 500.
    const float D = 50.0f * float(Campaign.CurrentLevel);
    // A spread of 3000 centred on zero, shifted by -a.
    auto S = [](float a) { return 3000 * R() - 1500 - a; };

    // One record past AsteroidCount is spawned as a kind-1 spare and hidden below.
    for (int i = 1; i <= Level.AsteroidCount + 1 && i <= AsteroidRecords + 1; ++i) {
        // With two kinds the pick is N(R()) + 1, so one of the first two slots.
        const int pick = N(R() * float(Level.LevelKindCount - 1)) + 1;
        int kind = kinds[std::size_t(std::clamp(pick, 1, 10))];
        if (i == Level.AsteroidCount + 1) kind = 1;

        // Zones rotate in turn: with three zones, asteroid 4 goes to zone 1 again.
        zone = zone + 1 > zones ? 1 : zone + 1;
        Vector p;
        switch (zone) {
            case 1:
                p.x = S(0);
                p.y = S(0);
                p.z = 1500 * R() + 3000 + D;
                break;
            case 2:
                p.x = 1500 * R() + 3000 + D + 3100;
                p.y = S(0);
                p.z = S(3100);
                break;
            case 3:
                p.x = -(1500 * R()) - 3000 - D - 3100;
                p.y = S(0);
                p.z = S(3100);
                break;
            default:
                p.x = S(0);
                p.y = S(0);
                p.z = -(1500 * R()) - 3000 - D - 6100;
                break;
        }
        // Levels 1 and 50 ignore the zones and spread the field through a 2000-unit cube round the
        // origin.
        if (Campaign.CurrentLevel == 1 || Campaign.CurrentLevel == 50) {
            p.x = 2000 * R() - 1000;
            p.y = 2000 * R() - 1000;
            p.z = 2000 * R() - 1000;
        }
        // Any coordinate within 200 of zero is replaced by 200 R() + 200, always on the positive
        // side.
        for (float* c : {&p.x, &p.y, &p.z})
            if (std::abs(*c) < 200) *c = 200 * R() + 200;

        const std::string texture = "ast" + std::to_string(AsteroidTextureNumber(kind)) + "txt";
        // Level number and index make the key unique within the run.
        const std::string key = "asteroid" + std::to_string(Campaign.CurrentLevel) + "_" + std::to_string(i);
        const Vector rotation{359 * R(), 359 * R(), 359 * R()};
        const float spinX = float(N(R())), spinY = float(N(R()));
        const float spinRate = R() + float(Campaign.CurrentLevel) / 100.0f;
        const int id = LoadLevelMesh(key, texture, "asteroid" + std::to_string(kind), "fade100", p, 7.0f,
                                     false, false, {spinX, spinY, 1}, spinRate, true, true, false, rotation);

        AsteroidRec& a = Level.Asteroids[std::size_t(i)];
        a.MeshId = id;
        a.Index = i;
        a.Active = true;
        a.Parked = false;
        a.Damage = 0;
        a.MeshKey = key;
        a.Kind = kind;
        a.Pos = p;
        // Only a spare that loaded (id 0 or more) is hidden.
        if (i == Level.AsteroidCount + 1 && id >= 0) MeshObj->SetVisible(false);  // the hidden spare
        const int d =
            Campaign.DifficultyLevel >= 1 && Campaign.DifficultyLevel <= 5 ? Campaign.DifficultyLevel : 0;
        a.HitPoints = kind * HitPointRules[d].a + HitPointRules[d].b;
        a.TextureKey = texture;
    }

    // The sound list is cleared and reloaded with every level's field.
    SoundObj->ClearSounds();
    LoadGameSounds();
    SetActiveAsteroidCount();
}

// Level 1 asteroids stand still.
float AsteroidSpeed() {
    if (Campaign.CurrentLevel == 1) return 0;
    constexpr float byDifficulty[6] = {1.0f, 0.4f, 0.6f, 1.0f, 1.15f, 1.3f};
    const int d =
        Campaign.DifficultyLevel >= 1 && Campaign.DifficultyLevel <= 5 ? Campaign.DifficultyLevel : 0;
    // At frame factor 1, level speed 3.1 and difficulty 2 the result is 3.1 x 0.4 = 1.24; a
    // difficulty outside 1 to 5 uses 1.0.
    return Campaign.FrameFactor * Level.LevelSpeedFactor * byDifficulty[d];
}

void SetupLevelSkybox() {
    static const char* const secondSky[6] = {"sp201", "sp203", "sp202", "sp204", "sp205", "sp206"};
    static const char* const firstSky[6] = {"sd_back",  "sd_front",  "sd_left",
                                            "sd_right", "sd_bottom", "sd_top"};
    // Levels 26 on take the second sky and the smoke points of the second station; levels 2 to 25
    // the first; level 1 changes nothing.
    if (Campaign.CurrentLevel >= 26) {
        StationSky(secondSky);
        Effects.SmokeFx[1].Pos = {600, 244.72f, -2850};
        Effects.SmokeFx[2].Pos = {779.36f, 363.2f, -2998.32f};
        Effects.SmokeFx[3].Pos = {632.56f, 331.68f, -3081.04f};
        Effects.SmokeFx[4].Pos = {975.04f, 614.32f, -3056.96f};
    } else if (Campaign.CurrentLevel >= 2) {
        StationSky(firstSky);
        Effects.SmokeFx[1].Pos = {456, -82, -3252};
        Effects.SmokeFx[2].Pos = {323, 340, -3300};
        Effects.SmokeFx[3].Pos = {648.8f, 147.2f, -3052};
        Effects.SmokeFx[4].Pos = {877, 458.4f, -3099};
    }
}

void SetWeaponStartValues() {
    struct Start {
        ShotRec& record;
        float reloadRate;
        int damage;
        float speed;
    };
    // The gamma weapon reloads slowest (4) but does the most damage per hit (2500).
    const Start starts[] = {{Arsenal.PlasmaShots[0], 15, 110, 32}, {Arsenal.LaserShots[0], 15, 125, 37},
                            {Arsenal.IonShots[0], 20, 160, 37},    {Arsenal.MionShots[0], 22, 225, 39},
                            {Arsenal.EplasShots[0], 22, 300, 37},  {Arsenal.DisperseShots[0], 25, 225, 32},
                            {Arsenal.GammaShots[0], 4, 2500, 32}};
    for (const Start& s : starts) {
        s.record.ReloadRate = s.reloadRate;
        s.record.DamagePerHit = s.damage;
        s.record.ShotSpeed = s.speed;
        s.record.Reload = 0;
    }
}

// Reload only grows here: rate 15 at frame factor 2 adds 30 in a frame.
void AdvanceWeaponReload() {
    for (ShotRec* r :
         {&Arsenal.PlasmaShots[0], &Arsenal.LaserShots[0], &Arsenal.IonShots[0], &Arsenal.MionShots[0],
          &Arsenal.GammaShots[0], &Arsenal.EplasShots[0], &Arsenal.DisperseShots[0]})
        r->Reload += Campaign.FrameFactor * r->ReloadRate;
}

}  // namespace quorvel
