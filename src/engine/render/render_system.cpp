/*
 * Gathers the world into one Frame and hands it to the renderer. lateFrame() rebuilds the scene
 * part through collect(): the environment, then cameras, meshes, rigs, props and particles, with
 * mesh and prop detail chosen by distance from the main camera. render() draws that frame, saves a
 * requested screenshot and empties the overlay and lines, which are filled between draws. The
 * scene lists stay until the next collection, so lateFrame() has to run before render() for the
 * picture to follow the world. Without a renderer nothing is collected or drawn.
 */
#include "engine/render/render_system.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/instanced_props.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_rig.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/screenshot.h"
#include "engine/render/sky_and_fog.h"
#include "engine/render/window.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

// From eye to the nearest point of a mesh's box placed by model (the box of its corners).
float distanceToBox(const Vec3& eye, const Mat4& model, const Bounds& box) {
    // Without a valid box the distance runs to the model's origin, the translation column of its
    // matrix.
    if (!box.valid) {
        return glm::length(eye - Vec3(model[3]));
    }
    Vec3 lo{1e30f}, hi{-1e30f};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 takes max x, min y and max z.
        const Vec3 corner{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z};
        const Vec3 p = Vec3(model * Vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // An eye inside the box clamps to itself and gives 0. The box is aligned to the world's axes,
    // so for a turned mesh the distance can come out shorter than to the mesh itself.
    return glm::length(eye - glm::clamp(eye, lo, hi));
}

} // namespace

RenderSystem::RenderSystem(Renderer* renderer, Window* window)
    : renderer_(renderer), window_(window) {
    meshes_.setRenderer(renderer);
    textures_.setRenderer(renderer);
    frame_.overlay.setSize(Vec2{screenSize()});
}

RenderSystem::~RenderSystem() {
    meshes_.setRenderer(nullptr);
    textures_.setRenderer(nullptr);
}

void RenderSystem::attach(World& world) {
    world.addSystem(this);
    world.services().provide<RenderSystem>(this);
}

void RenderSystem::detach(World& world) {
    // Props get their GPU regions through this system's renderer in collectProps(), so they are
    // told to release them before the system leaves the world.
    for (InstancedProps* props : world.findObjectsOfType<InstancedProps>(true)) {
        props->releaseGpu();
    }
    world.removeSystem(this);
    world.services().remove<RenderSystem>();
}

glm::ivec2 RenderSystem::screenSize() const {
    return window_ != nullptr ? window_->drawableSize() : headlessSize_;
}

