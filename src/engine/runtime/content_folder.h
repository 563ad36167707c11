#pragma once

#include "engine/animation/animator_controller.h"
#include "engine/animation/clip_set.h"
#include "engine/content/content_library.h"
#include "engine/core/content_cache.h"
#include "engine/render/model_library.h"

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class World;

// Everything read from one content folder: scenes and templates, models, clip sets and animator
// controllers. Each library keeps what it has read; nothing of it outlives the folder, so two
// folders can be loaded side by side in one process.
class ContentFolder {
public:
    explicit ContentFolder(const std::filesystem::path& root);
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& root() const { return objects_.root(); }
    ContentLibrary& objects() { return objects_; }
    ModelLibrary& models() { return models_; }
    ClipLibrary& clips() { return clips_; }
    AnimatorControllerLibrary& animators() { return animators_; }
    // What loads made and a reload of the same content reuses; emptied when withdrawn.
    ContentCache& cache() { return cache_; }

    // Makes each library a service of the world (the scene library also its object factory) and
    // the world's render system, when it has one, draws models from this folder.
    void provideTo(World& world);
    void withdrawFrom(World& world);

    // Every scene and template checked in a world that offers this folder's libraries, so clip,
    // model and skin names are looked up where the game will look for them.
    std::vector<std::string> checkAll();

private:
    ContentLibrary objects_;
    ModelLibrary models_;
    ClipLibrary clips_;
    AnimatorControllerLibrary animators_;
    ContentCache cache_;
};

} // namespace engine
