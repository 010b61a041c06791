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

    void VisitFields(FieldVisitor& v) {
        v.Field("objectToPool", objectToPool);
        v.Field("amountToPool", amountToPool);
        v.Field("shouldExpand", shouldExpand);
    }
};

struct WorldPoolKind;
using ObjectPoolItem = PoolItem<WorldPoolKind>;
