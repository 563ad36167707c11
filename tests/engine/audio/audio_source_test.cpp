/*
 * Drives AudioSource components in a World whose AudioSystem has no sound card, so voices move on
 * only when world.step() is called. Most checks follow one path: set fields on the source, step,
 * then look at the voices in the mixer. The last test leaves playback aside and feeds JSON values
 * to the registered fields, as loading a scene would.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/errors.h"
#include "engine/core/load_context.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// The system is attached before each test body runs, so sources made there find it. It is declared
// after the world and is therefore destroyed first.
struct AudioWorld : ::testing::Test {
    World world;
    AudioSystem audio{false};

    void SetUp() override { audio.attach(world); }

    // Adds a source whose clip and loop are set while the object is inactive. Activating it last
    // lets play-on-awake see them; on an active object it would start with no clip.
    AudioSource& source(const char* name, AudioClipRef clip, bool loop) {
        GameObject& obj = world.createObject(name);
        obj.setActive(false);
        auto& s = obj.addComponent<AudioSource>();
        s.clip = std::move(clip);
        s.loop = loop;
        obj.setActive(true);
        return s;
    }
};

} // namespace

TEST_F(AudioWorld, OneShotEndsWithGameTimeAndStopSilencesEverything) {
    AudioSource& s = source("Driver", {}, false);
    EXPECT_FALSE(s.isPlaying());
    s.playOneShot("tick", 0.5f); // 35 ms long
    s.playOneShot({}, 1.0f);     // unset: skipped
    ASSERT_TRUE(s.isPlaying());
    // Voice 0 is the tick, because the unset one-shot made no voice.
    EXPECT_FLOAT_EQ(audio.mixer().voices().at(0).settings.volume, 0.5f);
    // 100 ms of game time is more than the 35 ms clip, so the voice ends without any real waiting.
    world.step(0.1f);
    EXPECT_FALSE(s.isPlaying());

    s.playOneShot("hum", 0.6f);
    s.clip = "hum";
    s.play();
    // The one-shot and the source's own clip are separate voices, and the single stop() below must
    // end both.
    EXPECT_EQ(audio.mixer().voiceCount(), 2u);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.mixer().voiceCount(), 0u);
}

TEST_F(AudioWorld, PlayOnAwakeFollowsShowAndHideAndFieldsReachTheVoice) {
    AudioSource& s = source("Walksound", "hum", true);
    ASSERT_TRUE(s.isPlaying());
    // Changed while the voice is already playing; the step carries the new values to it.
    s.volume = 0.25f;
    s.mute = true;
    world.step(0.5f); // a looping voice outlives its clip length
    ASSERT_TRUE(s.isPlaying());
    const auto v = audio.mixer().voices().at(0);
    EXPECT_EQ(v.clip, "hum");
    EXPECT_FLOAT_EQ(v.settings.volume, 0.25f);
    EXPECT_TRUE(v.settings.mute);
    EXPECT_TRUE(v.settings.loop);

    s.gameObject().setActive(false);
    EXPECT_EQ(audio.mixer().voiceCount(), 0u);
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    world.destroy(s.gameObject());
    world.step(0.1f);
    EXPECT_EQ(audio.mixer().voiceCount(), 0u);
    EXPECT_EQ(audio.sourceCount(), 0u);
}

TEST_F(AudioWorld, TheMusicFlagPutsTheSourceAndItsOneShotsOnTheMusicVolume) {
    // Created without a clip so that it stays quiet until the music flag is set. The steps below
    // start by themselves.
    AudioSource& song = source("Music", {}, true);
    source("Steps", "hum", true);
    song.music = true;
    song.clip = "hum";
    song.play();
    song.playOneShot("tick");
    // 20 ms is shorter than the 35 ms tick, so the one-shot is still there to be counted.
    world.step(0.02f);
    int music = 0, effects = 0;
    for (const auto& v : audio.mixer().voices()) {
        // The conditional picks one of the two counters, and the increment applies to that one.
        ++(v.settings.music ? music : effects);
    }
    EXPECT_EQ(music, 2) << "the song and its one-shot";
    EXPECT_EQ(effects, 1) << "the steps";
}

TEST_F(AudioWorld, SpatialVoicesTrackTheirObjectAndTheListener) {
    GameObject& cam = world.createObject("Camera");
    cam.addComponent<AudioListener>();
    cam.transform().setPosition({0, 0, 0});
    AudioSource& wolf = source("Wolf", "hum", true);
    wolf.spatial = true;
    wolf.rolloff = Rolloff::Linear;
    wolf.maxDistance = 10.0f;
    wolf.transform().setPosition({0, 0, 4});
    world.step(0.05f);
    EXPECT_EQ(audio.mixer().voices().at(0).settings.position, Vec3(0, 0, 4));
    EXPECT_EQ(audio.mixer().voices().at(0).settings.rolloff, Rolloff::Linear);

    // Far out of reach the mix is silent.
    wolf.transform().setPosition({0, 0, 50});
    world.step(0.05f);
    // Two interleaved channels for 4096 frames.
    std::vector<float> out(2 * 4096);
    audio.mixer().mix(out.data(), 4096);
    // The first kFadeFrames frames are left out, times two for the channels, to allow for a level
    // still gliding down from the nearer position. At distance 50, with a maximum of 10, the
    // linear rolloff gives 0.
    EXPECT_EQ(*std::max_element(out.begin() + 2 * Mixer::kFadeFrames, out.end()), 0.0f);
}

TEST_F(AudioWorld, NoAudioSystemMeansSilenceNotFailure) {
    // Undoes the attach from SetUp before any source exists.
    audio.detach(world);
    AudioSource& s = source("Quiet", "hum", false);
    s.play();
    s.playOneShot("tick");
    EXPECT_FALSE(s.isPlaying());
    s.stop();
}

TEST(AudioClipRefDecode, NamesFromSceneFiles) {
    const TypeInfo* type = ComponentRegistry::instance().find("AudioSource");
    ASSERT_TRUE(type);
    World world;
    auto& s = world.createObject("S").addComponent<AudioSource>();
    LoadContext ctx;
    ctx.file = "level.json";
    struct Case {
        const char* field;
        nlohmann::json value;
        bool ok;
    };
    // Null and an empty string both count as no clip, while an unknown name or a number is
    // refused. The cases share one component and run in order.
    const Case cases[] = {
        {"clip", "tick", true},     {"clip", nullptr, true}, {"clip", "", true},
        {"clip", "kazoo", false},   {"clip", 3, false},      {"rolloff", "Linear", true},
        {"rolloff", "Loud", false}, {"volume", 0.4, true},
    };
    for (const Case& c : cases) {
        const FieldInfo* field = type->findField(c.field);
        ASSERT_TRUE(field) << c.field;
        if (c.ok) {
            EXPECT_NO_THROW(field->read(s, c.value, ctx)) << c.value;
        } else {
            EXPECT_THROW(field->read(s, c.value, ctx), ContentError) << c.value;
        }
    }
    // "Loud" was tried after "Linear", so this also shows that a refused value leaves the field as
    // it was.
    EXPECT_EQ(s.rolloff, Rolloff::Linear);
    EXPECT_FLOAT_EQ(s.volume, 0.4f);
    EXPECT_TRUE(ComponentRegistry::instance().find("AudioListener"));
}
