// A game run: the run's objects and scene are built once, the first level starts, and
// the frame loop runs for as long as the program lives.

#include "game/play_level.h"

#include "assets/assets.h"
#include "audio/audio.h"
#include "combat/combat.h"
#include "common/common.h"
#include "common/engine_objects.h"
#include "common/texts.h"
#include "game/game.h"
#include "game/run_loop.h"
#include "game/state.h"
#include "platform/engine/prefetch.h"
#include "platform/system/clock.h"
#include "platform/system/convert.h"
#include "platform/system/paths.h"
#include "platform/system/process.h"

namespace quorvel {
namespace {

// Rounds through sys::RoundHalfEven and truncates to int; the screen centres and the random level
// offsets below go through it.
int N(double value) {
    return int(sys::RoundHalfEven(value));
}

// Each reset replaces the engine object of any earlier run, which the unique_ptr destroys;
// StartGameRun calls this before LoadLevel so that the level load has these objects to fill.
void MakeRunEngineObjects() {
    MeshObj = std::make_unique<EngineMeshes>();
    MaterialObj = std::make_unique<EngineMaterials>();
    TextureObj = std::make_unique<EngineTextures>();
    Draw2DObj = std::make_unique<EngineDraw2D>();
    SkyObj = std::make_unique<EngineSky>();
    AnimMeshObj = std::make_unique<EngineAnimatedModels>();
}

// The sound device is started on the render window before the positional sounds are made, and
// every slot of PositionalSounds gets a new wave object, so a load's EndBossFights finds
// PositionalSounds[1] set.
void MakePerRunObjects() {
    MakeShockWaves();
    Arsenal.GravityBeam = std::make_unique<clsZeroPoint>();
    Level.FlamingAsteroid = std::make_unique<clsFlamingAsteroid>();
    Campaign.SoundDevice = std::make_unique<clsDirectSound8>();
    Campaign.SoundDevice->Startup(Display.RenderWindow);
    for (auto& sound : Campaign.PositionalSounds)
        sound = std::make_unique<clsDSWave8>();
}

// MouseSensitivity here is a default only: StartGameRun overwrites it from Slider1 after the enemy
// values are set.
void SetShipStartValues() {
    Ship.ShipSpeed = 0;
    Ship.ShipAccel = 0.1f;
    Ship.ShipDrag = 0.1f;
    Ship.BoostAccel = 0.25f;
    Ship.CruiseTopSpeed = 20.0f;
    Ship.ShipMaxSpeed = 25.0f;
    Flight.MouseSensitivity = 0.6f;
    Ship.HullDamage = 1.0f;
    Ship.HullCapacity = 100.0f;
    Level.ExplosionActive = false;
    SetWeaponStartValues();
    Campaign.CurrentWeapon = 1;
    Level.ShipDestroyed = false;
}

// The run's event state: nothing of an earlier run may carry over into this one.
void ClearRunEvents() {
    ClearBoundsAndFlyby();
    LevelEnd.LevelEnding = false;
    Screens.MenuRequested = false;
    Screens.ShopRequested = false;
    Screens.DeathDone = false;
    Screens.QuickSaveLatch = false;
    Screens.EscTimer = 0;
    Ship.Invincible = false;
    ResetFlightState();
    LevelEnd.GameWonStarted = false;
    LevelEnd.GameWonPage = 1;
    Screens.LastFightStarted = false;
    Effects.FlipFrame = 1;
    Effects.FlipTimer = 99;
    Effects.StarscapeIndex = 1;
    Effects.StarscapeAnchor = Vector{};
    // Relies on StartGameRun having set AsteroidCount to 10 before this runs.
    Level.AsteroidsLeft = Level.AsteroidCount;
}

void SetEnemyStartValues() {
    Scout.ScoutHP = 2000.0f;
    Level.StationHitPoints = 100;
    Mothership.MothershipEnergy = 10000.0f;
    Mothership.MothershipChargeTime = 0;
    Mothership.MothershipShotSlot = 1;
    Mothership.MothershipChargeStep = 1;
    Mothership.MothershipChargeInterval = 1.0f;
    Mothership.MothershipLevel = Mothership.MothershipArmed = Mothership.MothershipInRange =
        Mothership.MothershipBreakingUp = false;
    Mothership.MothershipInbound = Mothership.MothershipCharging = Mothership.MothershipFireReady =
        Mothership.MothershipKillHold = false;
    Level.ShipCollisionsOff = false;
    Battleship.BattleshipActive = Battleship.BattleshipPending = Battleship.BattleshipDestroyed = false;
    Scout.ScoutActive = false;
    AlienFleet.AlienShotSpeed = 35;
    Campaign.MusicPollDue = true;
    // Uses CurrentLevel, which StartGameRun has already set from the starting level before calling
    // this.
    DrawEventLevels();
    // FrameStartTime has been read again after the level load, so the battleship's timer does not
    // count the loading time.
    Battleship.BattleshipTimer = Campaign.FrameStartTime;
}

void SetScreenMetrics() {
    CoreObj->GetScreenSize(Display.ScreenWidth, Display.ScreenHeight, Display.ScreenDepth);
    // For a 1920 by 1080 screen: centre (960, 540), ScaleX 1920 / 1280 = 1.5 and ScaleY 1080 /
    // 1024 ≈ 1.05.
    Display.ScreenCentreX = N(Display.ScreenWidth / 2.0);
    Display.ScreenCentreY = N(Display.ScreenHeight / 2.0);
    Display.ScaleX = float(Display.ScreenWidth) / 1280.0f;
    Display.ScaleY = float(Display.ScreenHeight) / 1024.0f;
}

void ShowMissionText() {
    const std::string& text = GameText("protect");
    const Vector2 centre{float(Display.ScreenWidth) / 2.0f, float(Display.ScreenHeight) / 2.0f};
    DrawFontText(text, centre, true);
    ShowFontMessage(text);
    DrawFontText(text, centre, false);
}

void SetUpGamePad() {
    Flight.PadIndex = 0;
    InputObj->OpenGamePad(Flight.PadIndex);
    InputObj->EnableGamePad(true);
    InputObj->SetupGamePadAxes(Flight.PadIndex);
    InputObj->SetupGamePadButtons(Flight.PadIndex);
    // Opening the pad and setting up its axes and buttons happens either way; only the Options
    // check decides whether play uses it.
    Flight.GamePadOn = Options.GamePadCheck.Value() == 1;
    Flight.PadToggleTimer = 51.0f;
}

}  // namespace

// Picks the levels of the next scout and battleship from the current one. With L = 5 and
// RandomRange giving 0.5: scout at 5 + N(2.0) = 7, battleship at 5 + N(3.0) = 8. Up to level 2 the
// scout comes at 2; the battleship never comes before 4, and from level 1 it is always 4.
void DrawEventLevels() {
    const int L = Campaign.CurrentLevel;
    Scout.ScoutNextLevel = L > 2 ? L + N(2.0 * RandomRange() + 1.0) : 2;
    Battleship.BattleshipNextLevel = L + N(2.0 * RandomRange() + 2.0);
    if (Battleship.BattleshipNextLevel < 4 || L == 1) Battleship.BattleshipNextLevel = 4;
}

// Copies only the six ownership flags; money and capacity are set by each caller itself.
void TakeOwnedWeapons(const PlayLevelArgs& values) {
    Campaign.OwnsIon = values.ownsIon;
    Campaign.OwnsMion = values.ownsMion;
    Campaign.OwnsEplas = values.ownsEplas;
    Campaign.OwnsDisperse = values.ownsDisperse;
    Campaign.OwnsGamma = values.ownsGamma;
    Campaign.OwnsGravBeam = values.ownsGravBeam;
}

// Order matters: engine objects exist before LoadLevel, the clock is read again after it, and
// CurrentLevel is set before SetEnemyStartValues draws the event levels from it.
void StartGameRun(const PlayLevelArgs& start) {
    if (start.level == 1 && !Campaign.IntroSeen) PlayIntro();

    MakeRunEngineObjects();
    Campaign.FrameStartTime = sys::WallClock();
    Campaign.StartingLevel = start.level;
    Display.MiniViewWidth = 250;
    Display.MiniViewHeight = 210;
    Campaign.GameRunning = true;
    Level.AsteroidCount = 10;
    MakePerRunObjects();
    Display.GraphicsLevel = Options.Graphics.Value();

    Campaign.CurrentLevel = Campaign.StartingLevel - 1;
    LoadLevel();

    Campaign.FrameStartTime = sys::WallClock();  // loading takes long
    Flight.ProbeReach = 15.0f;
    Ship.ShotHitMargin = 15.0f;
    SetShipStartValues();
    ClearRunEvents();

    // For the training level this is replaced further down by the tutorial's own sum.
    Campaign.Money = start.money;
    TakeOwnedWeapons(start);
    Arsenal.CapacityLevel = start.capacityLevel;

    SetEnemyStartValues();
    Campaign.DifficultyLevel = Options.Difficulty.Value();
    ApplyAlienDifficulty();
    // Slider value times 0.12: a slider at 5 gives 0.6, the default of SetShipStartValues.
    Flight.MouseSensitivity = float(Options.Slider1.Value()) * 0.12f;
    SetScreenMetrics();

    // Starting past level 25 begins the run on the second station.
    if (Campaign.StartingLevel > 25) SwitchToStation2();
    InitLevelTable();
    engine::DropPrefetched();  // the scene and the first level are loaded
    LoadFont(sys::ProgramFolder() + "\\tex\\font.jpg");
    ShowMissionText();

    if (Campaign.CurrentLevel == 1) {
        // The training level: the voice guides, and the money is the tutorial's own.
        if (DXAudioObj) DXAudioObj->PlayForeground2("tutorial\\tut1.wma");
        Tutorial.TutorialHint = GameText("welcome");
        // Overrides the money passed in, whatever it was.
        Campaign.Money = 600000;
        Tutorial.TutorialClock = Campaign.FrameStartTime;
    }

    SetUpGamePad();
    Flight.MiniViewShown = Options.Graphics.Value() == 1;
    Flight.MiniViewLarge = false;
    ResetMothershipDebris();
    SetWeaponEnergy(0, 0);
    CentreSteeringPointer();
    ResetFrameLoop();
}

// The arguments are packed in PlayLevelArgs field order, with money between ownsGamma and
// ownsGravBeam as in the signature; a swapped pair of flags would still compile.
void PlayLevel(int level, bool ownsIon, bool ownsMion, bool ownsEplas, bool ownsDisperse, bool ownsGamma,
               double money, bool ownsGravBeam, int capacityLevel) {
    StartGameRun(
        {level, ownsIon, ownsMion, ownsEplas, ownsDisperse, ownsGamma, money, ownsGravBeam, capacityLevel});
    // Each pass runs one whole frame; the loop returns to EndProcess only if GameRunning turns
    // false.
    while (Campaign.GameRunning)
        RunGameFrame();
    // GameRunning is never cleared: a run ends only inside the screens it chains into.
    sys::EndProcess(0);
}

}  // namespace quorvel
