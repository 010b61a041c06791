#pragma once
// A linked GLSL program with cached uniform locations. Needs a current GL context; internal to the
// renderer.
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's message (naming the program) on failure.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    void Use() const;
    unsigned Handle() const { return program; }

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const glm::vec2& v);
    void Set(const char* name, const glm::vec3& v);
    void Set(const char* name, const glm::vec4& v);
    void Set(const char* name, const glm::mat4& v);

private:
    int Location(const char* name);
    unsigned program = 0;
    std::unordered_map<std::string, int> locations;
};
