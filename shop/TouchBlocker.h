#pragma once
// Takes every touch that lands on its object's graphics (or a child's) and no button under them
// claims, and does nothing with it: the shop's panel carries one so that no touch in the shop
// reaches the joystick and starts the play. Unlike an empty button it makes no click sound.
#include "engine/ui/Selectable.h"

class TouchBlocker final : public Selectable {};
