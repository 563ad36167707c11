/*
 * Keeps the one shared book of mesh generators and fills it with the engine's primitives the first
 * time it is asked for. Callers get a reference, so a generator added by one is found by the
 * others.
 */
#include "engine/render/mesh_generators.h"

#include "engine/render/generate/primitives.h"

namespace engine {

namespace {

RecipeBook<MeshGenerator> withPrimitives() {
    RecipeBook<MeshGenerator> book;
    // The primitives ignore their argument: "box:3" makes the same mesh as "box".
    book.add({
        {"box", [](int) { return makeBox(Vec3{1.0f}); }},
        {"sphere", [](int) { return makeUvSphere(0.5f, 16, 10); }},
        {"icosphere", [](int) { return makeIcoSphere(0.5f, 1); }},
        {"capsule", [](int) { return makeCapsule(0.5f, 2.0f); }},
        {"cylinder", [](int) { return makeCylinder(0.5f, 0.5f, 2.0f, 12); }},
        {"cone", [](int) { return makeCone(0.5f, 1.0f, 12); }},
        {"plane", [](int) { return makePlane(10.0f, 10.0f); }},
        {"quad", [](int) { return makePlane(1.0f, 1.0f); }},
    });
    return book;
}

} // namespace

RecipeBook<MeshGenerator>& meshGenerators() {
    // Seeded here rather than by a registrar, so the primitives are in before anyone asks.
    static RecipeBook<MeshGenerator> book = withPrimitives();
    return book;
}

} // namespace engine
