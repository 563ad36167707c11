#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

// The first-run consent screen: the menu's progress bar starts only once it has been accepted.
class PrivacyPolicy : public engine::Component {
public:
    engine::Handle<engine::GameObject> LoadingCanvas;

    void awake() override;
    void AcceptPolicy();
    void Exit();

private:
    void startBar();
};

} // namespace game
