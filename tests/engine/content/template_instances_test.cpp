// Objects made from templates and changed where they are placed: edits of objects inside the
// template, removed and added children, and one entry standing for several variants.
#include "engine/content/content_folder_fixture.h"
#include "engine/content/content_library.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The three fields are of different kinds, a float, an int and an object handle, so the tests can
// see each one inherited or replaced by itself. The defaults 0 and 1 differ from the 55 and 2 that
// Cat gives its camera, so a component rebuilt from scratch instead of merged would show up.
struct Gauge : Component {
    float value = 0.0f;
    int level = 1;
    Handle<GameObject> target;
};
PROWL_COMPONENT(Gauge) {
    t.field("value", &Gauge::value).field("level", &Gauge::level).field("target", &Gauge::target);
}

// Nothing in Cat carries a Badge, so finding one shows that an outer template, an edit or a
// variant put it there.
struct Badge : Component {
    std::string text;
};
PROWL_COMPONENT(Badge) {
    t.field("text", &Badge::text);
}

// Lists direct children only, in their order, so a comparison checks the order as well as the
// presence. Deeper objects such as marker/glow need a path lookup instead.
std::vector<std::string> childNames(const GameObject& o) {
    std::vector<std::string> names;
    for (const Transform* c : o.transform().children()) {
        names.push_back(c->gameObject().name());
    }
    return names;
}

class TemplateInstancesTest : public ContentFolderFixture {
protected:
    // The templates are written before open(), but each test that uses scenes/Level.json writes it
    // afterwards, so a scene file need not exist yet when the folder is opened.
    void SetUp() override {
        ContentFolderFixture::SetUp();
        // A cat whose camera sits on a rig, with a marker and a shadow.
        write("templates/Cat.json", R"({"components": [{"type": "Gauge", "value": 5,
            "target": "rig/cam"}], "children": [
              {"name": "rig", "children": [{"name": "cam", "position": [0, 3, -6],
                "components": [{"type": "Gauge", "value": 55, "level": 2}]}]},
              {"name": "marker", "children": [{"name": "glow"}]},
              {"name": "shadow"}]})");
        // A cat dressed for the menu: the cat with a badge, itself a template.
        write("templates/MenuCat.json", R"({"template": "Cat",
            "components": [{"type": "Badge", "text": "menu"}],
            "edit": {"rig/cam": {"components": [{"type": "Gauge", "level": 3}]}}})");
        write("scenes/Menu.json", R"({"objects": [{"name": "title"}]})");
        open();
    }
    // The path must lead to an object that carries a Gauge, because the result is a reference and
    // cannot stand for "none".
    Gauge& gaugeAt(std::string_view path) {
        GameObject* o = world.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<Gauge>();
    }
};

TEST_F(TemplateInstancesTest, EditsRemovalsAndAddedChildrenChangeOnlyThatInstance) {
    // Edited comes before Plain and Menu, so a change that leaked from the instance into the
    // shared template would show in the two made after it. "goal" is a root of the scene and not
    // part of Cat, which lets the test tell a path resolved in the scene from one resolved inside
    // the template.
    write("scenes/Level.json", R"({"objects": [
      {"name": "goal"},
      {"name": "Edited", "template": "Cat", "remove": ["marker"],
       "edit": {"rig/cam": {"active": false, "position": [0, 2, -4],
                            "components": [{"type": "Gauge", "level": 9, "target": "goal"},
                                           {"type": "Badge", "text": "cam"}],
                            "children": [{"name": "lens"}]}},
       "children": [{"name": "tail"}]},
      {"name": "Plain", "template": "Cat"},
      {"name": "Menu", "template": "MenuCat"}]})");
    ASSERT_TRUE(scenes->loadNow("Level"));

    GameObject* edited = world.findByPath("Edited");
    ASSERT_NE(edited, nullptr);
    // Removing marker takes its child glow along and closes the gap. The template's remaining
    // children keep their order, and the entry's own child comes after them.
    EXPECT_EQ(childNames(*edited), (std::vector<std::string>{"rig", "shadow", "tail"}));
    Gauge& cam = gaugeAt("Edited/rig/cam");
    EXPECT_EQ(cam.value, 55.0f) << "fields the edit leaves alone keep the template's value";
    EXPECT_EQ(cam.level, 9);
    EXPECT_EQ(cam.target.get(), world.findByPath("goal")) << "an edit's path is the scene's";
    EXPECT_FALSE(cam.gameObject().activeSelf());
    EXPECT_EQ(cam.transform().localPosition(), Vec3(0, 2, -4));
    // The template's camera has no Badge to change, so a component named in an edit is added when
    // the object has none of that type.
    ASSERT_NE(cam.gameObject().getComponent<Badge>(), nullptr);
    EXPECT_EQ(cam.gameObject().getComponent<Badge>()->text, "cam");
    EXPECT_NE(world.findByPath("Edited/rig/cam/lens"), nullptr);
    // Cat writes this target as "rig/cam", relative to itself. In the instance it must lead to the
    // instance's own camera, the same object the edit has changed, and not to the camera of
    // another cat.
    EXPECT_EQ(edited->getComponent<Gauge>()->target.get(), &cam.gameObject());

    // Level 2, an active camera and all three children are the template's own values, untouched by
    // the edits made to the instance before it.
    Gauge& plain = gaugeAt("Plain/rig/cam");
    EXPECT_EQ(plain.level, 2);
    EXPECT_TRUE(plain.gameObject().activeSelf());
    EXPECT_EQ(childNames(*world.findByPath("Plain")),
              (std::vector<std::string>{"rig", "marker", "shadow"}));
    EXPECT_EQ(world.findByPath("Plain/marker/glow") != nullptr, true);

    // A template made from a template, with its own edit.
    EXPECT_EQ(gaugeAt("Menu/rig/cam").level, 3);
    // Two layers meet in this camera: MenuCat's edit raises the level from 2 to 3, and the value
    // 55, which that edit does not mention, comes through from Cat.
    EXPECT_EQ(gaugeAt("Menu/rig/cam").value, 55.0f);
    EXPECT_EQ(world.findByPath("Menu")->getComponent<Badge>()->text, "menu");
}

