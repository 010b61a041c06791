#pragma once
// An entry of the user-interface pool (see ObjectPoolItem.h).
#include "pools/ObjectPoolItem.h"

struct UiPoolKind;
using UIObjectPoolItem = PoolItem<UiPoolKind>;
