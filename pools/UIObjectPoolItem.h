#pragma once
// One entry of the user-interface pool: a template, how many copies to make at start-up, and whether more
// may be made when none is free. The template's name is the tag its copies are requested by.
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

struct UIObjectPoolItem {
    Ref<GameObject> objectToPool;
    int amountToPool = 0;
    bool shouldExpand = false;

    void VisitFields(FieldVisitor& v) {
        v.Field("objectToPool", objectToPool);
        v.Field("amountToPool", amountToPool);
        v.Field("shouldExpand", shouldExpand);
    }
};
