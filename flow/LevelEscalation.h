#pragma once
// Sets how hard a generated level plays, once its layout is built and before its groups gather their
// enemies (the level spawner applies it right after the build). The layout places every enemy its
// sections hold; this keeps a share of the basic, the gun and the rocket enemies, the rest
// leaving before play, raises the life of a share of the kept basic enemies of life 1, keeps the kills
// within a budget, and shortens the delay of the timed and instant groups. Every group keeps at
// least its first enemy; the guards of the finish line stay whole.
//
// Which enemy goes or grows is drawn per enemy from the seed given to Apply (the level's generator
// seed), so one seed always gives the same level. A campaign level sets the shares in its template;
// the endless levels take them from ForEndless, a smooth function of the level number.
#include <cstdint>

#include "engine/core/Component.h"

class LevelEscalation final : public Component {
public:
    struct Shares {
        float basicShare = 1.0f;   // of the basic enemies, kept
        float armedShare = 1.0f;   // of the gun enemies, kept
        float rocketShare = 1.0f;  // of the rocket enemies, kept
        float raisedShare = 0.0f;  // of the kept basic enemies of life 1, raised to life 2
        float timerScale = 1.0f;   // on the delay of timed and instant groups
        // Of the groups that wait for the player in their zone, made timed: such a group comes by
        // itself kTimedDelay seconds per group before it in the level after the start.
        float timedShare = 0.0f;
        // The most kills the kept enemies may stand for (0: no bound): past it, enemies beyond the
        // first of their group leave too, so that a big layout plays no harder than a small one.
        int killBudget = 0;
    };
    Shares shares;
    // A layout with fewer enemy groups than this, or with its finish straight ahead of the start, is
    // built again from the number's next seed (0: any layout with a finish line is kept).
    int minGroups = 0;

    // Endless level `levelsPast` levels after the campaign (1 for the first): every share rises
    // (the timer falls) with the number, strictly and for ever, towards its bound (ForEndless(∞)).
    static Shares ForEndless(int levelsPast);
    // How many levels past the campaign the endless levels take to get 63 % of the way to the bound.
    static constexpr float kEndlessScale = 30.0f;
    static constexpr float kTimedDelay = 10.0f;
    // The kill budget of the first endless level and its bound.
    static constexpr float kFirstEndlessKills = 26.0f;
    static constexpr float kLastEndlessKills = 44.0f;

    // Applies the shares to the enemies under this object; runs once, later calls do nothing.
    void Apply(uint64_t seed);
    bool WasApplied() const { return applied; }

    void VisitFields(FieldVisitor& v) override;

private:
    bool applied = false;
};
