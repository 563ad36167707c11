#pragma once

namespace engine::shaders {

// GLSL bodies without a #version line; ShaderProgram adds the prelude for the target.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

} // namespace engine::shaders
