/*
 * Turns a FramePlan into GL calls: the sun's depth maps, the target clear, a camera's sky, opaque,
 * blended, particle and line draws, then the overlay. The mesh passes share drawCalls, which
 * expects its program to be in use already. State carries over from pass to pass, so their order
 * matters: shadowPass leaves its own framebuffer bound until clearTarget binds the target,
 * blendedPass reuses the program, lights and maps of litPass, and the blending and disabled depth
 * writes it sets hold through the particle and line passes. Draw and triangle counts gather in the
 * RenderStats handed along.
 */
#include "engine/render/camera_math.h"
#include "engine/render/renderer_impl.h"

#include <algorithm>
#include <cmath>

// The passes of a frame, each leaving the GL state the next one expects.

namespace engine {

// Draws the calls in the order given and sends state only where it differs from the call before.
// With `materials` false the call's material is not read and culling is left as the caller set it,
// which the shadow pass needs for its two-sided draws; with it true, each drawable call must point
// to a material.
void Renderer::Impl::drawCalls(ShaderProgram& program, const std::vector<DrawCall>& calls,
                               bool materials, RenderStats& stats) {
    // Null at the start of every list, so the first call drawn sends its whole material: other
    // passes may have changed the texture and culling since.
    const Material* last = nullptr;
    bindBones(program);
    bool rigged = false;
    // A uniform keeps its value in the program between lists, so it is reset here to agree with
    // `rigged`; otherwise a list ending on a rigged mesh would leave the next one reading bones.
    program.set("uRigged", 0.0f);
    for (const DrawCall& call : calls) {
        const GpuMesh* m = mesh(call.mesh);
        // Skipped before any state is touched, so `last` and `rigged` go on describing what GL
        // really has.
        if (m == nullptr || call.count <= 0) {
            continue;
        }
        if (rigged != (m->bones != 0)) {
            rigged = m->bones != 0;
            program.set("uRigged", rigged ? 1.0f : 0.0f);
        }
        // Compared by value, so equal materials held in different objects still share one set of
        // uniforms.
        if (materials && (last == nullptr || !(*last == *call.material))) {
            const Material& mat = *call.material;
            program.set("uColour", mat.colour);
            program.set("uEmission", mat.emission);
            program.set("uUnlit", mat.unlit ? 1.0f : 0.0f);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture(mat.texture));
            if (mat.doubleSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
            last = call.material;
        }
        // The draw below takes no first instance, so the start within the buffer goes in through
        // the attribute bindings.
        bindInstances(*m, call.buffer, call.first);
        glDrawElementsInstanced(GL_TRIANGLES, m->indexCount, m->indexType, nullptr, call.count);
        ++stats.drawCalls;
        // Three indices a triangle, times the instances: 36 indices drawn 10 times count as 120.
        stats.triangles += m->indexCount / 3 * call.count;
        drew(m->indexCount / 3 * call.count);
    }
}

// Gives the bone texture a unit of its own, which must differ from unit 0 and the shadow maps'
// units, as those are rebound while it has to stay. Unit 0 is made active again at the end for the
// texture binds that follow.
void Renderer::Impl::bindBones(ShaderProgram& program) const {
    program.set("uBones", kBoneUnit);
    glActiveTexture(GL_TEXTURE0 + kBoneUnit);
    glBindTexture(GL_TEXTURE_2D, boneTexture);
    glActiveTexture(GL_TEXTURE0);
}

// The sun's depth, drawn from both sides so that thin shapes cast too: the static casters only
// when their key changes, the moving ones every frame into a map of their own. The moving map is
// cleared even without shadows: the lit pass samples it either way.
void Renderer::Impl::shadowPass(const FramePlan& plan, RenderStats& stats) {
    if (shadowFbo == 0) {
        return; // nothing samples a map no camera asked for
    }
    glViewport(0, 0, shadowAllocated, shadowAllocated);
    // glClear obeys the scissor box, so one left on by earlier drawing would clear only part of
    // the map.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (!plan.shadows) {
        return;
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the sun, more on steep slopes, so that a surface does not
    // shadow itself. The lit shader's shift along the normal works to the same end.
    glPolygonOffset(1.5f, 3.0f);
    depth.use();
    depth.set("uLightViewProjection", plan.sunViewProjection);
    // Kept so that the shadow share can be taken out of the running totals below: 5 draws here and
    // 12 at the end make 7 shadow draws.
    const int before = stats.drawCalls;
    const int trianglesBefore = stats.triangles;
    drawCalls(depth, movingShadowCalls, false, stats);
    // The key names what the static map now holds and is stored only once the map is redrawn.
    // Frames without shadows return before this point and leave both alone, so the map is still
    // good when shadows come back with the same key.
    if (plan.staticShadowKey != staticShadowKey) {
        glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCalls(depth, shadowCalls, false, stats);
        staticShadowKey = plan.staticShadowKey;
    }
    stats.shadowDrawCalls = stats.drawCalls - before;
    stats.shadowTriangles = stats.triangles - trianglesBefore;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Binds the frame's target and clears all of it, so pixels that no camera covers come out black.
void Renderer::Impl::clearTarget(const FramePlan& plan) {
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, plan.size.x, plan.size.y);
    glDisable(GL_SCISSOR_TEST);
    // glClear leaves depth untouched while depth writes are off, so they go on first.
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The view matrix mirrors z, so front faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
}

// Confines drawing to the camera's rectangle and clears it as the camera asks. Returns false, with
// no GL state changed, when the viewport covers no pixels.
bool Renderer::Impl::beginCamera(const FramePlan& plan, const CameraPass& camera) {
    const CameraView& cam = *camera.camera;
    const PixelRect r = viewportPixels(cam.viewport, plan.size);
    if (r.width <= 0 || r.height <= 0) {
        return false;
    }
    glViewport(r.x, r.y, r.width, r.height);
    // The viewport does not limit glClear; only the scissor keeps this camera from wiping what
    // others drew outside its rectangle.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    glDepthMask(GL_TRUE);
    // A sky camera clears only depth because skyPass paints over every pixel of colour, while a
    // depth-only camera keeps the picture beneath it. Other modes clear nothing.
    if (cam.clear == ClearMode::SolidColour) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam.clear == ClearMode::Sky || cam.clear == ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    return true;
}

// Behind everything, for cameras that clear to the sky.
void Renderer::Impl::skyPass(const FramePlan& plan, const CameraPass& camera, RenderStats& stats) {
    const CameraView& cam = *camera.camera;
    if (cam.clear != ClearMode::Sky) {
        return;
    }
    const Environment& env = plan.frame->environment;
    // With the depth test off nothing is written to depth either, so it stays as cleared and all
    // later geometry can cover the sky.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    sky.use();
    sky.set("uInverseViewProjection", glm::inverse(camera.projection * camera.view));
    sky.set("uCameraPosition", cam.position);
    sky.set("uZenith", env.skyZenith);
    sky.set("uHorizon", env.skyHorizon);
    sky.set("uGround", env.skyGround);
    sky.set("uSunDirection", plan.sunDirection);
    // The clamp holds the drawn disc to the sun's own colour: an intensity of 3 looks the same
    // here as 1.
    sky.set("uSunColour", env.sunColour * std::clamp(env.sunIntensity, 0.0f, 1.0f));
    sky.set("uSunDisc", std::max(env.sunDiscSize, 0.0f));
    sky.set("uStars", std::clamp(env.stars, 0.0f, 1.0f));
    // The sky shader makes its three corners from gl_VertexID and reads no attributes, but a core
    // profile still wants a vertex array bound to draw.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Opaque draws with the sun, its shadow, ambient light and fog. Leaves the lit program in use
// for the blended pass.
void Renderer::Impl::litPass(const FramePlan& plan, const CameraPass& camera, RenderStats& stats) {
    const CameraView& cam = *camera.camera;
    const Environment& env = plan.frame->environment;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    lit.use();
    lit.set("uViewProjection", camera.projection * camera.view);
    lit.set("uLightViewProjection", plan.sunViewProjection);
    // A distance in world units, added to the position before it is projected into the map.
    // uShadowTexel below is a step in texture coordinates instead: 1/2048 for a map 2048 wide.
    lit.set("uNormalOffset", plan.shadowTexel * 1.5f);
    lit.set("uTexture", 0);
    lit.set("uShadowMap", 1);
    lit.set("uMovingShadowMap", kMovingShadowUnit);
    lit.set("uShadowArea", plan.shadowArea);
    lit.set("uShadowStrength", std::clamp(env.shadowStrength, 0.0f, 1.0f));
    lit.set("uShadowTexel", 1.0f / static_cast<float>(shadowAllocated));
    lit.set("uSunDirection", plan.sunDirection);
    lit.set("uSunColour", plan.sunLight);
    lit.set("uAmbientSky", env.ambientSky * env.ambientIntensity);
    lit.set("uAmbientGround", env.ambientGround * env.ambientIntensity);
    lit.set("uCameraPosition", cam.position);
    lit.set("uFogColour", env.fogColour);
    lit.set("uFog", plan.fog);
    // Draws off the sun's maps go first and without them: a software GL would otherwise wait at
    // the first draw for its threads to finish the maps, where it can go on setting up these.
    glActiveTexture(GL_TEXTURE0 + kMovingShadowUnit);
    glBindTexture(GL_TEXTURE_2D, white);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, white);
    // Zero keeps the shader from looking up either map, so the white textures bound above are
    // never read as depth.
    lit.set("uShadowOn", 0.0f);
    lit.set("uMovingShadowOn", 0.0f);
    drawCalls(lit, camera.beyondSun, true, stats);
    glActiveTexture(GL_TEXTURE0 + kMovingShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, staticShadowMap);
    // drawCalls reads the uniforms as they stand, so both maps and switches must be in place
    // before the opaque list; the blended pass inherits them too.
    lit.set("uShadowOn", plan.shadows ? 1.0f : 0.0f);
    lit.set("uMovingShadowOn", plan.movingShadows ? 1.0f : 0.0f);
    drawCalls(lit, camera.opaque, true, stats);
}

// Transparent draws, farthest first, with the lit pass's program and lights; they test depth
// but do not write it.
void Renderer::Impl::blendedPass(const CameraPass& camera, RenderStats& stats) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: a source of 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawCalls(lit, camera.blended, true, stats);
}

