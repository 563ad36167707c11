/*
 * Drives the Mixer without a device: the tests start voices, pull frames by hand through mixFrames
 * or skip ahead with advance(), and compare the output with values worked out from the clip.
 * Output is interleaved stereo, so frame i has its left sample at 2 * i and its right at 2 * i +
 * 1. A voice's state lasts from one mix call to the next, which is why some tests mix a block just
 * to let an old voice fade away.
 */
#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Samples climb from 0.1 towards 0.9, so each position has its own value, none is zero and a
// single voice stays below the clamp. With n = 100, sample 50 is 0.1 + 0.8 * 0.5 = 0.5.
ClipPtr ramp(std::size_t n, std::string name = "ramp") {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    for (std::size_t i = 0; i < n; ++i) {
        clip->samples.push_back(0.1f + 0.8f * static_cast<float>(i) / static_cast<float>(n));
    }
    return clip;
}

std::vector<float> mixFrames(Mixer& mixer, std::size_t frames) {
    // Filled with a value no mix can give, so a frame that mix() failed to write stands out.
    std::vector<float> out(frames * Mixer::kChannels, 99.0f);
    mixer.mix(out.data(), frames);
    return out;
}

} // namespace

TEST(Mixer, OneShotAtHalfVolumeIsHalfTheClipThenEnds) {
    Mixer mixer;
    const ClipPtr clip = ramp(100);
    const VoiceId id = mixer.play(clip, {.volume = 0.5f});
    ASSERT_NE(id, 0u);
    const auto out = mixFrames(mixer, 150);
    for (std::size_t i = 0; i < 150; ++i) {
        // The clip ends inside the block: frames 0 to 99 carry it, and 100 to 149 must be written
        // as silence.
        const float want = i < 100 ? 0.5f * clip->samples[i] : 0.0f;
        ASSERT_FLOAT_EQ(out[2 * i], want) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], want) << i;
    }
    EXPECT_FALSE(mixer.isPlaying(id));
    EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST(Mixer, LoopWrapsAcrossBlocks) {
    Mixer mixer;
    const ClipPtr clip = ramp(30);
    const VoiceId id = mixer.play(clip, {.loop = true});
    for (int block = 0; block < 3; ++block) {
        const auto out = mixFrames(mixer, 47);
        for (std::size_t i = 0; i < 47; ++i) {
            // 47 is no multiple of 30, so the wrap falls at a different place in each block. Block
            // 1 starts at sample 47 % 30 = 17.
            ASSERT_FLOAT_EQ(out[2 * i], clip->samples[(block * 47 + i) % 30]) << block << " " << i;
        }
    }
    EXPECT_TRUE(mixer.isPlaying(id));
}

TEST(Mixer, StopFadesOutQuicklyAndMuteSilencesButKeepsPlaying) {
    Mixer mixer;
    auto loud = std::make_shared<AudioClip>(AudioClip{"dc", std::vector<float>(10000, 0.5f)});
    const VoiceId a = mixer.play(loud, {.loop = true});
    // Puts the voice into the output first; only then is there something to fade.
    mixFrames(mixer, 64);
    mixer.stop(a);
    // Reported as stopped at once, although its tail is still to be mixed.
    EXPECT_FALSE(mixer.isPlaying(a));
    auto out = mixFrames(mixer, 512);
    EXPECT_LT(out[0], 0.5f + 1e-6f);
    EXPECT_GT(out[0], 0.0f); // faded, not cut
    // The fade may take at most kFadeFrames frames; from there on the output must be exactly zero.
    for (std::size_t i = Mixer::kFadeFrames; i < 512; ++i) {
        ASSERT_EQ(out[2 * i], 0.0f) << i;
    }

    const VoiceId b = mixer.play(loud, {.loop = true, .mute = true});
    out = mixFrames(mixer, 256);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    EXPECT_TRUE(mixer.isPlaying(b));
    // Stopping a voice before it was ever mixed leaves nothing behind.
    mixer.stop(mixer.play(loud));
    // The one left is b, which is muted but still playing.
    EXPECT_EQ(mixer.voiceCount(), 1u);
}

