#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>

namespace engine {
class Text;
}

namespace game {

// A short line saying which link to open by hand when nothing on the device opens links.
class LinkNotice : public engine::Component {
public:
    engine::Handle<engine::Text> label;
    float seconds = 8.0f;

    void update() override;
    void tell(const std::string& url);

private:
    float left_ = 0.0f;
};

// Opens a store page or an e-mail through the platform; a link nothing takes is shown by the
// scene's LinkNotice (or logged when there is none).
void openLink(engine::Component& from, const std::string& url);

} // namespace game
