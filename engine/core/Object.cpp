/*
 * Hands out slot numbers with generations, so that an id kept after its object is gone can be told
 * from the id of a later object in the same slot.
 */
#include "engine/core/Object.h"

#include <vector>

namespace {
// Slot 0 is never handed out, so a default ObjectId is never alive.
struct ObjectTable {
    std::vector<uint32_t> generations{1};
    std::vector<uint32_t> freeSlots;
};
ObjectTable& Table() {
    static ObjectTable table;
    return table;
}
}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    if (!t.freeSlots.empty()) {
        id.slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        id.slot = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(1);
    }
    id.generation = t.generations[id.slot];
}

Object::~Object() {
    ObjectTable& t = Table();
    // An id {5, 1} goes dead here: slot 5 moves to generation 2, which its next owner takes.
    ++t.generations[id.slot];
    t.freeSlots.push_back(id.slot);
}

bool Object::IsAlive(ObjectId id) {
    const ObjectTable& t = Table();
    return id.slot != 0 && id.slot < t.generations.size() && t.generations[id.slot] == id.generation;
}