TEST(Mixer, PitchTwoPlaysEveryOtherSample) {
    Mixer mixer;
    const ClipPtr clip = ramp(100);
    mixer.play(clip, {.pitch = 2.0f});
    const auto out = mixFrames(mixer, 60);
    for (std::size_t i = 0; i < 50; ++i) {
        // Each output frame moves two samples on, so frame 49 plays sample 98 and the clip is used
        // up after 50 frames.
        ASSERT_FLOAT_EQ(out[2 * i], clip->samples[2 * i]);
    }
    EXPECT_EQ(out[2 * 55], 0.0f);
}

TEST(Mixer, AttenuationCurves) {
    struct Case {
        Rolloff rolloff;
        float distance, expected;
    };
    // With a minimum of 2 and a maximum of 20, linear at 11 gives (20 - 11) / (20 - 2) = 0.5 and
    // inverse at 4 gives 2 / 4 = 0.5. Below the minimum the level is full. Past the maximum linear
    // stays at 0, while inverse holds its last value, 2 / 20 = 0.1.
    const Case cases[] = {
        {Rolloff::Linear, 0.0f, 1.0f},   {Rolloff::Linear, 2.0f, 1.0f},
        {Rolloff::Linear, 11.0f, 0.5f},  {Rolloff::Linear, 20.0f, 0.0f},
        {Rolloff::Linear, 50.0f, 0.0f},  {Rolloff::Inverse, 2.0f, 1.0f},
        {Rolloff::Inverse, 4.0f, 0.5f},  {Rolloff::Inverse, 20.0f, 0.1f},
        {Rolloff::Inverse, 80.0f, 0.1f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mixer::attenuation(c.distance, 2.0f, 20.0f, c.rolloff), c.expected)
            << static_cast<int>(c.rolloff) << " at " << c.distance;
    }
}

TEST(Mixer, SpatialVoiceFollowsListenerDistanceAndSide) {
    Mixer mixer;
    auto dc = std::make_shared<AudioClip>(AudioClip{"dc", std::vector<float>(4096, 0.5f)});
    // Placed exactly at the maximum distance, where linear rolloff is 0 once there is a listener.
    VoiceSettings s{.loop = true,
                    .spatial = true,
                    .position = {0, 0, 20},
                    .minDistance = 2.0f,
                    .maxDistance = 20.0f,
                    .rolloff = Rolloff::Linear};
    const VoiceId id = mixer.play(dc, s);
    // No listener: full level.
    auto out = mixFrames(mixer, 8);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    mixer.stop(id);
    // Lets the stopped voice fade out, or its tail would add to the next measurement.
    mixFrames(mixer, 256);

    // At the origin with no rotation, so +X is to the right.
    mixer.setListener({0, 0, 0}, Quat{1, 0, 0, 0});
    const VoiceId far = mixer.play(dc, s);
    out = mixFrames(mixer, 8);
    EXPECT_EQ(out[0], 0.0f);
    mixer.stop(far);
    mixFrames(mixer, 256);

    s.position = {3, 0, 0}; // to the right, within reach
    mixer.play(dc, s);
    out = mixFrames(mixer, 8);
    // 0.5 * (20 - 3) / (20 - 2) is about 0.472. The near side gets all of it, and the far side
    // less but not nothing.
    const float level = 0.5f * Mixer::attenuation(3.0f, 2.0f, 20.0f, Rolloff::Linear);
    EXPECT_FLOAT_EQ(out[1], level);
    EXPECT_LT(out[0], out[1]);
    EXPECT_GT(out[0], 0.0f);
}

