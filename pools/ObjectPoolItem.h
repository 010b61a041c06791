#pragma once
// One entry of a pool: a template, how many copies to make at start-up, and whether more may be
// made when none is free. The template's name is the tag its copies are requested by. The world
// pool and the user-interface pool each have their own entry type (same fields).
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

template <class Kind>
struct PoolItem {
    Ref<GameObject> objectToPool;
    int amountToPool = 0;
    bool shouldExpand = false;
    // Every copy is made when the pool wakes; the shipped pools hold at most 20.
    static constexpr FieldRange kAmountRange{0.0, 10'000.0};

    void VisitFields(FieldVisitor& v) {
        v.Field("objectToPool", objectToPool);
        v.Field("amountToPool", amountToPool, kAmountRange);
        v.Field("shouldExpand", shouldExpand);
    }
};

struct WorldPoolKind;
using ObjectPoolItem = PoolItem<WorldPoolKind>;
