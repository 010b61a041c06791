#pragma once
// Private to engine/physics: broadphase proxies made in blocks, the first with the pool, and handed
// out again when given back, so that colliders and bodies coming into play (or back) take proxies
// made before and a frame that brings a few allocates nothing.
#include <cstddef>
#include <memory>
#include <vector>

template <typename Proxy>
class ProxyPool {
public:
    static constexpr size_t kBlock = 256;
    ProxyPool() { AddBlock(); }
    Proxy* Take() {
        if (spare.empty())
            AddBlock();
        Proxy* p = spare.back();
        spare.pop_back();
        return p;
    }
    // Room for every proxy ever made is kept: giving one back never allocates.
    void Give(Proxy* p) { spare.push_back(p); }

private:
    void AddBlock() {
        blocks.push_back(std::make_unique<Proxy[]>(kBlock));
        spare.reserve(blocks.size() * kBlock);
        for (size_t i = 0; i < kBlock; ++i)
            spare.push_back(&blocks.back()[i]);
    }
    std::vector<std::unique_ptr<Proxy[]>> blocks;
    std::vector<Proxy*> spare;
};
