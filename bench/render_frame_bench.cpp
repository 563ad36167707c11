// Frame time of a small valley scene (terrain, a forest, rocks, snow, shadows, a minimap camera
// and a HUD overlay) in whatever GL the machine has; offscreen it is Mesa's software renderer.
#include "engine/render/generate/primitives.h"
#include "engine/render/generate/props.h"
#include "engine/render/generate/terrain.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

namespace {

void BM_RenderValleyFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(0)) * 9 / 16;
    options.vsync = false;
    auto window = engine::Window::create(options);
    auto renderer = window ? engine::Renderer::create(*window) : nullptr;
    if (!renderer) {
        state.SkipWithError("no GL context");
        return;
    }
    using namespace engine;
    Frame frame;
    frame.environment = Environment::day();
    CameraView level;
    level.position = {0, 6, -20};
    level.rotation = eulerDegrees({12, 0, 0});
    CameraView minimap;
    minimap.orthographic = true;
    minimap.orthographicSize = 40;
    minimap.position = {0, 100, 0};
    minimap.rotation = eulerDegrees({90, 0, 0});
    minimap.viewport = {0.78f, 0.6f, 0.2f, 0.35f};
    minimap.clear = ClearMode::SolidColour;
    minimap.depth = 1;
    frame.cameras = {level, minimap};

    const MeshId terrain = renderer->createMesh(makeTerrainMesh(makeValleyHeightField(4.0f)));
    frame.items.push_back(DrawItem{terrain, Material{}, Mat4{1.0f}});
    const MeshId pine = renderer->createMesh(makePineTree(0));
    const MeshId rock = renderer->createMesh(makeRock(1.5f, 3));
    std::vector<Mat4> trees;
    std::vector<Mat4> rocks;
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>((i * 7919) % 500) - 250.0f;
        const float z = static_cast<float>((i * 104729) % 500) - 250.0f;
        const Mat4 m = glm::translate(Mat4{1.0f}, Vec3{x, valleyHeight(x, z), z});
        (i % 4 == 0 ? rocks : trees).push_back(m);
    }
    const InstanceBufferId forest = renderer->createInstanceBuffer(pine, trees);
    frame.batches.push_back(InstanceBatch{pine, Material{}, {}, forest});
    frame.batches.push_back(InstanceBatch{rock, Material{}, rocks});
    ParticleBatch snow;
    for (int i = 0; i < 600; ++i) {
        snow.particles.push_back(Particle{
            {(i % 30) - 15.0f, 2.0f + (i % 7), (i / 30) * 1.5f - 10.0f}, 0.08f, {1, 1, 1, 0.9f}});
    }
    frame.particles.push_back(snow);
    for (int i = 0; i < 40; ++i) {
        frame.overlay.quad({10.0f + i * 20.0f, 10, 16, 16}, {1, 1, 1, 0.8f});
    }
    frame.overlay.setSize(Vec2{window->drawableSize()});
    for (auto _ : state) {
        renderer->render(frame);
        renderer->present();
    }
    state.counters["draws"] = renderer->stats().drawCalls;
    state.counters["triangles"] = renderer->stats().triangles;
}
BENCHMARK(BM_RenderValleyFrame)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