TEST_F(TemplateInstancesTest, VariantsShareTheEntryAndDifferWhereTheySay) {
    // The cat entry has no name of its own; each variant brings one. What the entry says (y of 4,
    // hidden, level 4, the camera's target) is the common ground, and a variant is laid over it.
    // The entry under "pages" does the same without a template, so its edits have to reach
    // children written in the entry itself.
    write("scenes/Level.json", R"({"objects": [
      {"name": "goal"},
      {"template": "Cat", "position": [0, 4, 0], "active": false,
       "components": [{"type": "Gauge", "level": 4}],
       "edit": {"rig/cam": {"components": [{"type": "Gauge", "target": "goal"}]}},
       "variants": [
         {"name": "Snow", "active": true, "position": [1, 4, 0]},
         {"name": "Gold", "components": [{"type": "Gauge", "value": 8},
                                         {"type": "Badge", "text": "gold"}],
          "edit": {"rig/cam": {"active": false}}, "remove": ["shadow"]},
         {"name": "Shadow", "children": [{"name": "tail"}]}]},
      {"name": "pages", "children": [
        {"children": [{"name": "caption", "components": [{"type": "Badge", "text": "?"}]}],
         "variants": [{"name": "one", "edit": {"caption": {"components": [
                                       {"type": "Badge", "text": "first"}]}}},
                      {"name": "two"}]}]},
      {"name": "after"}]})");
    ASSERT_TRUE(scenes->loadNow("Level"));
    // Edits reach the entry's own children too.
    EXPECT_EQ(world.findByPath("pages/one/caption")->getComponent<Badge>()->text, "first");
    // The second page says nothing about the caption and keeps "?", so the first page's edit was
    // made on its own copy of the children.
    EXPECT_EQ(world.findByPath("pages/two/caption")->getComponent<Badge>()->text, "?");

    std::vector<std::string> roots;
    for (const GameObject* o : world.roots()) {
        roots.push_back(o->name());
    }
    // Variants take the place of their entry in the list, in the order they are written, so the
    // three cats stand between "goal" and "pages".
    EXPECT_EQ(roots,
              (std::vector<std::string>{"goal", "Snow", "Gold", "Shadow", "pages", "after"}));
    // Holds only what differs between the variants. The y of 4, the level of 4 and the camera's
    // target come from the entry and are checked as constants in the loop.
    struct Expect {
        const char* name;
        bool active;
        float x;
        float value;
        bool camActive;
        std::vector<std::string> children;
    };
    // Snow replaces the active flag and the position, and its value 5 is still Cat's. Gold sets
    // the value to 8, drops the shadow and hides its camera, but stays hidden itself because the
    // entry says so. Shadow only adds a child, which comes last.
    const Expect expected[] = {
        {"Snow", true, 1, 5, true, {"rig", "marker", "shadow"}},
        {"Gold", false, 0, 8, false, {"rig", "marker"}},
        {"Shadow", false, 0, 5, true, {"rig", "marker", "shadow", "tail"}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        GameObject* cat = world.findByPath(e.name);
        ASSERT_NE(cat, nullptr);
        EXPECT_EQ(cat->activeSelf(), e.active);
        EXPECT_EQ(cat->transform().localPosition(), Vec3(e.x, 4, 0));
        // Gold's own Gauge writes only the value, yet the level is still the entry's 4: components
        // of one type are merged field by field, not replaced.
        EXPECT_EQ(cat->getComponent<Gauge>()->level, 4);
        EXPECT_EQ(cat->getComponent<Gauge>()->value, e.value);
        Gauge& cam = gaugeAt(std::string(e.name) + "/rig/cam");
        // Gold edits rig/cam as well, but only its active flag. The entry's edit of the same path
        // must survive beside it, or this target would be lost.
        EXPECT_EQ(cam.target.get(), world.findByPath("goal"));
        EXPECT_EQ(cam.gameObject().activeSelf(), e.camActive);
        EXPECT_EQ(childNames(*cat), e.children);
    }
    EXPECT_EQ(world.findByPath("Gold")->getComponent<Badge>()->text, "gold");
    // Gold's extra component must not spread to a variant of the same entry.
    EXPECT_EQ(world.findByPath("Snow")->getComponent<Badge>(), nullptr);

    // A copy of one variant is that variant, not the list.
    GameObject* copy = world.instantiate(*world.findByPath("Gold"), {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    // Cat alone would give 5 and three children, so the 8 and the missing shadow show that the
    // copy was made from the finished Gold, with its own changes and its removal.
    EXPECT_EQ(copy->getComponent<Gauge>()->value, 8.0f);
    EXPECT_EQ(childNames(*copy), (std::vector<std::string>{"rig", "marker"}));
}

TEST_F(TemplateInstancesTest, BadEditsAndVariantsAreRefusedWithWhereAndWhy) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Most messages name the place as well as the reason. For an edit the place is the object's
    // name joined with the edited path, as in 'a/rig/cam'; for a fault inside a variant it is the
    // variant's own name, 'b' and not 'a'. In the row with the name 7, the first variant covers
    // the bad name with "b" but the empty second one does not, so the entry is still refused.
    const Case cases[] = {
        {R"({"objects": [{"name": "a", "children": [{"name": "x"}], "edit": {"y": {}}}]})",
         "object 'a/y': no object 'y' below to edit"},
        {R"({"objects": [{"name": "a", "template": "Cat", "edit": {"rig/lens": {}}}]})",
         "object 'a/rig/lens': no object 'rig/lens' below to edit"},
        {R"({"objects": [{"name": "a", "template": "Cat", "edit": {"rig": {"name": "b"}}}]})",
         "object 'a/rig': field 'name': an edit cannot change this setting"},
        {R"({"objects": [{"name": "a", "template": "Cat", "edit": ["rig"]}]})",
         "field 'edit': \"edit\" must map object paths"},
        {R"({"objects": [{"name": "a", "template": "Cat",
             "edit": {"rig/cam": {"components": [{"type": "Gauge", "level": "high"}]}}}]})",
         "object 'a/rig/cam': component 'Gauge': field 'level': expected a whole number"},
        {R"({"objects": [{"name": "a", "template": "Cat", "remove": ["tail"]}]})",
         "object 'a': field 'remove': no object 'tail' below to remove"},
        {R"({"objects": [{"name": "a", "template": "Cat", "remove": "marker"}]})",
         "field 'remove': \"remove\" must be a list of object paths"},
        {R"({"objects": [{"name": "a", "variants": []}]})",
         "object 'a': field 'variants': \"variants\" must be a list of one or more objects"},
        {R"({"objects": [{"name": "a", "variants": [{"variants": [{}]}]}]})",
         "field 'variants[0]': a variant cannot have variants of its own"},
        {R"({"objects": [{"name": 7, "variants": [{"name": "b"}, {}]}]})",
         "\"name\" must be a string"},
        {R"({"objects": [{"name": "a", "variants": [3]}]})",
         "field 'variants[0]': a variant must be a JSON object, got a number"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Gauge"}],
             "variants": [{"name": "b", "components": [{"type": "Gauge", "hp": 1}]}]}]})",
         "object 'b': component 'Gauge': field 'hp': unknown field"},
        // A component type that is not a name, met while a variant is laid over the entry.
        {R"({"objects": [{"name": "a", "components": [{"type": 2147483647}],
             "variants": [{"name": "b", "components": [{"type": "Gauge"}]}]}]})",
         "\"type\""},
    };
    // A good scene is loaded first, so the refused ones are tried while another scene is in place.
    ASSERT_TRUE(scenes->loadNow("Menu"));
    for (const Case& c : cases) {
        expectRefused(c.text, c.message);
    }
}

} // namespace
