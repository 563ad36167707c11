/*
 * Checks that a recorded session comes back unchanged from its bytes and that damaged bytes are
 * refused with a message saying where. sampleHeader and sampleFrames build the same content on
 * each call, so a decoded result can be compared with a second call. encode joins header and
 * frames into one byte string, which the tests then decode, damage or cut in memory; the streaming
 * test sends the same frames one at a time through a real file. The frames of one recording go
 * through one FrameEncoder in order, because a repeated time step is written in a shorter form.
 */
#include "engine/runtime/recording.h"

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Kind = InputEvent::Kind;

RecordingHeader sampleHeader() {
    RecordingHeader h;
    h.seed = 0xFEDCBA9876543210ull;
    h.scene = "MainScene";
    h.width = 1280;
    h.height = 720;
    h.drawWidth = 2560;
    h.drawHeight = 1440;
    h.liveFrom = 3;
    // The settings mix both ends of the int range with an empty string and text outside ASCII. The
    // smallest int is written as a subtraction because 2147483648 does not fit an int, so negating
    // it would give a wider type.
    h.settings = {{"Coins", 2147483647},
                  {"Empty", std::string()},
                  {"Name", std::string("Irbis ❄")},
                  {"Negative", -2147483647 - 1},
                  {"Quest", 4},
                  {"Zero", 0}};
    return h;
}

// One of every kind of event, with the numbers that are hard to carry: whole and pad-step
// values, negative zero, the smallest and largest floats, a NaN, huge finger ids.
std::vector<RecordedFrame> sampleFrames() {
    // A quiet NaN with extra payload bits. A decoder that put back some other NaN would fail the
    // comparison in sameBits.
    const float nan = std::bit_cast<float>(0x7FC00123u);
    std::vector<RecordedFrame> frames(4);
    frames[0].dt = 1.0f / 60.0f;
    frames[0].digest = 0x0123456789ABCDEFull;
    frames[0].events = {
        InputEvent::key(26, true),
        InputEvent::key(-1, false),
        InputEvent::pointerMove(640.0f, -0.0f),
        InputEvent::pointerMove(0.1f, 1e30f),
        InputEvent::mouseButton(0, true),
        InputEvent::mouseButton(4, false),
        InputEvent::scroll(-2.5f),
        InputEvent::touch(Kind::TouchDown, std::numeric_limits<std::int64_t>::max(), 1.0f, 2.0f),
        InputEvent::touch(Kind::TouchMove, -7, std::numeric_limits<float>::denorm_min(), nan),
        InputEvent::touch(Kind::TouchUp, 0, 3.5f, -4.0f),
        InputEvent::touch(Kind::TouchCancel, std::numeric_limits<std::int64_t>::min(), 0, 0),
        InputEvent::padConnect(7, true),
        InputEvent::padAxis(7, 0, 12345.0f / 32767.0f),
        InputEvent::padAxis(7, 5, -1.0f),
        InputEvent::padAxis(7, 1, std::numeric_limits<float>::infinity()),
        InputEvent::padButton(7, 3, true),
        InputEvent::padButton(7, 3, false),
        InputEvent::padConnect(7, false),
        InputEvent::screenSize(1920, 1080),
        InputEvent::releaseAll(),
        InputEvent::focus(false),
        InputEvent::focus(true),
    };
    frames[1].dt = 1.0f / 60.0f; // repeats: written short
    frames[1].digest = 1;
    // A new step after a repeated one, so the decoder must also drop the value it was repeating.
    frames[2].dt = 0.0213f;
    frames[2].events = {InputEvent::key(225, true)};
    frames[2].digest = ~0ull;
    // A frame without events and with a zero step: both have to survive as they are.
    frames[3].dt = 0.0f;
    return frames;
}

bool sameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Bit for bit: operator== would let -0 pass for 0 and fail a NaN against itself.
void expectSame(const std::vector<RecordedFrame>& got, const std::vector<RecordedFrame>& want) {
    // A failed ASSERT returns from this helper, not from the test that called it. It is fatal here
    // because the loop below indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t f = 0; f < want.size(); ++f) {
        EXPECT_TRUE(sameBits(got[f].dt, want[f].dt)) << "frame " << f;
        EXPECT_EQ(got[f].digest, want[f].digest) << "frame " << f;
        ASSERT_EQ(got[f].events.size(), want[f].events.size()) << "frame " << f;
        for (std::size_t i = 0; i < want[f].events.size(); ++i) {
            const InputEvent& a = got[f].events[i];
            const InputEvent& b = want[f].events[i];
            EXPECT_TRUE(a.kind == b.kind && a.down == b.down && a.code == b.code &&
                        a.pad == b.pad && a.finger == b.finger && sameBits(a.x, b.x) &&
                        sameBits(a.y, b.y))
                << "frame " << f << " event " << i;
        }
    }
}

// The encoder appends to the bytes it is given, so the frames land straight after the header. It
// is shared by the whole loop because the short form of a step depends on the frame before.
Bytes encode(const RecordingHeader& header, const std::vector<RecordedFrame>& frames) {
    Bytes bytes = encodeRecordingHeader(header);
    FrameEncoder encoder;
    for (const RecordedFrame& f : frames) {
        encoder.encode(f, bytes);
    }
    return bytes;
}

// The process id keeps test processes that run at the same time off each other's files. This only
// builds a path; nothing is created.
fs::path scratchFile(const std::string& name) {
    return fs::temp_directory_path() / ("prowl_recording_" + std::to_string(::getpid()) + name);
}

} // namespace

