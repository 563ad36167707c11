/*
 * Runs a table of colour strings through parseHtmlColour and compares the four channels with
 * floats in 0..1, then feeds it malformed strings that must give no value.
 */
#include "engine/ui/html_colour.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HtmlColour, HexFormsAndNames) {
    const float b = 0xBA / 255.0f;
    struct Case {
        const char* text;
        Vec4 colour;
    };
    // Short forms double their digits: the alpha of "#0F08" is 0x88, 136 of 255, while "#00FF0080"
    // gives 128.
    const Case cases[] = {
        {"#BABABA", {b, b, b, 1}},
        {"#bababa", {b, b, b, 1}},
        {"#FFFFFF", {1, 1, 1, 1}},
        {"#F00", {1, 0, 0, 1}},
        {"#00FF0080", {0, 1, 0, 128 / 255.0f}},
        {"#0F08", {0, 1, 0, 0x88 / 255.0f}},
        {"Red", {1, 0, 0, 1}},
        {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    };
    for (const Case& c : cases) {
        const auto got = parseHtmlColour(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR((*got)[i], c.colour[i], 1e-6f) << c.text << " [" << i << "]";
        }
    }
    for (const char* bad : {"", "#", "BABABA", "#BABAB", "#GGGGGG", "#BABABA00FF", "reddish"}) {
        EXPECT_FALSE(parseHtmlColour(bad).has_value()) << bad;
    }
}

} // namespace
} // namespace engine
