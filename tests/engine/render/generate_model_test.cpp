/*
 * Covers model descriptions from JSON to merged part meshes, and the generated skins and icons.
 * The shipped model files are loaded and built, and their proportions are checked per kind and per
 * variant. Error handling is tested by taking a minimal valid model, breaking one thing and
 * looking for the file and the part in the message. Image tests measure colour, coverage and
 * tiling over the pixels instead of comparing with stored pictures.
 */
#include "engine/core/log.h"
#include "engine/render/generate/icons.h"
#include "engine/render/generate/model_description.h"
#include "engine/render/generate/part_meshes.h"
#include "engine/render/generate/skins.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace engine {
namespace {

const std::string kModels = std::string(PROWL_CONTENT_DIR) + "/models";

// Merging first gives the height of the assembled model, not of its tallest part.
float height(const std::vector<PartMesh>& parts) {
    return mergeParts(parts).bounds().size().y;
}

TEST(GenerateModels, EveryModelFileLoadsBuildsAndStandsOnTheGround) {
    // Standing height range per kind, so each keeps its own size.
    const std::map<std::string, std::pair<float, float>> kinds{
        {"snow_leopard", {0.7f, 1.0f}}, {"deer", {1.4f, 2.0f}},      {"ibex", {1.0f, 1.5f}},
        {"boar", {0.7f, 1.0f}},         {"rabbit", {0.3f, 0.55f}},   {"bear", {1.2f, 1.6f}},
        {"wolf", {0.85f, 1.15f}},       {"wild_dog", {0.65f, 0.9f}}, {"soldier", {1.7f, 2.0f}}};
    // A set counts two files of the same kind once.
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(kModels)) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        const ModelLoadResult r = loadModelDescription(entry.path().string());
        ASSERT_TRUE(r) << r.error;
        const ModelDescription& m = *r.model;
        found.insert(m.kind);
        // findPart returns an index, and a negative one means that the part is absent.
        for (const std::string& name : requiredParts(m.skeleton)) {
            EXPECT_GE(m.findPart(name), 0) << name;
        }
        const std::vector<PartMesh> parts = buildPartMeshes(m);
        ASSERT_EQ(parts.size(), m.parts.size());
        for (const PartMesh& p : parts) {
            ASSERT_TRUE(p.mesh.valid() && !p.mesh.empty()) << p.name;
            // The loop variable is a reference into the vector, so the pointer difference is its
            // index. A parent must have a lower index, which lets code place parts in one forward
            // pass, and the first part must have a negative parent.
            ASSERT_LT(p.parent, static_cast<int>(&p - parts.data())) << p.name;
        }
        const Bounds b = mergeParts(parts).bounds();
        EXPECT_NEAR(b.min.y, 0.0f, 0.03f) << "feet on the ground";
        // Checked before at(), which would throw for an unknown kind. A new kind of model needs a
        // height range in the table.
        ASSERT_TRUE(kinds.contains(m.kind)) << m.kind;
        EXPECT_GE(b.size().y, kinds.at(m.kind).first);
        EXPECT_LE(b.size().y, kinds.at(m.kind).second);
    }
    // Each kind found is already known to be in the table, so equal sizes mean that no kind lacks
    // a file.
    EXPECT_EQ(found.size(), kinds.size());
}

TEST(GenerateModels, CubAndMateAreScaledLeopards) {
    const ModelLoadResult adult = loadModel("snow_leopard", PROWL_CONTENT_DIR);
    // The text after the colon selects a variant described in the same model file.
    const ModelLoadResult cub = loadModel("snow_leopard:cub", PROWL_CONTENT_DIR);
    const ModelLoadResult mate = loadModel("snow_leopard:mate", PROWL_CONTENT_DIR);
    ASSERT_TRUE(adult && cub && mate);
    EXPECT_EQ(adult.model->skins.size(), 3u) << "the player's three furs";
    const auto a = buildPartMeshes(*adult.model), c = buildPartMeshes(*cub.model);
    // Part 0 is taken as the body, so the model file must list it first. Its z size stands for
    // body length.
    const auto bodySize = [](const std::vector<PartMesh>& p) {
        return p[0].mesh.bounds().size().z;
    };
    // The adult's head index is used for the cub as well, which works only while variants keep the
    // order of the parts.
    const int head = adult.model->findPart("head");
    const auto headSize = [head](const std::vector<PartMesh>& p) {
        return p[static_cast<std::size_t>(head)].mesh.bounds().size().x;
    };
    EXPECT_NEAR(bodySize(c) / bodySize(a), 0.55f, 0.01f);
    // A cub is not just a smaller adult: relative to body length its head must be over 1.25 times
    // as wide.
    EXPECT_GT(headSize(c) / bodySize(c), 1.25f * headSize(a) / bodySize(a));
    EXPECT_LT(height(buildPartMeshes(*mate.model)), height(a));

    // The capture must exist before the failing load so that the message is recorded.
    LogCapture log;
    const ModelLoadResult none = loadModel("snow_leopard:kitten", PROWL_CONTENT_DIR);
    EXPECT_FALSE(none);
    EXPECT_NE(none.error.find("no variant 'kitten'"), std::string::npos);
    EXPECT_TRUE(log.contains("snow_leopard.json"));
}

