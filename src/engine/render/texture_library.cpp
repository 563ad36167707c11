#include "engine/render/texture_library.h"

#include "engine/core/log.h"
#include "engine/render/generate/icons.h"
#include "engine/render/generate/image_data.h"
#include "engine/render/generate/model_description.h"
#include "engine/render/generate/skins.h"

#include <optional>

namespace engine {

namespace {

std::optional<ImageData> namedImage(std::string_view name) {
    if (name.starts_with("leopard:")) {
        const std::string_view index = name.substr(8);
        if (index.size() == 1 && index[0] >= '0' && index[0] < '0' + kLeopardSkins) {
            return makeLeopardSkin(index[0] - '0');
        }
        return std::nullopt;
    }
    if (name.starts_with("icon:")) {
        // White, so UI images tint them to any colour.
        const std::string_view shape = name.substr(5);
        const Vec4 white{1.0f};
        if (shape == "circle") {
            return makeIcon(IconShape::Circle, 128, white);
        }
        if (shape == "rounded") {
            return makeIcon(IconShape::RoundedRect, 128, white);
        }
        if (shape == "paw") {
            return makeIcon(IconShape::PawPrint, 128, white);
        }
        if (shape == "star") {
            return makeIcon(IconShape::Star, 128, white);
        }
        return std::nullopt;
    }
    if (name.starts_with("skin:")) {
        const std::string_view rest = name.substr(5);
        const std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        ModelLoadResult loaded = loadModel(rest.substr(0, colon));
        if (!loaded) {
            return std::nullopt;
        }
        for (const SkinDescription& skin : loaded.model->skins) {
            if (skin.name == rest.substr(colon + 1)) {
                return makeSkin(skin);
            }
        }
    }
    return std::nullopt;
}

} // namespace

void TextureLibrary::setRenderer(Renderer* renderer) {
    if (renderer == renderer_) {
        return;
    }
    for (auto& [name, e] : entries_) {
        if (renderer_ != nullptr && e.id != 0) {
            renderer_->destroyTexture(e.id);
        }
    }
    entries_.clear();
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
    if (std::optional<ImageData> image = namedImage(name)) {
        e.id = renderer_->createTexture(*image);
    }
    if (e.id == 0) {
        log("TextureLibrary: no texture named '" + std::string(name) + "'");
        e.failed = true;
    }
    return entries_.emplace(std::string(name), e).first->second.id;
}

void TextureLibrary::define(const std::string& name, const ImageData& image,
                            const TextureOptions& options) {
    if (renderer_ == nullptr) {
        return;
    }
    Entry& e = entries_[name];
    if (e.id != 0 && renderer_->updateTexture(e.id, image)) {
        return;
    }
    e.id = renderer_->createTexture(image, options);
    e.failed = e.id == 0;
}

} // namespace engine
