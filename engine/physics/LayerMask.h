#pragma once
// Layer masks for queries: bit n set means layer n (0 … 31) is included.
#include <cstdint>

namespace LayerMask {
inline constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr uint32_t Of(int layer) {
    return (layer >= 0 && layer < 32) ? (1u << layer) : 0u;
}
constexpr bool Contains(uint32_t mask, int layer) {
    return (mask & Of(layer)) != 0;
}
}  // namespace LayerMask