// A minimal model with the whole quadruped scheme, for breaking one thing at a time.
nlohmann::json minimalModel() {
    // Parts follow the order of requiredParts, which has to put parents before children because
    // the parser rejects a parent listed later.
    nlohmann::json parts = nlohmann::json::array();
    for (const std::string& name : requiredParts(Skeleton::Quadruped)) {
        nlohmann::json p{{"name", name}, {"shape", "box"}, {"size", {0.1, 0.1, 0.1}}};
        parts.push_back(p);
    }
    // Parents as the scheme wants them.
    const std::map<std::string, std::string> parent{
        {"neck", "body"},     {"head", "neck"},     {"jaw", "head"},
        {"ear_l", "head"},    {"ear_r", "head"},    {"tail_0", "body"},
        {"tail_1", "tail_0"}, {"tail_2", "tail_1"}, {"tail_3", "tail_2"}};
    // The body matches none of the branches and stays without a parent, which makes it the root.
    for (auto& p : parts) {
        const std::string name = p["name"];
        if (parent.contains(name)) {
            p["parent"] = parent.at(name);
        } else if (name.ends_with("_upper")) {
            p["parent"] = "body";
        } else if (name.ends_with("_lower")) {
            // The suffix "_lower" has six characters, so "leg_fl_lower" is cut to "leg_fl" and
            // hangs under "leg_fl_upper".
            p["parent"] = name.substr(0, name.size() - 6) + "_upper";
        }
    }
    // The palette has the single colour "fur", so another colour name such as "pink" is unknown to
    // it.
    return {{"palette", {{"fur", {0.5, 0.5, 0.5}}}}, {"parts", parts}};
}

nlohmann::json& part(nlohmann::json& model, const std::string& name) {
    // The reference returned points into the given model, so assigning through it edits that
    // model. Throwing on an unknown name stops a misspelt case from passing without having broken
    // anything.
    for (auto& p : model["parts"]) {
        if (p["name"] == name) {
            return p;
        }
    }
    throw std::runtime_error("no part " + name);
}

