/*
 * Numbers component kinds from 0 upwards, one atomic counter per process.
 */
#include "engine/core/ComponentSet.h"

#include <atomic>

size_t ComponentSets::NextKind() {
    static std::atomic<size_t> next{0};
    return next++;
}