TEST(Recording, RoundTripKeepsEveryFieldBitForBit) {
    const Bytes bytes = encode(sampleHeader(), sampleFrames());
    Recording r;
    std::string error;
    ASSERT_TRUE(decodeRecording(bytes, "mem", r, error)) << error;
    EXPECT_EQ(r.header, sampleHeader());
    expectSame(r.frames, sampleFrames());
}

TEST(Recording, StreamedFramesAreReadableBeforeTheFileIsClosed) {
    const fs::path file = scratchFile("stream.prowlrec");
    RecordingWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(file, sampleHeader(), error)) << error;
    FrameEncoder encoder;
    const auto frames = sampleFrames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The buffer is new for each frame, so the writer gets just that frame's bytes, while the
        // encoder outside the loop keeps what it knows of the earlier ones.
        Bytes one;
        encoder.encode(frames[i], one);
        ASSERT_TRUE(writer.write(one));
        // As a crash right now would leave it (the reserved space after the frames still in
        // zeros): every frame so far is there.
        Recording r;
        // The writer still has the file open here, so write must have made its bytes visible to
        // another reader before it returned.
        ASSERT_TRUE(readRecording(file, r, error)) << error;
        expectSame(r.frames, {frames.begin(), frames.begin() + static_cast<long>(i) + 1});
    }
    writer.close();
    // Closed, the file is the recording and nothing more.
    EXPECT_EQ(fs::file_size(file), encode(sampleHeader(), frames).size());
    fs::remove(file);
}

TEST(Recording, FaultsAreNamedWithTheFileAndTheFrame) {
    const Bytes good = encode(sampleHeader(), sampleFrames());
    // Gives the offset where frame 0 starts, so the flip at headerSize + 12 lands in that frame
    // however long the sample header is.
    const std::size_t headerSize = encodeRecordingHeader(sampleHeader()).size();
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        // The build that the reader claims to be. The "another build" case changes this and leaves
        // the bytes alone.
        std::string build;
        // Looked for anywhere within the error, so the full text may say more than this.
        std::string message;
    };
    const Case cases[] = {
        {"the end cut off", [](Bytes& b) { b.erase(b.end() - 3, b.end()); }, PROWL_VERSION,
         "rec: frame 3: truncated (the file ends inside the frame)"},
        {"cut inside the header", [](Bytes& b) { b.resize(12); }, PROWL_VERSION,
         "rec: truncated in the header"},
        {"a byte of a frame flipped", [&](Bytes& b) { b[headerSize + 12] ^= 0x20; }, PROWL_VERSION,
         "rec: frame 0: damaged (checksum mismatch)"},
        {"a byte of the last digest flipped", [](Bytes& b) { b[b.size() - 6] ^= 0xFF; },
         PROWL_VERSION, "rec: frame 3: damaged (checksum mismatch)"},
        {"a byte of the header flipped", [](Bytes& b) { b[14] ^= 0x01; }, PROWL_VERSION,
         "rec: the header is damaged (checksum mismatch)"},
        {"another format", [](Bytes& b) { b[8] = 9; }, PROWL_VERSION,
         "rec: recording format 9, this build reads format 1"},
        {"another build", [](Bytes&) {}, "9.9.9",
         "rec: recorded by build " PROWL_VERSION ", this is build 9.9.9"},
        {"not a recording",
         [](Bytes& b) {
             b.assign({'{', '}', '\n'});
         },
         PROWL_VERSION, "rec: not a Prowl recording"},
        {"empty", [](Bytes& b) { b.clear(); }, PROWL_VERSION, "rec: not a Prowl recording"},
        {"zeros, then more",
         [](Bytes& b) {
             // Zeros after the last frame are what a crash leaves in the reserved space and are
             // read as the end. The 7 behind them makes this an error, named as frame 4 because
             // the good frames are 0 to 3.
             b.insert(b.end(), 20, 0);
             b.push_back(7);
         },
         PROWL_VERSION, "rec: frame 4: damaged (unreadable fields)"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so one fault does not carry over into the next.
        Bytes bytes = good;
        c.damage(bytes);
        Recording r;
        std::string error;
        EXPECT_FALSE(decodeRecording(bytes, "rec", r, error, c.build)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }

    Recording r;
    std::string error;
    // No test here writes a file of this name, so opening it fails.
    EXPECT_FALSE(readRecording(scratchFile("missing"), r, error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

// Whatever a damaged file holds, reading it ends in an answer: never a crash or a throw (run under
// the sanitizers too), never a wrong frame accepted.
TEST(Recording, EveryFlippedByteAndEveryCutIsCaughtOrLeavesWholeFrames) {
    const Bytes good = encode(sampleHeader(), sampleFrames());
    const auto frames = sampleFrames();
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Flips the lowest bit, the highest bit and the whole byte: 0x00 becomes 0x01, 0x80 and
        // 0xFF. No mask is zero, so the byte differs each time.
        for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes bytes = good;
            bytes[i] ^= mask;
            Recording r;
            std::string error;
            EXPECT_FALSE(decodeRecording(bytes, "rec", r, error)) << "byte " << i;
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the error begins with the file's name.
            EXPECT_EQ(error.rfind("rec: ", 0), 0u) << error;
        }
    }
    // Starts at the empty input and stops one byte short of the full recording, which would decode
    // whole.
    for (std::size_t size = 0; size < good.size(); ++size) {
        Recording r;
        std::string error;
        if (decodeRecording({good.data(), size}, "rec", r, error)) {
            // Cut between frames: what is left is the start of the session.
            expectSame(r.frames,
                       {frames.begin(), frames.begin() + static_cast<long>(r.frames.size())});
        } else {
            EXPECT_EQ(error.rfind("rec: ", 0), 0u) << error;
        }
    }
}
