/*
 * Compiles and links GLSL programs and sets their uniforms by name. build puts the prelude before
 * both sources and swaps in the new program only after it links, so a failed rebuild leaves the
 * old one working. The set overloads find their uniform through a cache of locations that belongs
 * to the current link. All of it, the destructor included, needs the GL context to be current.
 */
#include "engine/render/shader.h"

#include "engine/core/log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace engine {

namespace {

// Returns a shader the caller must delete, or 0 after logging the compiler's message.
GLuint compile(std::string_view name, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so the message is a valid empty string when the driver gives
    // no log.
    std::vector<char> message(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, length, nullptr, message.data());
    log("Shader " + std::string(name) + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
        " does not compile: " + message.data());
    glDeleteShader(shader);
    return 0;
}

} // namespace

// GLSL wants #version ahead of everything else, so the sources passed to build must not carry one.
std::string ShaderProgram::prelude(bool gles) {
    if (gles) {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

ShaderProgram::~ShaderProgram() {
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
}

bool ShaderProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment,
                          bool gles) {
    const std::string head = prelude(gles);
    const GLuint vs = compile(name, GL_VERTEX_SHADER, head + std::string(vertex));
    // Not tried once the vertex stage has failed, so only that error is logged.
    const GLuint fs = vs != 0 ? compile(name, GL_FRAGMENT_SHADER, head + std::string(fragment)) : 0;
    if (vs == 0 || fs == 0) {
        if (vs != 0) {
            glDeleteShader(vs);
        }
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks attached shaders for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> message(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, length, nullptr, message.data());
        log("Shader " + std::string(name) + " does not link: " + message.data());
        glDeleteProgram(program);
        return false;
    }
    if (program_ != 0) {
        glDeleteProgram(program_);
    }
    program_ = program;
    // Locations hold for one linked program only, so old ones could point at the wrong uniforms.
    locations_.clear();
    return true;
}

void ShaderProgram::use() const {
    glUseProgram(program_);
}

int ShaderProgram::location(const char* uniform) {
    const auto found = locations_.find(uniform);
    if (found != locations_.end()) {
        return found->second;
    }
    // A name the program does not use gives -1, which is cached too; glUniform calls ignore it
    // silently.
    const int loc = glGetUniformLocation(program_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

// glUniform writes to the program in use while the location comes from this one, so use() must
// come before any set.
void ShaderProgram::set(const char* uniform, int value) {
    glUniform1i(location(uniform), value);
}
void ShaderProgram::set(const char* uniform, float value) {
    glUniform1f(location(uniform), value);
}
void ShaderProgram::set(const char* uniform, const Vec2& value) {
    glUniform2fv(location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* uniform, const Vec3& value) {
    glUniform3fv(location(uniform), 1, glm::value_ptr(value));
}
void ShaderProgram::set(const char* uniform, const Vec4& value) {
    glUniform4fv(location(uniform), 1, glm::value_ptr(value));
}
// Not transposed: glm stores matrices by column, as GL expects.
void ShaderProgram::set(const char* uniform, const Mat4& value) {
    glUniformMatrix4fv(location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

} // namespace engine