TEST(GenerateModels, BrokenDescriptionsNameTheFileAndThePart) {
    // The unbroken model has to parse first. Otherwise the cases below could fail for a reason
    // they did not introduce.
    ASSERT_TRUE(parseModelDescription(minimalModel().dump(), "broken.json"))
        << parseModelDescription(minimalModel().dump(), "broken.json").error;
    struct Case {
        std::string name;
        std::function<void(nlohmann::json&)> breakIt;
        std::string expected;
    };
    // Each case changes one thing, so the expected text can name a single cause. Erasing the last
    // part removes "tail_3", which has no children and so causes no second error. The nameless
    // part can only be reported by position, and "#3" counts from 0.
    const std::vector<Case> cases{
        {"unknown shape", [](auto& m) { part(m, "head")["shape"] = "blob"; },
         "part 'head': unknown shape 'blob'"},
        {"flat size",
         [](auto& m) {
             part(m, "tail_2")["size"] = {0.1, 0.0, 0.1};
         },
         "part 'tail_2': 'size' must be above 0"},
        {"short size",
         [](auto& m) {
             part(m, "jaw")["size"] = {0.1, 0.1};
         },
         "part 'jaw': 'size' must be an array of 3 numbers"},
        {"unknown parent", [](auto& m) { part(m, "ear_l")["parent"] = "skull"; },
         "part 'ear_l': parent 'skull' is not listed before it"},
        {"wrong parent", [](auto& m) { part(m, "leg_fl_lower")["parent"] = "body"; },
         "part 'leg_fl_lower': must hang under 'leg_fl_upper'"},
        {"missing part", [](auto& m) { m["parts"].erase(m["parts"].size() - 1); },
         "part 'tail_3': is missing"},
        {"duplicate", [](auto& m) { m["parts"].push_back(part(m, "jaw")); },
         "part 'jaw': is listed twice"},
        {"typo field", [](auto& m) { part(m, "neck")["sise"] = 1; },
         "part 'neck': unknown field 'sise'"},
        {"bad colour name", [](auto& m) { part(m, "body")["colour"] = "pink"; },
         "part 'body': colour 'pink' is not in the palette"},
        {"colour out of range",
         [](auto& m) {
             part(m, "head")["colour"] = {2, 0, 0};
         },
         "part 'head': 'colour' components must be in 0..1"},
        {"bad axis", [](auto& m) { part(m, "tail_1")["axis"] = "w"; }, "part 'tail_1': 'axis'"},
        {"nameless part", [](auto& m) { m["parts"][3].erase("name"); }, "part #3: missing 'name'"},
        {"second root", [](auto& m) { part(m, "neck").erase("parent"); },
         "part 'neck': has no parent"},
        {"bad variant",
         [](auto& m) {
             m["variants"] = {{"cub", {{"scale", -1}}}};
         },
         "variant 'cub': 'scale' must be above 0"},
        {"bad skin",
         [](auto& m) {
             m["skins"] = {{{"name", "x"}, {"pattern", "plaid"}}};
         },
         "skin 'x': unknown pattern 'plaid'"},
        {"skin pattern not a name",
         [](auto& m) {
             m["skins"] = {{{"name", "x"}, {"pattern", -0.0}}};
         },
         "skin 'x': 'pattern' must be a string"},
        {"no parts", [](auto& m) { m["parts"] = nlohmann::json::array(); }, "'parts' must be"},
    };
    for (const auto& c : cases) {
        // A fresh model for each case keeps one breakage from leaking into the next.
        nlohmann::json model = minimalModel();
        c.breakIt(model);
        const ModelLoadResult r = parseModelDescription(model.dump(), "models/broken.json");
        EXPECT_FALSE(r) << c.name;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(r.error.rfind("models/broken.json: ", 0), 0u) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    }
    // A shape nested past any real model, and a number past double range.
    const std::string deepShape =
        R"({"parts": [{"shape": )" + std::string(50000, '[') + std::string(50000, ']') + "}]}";
    // The first three are cut-off JSON, an array where an object is needed, and empty text. All
    // five must come back as a failed result with a message, not as an exception out of the
    // parser.
    for (const std::string& text :
         {std::string("{\"parts\": ["), std::string("[1, 2]"), std::string(), deepShape,
          std::string(R"({"scale": 1e400, "parts": []})")}) {
        const ModelLoadResult r = parseModelDescription(text, "bad.json");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
    }
    LogCapture log;
    // A file that cannot be opened must yield a failed result and a log line with its path.
    EXPECT_FALSE(loadModelDescription("/nonexistent/ghost.json"));
    EXPECT_TRUE(log.contains("/nonexistent/ghost.json: cannot open"));
}

Vec3 meanColour(const ImageData& img) {
    Vec3 sum{0.0f};
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Alpha is dropped, so transparent pixels weigh as much as opaque ones.
            sum += Vec3(img.get(x, y));
        }
    }
    // The image must have at least one pixel, or this divides by zero. The skin test checks
    // valid() before it calls this.
    return sum / static_cast<float>(img.width * img.height);
}

