/*
 * Draws the quest target pictures from code. A fixed table pairs each texture name with a function
 * that builds its layers, and static initialisation adds a painter for each name. A painter ends
 * in makeQuestIcon, which looks the name up, builds the layers afresh and paints them in order on
 * a transparent square. Coordinates are fractions of that square, with x to the right and y down.
 * Within a layer, shapes merge under one outline and a hole cuts only what was added before it, so
 * a part that needs its own edge goes into a later layer.
 */
#include "game/content/quest_icons.h"

#include "engine/render/texture_painters.h"
#include "game/content/silhouette.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace game {

using namespace engine;

namespace {

const Vec4 kFill{1.0f};
const Vec4 kInk{0.07f, 0.07f, 0.09f, 1.0f};

// Shapes are painted in order, each with its own outline, so a later one (a muzzle, a tusk)
// stands out over an earlier one.
struct Layer {
    Silhouette shape;
    Vec4 fill = kFill;
};
using Layers = std::vector<Layer>;
// A fraction of the side: about 4.5 pixels at size 128. The outline also grows into holes, so the
// rabbit's round eyes of radius 0.028 come out as ink spots, while the map pin's 0.1 hole keeps a
// clear middle of radius 0.065.
constexpr float kOutline = 0.035f;

// Reflects in the upright centre line x = 0.5, so 0.24 becomes 0.76.
Vec2 mirror(Vec2 p) {
    return {1.0f - p.x, p.y};
}

// Both sides of a front-facing head.
Silhouette& pairedEllipse(Silhouette& s, Vec2 centre, Vec2 radii, float turn) {
    // Reflection reverses the sense of rotation, so the right-hand copy takes the opposite turn;
    // with the same sign both would lean one way.
    return s.ellipse(centre, radii, turn).ellipse(mirror(centre), radii, -turn);
}

Silhouette eyes(Vec2 left, Vec2 radii, float turn) {
    Silhouette e;
    return pairedEllipse(e, left, radii, turn);
}

Layers wolf() {
    Silhouette head;
    // The ears reach down into the face polygon, so the union leaves no line between them. The
    // holes must stay after the face, or it would fill them again.
    head.polygon({{0.2f, 0.44f}, {0.25f, 0.09f}, {0.45f, 0.33f}}, 0.02f)
        .polygon({mirror({0.2f, 0.44f}), mirror({0.25f, 0.09f}), mirror({0.45f, 0.33f})}, 0.02f)
        .polygon({{0.24f, 0.33f},
                  {0.76f, 0.33f},
                  {0.88f, 0.56f},
                  {0.64f, 0.7f},
                  {0.57f, 0.88f},
                  {0.43f, 0.88f},
                  {0.36f, 0.7f},
                  {0.12f, 0.56f}},
                 0.02f)
        .hole(eyes({0.38f, 0.52f}, {0.045f, 0.02f}, 25.0f))
        .hole(Silhouette{}.ellipse({0.5f, 0.84f}, {0.05f, 0.03f}));
    Silhouette innerEars;
    innerEars.polygon({{0.25f, 0.38f}, {0.27f, 0.2f}, {0.36f, 0.32f}})
        .polygon({mirror({0.25f, 0.38f}), mirror({0.27f, 0.2f}), mirror({0.36f, 0.32f})});
    return {{head.hole(innerEars)}};
}

Layers wildDog() {
    // Big round ears over a narrow dog's muzzle.
    Silhouette head;
    // A negative turn leans the top of the tall left ear outwards.
    pairedEllipse(head, {0.27f, 0.24f}, {0.11f, 0.17f}, -15.0f);
    head.ellipse({0.5f, 0.48f}, {0.25f, 0.19f})
        .polygon({{0.36f, 0.52f}, {0.64f, 0.52f}, {0.56f, 0.84f}, {0.44f, 0.84f}}, 0.04f)
        .hole(eyes({0.4f, 0.49f}, {0.035f, 0.022f}, 20.0f));
    Silhouette innerEars;
    pairedEllipse(innerEars, {0.27f, 0.24f}, {0.045f, 0.1f}, -15.0f);
    // The nose reaches y = 0.875 and still lies inside the muzzle, because the 0.04 rounding moves
    // the muzzle's lower edge from 0.84 to 0.88.
    head.hole(innerEars).hole(Silhouette{}.ellipse({0.5f, 0.84f}, {0.055f, 0.035f}));
    return {{head}};
}

Layers rabbit() {
    Silhouette head;
    pairedEllipse(head, {0.38f, 0.28f}, {0.08f, 0.22f}, -10.0f);
    head.ellipse({0.5f, 0.64f}, {0.25f, 0.22f})
        .ellipse({0.5f, 0.74f}, {0.3f, 0.15f})
        .hole(eyes({0.4f, 0.6f}, {0.028f, 0.028f}, 0.0f))
        .hole(Silhouette{}.ellipse({0.5f, 0.72f}, {0.035f, 0.022f}));
    Silhouette innerEars;
    pairedEllipse(innerEars, {0.38f, 0.28f}, {0.028f, 0.14f}, -10.0f);
    return {{head.hole(innerEars)}};
}

Layers deer() {
    Silhouette antlers;
    // Each pass draws one antler, a curved beam with two tines; the second reflects every point,
    // so both sides share one set of numbers.
    for (bool right : {false, true}) {
        auto at = [right](Vec2 p) { return right ? mirror(p) : p; };
        antlers.curve(at({0.43f, 0.36f}), at({0.24f, 0.32f}), at({0.2f, 0.07f}), 0.03f, 0.016f)
            .stroke(at({0.26f, 0.28f}), at({0.33f, 0.1f}), 0.02f, 0.014f)
            .stroke(at({0.23f, 0.2f}), at({0.09f, 0.12f}), 0.02f, 0.014f);
    }
    Silhouette head;
    pairedEllipse(head, {0.26f, 0.44f}, {0.12f, 0.05f}, 25.0f);
    head.polygon({{0.36f, 0.38f}, {0.64f, 0.38f}, {0.58f, 0.86f}, {0.42f, 0.86f}}, 0.05f)
        .hole(eyes({0.4f, 0.5f}, {0.03f, 0.025f}, 0.0f))
        .hole(Silhouette{}.ellipse({0.5f, 0.86f}, {0.06f, 0.035f}));
    // Antlers go first so that the head, with its own outline, covers their roots.
    return {{antlers}, {head}};
}

Layers ibex() {
    // Side on, facing left: the horns sweep back over the neck.
    Silhouette head;
    // The -42 degree turn raises the right-hand end, which points the muzzle down to the left.
    head.ellipse({0.4f, 0.62f}, {0.22f, 0.1f}, -42.0f)
        .polygon({{0.46f, 0.46f}, {0.64f, 0.44f}, {0.78f, 0.92f}, {0.46f, 0.92f}}, 0.02f)
        .polygon({{0.26f, 0.72f}, {0.34f, 0.74f}, {0.3f, 0.9f}})
        .ellipse({0.66f, 0.52f}, {0.08f, 0.035f}, 25.0f)
        .hole(Silhouette{}.circle({0.45f, 0.54f}, 0.025f));
    Silhouette horns;
    horns.curve({0.5f, 0.46f}, {0.48f, 0.06f}, {0.86f, 0.24f}, 0.065f, 0.015f);
    return {{horns}, {head}};
}

Layers boar() {
    // Side on, facing left: a wedge ending in a flat snout disc, bristles and a tusk over the lip.
    Silhouette head;
    head.polygon({{0.14f, 0.5f},
                  {0.5f, 0.3f},
                  {0.74f, 0.22f},
                  {0.9f, 0.3f},
                  {0.92f, 0.8f},
                  {0.55f, 0.82f},
                  {0.16f, 0.72f}},
                 0.03f)
        .polygon({{0.56f, 0.3f}, {0.6f, 0.1f}, {0.72f, 0.26f}}, 0.015f)
        .polygon({{0.74f, 0.24f}, {0.8f, 0.12f}, {0.84f, 0.26f}, {0.9f, 0.18f}, {0.9f, 0.32f}})
        .hole(Silhouette{}.ellipse({0.48f, 0.44f}, {0.03f, 0.022f}, -20.0f));
    Silhouette snout;
    snout.ellipse({0.13f, 0.61f}, {0.055f, 0.11f})
        .hole(Silhouette{}.circle({0.13f, 0.56f}, 0.016f).circle({0.13f, 0.66f}, 0.016f));
    Silhouette tusk;
    // Tapers from radius 0.045 at the lip to 0.012 at the tip. As a layer of its own it gets an
    // ink edge against the head, which has the same white fill.
    tusk.curve({0.38f, 0.74f}, {0.2f, 0.72f}, {0.27f, 0.35f}, 0.045f, 0.012f);
    return {{head}, {tusk}, {snout}};
}

Layers bear() {
    Silhouette head;
    head.circle({0.24f, 0.27f}, 0.12f)
        .circle({0.76f, 0.27f}, 0.12f)
        .ellipse({0.5f, 0.56f}, {0.33f, 0.3f})
        .hole(Silhouette{}.circle({0.24f, 0.27f}, 0.05f).circle({0.76f, 0.27f}, 0.05f))
        .hole(eyes({0.37f, 0.5f}, {0.028f, 0.028f}, 0.0f));
    // Merged into the head, the muzzle would vanish in the face's fill. Its nose hole cuts this
    // layer alone, so the head's white, not transparency, lies behind it.
    Silhouette muzzle;
    muzzle.ellipse({0.5f, 0.7f}, {0.15f, 0.12f})
        .hole(Silhouette{}.ellipse({0.5f, 0.64f}, {0.055f, 0.035f}));
    return {{head}, {muzzle}};
}

Layers meat() {
    Silhouette bone;
    bone.stroke({0.55f, 0.45f}, {0.78f, 0.22f}, 0.045f, 0.045f)
        .circle({0.86f, 0.22f}, 0.06f)
        .circle({0.78f, 0.14f}, 0.06f);
    Silhouette flesh;
    // Painted over the bone's lower end. The slit has radius 0.012, less than the outline, so it
    // shows as an ink line about 3 pixels wide at size 128.
    flesh.ellipse({0.38f, 0.62f}, {0.3f, 0.22f}, -40.0f)
        .hole(Silhouette{}.stroke({0.26f, 0.6f}, {0.4f, 0.46f}, 0.012f, 0.012f));
    return {{bone}, {flesh}};
}

Layers den() {
    // A rock with a dark cave mouth at its foot.
    Silhouette rock;
    rock.polygon({{0.06f, 0.84f},
                  {0.12f, 0.54f},
                  {0.28f, 0.3f},
                  {0.46f, 0.2f},
                  {0.62f, 0.24f},
                  {0.8f, 0.38f},
                  {0.94f, 0.84f}},
                 0.03f)
        .hole(Silhouette{}.stroke({0.66f, 0.34f}, {0.74f, 0.48f}, 0.008f, 0.008f))
        .hole(Silhouette{}.stroke({0.24f, 0.46f}, {0.3f, 0.38f}, 0.008f, 0.008f));
    // The rock's foot is at 0.84 plus 0.03 rounding, or 0.87, and the mouth's cut at 0.835 plus
    // the 0.035 outline gives the same 0.87. Change one of these and the others must follow.
    Silhouette mouth;
    // Cut where its outline meets the rock's foot, so no seam shows below.
    mouth.ellipse({0.5f, 0.835f}, {0.22f, 0.32f})
        .hole(Silhouette{}.polygon({{-1.0f, 0.835f}, {2.0f, 0.835f}, {2.0f, 2.0f}, {-1.0f, 2.0f}}));
    return {{rock}, {mouth, kInk}};
}

Layers destination() {
    // A map pin with a hole through its head.
    Silhouette pin;
    // The polygon's upper corners lie 0.26 from the circle's centre, right on its rim, so head and
    // point join without a step.
    pin.circle({0.5f, 0.36f}, 0.26f)
        .polygon({{0.28f, 0.5f}, {0.72f, 0.5f}, {0.5f, 0.92f}}, 0.01f)
        .hole(Silhouette{}.circle({0.5f, 0.36f}, 0.1f));
    return {{pin}};
}

using Recipe = Layers (*)();

// Built on first call, so it is ready whenever static initialisation asks for it. Its order is
// also the order of questIconNames().
const std::vector<std::pair<std::string, Recipe>>& recipes() {
    static const std::vector<std::pair<std::string, Recipe>> table = {
        {"icon_wolf", wolf},     {"icon_wilddog", wildDog},
        {"icon_rabbit", rabbit}, {"icon_ibex", ibex},
        {"icon_deer", deer},     {"icon_boar", boar},
        {"icon_bear", bear},     {"icon_meat", meat},
        {"icon_den", den},       {"icon_destination", destination},
    };
    return table;
}

bool registerQuestIcons() {
    for (const auto& [name, recipe] : recipes()) {
        // The lambda keeps its own copy of the name, and the picture is painted at the default
        // size only when the painter runs.
        texturePainters().add(name, [name = name] { return makeQuestIcon(name); });
    }
    return true;
}

// Initialising this constant is what runs the registration; the value itself is not read.
[[maybe_unused]] const bool registered = registerQuestIcons();

} // namespace

const std::vector<std::string>& questIconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& entry : recipes()) {
            n.push_back(entry.first);
        }
        return n;
    }();
    return names;
}

ImageData makeQuestIcon(std::string_view name, int size) {
    const auto it = std::find_if(recipes().begin(), recipes().end(),
                                 [name](const auto& entry) { return entry.first == name; });
    if (it == recipes().end()) {
        return {};
    }
    // Clamped before the image is allocated: 8 becomes 16 and 4000 becomes 1024.
    size = std::clamp(size, 16, 1024);
    ImageData img(size, size, Vec4{0.0f});
    for (const Layer& layer : it->second()) {
        paintSilhouette(img, layer.shape, layer.fill, kOutline, kInk);
    }
    return img;
}

} // namespace game