TEST(Mixer, AdvanceWithoutDeviceEndsOneShotsAndKeepsLoops) {
    Mixer mixer;
    const VoiceId shot = mixer.play(ramp(1000));
    const VoiceId loop = mixer.play(ramp(1000), {.loop = true});
    // One frame short of the end; the next two carry the one-shot past it.
    mixer.advance(999);
    EXPECT_TRUE(mixer.isPlaying(shot));
    mixer.advance(2);
    EXPECT_FALSE(mixer.isPlaying(shot));
    EXPECT_TRUE(mixer.isPlaying(loop));
    // The loop has moved 1001 frames through 1000 samples, so it stands at sample 1, given here in
    // seconds. It is voice 0 now that the one-shot is gone.
    EXPECT_NEAR(mixer.voices().at(0).position, 1.0f / AudioClip::kSampleRate, 1e-7f);
}

TEST(Mixer, FullMixerStealsOldestOneShotAndRefusesEmptyClips) {
    Mixer mixer;
    const VoiceId first = mixer.play(ramp(10, "first"));
    // Starts at 1 because the one-shot above already holds a place. The rest are loops, which
    // leaves it as the only voice that may be stolen.
    for (std::size_t i = 1; i < Mixer::kMaxVoices; ++i) {
        mixer.play(ramp(10), {.loop = true});
    }
    const VoiceId extra = mixer.play(ramp(10, "extra"));
    EXPECT_NE(extra, 0u);
    EXPECT_FALSE(mixer.isPlaying(first));
    EXPECT_EQ(mixer.voiceCount(), Mixer::kMaxVoices);
    LogCapture capture;
    // 0 is the id for no voice, so callers can tell that nothing was started.
    EXPECT_EQ(mixer.play(nullptr), 0u);
    EXPECT_EQ(mixer.play(std::make_shared<AudioClip>()), 0u);
}

TEST(Mixer, MixIsClampedAndPauseIsSilent) {
    Mixer mixer;
    auto dc = std::make_shared<AudioClip>(AudioClip{"dc", std::vector<float>(100, 0.9f)});
    mixer.play(dc);
    mixer.play(dc);
    auto out = mixFrames(mixer, 4);
    // Two voices at 0.9 add up to 1.8, which is cut to 1.
    EXPECT_EQ(out[0], 1.0f);
    mixer.setPaused(true);
    out = mixFrames(mixer, 4);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(mixer.voiceCount(), 2u);
}

TEST(Mixer, MusicAndEffectsVolumesScaleOnlyTheirOwnVoices) {
    // A music voice at 0.1 and an effect at 0.2: the mixed level tells the two apart.
    struct Case {
        float music, effects, master;
    };
    // With 0.5, 0.25 and 1 the result is 0.1 * 0.5 + 0.2 * 0.25 = 0.1. With 0.5, 1 and 0.5 it is
    // 0.5 * (0.05 + 0.2) = 0.125.
    for (const Case c : {Case{1.0f, 1.0f, 1.0f}, Case{0.0f, 1.0f, 1.0f}, Case{1.0f, 0.0f, 1.0f},
                         Case{0.5f, 0.25f, 1.0f}, Case{0.5f, 1.0f, 0.5f}}) {
        Mixer mixer;
        mixer.setMusicVolume(c.music);
        mixer.setEffectsVolume(c.effects);
        mixer.setMasterVolume(c.master);
        mixer.play(std::make_shared<AudioClip>(AudioClip{"song", std::vector<float>(4096, 0.1f)}),
                   {.loop = true, .music = true});
        mixer.play(std::make_shared<AudioClip>(AudioClip{"step", std::vector<float>(4096, 0.2f)}),
                   {.loop = true});
        const auto out = mixFrames(mixer, 1024);
        // Frame 1000 is well past the start of the voices, so a level still settling there does
        // not matter.
        EXPECT_NEAR(out[2 * 1000], c.master * (0.1f * c.music + 0.2f * c.effects), 1e-5f)
            << c.music << " " << c.effects << " " << c.master;
    }
}
