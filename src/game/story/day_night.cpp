/*
 * Switches a level between its day and night objects and cameras, covering each change with an
 * image that fades out. The main camera is picked in update() while startFlow is set; startNight()
 * and startDay() then hide and show that same camera. Both restart the fade, which update()
 * carries on frame by frame.
 */
#include "game/story/day_night.h"

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/state/implementation.h"

#include <algorithm>

namespace game {

namespace {

// The player's sleep finds the switch through the interface it sees.
[[maybe_unused]] const bool foundAsNightSwitch = implementedBy<NightSwitch, DayNight>();

} // namespace

void DayNight::chooseMainCam() {
    // The last shown camera wins: the level shows only the selected animal's.
    for (const auto& cam : Cams) {
        // With the first and third cameras active, the third is kept; with none active, MainCam
        // stays as it was.
        if (cam && cam->activeSelf()) {
            MainCam = cam;
        }
    }
    startFlow = false;
}

void DayNight::update() {
    if (startFlow) {
        chooseMainCam();
    }
    engine::Image* image = fade.get();
    if (!image || !image->gameObject().activeSelf()) {
        return;
    }
    // With fadeSeconds 2 and a frame of 0.5 s the step is 0.25, so the fade takes four frames;
    // zero seconds clears it in one.
    const float step = fadeSeconds > 0.0f ? world().time().deltaTime / fadeSeconds : 1.0f;
    image->setOpacity(std::max(0.0f, image->opacity() - step));
    if (image->opacity() <= 0.0f) {
        // Hiding the image ends the fade: update() returns early until startFade() shows it again.
        image->gameObject().setActive(false);
    }
}

void DayNight::show(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (auto* o = object.get()) {
        o->setActive(shown);
    }
}

void DayNight::startFade() {
    if (auto* image = fade.get()) {
        image->setOpacity(1.0f);
        image->gameObject().setActive(true);
    }
}

void DayNight::startNight() {
    show(Day, false);
    show(Night, true);
    show(MainCam, false);
    show(NightCam, true);
    startFade();
}

void DayNight::startDay() {
    show(Day, true);
    show(Night, false);
    show(MainCam, true);
    show(NightCam, false);
    startFade();
}

PROWL_COMPONENT(DayNight) {
    t.field("Day", &DayNight::Day)
        .field("Night", &DayNight::Night)
        .field("Cams", &DayNight::Cams)
        .field("NightCam", &DayNight::NightCam)
        .field("fade", &DayNight::fade)
        .field("fadeSeconds", &DayNight::fadeSeconds)
        .atLeast(0.0f)
        .op("startNight", &DayNight::startNight)
        .op("startDay", &DayNight::startDay);
}

} // namespace game
