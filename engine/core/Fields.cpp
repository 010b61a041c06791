/*
 * Finds what a reference field can point at within one object; components are tried in list order,
 * Transform first.
 */
#include "engine/core/Fields.h"

#include "engine/core/GameObject.h"

Object* FieldDetail::FindInObject(GameObject& object, bool wantsObject, bool (*matches)(Object*)) {
    if (wantsObject) return &object;
    for (const auto& c : object.Components()) {
        if (matches(c.get())) return c.get();
    }
    return nullptr;
}
