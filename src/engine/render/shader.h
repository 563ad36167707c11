#pragma once

#include "engine/core/math.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

// A linked GLSL program. Sources are written once for both targets: the prelude puts
// "#version 330 core" or "#version 300 es" with default precisions in front.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False (and a log line with the compiler's message) when it does not compile or link.
    bool build(std::string_view name, std::string_view vertex, std::string_view fragment,
               bool gles);
    bool valid() const { return program_ != 0; }
    void use() const;

    int location(const char* uniform);
    void set(const char* uniform, int value);
    void set(const char* uniform, float value);
    void set(const char* uniform, const Vec2& value);
    void set(const char* uniform, const Vec3& value);
    void set(const char* uniform, const Vec4& value);
    void set(const char* uniform, const Mat4& value);

    static std::string prelude(bool gles);

private:
    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

} // namespace engine
