/*
 * Times one frame of input polling: W is pressed once before the loop, then each pass begins a new
 * frame and reads four axes and some buttons.
 */
#include "engine/input/input.h"

#include <benchmark/benchmark.h>

using namespace engine;

// A frame of input reads as a player controller does them.
static void BM_InputFrame(benchmark::State& state) {
    Input input;
    input.pressKey("W");
    for (auto _ : state) {
        input.beginFrame(1.0f / 60.0f);
        float v = input.getAxis("Horizontal") + input.getAxis("Vertical") +
                  input.getAxis("Mouse X") + input.getAxis("Mouse Y");
        // The reads short-circuit, so a true one skips those after it.
        bool b = input.getButtonDown("Jump") || input.getButton("Sprint") ||
                 input.getButtonDown("Fire1") || input.getKeyDown("Left Shift");
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_InputFrame);
BENCHMARK_MAIN();
