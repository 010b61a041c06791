#pragma once
// Draws UiDrawLists with a small OpenGL 3.3 core pipeline (through libepoxy): one program for
// colour and sprite shapes with rounded corners (a rounded-box distance in the fragment shader) and
// distance-field glyphs from the font atlas. Needs a current GL context; leaves blending off and
// program, vertex array and texture unbound, as the renderer expects between passes.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

class GlProgram;
class UiDrawList;

class UiRenderer {
public:
    // nullptr and a message when the program cannot be built.
    static std::unique_ptr<UiRenderer> Create(std::string& error);
    ~UiRenderer();
    // Draws over the bound framebuffer, whose size in pixels is screen.
    void Draw(const UiDrawList& list, glm::ivec2 screen);

private:
    UiRenderer();
    unsigned TextureFor(const class Texture& texture);
    void UploadAtlas();

    std::unique_ptr<GlProgram> program;
    unsigned vao = 0, vbo = 0, ebo = 0, white = 0, atlas = 0;
    uint32_t atlasVersion = UINT32_MAX;
    struct Cached {
        unsigned handle;
        uint32_t version;
        uint64_t lastUsed;
    };
    std::unordered_map<uint64_t, Cached> textures;
    uint64_t drawCount = 0;
};