// Camera-facing quads, blended or added, in the batches' order.
void Renderer::Impl::particlePass(const FramePlan& plan, const CameraPass& camera,
                                  RenderStats& stats) {
    const CameraView& cam = *camera.camera;
    const Frame& frame = *plan.frame;
    glDisable(GL_CULL_FACE);
    // Columns 0 and 1 are the camera's right and up axes in the world. Normalising first keeps a
    // quaternion of another length from stretching the quads.
    const Mat4 cameraBasis = glm::mat4_cast(glm::normalize(cam.rotation));
    particle.use();
    particle.set("uViewProjection", camera.projection * camera.view);
    particle.set("uCameraRight", Vec3{cameraBasis[0]});
    particle.set("uCameraUp", Vec3{cameraBasis[1]});
    particle.set("uCameraPosition", cam.position);
    particle.set("uFogColour", frame.environment.fogColour);
    particle.set("uFog", plan.fog);
    particle.set("uTexture", 0);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer);
    // particleFirst is indexed by batch, skipped ones included, so `b` must run over the frame's
    // full list.
    for (std::size_t b = 0; b < frame.particles.size(); ++b) {
        const ParticleBatch& batch = frame.particles[b];
        if (batch.particles.empty() || (cam.cullingMask & layerBit(batch.layer)) == 0) {
            continue;
        }
        // An instanced draw here cannot start at a later instance, so the attributes are pointed
        // at the batch's first particle. A particle is two Vec4, position with size and then
        // colour: with 16-byte vectors, first particle 10 starts at byte 320 and its colour at
        // 336.
        const std::size_t offset = plan.particleFirst[b] * 2 * sizeof(Vec4);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4),
                              reinterpret_cast<void*>(offset));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 2 * sizeof(Vec4),
                              reinterpret_cast<void*>(offset + sizeof(Vec4)));
        // Texture 0 asks the shader to fade the quad into a round spot.
        particle.set("uRound", batch.texture == 0 ? 1.0f : 0.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture(batch.texture));
        // Additive batches keep all of the colour behind them and add to it; the others cover it
        // in proportion to their alpha.
        glBlendFunc(GL_SRC_ALPHA, batch.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(batch.particles.size()));
        ++stats.drawCalls;
        stats.triangles += static_cast<int>(batch.particles.size()) * 2;
    }
}

