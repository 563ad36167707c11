/*
 * Registers one folder's libraries and its cache as services of a world, and takes them out again.
 * The world gets plain pointers to the folder's own members, so withdrawFrom has to run before the
 * folder goes while the world is still in use. checkAll wraps the same pair of calls around a
 * temporary world.
 */
#include "engine/runtime/content_folder.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace engine {

ContentFolder::ContentFolder(const std::filesystem::path& root)
    : objects_(root), models_(root), clips_(root), animators_(root) {}

void ContentFolder::provideTo(World& world) {
    Services& services = world.services();
    services.provide<ContentLibrary>(&objects_);
    services.provide<ObjectFactory>(&objects_);
    services.provide<ModelLibrary>(&models_);
    services.provide<ClipLibrary>(&clips_);
    services.provide<AnimatorControllerLibrary>(&animators_);
    services.provide<ContentCache>(&cache_);
    // The render system is looked up once, here, so one that joins the world later is not given
    // these models.
    if (auto* render = services.get<RenderSystem>()) {
        render->setModels(&models_);
    }
}

void ContentFolder::withdrawFrom(World& world) {
    Services& services = world.services();
    // Its meshes are freed while the render system is still there.
    services.remove<ContentCache>();
    cache_.clear();
    if (auto* render = services.get<RenderSystem>()) {
        render->setModels(nullptr);
    }
    services.remove<AnimatorControllerLibrary>();
    services.remove<ClipLibrary>();
    services.remove<ModelLibrary>();
    services.remove<ObjectFactory>();
    services.remove<ContentLibrary>();
}

std::vector<std::string> ContentFolder::checkAll() {
    World scratch;
    provideTo(scratch);
    std::vector<std::string> problems = objects_.checkAll(scratch);
    withdrawFrom(scratch);
    return problems;
}

} // namespace engine
