#pragma once
// Base of everything the engine keeps handles to (objects and components).
// Each live Object owns a slot in a process-wide table; the slot's generation changes when the
// Object is freed, so a kept Ref can tell exactly whether its target still exists. The table is not
// an engine's on purpose: refs outlive engines (shared templates, refs kept in statics) and must then
// read as empty; slots decide nothing an engine sees (docs/engine.md, "What an engine owns").
#include <cstdint>
#include <string>

struct ObjectId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }
    // True while the object has not been freed (a requested Destroy takes effect at the end of the
    // frame; until then the object is still alive).
    static bool IsAlive(ObjectId id);

private:
    ObjectId id;
};