// Debug and gameplay lines, each batch tested against depth or drawn over everything. The last
// of a camera's passes: depth writes go back on for the next camera.
void Renderer::Impl::linePass(const FramePlan& plan, const CameraPass& camera, RenderStats& stats) {
    const CameraView& cam = *camera.camera;
    const Frame& frame = *plan.frame;
    line.use();
    line.set("uViewProjection", camera.projection * camera.view);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(lineVao);
    for (std::size_t b = 0; b < frame.lines.size(); ++b) {
        const LineBatch& batch = frame.lines[b];
        if (batch.segments.empty() || (cam.cullingMask & layerBit(batch.layer)) == 0) {
            continue;
        }
        // Set for each batch drawn, as the one before may have chosen otherwise. litPass turns the
        // test on again for the next camera.
        if (batch.depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        // lineFirst counts vertices, not segments, and a segment has two: 3 segments draw 6
        // vertices.
        glDrawArrays(GL_LINES, static_cast<GLint>(plan.lineFirst[b]),
                     static_cast<GLsizei>(batch.segments.size() * 2));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

// The UI and screen-space drawing over the whole target, in layout units scaled to pixels.
void Renderer::Impl::overlayPass(const FramePlan& plan, RenderStats& stats) {
    const glm::ivec2 size = plan.size;
    // Undoes the last camera's rectangle even when there is no overlay to draw.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size.x, size.y);
    const Overlay& screen = plan.frame->overlay;
    if (screen.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // All batches share one upload; each then draws its own range from firstVertex.
    uploadStream(overlayBuffer, overlayCapacity, screen.vertices().data(),
                 screen.vertices().size() * sizeof(OverlayVertex));
    // Either axis falls back to pixels when the overlay gives no positive size, which also keeps
    // zero out of the division below and the one in the shader.
    const Vec2 units{screen.size().x > 0.0f ? screen.size().x : static_cast<float>(size.x),
                     screen.size().y > 0.0f ? screen.size().y : static_cast<float>(size.y)};
    const Vec2 scale = Vec2{size} / units;
    overlay.use();
    overlay.set("uSize", units);
    overlay.set("uTexture", 0);
    glBindVertexArray(overlayVao);
    glActiveTexture(GL_TEXTURE0);
    for (const OverlayBatch& batch : screen.batches()) {
        if (batch.clip) {
            // Layout y runs down from the top and GL's scissor y up from the bottom, so the edges
            // swap. At 1080 pixels high and a scale of 2, a clip at (10, 20) sized 100 by 50 gives
            // x 20 to 220 and y 940 to 1040. Rounding goes outwards to keep partly covered pixels,
            // and the widths stop at 0 because glScissor rejects negative ones.
            const Rect& c = *batch.clip;
            const int x0 = static_cast<int>(std::floor(c.x * scale.x));
            const int x1 = static_cast<int>(std::ceil((c.x + c.width) * scale.x));
            const int y1 = size.y - static_cast<int>(std::floor(c.y * scale.y));
            const int y0 = size.y - static_cast<int>(std::ceil((c.y + c.height) * scale.y));
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, texture(batch.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex),
                     static_cast<GLsizei>(batch.vertexCount));
        ++stats.drawCalls;
        ++stats.overlayDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
}

} // namespace engine
