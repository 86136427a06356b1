// The scout, the battleship, and the enemy timelines across a level start and the pause.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "enemy_fixture.h"

namespace quorvel {
namespace {

// Adds the scout and battleship nodes to the enemy scene, twenty hold and projectile slots for
// each ship, the battle particle systems and smoke effects 9 to 12, then clears both ships'
// records.
class ScoutAndBattleship : public test::EnemyTest {
  protected:
    void SetUp() override {
        EnemyTest::SetUp();
        Level.ScoutId = Node("scout");
        Node("masbattle");
        Level.BattleshipId = Node("masbattlesm");
        Node("lightanim");
        Node("shock");
        for (int n = 1; n <= 20; ++n) {
            const std::string k = std::to_string(n);
            for (const char* key : {"scouthold", "battlehold"}) {
                Node(key + k);
                // Each hold is parked far from the camera at the origin, so no shot hits by
                // chance; the hit tests move one hold close on purpose.
                MeshObj->SetPosition(10000, 10000, 10000);
            }
            Node("scoutproj" + k);
            Node("battleproj" + k);
        }
        for (const char* key : {"battle1", "battle2", "battle3", "battle4"})
            ParticleObj->CreateSystem(key);
        for (std::size_t e = 9; e <= 12; ++e) {
            // The smoke systems start with emission off, which the departure test expects to find
            // again after the ship leaves.
            Effects.SmokeFx[e].SystemId = ParticleObj->CreateSystem("smoke" + std::to_string(e));
            ParticleObj->SetEmitting(false);
        }
        Scout.ScoutActive = false;
        Scout.ScoutHP = 2000;
        Scout.ScoutShotSlot = 1;
        Battleship.BattleshipActive = Battleship.BattleshipPending = false;
        Level.ShipCollisionsOff = false;
        Level.PlayerHitPending = false;
    }
    // Counts the visible slots key1 to key20.
    int SpritesShown(const char* key) {
        int n = 0;
        for (int i = 1; i <= 20; ++i)
            n += Visible(key + std::to_string(i)) ? 1 : 0;
        return n;
    }
};

TEST_F(ScoutAndBattleship, NextLevelRules) {
    struct Case {
        int level;
        float r;
        int scout, battleship;
    };
    // The offsets in these comments fit 2 + 2r rounded half to even: level 2 with r = 0.75 gives
    // 3.5, so 4, and level 6.
    const Case cases[] = {
        {2, 0.0f, 4, 4},     // 2 + 2
        {3, 0.0f, 6, 5},     // scout: 5 is a boss or giant level, raised by one
        {2, 0.25f, 4, 4},    // 2.5 to the even 2
        {2, 0.75f, 6, 6},    // 3.5 to the even 4
        {8, 0.99f, 12, 12},  // 4: 12
        {43, 0.9f, 50, 50},  // above 46: 50
        {1, 0.0f, 3, 4},     // the battleship never before level 4
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoutLevelAfter(c.level, c.r), c.scout) << c.level << " " << c.r;
        EXPECT_EQ(BattleshipLevelAfter(c.level, c.r), c.battleship) << c.level << " " << c.r;
    }
}

// Level 3 gives a next scout level of 6 or 7: the offset 2 lands on 5, which is raised to 6.
TEST_F(ScoutAndBattleship, ScoutPassFromArrivalToDeparture) {
    Campaign.CurrentLevel = 3;
    MeshObj->SelectMesh("scoutproj7");
    // A projectile left visible before the pass; starting the pass must hide it.
    MeshObj->SetVisible(true);  // left from an earlier pass
    StartScoutInbound();
    EXPECT_TRUE(Scout.ScoutActive);
    EXPECT_EQ(SpritesShown("scoutproj"), 0);
    EXPECT_GE(Scout.ScoutNextLevel, 6);
    EXPECT_LE(Scout.ScoutNextLevel, 7);
    EXPECT_FLOAT_EQ(Pos("scout").z, 40000);
    std::vector<int> stages{Scout.ScoutState};
    int frames = 0;
    int mostShown = 0;
    // Capping at 5000 frames turns a stuck state machine into a failure instead of a hang.
    while (Scout.ScoutActive && frames < 5000) {
        Tick();
        UpdateScout();
        if (stages.back() != Scout.ScoutState) stages.push_back(Scout.ScoutState);
        mostShown = std::max(mostShown, SpritesShown("scoutproj"));
        ++frames;
    }
    // Each stage from 1 to 6 is entered once and in order, since only changes are recorded.
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_LT(Pos("scout").z, -20000);
    EXPECT_FALSE(Visible("scout"));
    EXPECT_GT(Plays("alienshoot").size(), 10u);
    EXPECT_GT(mostShown, 0);
    EXPECT_EQ(SpritesShown("scoutproj"), 0);  // none left hanging at the end
    EXPECT_FALSE(Level.ShipCollisionsOff);    // only level 2 turns it off
}

// Hold 4 sits 105 units in front of the camera and aims at it, with its projectile shown, so the
// next update scores a hit.
TEST_F(ScoutAndBattleship, ScoutShotHitsThePlayerAndStaysDown) {
    Campaign.CurrentLevel = 3;
    StartScoutInbound();
    MeshObj->SelectMesh("scouthold4");
    MeshObj->SetPosition(0, 0, 105);
    MeshObj->LookAt(0, 0, -1000);
    MeshObj->SelectMesh("scoutproj4");
    MeshObj->SetVisible(true);
    UpdateScout();
    EXPECT_TRUE(Level.PlayerHitPending);
    EXPECT_FALSE(Visible("scoutproj4"));
    // A second update must not show the spent shot again.
    UpdateScout();
    EXPECT_FALSE(Visible("scoutproj4"));
    test::ExpectNear(Pos("scoutproj4"), {0, 0, -95});  // the slot keeps moving
}

// Level 2 is the one whose stage 5 brings in the battleship, turns ship collisions off and plays
// the lightning.
TEST_F(ScoutAndBattleship, ScoutKillDuringTheLevelTwoSequence) {
    Campaign.CurrentLevel = 2;
    StartScoutInbound();
    int frames = 0;
    while (Scout.ScoutState < 5 && frames < 5000) {
        Tick();
        UpdateScout();
        ++frames;
    }
    ASSERT_EQ(Scout.ScoutState, 5);
    Tick();
    UpdateScout();
    EXPECT_TRUE(Level.ShipCollisionsOff);
    EXPECT_TRUE(Visible("masbattle"));
    EXPECT_TRUE(Scout.LightningSoundPlayed);
    // A hit on any node other than the scout leaves it untouched, however large.
    ScoutHit(Node("rock"), 25000, {});
    EXPECT_TRUE(Scout.ScoutActive);
    // 1999 damage against 2000 hit points leaves it alive.
    ScoutHit(Level.ScoutId, 1999, {});
    EXPECT_TRUE(Scout.ScoutActive);
    ScoutHit(Level.ScoutId, 1, {1, 1, 1});  // a thrown object always destroys it
    EXPECT_FALSE(Scout.ScoutActive);
    EXPECT_EQ(Campaign.Money, 250000);
    // Hit points are restored to 2000 for the next pass.
    EXPECT_FLOAT_EQ(Scout.ScoutHP, 2000);
    EXPECT_FALSE(Level.ShipCollisionsOff);  // the player's ship is back in play
    EXPECT_FALSE(Visible("masbattle"));
    EXPECT_FALSE(Visible("lightanim"));
    EXPECT_FALSE(Visible("scout"));
    EXPECT_EQ(Plays("hit").size(), 2u);
}

TEST_F(ScoutAndBattleship, BattleshipStrengthTimelineAndDeparture) {
    // Strength scales with difficulty: 175000 per level, so difficulty 3 gives 525000.
    for (int d : {1, 3, 5}) {
        Campaign.DifficultyLevel = d;
        StartBattleship();
        EXPECT_DOUBLE_EQ(Battleship.BattleshipHP, d * 175000.0);
        EXPECT_DOUBLE_EQ(Battleship.BattleshipHPMax, d * 175000.0);
    }
    Campaign.CurrentLevel = 4;
    // The camera sits far away so no shots are fired at it, which is checked at the end.
    Ship.CamBasis.CamPos = {50000, 0, 0};  // far away: never fired upon
    // The ship arrives 10 s after this level start, since the frame time is 1010.
    Battleship.BattleshipTimer = 1000;     // the level start
    Campaign.FrameStartTime = 1010;
    StartBattleship();
    // At half strength two smoke stages burn, slots 9 and 10, so slot 10 shows the burning.
    Battleship.BattleshipHP = Battleship.BattleshipHPMax * 0.5;  // two smoke stages burn
    EXPECT_TRUE(Battleship.BattleshipActive);
    EXPECT_TRUE(Visible("masbattle") && Visible("lightanim"));
    bool lightningAt14 = false, lightningAt16 = true, smokeBurnt = false;
    // 0.05 s frames, stopping at the departure or 100 s past the level start.
    while (Battleship.BattleshipActive && Campaign.FrameStartTime < 1100) {
        Tick(0.05);
        UpdateBattleship();
        const double t = Campaign.FrameStartTime - 1000;
        if (t > 13.9 && t < 14.0) lightningAt14 = Visible("lightanim");
        if (t > 16 && t < 16.1) lightningAt16 = Visible("lightanim");
        smokeBurnt = smokeBurnt || Effects.SmokeFx[10].Active;
    }
    EXPECT_TRUE(lightningAt14);
    EXPECT_FALSE(lightningAt16);
    EXPECT_TRUE(smokeBurnt);
    // The departure comes 45 s after the level start, within one frame.
    EXPECT_NEAR(Campaign.FrameStartTime - 1000, 45, 0.06);
    EXPECT_FALSE(Battleship.BattleshipActive);
    EXPECT_TRUE(Battleship.BattleshipLeaveSoundPlayed);
    EXPECT_FALSE(Visible("masbattle") || Visible("masbattlesm") || Visible("lightanim"));
    EXPECT_EQ(SpritesShown("battleproj"), 0);
    // The timer is pushed 9999 s past the departure so the ship does not come back this level.
    EXPECT_DOUBLE_EQ(Battleship.BattleshipTimer, Campaign.FrameStartTime + 9999);
    EXPECT_TRUE(Plays("alienshoot").empty());
    for (std::size_t e = 9; e <= 12; ++e) {
        EXPECT_FALSE(Effects.SmokeFx[e].Active) << e;  // the smoke goes with the ship
        EXPECT_FALSE(Emitting(Effects.SmokeFx[e].SystemId)) << e;
    }
}

// The camera sits 3000 units from the ship along z, within firing range.
TEST_F(ScoutAndBattleship, BattleshipFiresTwoSecondsInFiveWithinRange) {
    Campaign.CurrentLevel = 50;  // no departure
    Campaign.FrameStartTime = 1000;
    Battleship.BattleshipTimer = 1000;
    StartBattleship();
    MeshObj->SelectMesh("masbattle");
    Ship.CamBasis.CamPos = MeshObj->GetPosition();
    Ship.CamBasis.CamPos.z += 3000;
    std::vector<double> firing;
    for (int f = 1; f <= 12 * 20; ++f) {  // twelve seconds at 20 frames a second
        const std::size_t before = Plays("alienshoot").size();
        Tick(0.05);
        UpdateBattleship();
        if (Plays("alienshoot").size() > before) firing.push_back(Campaign.FrameStartTime - 1000);
    }
    // Bursts from 3 to 5 s after the arrival, then again 3 s after the cycle's restart.
    ASSERT_FALSE(firing.empty());
    // The first frame past 3 s fires, at 3.05 s; the windows below allow 2 s of firing in each 5 s
    // cycle.
    EXPECT_NEAR(firing.front(), 3.05, 1e-6);
    EXPECT_NEAR(firing.back(), 10.1, 1e-6);
    for (double t : firing)
        EXPECT_TRUE((t > 3 && t < 5.06) || (t > 8.05 && t < 10.11)) << t;
    // Two bursts of about 2 s with a shot every 0.1 s come to about 40 shots.
    EXPECT_GT(firing.size(), 35u);  // a shot every 0.1 s at 20 frames a second
    EXPECT_TRUE(Battleship.BattleMusicStarted);
}

TEST_F(ScoutAndBattleship, BattleshipShotThatHitStaysDown) {
    Campaign.CurrentLevel = 4;
    // The arrival was 20 s ago, so the ship is already in its attack.
    Battleship.BattleshipTimer = Campaign.FrameStartTime - 20;
    StartBattleship();
    Ship.CamBasis.CamPos = {0, 0, 0};
    MeshObj->SelectMesh("battlehold2");
    MeshObj->SetPosition(0, 0, 105);
    MeshObj->LookAt(0, 0, -1000);
    UpdateBattleship();
    EXPECT_TRUE(Level.PlayerHitPending);
    EXPECT_FALSE(Visible("battleproj2"));
    UpdateBattleship();
    EXPECT_FALSE(Visible("battleproj2"));
    EXPECT_TRUE(Visible("battleproj3"));  // unfired slots are shown and moved

    // The shot down is part of the battleship's record: a fresh record has none down.
    Battleship = {};
    Level.PlayerHitPending = false;
    Battleship.BattleshipTimer = Campaign.FrameStartTime - 20;
    StartBattleship();
    MeshObj->SelectMesh("battlehold2");
    // This time the hold is parked far away, so no hit follows.
    MeshObj->SetPosition(10000, 10000, 10000);
    UpdateBattleship();
    EXPECT_FALSE(Level.PlayerHitPending);
    EXPECT_TRUE(Visible("battleproj2"));
}

TEST_F(ScoutAndBattleship, BattleshipDamageStagesAndKill) {
    struct Case {
        double ratio;
        int burning;
    };
    // Slot e burns when e < 9 + burning, so the stages fill from slot 9 upward; the ratios pin
    // each threshold, such as 0.75 with none and 0.7 with one.
    Battleship.BattleshipHPMax = 350000;
    for (const Case c : {Case{1, 0}, Case{0.75, 0}, Case{0.7, 1}, Case{0.6, 1}, Case{0.5, 2}, Case{0.39, 3},
                         Case{0.25, 3}, Case{0.1, 4}}) {
        Battleship.BattleshipHP = c.ratio * 350000;
        Vector attach;
        UpdateBattleshipDamage({0, 0, 0}, attach, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        for (int e = 9; e <= 12; ++e)
            EXPECT_EQ(Effects.SmokeFx[std::size_t(e)].Active, e < 9 + c.burning) << c.ratio << " " << e;
    }

    Campaign.CurrentLevel = 4;
    Campaign.DifficultyLevel = 1;
    StartBattleship();
    BattleshipHit(Level.BattleshipId, 10000, {});  // a thrown object
    EXPECT_TRUE(Battleship.BattleshipActive);
    // A hit on the scout's node is not a hit on the battleship.
    BattleshipHit(Level.ScoutId, 1e9, {});
    EXPECT_TRUE(Battleship.BattleshipActive);
    Battleship.BattleshipHP = 0.1 * Battleship.BattleshipHPMax;
    Vector attach;
    // All four smoke slots burn at 10%, so the kill shows that it puts them out.
    UpdateBattleshipDamage({0, 0, 0}, attach, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    BattleshipHit(Level.BattleshipId, 1e9, {2, 2, 2});
    EXPECT_FALSE(Battleship.BattleshipActive || Battleship.BattleshipPending);
    EXPECT_TRUE(Battleship.BattleshipDestroyed);
    EXPECT_EQ(Campaign.Money, 2500000);
    // After the kill, hit points go back to 175000, the difficulty-1 strength.
    EXPECT_DOUBLE_EQ(Battleship.BattleshipHP, 175000);
    EXPECT_FALSE(Visible("masbattle") || Visible("masbattlesm") || Visible("lightanim"));
    for (std::size_t e = 9; e <= 12; ++e)
        EXPECT_FALSE(Effects.SmokeFx[e].Active) << e;
    EXPECT_FALSE(Hud.HudPointers[19].PointerOn);
    EXPECT_EQ(Plays("hit").size(), 2u);
}

TEST_F(ScoutAndBattleship, LevelStartDrawsPassedEnemyLevelsAgain) {
    struct Case {
        int level, scoutBefore, battleshipBefore;
        bool scoutKept, battleshipKept;
    };
    for (const Case c : {Case{3, 2, 4, false, true}, Case{10, 12, 13, true, true},
                         Case{12, 5, 9, false, false}, Case{3, 3, 3, true, true}}) {
        Campaign.CurrentLevel = c.level;
        Scout.ScoutNextLevel = c.scoutBefore;
        Battleship.BattleshipNextLevel = c.battleshipBefore;
        GiantAsteroid.GiantAsteroidId = 7;
        PrepareLevelEnemies();
        // Preparing the level clears any giant asteroid to -1.
        EXPECT_EQ(GiantAsteroid.GiantAsteroidId, -1);
        EXPECT_GE(Scout.ScoutNextLevel, c.level) << c.level;
        EXPECT_LE(Scout.ScoutNextLevel, std::max(c.level + 2, c.scoutBefore));
        EXPECT_GE(Battleship.BattleshipNextLevel, c.level);
        if (c.scoutKept) {
            EXPECT_EQ(Scout.ScoutNextLevel, c.scoutBefore);
        }
        if (c.battleshipKept) {
            EXPECT_EQ(Battleship.BattleshipNextLevel, c.battleshipBefore);
        }
    }
}

TEST_F(ScoutAndBattleship, ThePauseShiftsEveryEnemyTimer) {
    // Each timer starts at a different value, so a missed or swapped field shows up after the 30 s
    // shift.
    Mothership.MothershipStartTime = 100;
    Mothership.MothershipChargeTime = 101;
    Mothership.MothershipChargeStepTime = 102;
    Mothership.MothershipBreakupStart = 103;
    Mothership.MothershipKillTime = 104;
    Scout.ScoutShotTime = 105;
    Scout.ScoutL50Timer = 106;
    Scout.LightningFrameTime = 107;
    Battleship.BattleshipTimer = 108;
    Battleship.BattleshipShotTime = 109;
    Battleship.BattleshipBurstTime = 110;
    ShiftEnemyTimers(30);
    EXPECT_DOUBLE_EQ(Mothership.MothershipStartTime, 130);
    EXPECT_DOUBLE_EQ(Mothership.MothershipChargeTime, 131);
    EXPECT_DOUBLE_EQ(Mothership.MothershipChargeStepTime, 132);
    EXPECT_DOUBLE_EQ(Mothership.MothershipBreakupStart, 133);
    EXPECT_DOUBLE_EQ(Mothership.MothershipKillTime, 134);
    EXPECT_DOUBLE_EQ(Scout.ScoutShotTime, 135);
    EXPECT_DOUBLE_EQ(Scout.ScoutL50Timer, 136);
    EXPECT_DOUBLE_EQ(Scout.LightningFrameTime, 137);
    EXPECT_DOUBLE_EQ(Battleship.BattleshipTimer, 138);
    EXPECT_DOUBLE_EQ(Battleship.BattleshipShotTime, 139);
    EXPECT_DOUBLE_EQ(Battleship.BattleshipBurstTime, 140);
}

}  // namespace
}  // namespace quorvel

namespace quorvel {
namespace {

// A real mono wave file of `samples` 16-bit samples at 22050 Hz (silence).
std::string MonoWave(std::uint32_t samples) {
    std::string w;
    // RIFF stores numbers little-endian, lowest byte first.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            w.push_back(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        w.push_back(char(v & 0xff));
        w.push_back(char(v >> 8));
    };
    w += "RIFF";
    // The RIFF size covers everything after it: 4 for WAVE, 24 for the fmt chunk, 8 for the data
    // header, plus the samples; one second is 36 + 44100.
    u32(36 + samples * 2);
    w += "WAVEfmt ";
    u32(16);
    // Format 1 is PCM, followed by 1 channel.
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second: 22050 samples of 2 bytes each, with 2 bytes per block after it.
    u32(44100);
    u16(2);
    u16(16);
    w += "data";
    u32(samples * 2);
    // Zero bytes are silence in signed 16-bit PCM.
    w.append(samples * 2, '\0');
    return w;
}

// Positional element 1 is the level-2 battleship's engine in the scout's sequence and
// the battleship's own engine on level 50.
class ScoutEngineSound : public ScoutAndBattleship {
  protected:
    void SetUp() override {
        ScoutAndBattleship::SetUp();
        // One second of sound, loaded as a loop into positional slot 1.
        folder.Write("maseng_pos.wav", MonoWave(22050));
        Campaign.PositionalSounds[1]->Looping(true);
        Campaign.PositionalSounds[1]->LoadSound(*Campaign.SoundDevice,
                                                sys::ProgramFolder() + "\\maseng_pos.wav", 5000, 100);
    }
    bool EnginePlaying() {
        // False until a buffer exists, then whether that buffer is playing.
        return Campaign.PositionalSounds[1]->DSBObj() && Campaign.PositionalSounds[1]->DSBObj()->Playing();
    }
};

TEST_F(ScoutEngineSound, PlaysOnceOnEnteringTheSequenceAndOnlyLevelTwoStopsIt) {
    Campaign.CurrentLevel = 2;
    StartScoutInbound();
    int frames = 0;
    while (Scout.ScoutState < 5 && frames < 5000) {
        // The engine stays quiet while the scout approaches and starts only on reaching stage 5.
        EXPECT_FALSE(EnginePlaying());
        Tick();
        UpdateScout();
        ++frames;
    }
    EXPECT_TRUE(EnginePlaying());
    Campaign.PositionalSounds[1]->StopSound();
    Tick();
    UpdateScout();
    EXPECT_FALSE(EnginePlaying());  // not started again every frame
    Campaign.PositionalSounds[1]->PlaySound();
    // On level 2, resetting the scout stops the engine.
    ResetScout();
    EXPECT_FALSE(EnginePlaying());

    // Level 50 is the battleship's engine, so resetting the scout leaves it playing.
    Campaign.CurrentLevel = 50;  // the battleship's engine runs: the scout leaves it alone
    Campaign.PositionalSounds[1]->PlaySound();
    StartScoutInbound();
    ResetScout();
    EXPECT_TRUE(EnginePlaying());
}

}  // namespace
}  // namespace quorvel
