/*
 * Hands each freed id to the subscribed vectors, which are held by address and must unsubscribe
 * before they are destroyed.
 */
#include "engine/render/FreedIds.h"

#include <algorithm>

void FreedIds::Subscribe(std::vector<uint64_t>& sink) {
    if (std::find(sinks.begin(), sinks.end(), &sink) == sinks.end())
        sinks.push_back(&sink);
}

void FreedIds::Unsubscribe(std::vector<uint64_t>& sink) {
    std::erase(sinks, &sink);
}

void FreedIds::Freed(uint64_t id) {
    for (std::vector<uint64_t>* sink : sinks)
        sink->push_back(id);
}
