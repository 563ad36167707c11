#pragma once

#include "engine/render/generate/image_data.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"

#include <glm/common.hpp>
#include <gtest/gtest.h>

namespace test_support {

// A Width x Height window and renderer through SDL's offscreen driver (software GL), made once
// for a whole test suite since a GL context is slow to make. Every test fails at once when the
// driver gives no context; a fixture's own SetUp calls this one first and stops on its failure.
template <int Width, int Height> class OffscreenWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::WindowOptions options;
        options.width = Width;
        options.height = Height;
        options.vsync = false;
        window_ = engine::Window::create(options).release();
        if (window_ != nullptr) {
            renderer_ = engine::Renderer::create(*window_).release();
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "no GL context from the offscreen video driver";
        ASSERT_NE(renderer_, nullptr);
    }

    // Pixel at x, y counted from the top-left, as an 8-bit colour.
    static glm::ivec4 pixel(const engine::ImageData& image, int x, int y) {
        return glm::ivec4(glm::round(image.get(x, y) * 255.0f));
    }

    static inline engine::Window* window_ = nullptr;
    static inline engine::Renderer* renderer_ = nullptr;
};

} // namespace test_support
