#pragma once
// Tells every live renderer which meshes or textures were freed, so that each frees its own GPU
// copies: every renderer has its own GL context (two engines side by side draw with two), and the
// assets are shared between them. Nothing is kept while no renderer listens (headless runs).
#include <cstdint>
#include <vector>

class FreedIds {
public:
    void Subscribe(std::vector<uint64_t>& sink);
    void Unsubscribe(std::vector<uint64_t>& sink);
    // To every subscriber.
    void Freed(uint64_t id);

private:
    std::vector<std::vector<uint64_t>*> sinks;
};
