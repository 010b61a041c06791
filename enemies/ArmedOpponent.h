#pragma once
// What GunOpponent and RocketOpponent share: an enemy with a weapon in its hand that shoots at the
// player while its group chases. It keeps Opponent's life, contact handling, splitting and death
// (its children are basic opponents without weapons) and replaces the rest:
//
//   - creation: listens for the start of play (no child test), caches its transform, starts its shot
//     timer at a random 2 to 2.8 s; the navigation agent is left alone;
//   - Init does nothing: the scale, material and flags set in the level stay;
//   - per frame, while alive and chasing: walks toward the player at walkSpeed (0 for the rocket
//     enemy, which turns on the spot), turns toward the player at up to 500 degrees per second and
//     fires when the timer reaches timeBeforeFiringAgain (3.5 s), restarting it from 0; so the first
//     shot comes 0.7 to 1.5 s after the chase starts, the next ones every 3.5 s;
//   - after the frame: nothing (the navigation agent is not fed);
//   - a hit drops the weapon (Weapon::Fall), then dies as any Opponent.
//
// The last kAimWarning seconds before a shot grow the weapon's aim glow, so that a player sees it
// coming.
#include "enemies/Opponent.h"

class Weapon;

class ArmedOpponent : public Opponent {
public:
    static constexpr float kAimWarning = 0.6f;  // seconds of aim glow before a shot

    // Interval between shots, seconds.
    float timeBeforeFiringAgain = 3.5f;

    // Time accumulated toward the next shot.
    float CurrentTimeBeforeFiringAgain() const { return currentTimeBeforeFiringAgain; }
    // For tests and tools: the shot timer as if drawn at creation.
    void SetCurrentTimeBeforeFiringAgain(float seconds) { currentTimeBeforeFiringAgain = seconds; }
    // The weapon in the enemy's hand (the gun or the rocket launcher field).
    virtual Weapon* HeldWeapon() const = 0;

    void Init() override;
    void LoseLife(bool tellGroup) override;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

protected:
    // Units per second toward the player while chasing.
    explicit ArmedOpponent(float walkSpeed) : walkSpeed(walkSpeed) {}

private:
    // Shoots once now: "IdleFire" from its start, the weapon fires, the timer restarts.
    void Fire();

    float walkSpeed;
    float currentTimeBeforeFiringAgain = 0.0f;
};