void RenderSystem::lateFrame(World& world, float /*dt*/) {
    if (renderer_ != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        collect(world);
        lastCollectMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
}

void RenderSystem::collect(World& world) {
    // The overlay and lines are left alone, since they may already hold this frame's entries;
    // render() empties them after drawing.
    frame_.cameras.clear();
    frame_.items.clear();
    frame_.bones.clear();
    frame_.batches.clear();
    frame_.particles.clear();

    Environment env = Environment::day();
    for (SkyAndFog* sky : world.findObjectsOfType<SkyAndFog>()) {
        if (sky->isActiveAndEnabled()) {
            sky->applyTo(env);
            break;
        }
    }
    // Any sun set by the sky is switched off until an active light is found, so a scene without
    // one has neither sun nor shadows. The first active light found wins.
    env.sunIntensity = 0.0f;
    env.shadows = false;
    for (Light* light : world.findObjectsOfType<Light>()) {
        if (light->isActiveAndEnabled()) {
            env.sunDirection = light->transform().forward();
            env.sunColour = light->colour_;
            env.sunIntensity = light->intensity_;
            env.shadows = light->shadows_;
            env.shadowStrength = light->shadowStrength_;
            env.shadowDistance = light->shadowDistance_;
            break;
        }
    }
    // Scaled after the light has set its own reach: 60 metres become 36 on low quality and stay 60
    // on high.
    env.shadowDistance *= qualityLimits(quality_).shadowScale;
    frame_.environment = env;

    for (Camera* camera : world.findObjectsOfType<Camera>()) {
        if (camera->isActiveAndEnabled()) {
            frame_.cameras.push_back(camera->view());
        }
    }
    const Camera* main = Camera::main(world);
    const float distanceScale = qualityLimits(quality_).distanceScale;
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || r->mesh_.empty()) {
            continue;
        }
        const MeshId mesh = meshes_.gpu(r->mesh_);
        if (mesh == 0) {
            continue;
        }
        DrawItem item;
        item.mesh = mesh;
        item.material = r->currentMaterial().resolve(&textures_);
        item.model = r->transform().localToWorld();
        item.layer = r->gameObject().layer();
        item.castShadows = r->castShadows_;
        // An orthographic view does not shrink things with distance, so it keeps the full mesh, as
        // does a scene without a main camera. A far mesh that gives id 0 counts as none.
        const MeshId far = r->farMesh_.empty() || main == nullptr || main->orthographic_
                               ? 0
                               : meshes_.gpu(r->farMesh_);
        if (far == 0) {
            frame_.items.push_back(item);
            continue;
        }
        const float distance =
            distanceToBox(main->transform().position(), item.model, meshes_.bounds(r->mesh_));
        // A distance of 0 turns the switch off. A far distance of 50 means 30 metres on low
        // quality and 80 on high.
        const auto beyond = [&](float from) {
            return from > 0.0f && distance > from * distanceScale;
        };
        const MeshId drawn = beyond(r->farDistance_) ? far : mesh;
        // Shadows may switch sooner than the drawn mesh: at medium quality, with a far distance of
        // 50 and a far shadow distance of 20, a mesh 30 metres away is drawn full and casts far.
        // Past the far distance both are far and one item is enough.
        const MeshId cast = beyond(r->farShadowDistance_) ? far : drawn;
        item.mesh = drawn;
        if (cast != drawn && item.castShadows) {
            // The shadow pass draws the lighter mesh on its own.
            item.castShadows = false;
            DrawItem shadow = item;
            shadow.mesh = cast;
            shadow.castShadows = true;
            shadow.shadowOnly = true;
            frame_.items.push_back(shadow);
        }
        frame_.items.push_back(item);
    }
    ModelRig::Viewer viewer;
    if (main != nullptr && !main->orthographic_) {
        viewer.eye = main->transform().position();
        const float halfHeight = std::tan(glm::radians(main->fieldOfView_) * 0.5f);
        // Pixels covered by one metre seen from one metre away: a height of 720 and 60 degrees
        // give 360 / 0.577, about 624. A zero field of view gives 0 instead of a division by zero.
        viewer.pixelsPerMetre =
            halfHeight > 0.0f ? 0.5f * static_cast<float>(screenSize().y) / halfHeight : 0.0f;
    }
    for (ModelRig* rig : world.findObjectsOfType<ModelRig>()) {
        rig->collect(meshes_, textures_, viewer, world.removals(), frame_.items, frame_.bones);
    }
    const Vec3 eye = main != nullptr ? main->transform().position() : Vec3{0.0f};
    collectProps(world, main != nullptr ? &eye : nullptr);
    for (ParticleEmitter* emitter : world.findObjectsOfType<ParticleEmitter>()) {
        if (!emitter->isActiveAndEnabled() || emitter->aliveCount() == 0) {
            continue;
        }
        ParticleBatch batch;
        batch.additive = emitter->additive_;
        batch.layer = emitter->gameObject().layer();
        emitter->appendTo(batch.particles);
        frame_.particles.push_back(std::move(batch));
    }
}

