/*
 * Keeps entries in order of last use: Find and Store put theirs at the front, and Store drops the
 * last one beyond kCapacity.
 */
#include "engine/nav/NavMeshCache.h"

NavMeshCache& NavMeshCache::Global() {
    static NavMeshCache cache;
    return cache;
}

const NavMeshCache::Entry* NavMeshCache::Find(const Key& key) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->key == key) {
            // Relinks the list node without copying its geometry or mesh data.
            entries.splice(entries.begin(), entries, it);
            return &entries.front();
        }
    }
    return nullptr;
}

void NavMeshCache::Store(Entry entry) {
    entries.push_front(std::move(entry));
    if (entries.size() > kCapacity)
        entries.pop_back();
}
