#pragma once
// Base of shared content the components point to (materials, meshes, textures, animator
// controllers, particle presets). Assets are shared by pointer and outlive the objects using them.
#include <string>

class Asset {
public:
    virtual ~Asset() = default;
    // The content path the asset was loaded from, or a name for assets made in code.
    std::string path;
};
