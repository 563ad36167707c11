#pragma once

#include "engine/render/generate/image_data.h"
#include "engine/render/name_map.h"
#include "engine/render/renderer.h"

#include <future>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class ModelLibrary;

// Textures by name, made on first use.
//   "" or "white"               no texture
//   "skin:<kind>:<skin>"        a skin listed in content/models/<kind>.json
//   painted                     any name in texturePainters() (texture_painters.h): "icon:star"
//   your own                    anything given to define() (font atlas, icons)
class TextureLibrary {
public:
    // Whether get() can make a texture of this name without define(); "" and "white" count.
    // "skin:" names are looked up in `models`.
    static bool paints(std::string_view name, ModelLibrary* models);

    void setRenderer(Renderer* renderer);
    // Where "skin:" textures find their model; without one they are unknown names.
    void setModels(ModelLibrary* models) { models_ = models; }

    // The GPU texture for a name; 0 (plain white) when headless or unknown (logged once).
    TextureId get(std::string_view name);
    // Starts painting a generated texture on a worker thread, so that its first get() (on the
    // first frame that draws it) only uploads it. Nothing for names already made or unknown.
    void prefetch(std::string_view name);
    // Adds or replaces a named texture.
    void define(const std::string& name, const ImageData& image,
                const TextureOptions& options = {});

private:
    struct Entry {
        TextureId id = 0;
        bool failed = false;
    };
    Renderer* renderer_ = nullptr;
    ModelLibrary* models_ = nullptr;
    NameMap<Entry> entries_;
    NameMap<std::future<ImageData>> painting_;
};

} // namespace engine