TEST(GenerateSkins, RosetteSkinsTakeTheirColoursTileAndRepeat) {
    // The seed defaults to 1, so the calls that leave it out differ only in their colours.
    const auto rosettes = [](const Vec4& base, const Vec4& mark, std::uint32_t seed = 1) {
        return makeRosetteSkin(64, base, mark, seed);
    };
    const Vec4 paleFur{0.82f, 0.82f, 0.8f, 1.0f}, paleMark{0.2f, 0.2f, 0.21f, 1.0f};
    const ImageData pale = rosettes(paleFur, paleMark),
                    golden = rosettes({0.86f, 0.68f, 0.36f, 1.0f}, {0.28f, 0.18f, 0.1f, 1.0f}),
                    dark = rosettes({0.2f, 0.2f, 0.22f, 1.0f}, {0.06f, 0.06f, 0.07f, 1.0f});
    for (const ImageData* img : {&pale, &golden, &dark}) {
        ASSERT_TRUE(img->valid());
        ASSERT_EQ(img->width, 64);
        // Rosettes: some pixels well below the fur's own shade.
        const Vec3 mean = meanColour(*img);
        int marked = 0;
        float seam = 0.0f, inside = 0.0f;
        for (int y = 0; y < 64; ++y) {
            marked += glm::length(Vec3(img->get(10, y))) < glm::length(mean) * 0.6f ? 1 : 0;
            for (int x = 0; x < 64; ++x) {
                marked += glm::length(Vec3(img->get(x, y))) < glm::length(mean) * 0.6f ? 1 : 0;
            }
            // Tiling: across the wrap the change is like any neighbour step.
            seam += glm::length(img->get(63, y) - img->get(0, y));
            // The step between the two middle columns is the yardstick for an ordinary neighbour
            // change.
            inside += glm::length(img->get(31, y) - img->get(32, y));
        }
        // The threshold is 81 pixels, about 2 percent of the image.
        EXPECT_GT(marked, 64 * 64 / 50);
        // Both sums run over 64 rows. The added 1 leaves room when the middle columns happen to be
        // nearly equal, which would otherwise make the limit almost 0.
        EXPECT_LT(seam, inside * 2.0f + 1.0f);
    }
    EXPECT_GT(glm::length(meanColour(pale)), 1.5f * glm::length(meanColour(dark)));
    EXPECT_GT(meanColour(golden).r, meanColour(golden).b + 0.2f);
    // Equal arguments must give identical pixels, and another seed must move the pattern.
    EXPECT_EQ(rosettes(paleFur, paleMark).pixels, pale.pixels);
    EXPECT_NE(rosettes(paleFur, paleMark, 2).pixels, pale.pixels);
    // Choosing the pattern by name must give the same result as calling the solid generator
    // directly.
    EXPECT_EQ(makeSkin({"x", "solid", Vec4{0.2f, 0.4f, 0.6f, 1.0f}}, 8).get(3, 3),
              makeSolidSkin(8, Vec4{0.2f, 0.4f, 0.6f, 1.0f}).get(3, 3));
    const ImageData g = makeGradientSkin(32, Vec4{1.0f}, Vec4{0.0f, 0.0f, 0.0f, 1.0f});
    // The gradient runs down the rows from the first colour to the second. The limits leave a
    // margin because the end rows need not hit the end colours exactly.
    EXPECT_GT(g.get(5, 0).r, 0.85f);
    EXPECT_LT(g.get(5, 31).r, 0.15f);
}

TEST(GenerateIcons, ShapesCoverTheirAreaAndLeaveCornersClear) {
    struct Case {
        IconShape shape;
        Vec2 inside; // fractions of the icon size
        float minCover, maxCover;
    };
    // The cover limits are fractions of the whole square. A circle with a radius of 0.45 of the
    // icon, for example, covers about 0.64. The inside points are chosen to lie well within each
    // shape.
    const std::vector<Case> cases{{IconShape::Circle, {0.5f, 0.5f}, 0.6f, 0.67f},
                                  {IconShape::RoundedRect, {0.1f, 0.5f}, 0.75f, 0.81f},
                                  {IconShape::Star, {0.5f, 0.55f}, 0.2f, 0.4f}};
    const Vec4 colour{1.0f, 0.8f, 0.2f, 1.0f};
    for (const auto& c : cases) {
        const ImageData img = makeIcon(c.shape, 64, colour);
        ASSERT_TRUE(img.valid());
        float cover = 0.0f;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // Summing alpha lets a partly covered edge pixel count for its share.
                cover += img.get(x, y).a;
            }
        }
        cover /= 64.0f * 64.0f;
        EXPECT_GE(cover, c.minCover) << static_cast<int>(c.shape);
        EXPECT_LE(cover, c.maxCover) << static_cast<int>(c.shape);
        // Fractions become pixels by truncation: 0.1 of 64 is 6.4, so column 6 is read.
        const Vec4 in =
            img.get(static_cast<int>(c.inside.x * 64), static_cast<int>(c.inside.y * 64));
        EXPECT_NEAR(in.a, 1.0f, 1e-3f) << static_cast<int>(c.shape);
        EXPECT_NEAR(in.g, colour.g, 0.01f);
        // Exactly 0 is required, so no soft edge may reach the corner pixels.
        EXPECT_EQ(img.get(0, 0).a, 0.0f) << static_cast<int>(c.shape);
        EXPECT_EQ(img.get(63, 63).a, 0.0f) << static_cast<int>(c.shape);
    }
    // Painting off the image is clipped, not a crash.
    ImageData small(8, 8);
    // The circle is centred far to the left, but its radius carries it to x = 100, so it covers
    // the whole 8 by 8 image.
    paintCircle(small, {-100.0f, 4.0f}, 200.0f, colour);
    // A star with zero radii and one point has no area. The check after it reads a pixel that the
    // circle has painted.
    paintStar(small, {4.0f, 4.0f}, 0.0f, 0.0f, 1, colour);
    EXPECT_NEAR(small.get(7, 7).a, 1.0f, 1e-3f);
}

} // namespace
} // namespace engine
