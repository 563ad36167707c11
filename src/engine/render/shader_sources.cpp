/*
 * Holds the GLSL of the lit, depth, sky, particle, line and overlay programs, without #version
 * lines, as ShaderProgram adds them. Vertex stages take their data from fixed attribute locations,
 * which the vertex arrays have to match, and uniform names must equal those the render passes set,
 * since a misspelt one is ignored without an error. The lit and depth programs share the bone
 * code, so a rigged mesh and its shadow take the same pose; that code reads aModel, which must be
 * declared before it.
 */
#include "engine/render/shader_sources.h"

namespace engine::shaders {

// Rigged meshes (an animal's parts in one mesh): each vertex names its bone, and the bones of
// every instance lie in a float texture, three texels (the rows of an affine matrix) a bone,
// 256 bones a row. An instance's first bone rides in its model matrix's row 3 of column 0,
// which an affine matrix leaves 0. Unrigged meshes leave the bone attribute unset: (0, 0).
#define PROWL_BONES_GLSL                                                                           \
    "layout(location = 8) in vec2 aBone; // bone, 1 where the part ignores the texture\n"          \
    "uniform highp sampler2D uBones;\n"                                                            \
    "uniform float uRigged;\n"                                                                     \
    "mat4 vertexMatrix() {\n"                                                                      \
    "    if (uRigged < 0.5) {\n"                                                                   \
    "        return aModel;\n"                                                                     \
    "    }\n"                                                                                      \
    "    int bone = int(aModel[0][3] + 0.5) + int(aBone.x + 0.5);\n"                               \
    "    ivec2 at = ivec2(bone % 256 * 3, bone / 256);\n"                                          \
    "    vec4 r0 = texelFetch(uBones, at, 0);\n"                                                   \
    "    vec4 r1 = texelFetch(uBones, at + ivec2(1, 0), 0);\n"                                     \
    "    vec4 r2 = texelFetch(uBones, at + ivec2(2, 0), 0);\n"                                     \
    "    return transpose(mat4(r0, r1, r2, vec4(0.0, 0.0, 0.0, 1.0)));\n"                          \
    "}\n"

// Instanced everywhere: a single draw is an instance count of one.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
)" PROWL_BONES_GLSL R"(
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUv;
out float vPlain;
// As little per vertex as the look allows: a software GL shades every vertex on one thread,
// while its fragments spread over all of them.
void main() {
    mat4 model = vertexMatrix();
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse transpose of a rotation and scale, without inverting a matrix per vertex; left
    // unnormalised, as the fragment shader normalises what it gets.
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vColour = aColour;
    vUv = aUv;
    vPlain = aBone.y;
    gl_Position = uViewProjection * world;
}
)";

// Shades with sun, two-tone ambient, emission and fog. Each of four shadow look-ups, 0.75 texels
// off centre, takes the darker of the static and moving maps: with two of four lit and a strength
// of 0.8, the sun is scaled by 1 - 0.8 * 0.5 = 0.6. Points outside uShadowArea or beyond the map's
// depth count as lit. Back faces flip the normal for light but not for the shadow look-up. Fog
// from 50 to 150 with amount 0.8 mixes in 0.4 at distance 100, and the 0.001 floor avoids dividing
// by zero when start and end meet.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec2 vUv;
in float vPlain;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
uniform vec4 uColour;
uniform vec3 uEmission;
uniform float uUnlit;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform sampler2DShadow uMovingShadowMap; // what moves this frame, over the same box
uniform float uShadowOn;
uniform float uMovingShadowOn;
uniform vec4 uShadowArea; // of the maps, the part that gets shadows: min xy, max xy
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec3 uFog; // start, end, amount
layout(location = 0) out vec4 fragColour;

// `n` is the surface's outward normal, whichever side is seen: the look-up point moves along it
// against acne.
float sunVisibility(vec3 n) {
    vec4 s = uLightViewProjection * vec4(vWorld + n * uNormalOffset, 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (any(lessThanEqual(p.xy, uShadowArea.xy)) || any(greaterThanEqual(p.xy, uShadowArea.zw)) ||
        p.z >= 1.0) {
        return 1.0;
    }
    float t = uShadowTexel * 0.75;
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec3 q = vec3(p.xy + vec2(i % 2 == 0 ? -t : t, i < 2 ? -t : t), p.z);
        float lit = texture(uShadowMap, q);
        if (uMovingShadowOn > 0.5) {
            lit = min(lit, texture(uMovingShadowMap, q));
        }
        sum += lit;
    }
    return sum * 0.25;
}

