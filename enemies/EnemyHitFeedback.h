#pragma once
// What answers an enemy's life loss, whatever caused it (the player's saber pulses). The enemies
// reach it through Current() so that they need nothing of the player to build.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EnemyHitFeedback : public Component {
public:
    // The one set by the last creation step of an implementer, or nullptr.
    static EnemyHitFeedback* Current() { return s_current.Get(); }

    // An enemy has just lost a life point.
    virtual void Pulse() = 0;

protected:
    void BecomeCurrent() { s_current = this; }

private:
    inline static Ref<EnemyHitFeedback> s_current;
};
