/*
 * Builds a GL program from two shader sources and sets its uniforms by name. Build compiles both
 * stages and links them, returning false with a message at the first step that fails. The Set
 * overloads write to whichever program is current, so Use must come first, while Location asks
 * this object's own program.
 */
#include "engine/render/GlProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace {
// Returns 0 on failure, which is never a valid shader name; log is written only then.
unsigned Compile(GLenum kind, const char* source, std::string& log) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetShaderInfoLog(shader, sizeof(buffer) - 1, nullptr, buffer);
        log = buffer;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

GlProgram::~GlProgram() {
    if (program)
        glDeleteProgram(program);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
    std::string log;
    const unsigned vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = "shader '" + std::string(name) + "' (vertex) did not compile: " + log;
        return false;
    }
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        // The vertex shader already exists at this point and would otherwise leak.
        glDeleteShader(vs);
        error = "shader '" + std::string(name) + "' (fragment) did not compile: " + log;
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048] = {};
        glGetProgramInfoLog(program, sizeof(buffer) - 1, nullptr, buffer);
        error = "shader '" + std::string(name) + "' did not link: " + buffer;
        glDeleteProgram(program);
        // Keeps the destructor from deleting the same handle again.
        program = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const {
    glUseProgram(program);
}

int GlProgram::Location(const char* name) {
    auto it = locations.find(name);
    // A name the program lacks is cached as −1, which the uniform calls ignore, so setting a
    // uniform the linker dropped does nothing.
    if (it == locations.end())
        it = locations.emplace(name, glGetUniformLocation(program, name)).first;
    return it->second;
}

void GlProgram::Set(const char* name, int v) {
    glUniform1i(Location(name), v);
}
void GlProgram::Set(const char* name, float v) {
    glUniform1f(Location(name), v);
}
void GlProgram::Set(const char* name, const glm::vec2& v) {
    glUniform2fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::vec3& v) {
    glUniform3fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::vec4& v) {
    glUniform4fv(Location(name), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* name, const glm::mat4& v) {
    // No transpose, as glm stores matrices by column, the way GL reads them.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}