// Each block of props at the detail its distance from the main camera calls for; without a
// camera (a test's frame) everything in full. Whole far regions draw straight from the props'
// buffer; the rest is gathered into one list of copies per mesh and role (drawn and casting,
// casting only, drawn only), which the renderer culls copy by copy: a handful of draws per kind
// of prop however many cells are in view.
void RenderSystem::collectProps(World& world, const Vec3* eye) {
    const float scale = qualityLimits(quality_).distanceScale;
    // Falls back a step at a time, far to lite to full, so all three levels name a real mesh.
    const auto meshOr = [this](const std::string& name, MeshId fallback) {
        const MeshId id = name.empty() ? 0 : meshes_.gpu(name);
        return id != 0 ? id : fallback;
    };
    for (InstancedProps* props : world.findObjectsOfType<InstancedProps>()) {
        if (!props->isActiveAndEnabled() || props->mesh_.empty() || props->count() == 0) {
            continue;
        }
        const MeshId full = meshes_.gpu(props->mesh_);
        if (full == 0) {
            continue;
        }
        const MeshId lite = meshOr(props->liteMesh_, full);
        const MeshId far = meshOr(props->farMesh_, lite);
        const float liteFrom = props->liteDistance_ * scale;
        const float farFrom = props->farDistance_ * scale;
        const float drawTo = props->drawDistance_ * scale;
        InstanceBatch batch;
        batch.material = props->material_.resolve(&textures_);
        batch.layer = props->gameObject().layer();
        const std::vector<PropRegion>& regions = props->gpuRegions(*renderer_, full);
        const std::vector<Mat4>& copies = props->gpuOrder();
        enum Role { DrawnAndCasting, CastingOnly, DrawnOnly, Roles };
        const MeshId levels[] = {full, lite, far};
        std::vector<Mat4> lists[Roles][3]; // by role and mesh: full, lite, far
        const auto gather = [&](Role role, int level, const PropCell& cell) {
            const auto from = copies.begin() + cell.first;
            lists[role][level].insert(lists[role][level].end(), from, from + cell.count);
        };
        // No eye means distance 0, which passes the draw limits and reaches no switching distance,
        // so everything comes out in full.
        const auto distanceOf = [eye](const PropCell& c) {
            return eye != nullptr ? c.distanceFrom(*eye) : 0.0f;
        };
        const auto beyond = [](float distance, float from) {
            return from > 0.0f && distance >= from;
        };
        for (const PropRegion& region : regions) {
            const float regionDistance = distanceOf(region.whole);
            if (drawTo > 0.0f && regionDistance > drawTo) {
                continue;
            }
            if (beyond(regionDistance, farFrom)) {
                // The region's range is drawn from the buffer, so no transforms are copied for it.
                batch.mesh = batch.shadowMesh = far;
                batch.buffer = region.whole.buffer;
                batch.first = region.whole.first;
                batch.count = region.whole.count;
                batch.sphere = region.whole.sphere;
                batch.castShadows = props->castShadows_;
                frame_.batches.push_back(batch);
                continue;
            }
            for (const PropBlock& block : region.blocks) {
                const float blockDistance = distanceOf(block.whole);
                if (drawTo > 0.0f && blockDistance > drawTo) {
                    continue;
                }
                // Both are tested because the lite distance may be 0 while the far one is set.
                // With 40 and 120 at medium quality, a block 60 metres away goes whole into the
                // lite list.
                if (beyond(blockDistance, farFrom) || beyond(blockDistance, liteFrom)) {
                    gather(DrawnAndCasting, beyond(blockDistance, farFrom) ? 2 : 1, block.whole);
                    continue;
                }
                // Round the camera, cell by cell; the block casts its shadow at once.
                if (props->castShadows_) {
                    // The whole block casts with the lite mesh and its cells below are gathered as
                    // drawn only, so no copy casts twice. Cells past the draw distance still cast.
                    gather(CastingOnly, 1, block.whole);
                }
                for (const PropCell& cell : block.cells) {
                    const float distance = distanceOf(cell);
                    if (drawTo > 0.0f && distance > drawTo) {
                        continue;
                    }
                    gather(DrawnOnly,
                           beyond(distance, farFrom)    ? 2
                           : beyond(distance, liteFrom) ? 1
                                                        : 0,
                           cell);
                }
            }
        }
        // batch may still name the last far region's range, and a buffer is used in place of
        // transforms, so leaving it set would draw the wrong copies.
        batch.buffer = 0;
        batch.first = batch.count = 0;
        for (int role = 0; role < Roles; ++role) {
            for (int level = 0; level < 3; ++level) {
                if (lists[role][level].empty()) {
                    continue;
                }
                InstanceBatch& b = frame_.batches.emplace_back(batch);
                b.mesh = levels[level];
                // Shadows come from the lite mesh, or the far one where that is drawn.
                b.shadowMesh = role == DrawnAndCasting ? levels[level] : lite;
                b.castShadows = props->castShadows_ && role != DrawnOnly;
                b.shadowOnly = role == CastingOnly;
                b.transforms = std::move(lists[role][level]);
            }
        }
    }
}

void RenderSystem::addLine(const Vec3& from, const Vec3& to, const Vec4& colour, bool depthTest) {
    // Only the last batch is looked at, which keeps the order of adding: depth flags on, on, off,
    // on make three batches.
    if (frame_.lines.empty() || frame_.lines.back().depthTest != depthTest) {
        frame_.lines.push_back(LineBatch{{}, depthTest, 0});
    }
    frame_.lines.back().segments.push_back(LineSegment{from, to, colour});
}

void RenderSystem::render() {
    const auto start = std::chrono::steady_clock::now();
    if (renderer_ != nullptr) {
        renderer_->render(frame_);
        if (!screenshotPath_.empty() && !renderer_->captureScreenshot(screenshotPath_)) {
            ++failedScreenshots_;
        }
    } else if (!screenshotPath_.empty()) {
        log("Screenshot: nothing is drawn in a headless run; " + screenshotPath_ + " not written");
        ++failedScreenshots_;
    }
    // Cleared whether or not the file was written, so a failed request is counted once and not
    // tried again each frame.
    screenshotPath_.clear();
    frame_.overlay.clear();
    // Read afresh each time so the overlay follows a resized window; a size the UI chose lasts for
    // one draw.
    frame_.overlay.setSize(Vec2{screenSize()});
    frame_.lines.clear();
    lastRenderMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void RenderSystem::present() {
    if (renderer_ != nullptr) {
        renderer_->present();
    }
}

void RenderSystem::finish() {
    if (renderer_ != nullptr) {
        renderer_->finish();
    }
}

bool RenderSystem::handleEvent(const SDL_Event& event) {
    // Holding the key down sends repeats, which are ignored. The file name is made now, the file
    // itself at the next render().
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12 && event.key.repeat == 0) {
        requestScreenshot(screenshotFileName(screenshotFolder_));
        return true;
    }
    return false;
}

} // namespace engine
