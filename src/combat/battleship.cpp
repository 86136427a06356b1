// The alien battleship: arrival out of a lightning flash, cruise, gun bursts,
// damage smoke, departure or kill.

#include <array>
#include <cstdint>
#include <string>

#include "assets/assets.h"
#include "audio/audio.h"
#include "audio/audio.h"
#include "combat/combat.h"
#include "common/common.h"
#include "common/world.h"
#include "platform/system/convert.h"
#include "platform/system/paths.h"
#include "common/engine_objects.h"

namespace quorvel {

namespace {

// Shot slots run from 1 to BattleShots, so index 0 of BattleshipShotDown is never used here.
constexpr int BattleShots = int(std::tuple_size_v<decltype(BattleshipRecord::BattleshipShotDown)>) - 1;

// Right, up and forward distances from the ship's position along its own axes.
struct Offset {
    const char* name;
    float r, u, f;
};
// One particle system per engine: two sides, above and below, 1586 units back along the ship's
// front axis.
constexpr Offset Engines[] = {
    {"battle1", -244, 165, -1586},
    {"battle2", 243, 167, -1586},
    {"battle3", 243, -151, -1586},
    {"battle4", -244, -151, -1586},
};
// The smoke stage lights when the HP ratio is under `below`; `entry` indexes Effects.SmokeFx.
struct Stage {
    double below;
    int entry;
    float r, u, f;
};
// A ratio of 0.5 lights the first two stages. A ratio of 0.2 lights all four: entries 9 to 12, the
// same ones ClearLeftovers turns off.
constexpr Stage Stages[] = {
    {0.75, 9, 104.63f, 9.88f, 1130.71f},
    {0.6, 10, 368.55f, 218.23f, 250.3f},
    {0.4, 11, 368.55f, 218.23f, 548.76f},
    {0.25, 12, 301.03f, 310.79f, 1092.08f},
};

// Selecting the mesh changes MeshObj's current mesh even when `on` makes no difference, and later
// calls depend on that selection.
void Show(const std::string& key, bool on) {
    if (MeshObj->SelectMesh(key)) MeshObj->SetVisible(on);
}

// Rounds half to even, e.g. 2.5 becomes 2 and 3.5 becomes 4.
std::int32_t Whole(float v) {
    return std::int32_t(sys::RoundHalfEven(double(v)));
}

// The "virtual" mesh works as a cursor. It is placed at `at` with `axes`, moved along its own
// axes, and its end position is returned. It is left selected.
Vector Pivot(const Vector& at, const AxisSet& axes, float r, float u, float f) {
    MeshObj->SelectMesh("virtual");
    MeshObj->SetPosition(at);
    MeshObj->SetOrientation(axes);
    MeshObj->MoveRight(r);
    MeshObj->MoveUp(u);
    MeshObj->MoveForward(f);
    return MeshObj->GetPosition();
}

// Acts on whichever particle system the caller selected, with both emitter vectors at the same
// point.
void Emit(const Vector& p, const AxisSet& axes) {
    ParticleObj->SetEmitting(true);
    ParticleObj->SetEmitterPosition(p);
    ParticleObj->SetEmitterVector1(p);
    ParticleObj->SetEmitterVector2(p);
    ParticleObj->SetEmitterAxes(axes.AxisRight, axes.AxisUp, axes.AxisFront);
}

void StopEngines() {
    for (const Offset& e : Engines)
        if (ParticleObj->SelectSystem(e.name)) ParticleObj->SetEmitting(false);
}

// Smoke and the lightning go with the ship, whether it is destroyed or leaves.
void ClearLeftovers() {
    for (std::size_t k = 9; k <= 12; ++k) {
        Effects.SmokeFx[k].Active = false;
        if (ParticleObj->SelectSystemById(Effects.SmokeFx[k].SystemId)) ParticleObj->SetEmitting(false);
    }
    Show("lightanim", false);
}

void StopEngineSound() {
    if (Campaign.PositionalSounds[1]) Campaign.PositionalSounds[1]->StopSound();
}

}  // namespace

// Example: level 10 with r = 0.25 gives 2.5, which rounds to 2, so 12. Results under 4 become 4.
// Results over 46 become 50, the level from which UpdateBattleship never sends the ship away.
int BattleshipLevelAfter(int level, float r) {
    int next = level + int(sys::RoundHalfEven(2.0 * double(r) + 2.0));
    if (next < 4) next = 4;
    if (next > 46) next = 50;
    return next;
}

void StartBattleship() {
    const float x = RandomRange() * 3000 + 3000;
    const float y = RandomRange() * 500 - 3000;
    // All three meshes start at one spot and one rotation, so the identical moves in
    // UpdateBattleship keep them together.
    for (const char* key : {"masbattle", "masbattlesm", "lightanim"}) {
        MeshObj->SelectMesh(key);
        MeshObj->SetPosition(x, y, -3000);
        MeshObj->SetRotation(0, 0, 0);
        MeshObj->SetVisible(true);
    }
    Battleship.BattleshipNextLevel = BattleshipLevelAfter(Campaign.CurrentLevel, RandomRange());
    Battleship.BattleshipActive = true;
    // Both times start now, so the first burst waits over 3 s.
    Battleship.BattleshipShotTime = Battleship.BattleshipBurstTime = Campaign.FrameStartTime;
    // Difficulty 2 gives 350000 HP; HPMax keeps that for the damage ratio.
    Battleship.BattleshipHP = Campaign.DifficultyLevel * 175000.0;
    Battleship.BattleshipHPMax = Battleship.BattleshipHP;
    if (DXAudioObj) DXAudioObj->PlayForeground("maslight.wav");
    if (Campaign.PositionalSounds[1]) Campaign.PositionalSounds[1]->PlaySound();
    // Reset so the departure sound plays once per visit.
    Battleship.BattleshipLeaveSoundPlayed = false;
}

void UpdateBattleshipDamage(const Vector& position, Vector& attach, const Vector& right, const Vector& up,
                            const Vector& front) {
    const AxisSet axes{right, up, front};
    // With HPMax at 0 the ratio is 0, so every stage smokes.
    const double ratio =
        Battleship.BattleshipHPMax != 0 ? Battleship.BattleshipHP / Battleship.BattleshipHPMax : 0;
    // Every stage is decided again each frame, so smoke stops if HP rises above its threshold.
    // `attach` ends at the last lit stage's point and is untouched when none is lit.
    for (const Stage& s : Stages) {
        SmokeRec& smoke = Effects.SmokeFx[std::size_t(s.entry)];
        if (ratio < s.below) {
            attach = Pivot(position, axes, s.r, s.u, s.f);
            smoke.Active = true;
            ParticleObj->SelectSystemById(smoke.SystemId);
            Emit(attach, axes);
        } else {
            smoke.Active = false;
            ParticleObj->SelectSystemById(smoke.SystemId);
            ParticleObj->SetEmitting(false);
        }
    }
}

void UpdateBattleship() {
    Vector ship;
    // Each frame all three meshes go 15 units forward and 0.2 in yaw per FrameFactor. Lightning's
    // visibility is left to the timer checks below.
    for (const char* key : {"masbattle", "masbattlesm", "lightanim"}) {
        MeshObj->SelectMesh(key);
        if (std::string(key) != "lightanim") MeshObj->SetVisible(true);
        MeshObj->MoveForward(15 * Campaign.FrameFactor);
        MeshObj->TurnYaw(0.2f * Campaign.FrameFactor);
        if (std::string(key) == "masbattle") ship = MeshObj->GetPosition();
    }
    Hud.HudPointers[19].PointerOn = true;
    Hud.HudPointers[19].PointerTarget = ship;
    MeshObj->SelectMesh("masbattle");
    const AxisSet axes = MeshObj->GetOrientation();
    ship = MeshObj->GetPosition();
    for (const Offset& e : Engines) {
        const Vector p = Pivot(ship, axes, e.r, e.u, e.f);
        if (ParticleObj->SelectSystem(e.name)) Emit(p, axes);
    }
    Vector attach;
    UpdateBattleshipDamage(ship, attach, axes.AxisRight, axes.AxisUp, axes.AxisFront);

    // Drawn every frame but used only when a shot fires, to scatter its aim off the camera.
    const float a = RandomRange() * 5 - 2.5f, b = RandomRange() * 5 - 2.5f, c = RandomRange() * 5 - 2.5f;
    MeshObj->SelectMesh("masbattle");
    const Vector now = MeshObj->GetPosition();
    if (Campaign.PositionalSounds[1])
        Campaign.PositionalSounds[1]->SetPosition(Whole(now.x), Whole(now.y), Whole(now.z));

    const Vector cam = Ship.CamBasis.CamPos;
    // Within 8000 units, a burst fires a shot every 0.08 s from 3 to 5 s after BurstTime. Past 5 s
    // BurstTime becomes now, so the next 3 s are quiet. The result is about 25 shots every 5 s.
    if (InRange(ship, cam, 8000) && Campaign.FrameStartTime - Battleship.BattleshipBurstTime > 3.0) {
        if (Campaign.FrameStartTime - Battleship.BattleshipBurstTime > 5.0)
            Battleship.BattleshipBurstTime = Campaign.FrameStartTime;
        if (Campaign.FrameStartTime - Battleship.BattleshipShotTime > 0.08) {
            Battleship.BattleshipShotTime = Campaign.FrameStartTime;
            // Slots cycle 1, 2 … BattleShots, 1, reusing the oldest holder and projectile.
            Battleship.BattleshipShotSlot =
                Battleship.BattleshipShotSlot >= BattleShots ? 1 : Battleship.BattleshipShotSlot + 1;
            const std::string n = std::to_string(Battleship.BattleshipShotSlot);
            // The holder carries the shot's direction. It starts at the muzzle, 1400 ahead and 72
            // down, alternating 245 right and left, and is aimed at the camera then scattered. The
            // projectile starts at the same point.
            MeshObj->SelectMesh("battlehold" + n);
            MeshObj->SetPosition(ship);
            MeshObj->SetOrientation(axes);
            MeshObj->MoveForward(1400);
            MeshObj->MoveUp(-72);
            Battleship.BattleshipGunSide = Battleship.BattleshipGunSide ? 0 : 1;
            MeshObj->MoveRight(Battleship.BattleshipGunSide ? 245.0f : -245.0f);
            const Vector q = MeshObj->GetPosition();
            MeshObj->SetVisible(true);
            MeshObj->LookAt(cam);
            MeshObj->TurnPitch(a);
            MeshObj->TurnYaw(b);
            MeshObj->TurnRoll(c);
            MeshObj->SelectMesh("battleproj" + n);
            MeshObj->SetPosition(q);
            MeshObj->SetVisible(true);
            Battleship.BattleshipShotDown[std::size_t(Battleship.BattleshipShotSlot)] = false;
            SoundObj->SelectSound("alienshoot");
            SoundObj->PlaySound(0, false);
        }
    }

    // Each holder flies 100 units per FrameFactor along its aim, and its projectile takes its
    // place. A projectile within 10 units of the camera counts as one hit and stays hidden.
    for (int n = 1; n <= BattleShots; ++n) {
        const std::string k = std::to_string(n);
        if (!MeshObj->SelectMesh("battlehold" + k)) continue;
        MeshObj->SetVisible(true);
        MeshObj->MoveForward(100 * Campaign.FrameFactor);
        const Vector p = MeshObj->GetPosition();
        MeshObj->SelectMesh("battleproj" + k);
        MeshObj->SetVisible(!Battleship.BattleshipShotDown[std::size_t(n)]);
        MeshObj->SetPosition(p);
        if (InRange(p, cam, 10)) {
            MeshObj->SetVisible(false);
            Battleship.BattleshipShotDown[std::size_t(n)] = true;
            Level.PlayerHitPending = true;
        }
    }

    // Time since BattleshipTimer. Setting the timer 9999 s ahead at departure makes t hugely
    // negative afterwards.
    const double t = Campaign.FrameStartTime - Battleship.BattleshipTimer;
    if (Campaign.CurrentLevel < 50) {
        bool departed = false;
        // After 45 s the ship leaves. `departed` stops the lightning being shown again in this
        // same frame.
        if (t > 45) {
            Hud.HudPointers[19].PointerOn = false;
            Show("masbattle", false);
            Show("masbattlesm", false);
            StopEngines();
            ClearLeftovers();
            Battleship.BattleshipActive = false;
            Battleship.BattleshipTimer = Campaign.FrameStartTime + 9999;
            StopEngineSound();
            for (int n = 1; n <= BattleShots; ++n)
                Show("battleproj" + std::to_string(n), false);
            departed = true;
        }
        // From 35 s the ship speeds away at 200 per FrameFactor, and the leave sound plays once.
        if (t > 35) {
            for (const char* key : {"masbattle", "masbattlesm", "lightanim"}) {
                MeshObj->SelectMesh(key);
                MeshObj->MoveForward(200 * Campaign.FrameFactor);
            }
            if (!Battleship.BattleshipLeaveSoundPlayed) {
                if (DXAudioObj) DXAudioObj->PlayForeground("bshs.wav");
                Battleship.BattleshipLeaveSoundPlayed = true;
            }
        }
        if (t > 15) Show("lightanim", false);
        if (t < 15 && !departed) {
            Show("lightanim", true);
            AnimateLightning();
        }
    } else {
        // Level 50 and beyond: no departure. The opening music plays first, then the loop starts
        // whenever the background music has stopped.
        if (!Battleship.BattleMusicStarted) {
            Battleship.BattleMusicStarted = true;
            if (DXAudioObj)
                DXAudioObj->PlayBackground(sys::ProgramFolder() + "\\sound\\alienbattlebegin.wma");
        } else if (DXAudioObj && DXAudioObj->BackgroundIsStopped()) {
            DXAudioObj->PlayBackground(sys::ProgramFolder() + "\\sound\\alienbattleloop.wma");
        }
        if (t > 3) Show("lightanim", false);
        if (t < 3) {
            Show("lightanim", true);
            AnimateLightning();
        }
    }
}

void BattleshipHit(int id, double damage, const Vector& point) {
    // A hit on anything but the battleship's id, or on a negative id, changes nothing.
    if (id < 0 || id != Level.BattleshipId) return;
    Battleship.BattleshipHP -= damage;
    // A kill tears the ship down as a departure does. It also clears BattleshipPending, pays
    // 2500000, and refills HP for the next visit.
    if (Battleship.BattleshipHP <= 0) {
        Show("masbattle", false);
        Show("masbattlesm", false);
        StopEngines();
        ClearLeftovers();
        Battleship.BattleshipActive = false;
        Battleship.BattleshipPending = false;
        Battleship.BattleshipTimer = Campaign.FrameStartTime + 9999;
        StopEngineSound();
        StartExplosionAt(point);
        if (Effects.ShockWave) Effects.ShockWave->MakeShockWave(point, 30, 5, 3, 20);
        Effects.ExplosionMode = 2;
        Level.ExplosionActive = true;
        PlayExplosionSound();
        Campaign.Money += 2500000;
        Hud.HudPointers[19].PointerOn = false;
        Battleship.BattleshipHP = Campaign.DifficultyLevel * 175000.0;
        for (int n = 1; n <= BattleShots; ++n) {
            Show("battlehold" + std::to_string(n), false);
            Show("battleproj" + std::to_string(n), false);
        }
        Campaign.MusicPollDue = true;
        Battleship.BattleshipDestroyed = true;
    }
    // The hit sound and sparks follow every matching hit, the killing one included.
    SoundObj->SelectSound("hit");
    SoundObj->PlaySound(0, false);
    int weapon = -1;
    SpawnHitSparks("mas2txt", point, 1, weapon);
}

}  // namespace quorvel