void main() {
    vec4 base = uColour * vColour * mix(texture(uTexture, vUv), vec4(1.0), vPlain);
    vec3 colour = base.rgb;
    if (uUnlit < 0.5) {
        vec3 outward = normalize(vNormal);
        vec3 n = gl_FrontFacing ? outward : -outward;
        vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float ndl = max(dot(n, -uSunDirection), 0.0);
        float lit = 1.0;
        if (uShadowOn > 0.5 && ndl > 0.0) {
            lit = 1.0 - uShadowStrength * (1.0 - sunVisibility(outward));
        }
        colour = base.rgb * (ambient + uSunColour * ndl * lit);
    }
    colour += uEmission;
    float dist = length(vWorld - uCameraPosition);
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
    fragColour = vec4(mix(colour, uFogColour, fog), base.a);
}
)";

// Places a vertex as the lit shader does but through the sun's matrix. Its attributes keep the
// same locations as in kLitVertex, so one set of mesh and instance bindings serves both.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
)" PROWL_BONES_GLSL R"(
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * vertexMatrix() * vec4(aPosition, 1.0);
}
)";

// Empty because GL writes the depth by itself; the stage still exists as build links a vertex and
// a fragment shader.
const char* const kDepthFragment = R"(
void main() {
}
)";

// One triangle over the whole viewport; each pixel looks up its view ray.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Finds the view ray by taking the pixel back to the far plane and subtracting the camera
// position. The powers keep the horizon band thin: at a height of 0.25 the colour is already about
// 44% zenith, and the ground side negates e because pow is undefined below zero. Cosine falls as
// the angle grows, so the wider angle is the lower edge of the disc: a uSunDisc of 0.04 is full to
// 0.04 radians and gone at 0.05. Zero drops disc and glow. Stars light the cells whose hash passes
// 0.996, roughly 1 in 250, and fade towards the horizon.
const char* const kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform float uSunDisc;
uniform float uStars;
layout(location = 0) out vec4 fragColour;
void main() {
    vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - uCameraPosition);
    float e = dir.y;
    vec3 c = e >= 0.0 ? mix(uHorizon, uZenith, pow(e, 0.6)) : mix(uHorizon, uGround, pow(-e, 0.4));
    float d = dot(dir, -uSunDirection);
    if (uSunDisc > 0.0) {
        float disc = smoothstep(cos(uSunDisc * 1.25), cos(uSunDisc), d);
        float glow = pow(max(d, 0.0), 48.0) * 0.25;
        c += uSunColour * (disc + glow);
    }
    if (uStars > 0.0 && e > 0.0) {
        vec3 cell = floor(dir * 220.0);
        float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 45.164))) * 43758.5453);
        c += vec3(step(0.996, h) * uStars * smoothstep(0.0, 0.25, e) * (h - 0.996) * 250.0);
    }
    fragColour = vec4(c, 1.0);
}
)";

// Spreads one particle into a quad along the camera's axes. Position and colour must advance per
// instance, while gl_VertexID picks the corner, so draws must start at vertex 0 and use 6
// vertices. The size in w is the full width: 2 puts the edges 1 unit from the centre.
const char* const kParticleVertex = R"(
layout(location = 0) in vec4 aPositionSize;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vCorner;
out vec4 vColour;
out vec3 vWorld;
const vec2 kCorners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                 vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
void main() {
    vec2 c = kCorners[gl_VertexID];
    vec3 world = aPositionSize.xyz + (uCameraRight * c.x + uCameraUp * c.y) * (aPositionSize.w * 0.5);
    vCorner = c;
    vColour = aColour;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The corner doubles as texture coordinate with v flipped, so the top left corner (-1, 1) reads
// (0, 0), the first row of the image. Round particles keep full alpha to 0.4 of the radius and
// reach none at 1, which hides the quad's corners. Nearly invisible pixels are dropped before the
// fog is worked out.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColour;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform float uRound;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColour;
void main() {
    vec4 c = vColour * texture(uTexture, vCorner * vec2(0.5, -0.5) + 0.5);
    if (uRound > 0.5) {
        c.a *= 1.0 - smoothstep(0.4, 1.0, length(vCorner));
    }
    if (c.a <= 0.004) {
        discard;
    }
    float dist = length(vWorld - uCameraPosition);
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
    fragColour = vec4(mix(c.rgb, uFogColour, fog), c.a);
}
)";

// Line vertices are already in world space, so there is no model matrix. Colour belongs to the
// vertex and may run from one end of a segment to the other.
const char* const kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
uniform mat4 uViewProjection;
out vec4 vColour;
void main() {
    vColour = aColour;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Lines take neither light nor fog and keep their colour at any distance.
const char* const kLineFragment = R"(
in vec4 vColour;
layout(location = 0) out vec4 fragColour;
void main() {
    fragColour = vColour;
}
)";

// Maps layout units, with y down from the top left, to clip space with y up: for a uSize of 960 by
// 540, (0, 0) becomes (-1, 1) and (480, 135) becomes (0, 0.5). uSize must not be zero. Depth is
// constant, as overlapping batches are settled by draw order.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uSize.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texture, so a plain fill needs a white one. Colour leaves here
// without being multiplied by alpha, because overlayPass's blending does that.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColour;
void main() {
    fragColour = vColour * texture(uTexture, vUv);
}
)";

} // namespace engine::shaders
