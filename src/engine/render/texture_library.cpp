/*
 * Turns texture names into GPU textures in two steps: painterFor picks the function that makes the
 * pixels, and that function runs either inside get or, after prefetch, on a worker. Uploads happen
 * in get and define, through the current renderer. entries_ holds settled names, failures
 * included, while painting_ holds pictures waiting for their first get. setRenderer empties both.
 */
#include "engine/render/texture_library.h"

#include "engine/core/log.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/skins.h"
#include "engine/render/model_library.h"
#include "engine/render/texture_painters.h"

#include <functional>
#include <optional>

namespace engine {

namespace {

// How to paint a named texture. Names are read (and model files loaded) here, on the calling
// thread; the painter itself touches nothing shared, so it may run on any thread.
std::optional<TexturePainter> painterFor(std::string_view name, ModelLibrary* models) {
    if (name.starts_with("skin:")) {
        const std::string_view rest = name.substr(5);
        // For "skin:wolf:grey", rest is "wolf:grey" and colon is 4, giving model "wolf" and skin
        // "grey". Only the first colon splits, so a skin name may contain more.
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        const std::shared_ptr<const ModelDescription> model =
            models != nullptr ? models->get(rest.substr(0, colon)) : nullptr;
        if (!model) {
            return std::nullopt;
        }
        for (const SkinDescription& skin : model->skins) {
            if (skin.name == rest.substr(colon + 1)) {
                // Captured by copy, because the painter may run after the model pointer held here
                // is gone.
                return [skin] { return makeSkin(skin); };
            }
        }
        return std::nullopt;
    }
    if (const TexturePainter* paint = texturePainters().find(name)) {
        return *paint;
    }
    return std::nullopt;
}

} // namespace

bool TextureLibrary::paints(std::string_view name, ModelLibrary* models) {
    return name.empty() || name == "white" || painterFor(name, models).has_value();
}

void TextureLibrary::setRenderer(Renderer* renderer) {
    if (renderer == renderer_) {
        return;
    }
    // Ids belong to the renderer that made them, so they are destroyed through the old one before
    // renderer_ changes.
    for (auto& [name, e] : entries_) {
        if (renderer_ != nullptr && e.id != 0) {
            renderer_->destroyTexture(e.id);
        }
    }
    entries_.clear();
    // Futures from std::async wait in their destructor, so this blocks until running painters
    // finish.
    painting_.clear();
    renderer_ = renderer;
}

TextureId TextureLibrary::get(std::string_view name) {
    if (name.empty() || name == "white" || renderer_ == nullptr) {
        return 0;
    }
    auto it = entries_.find(name);
    if (it != entries_.end()) {
        return it->second.id;
    }
    Entry e;
    if (auto painting = painting_.find(name); painting != painting_.end()) {
        // Blocks if the worker is still painting; the erase comes after because it destroys the
        // future.
        e.id = renderer_->createTexture(painting->second.get());
        painting_.erase(painting);
    } else if (std::optional<TexturePainter> paint = painterFor(name, models_)) {
        e.id = renderer_->createTexture((*paint)());
    }
    // The failed name is stored with id 0 too, so later calls return early without another lookup
    // or log line.
    if (e.id == 0) {
        log("TextureLibrary: no texture named '" + std::string(name) + "'");
        e.failed = true;
    }
    return entries_.emplace(std::string(name), e).first->second.id;
}

void TextureLibrary::prefetch(std::string_view name) {
    if (renderer_ == nullptr || entries_.contains(name) || painting_.contains(name)) {
        return;
    }
    if (std::optional<TexturePainter> paint = painterFor(name, models_)) {
        painting_.emplace(std::string(name), std::async(std::launch::async, std::move(*paint)));
    }
}

void TextureLibrary::define(const std::string& name, const ImageData& image,
                            const TextureOptions& options) {
    if (renderer_ == nullptr) {
        return;
    }
    Entry& e = entries_[name];
    // Updating in place keeps the id callers already hold. A new name, or one that failed in get,
    // has id 0 and goes on to createTexture.
    if (e.id != 0 && renderer_->updateTexture(e.id, image)) {
        return;
    }
    e.id = renderer_->createTexture(image, options);
    e.failed = e.id == 0;
}

} // namespace engine
