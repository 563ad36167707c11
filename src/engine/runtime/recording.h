#pragma once

#include "engine/input/input_event.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A recorded play session: what a run starts from (build, seed, scene, screen, every stored
// setting) and, per frame, the frame time, the input events of the frame and a digest of the game
// state after it. Same build + same start + same frames = the same game, bit for bit.
//
// On disk: "PROWLREC", the format number, the header, then the frames back to back. Numbers are
// varints; the header and every frame carry a CRC-32, so damage is caught at the frame it hit.
// Frames are appended and flushed one by one, so a crash keeps every frame written before it.
inline constexpr std::uint32_t kRecordingFormat = 1;

struct RecordedSetting {
    std::string key;
    std::variant<std::int32_t, std::string> value;
    bool operator==(const RecordedSetting&) const = default;
};

struct RecordingHeader {
    std::string build = PROWL_VERSION;
    std::uint64_t seed = 0;
    std::string scene;
    // The input's screen size (window pixels) and the drawn size, when the session started.
    int width = 0, height = 0;
    int drawWidth = 0, drawHeight = 0;
    // A windowed replay runs ahead without drawing up to this frame, then plays in real time.
    std::uint64_t liveFrom = 0;
    // In key order.
    std::vector<RecordedSetting> settings;
    bool operator==(const RecordingHeader&) const = default;
};

struct RecordedFrame {
    float dt = 0.0f;
    std::vector<InputEvent> events;
    std::uint64_t digest = 0;
    bool operator==(const RecordedFrame&) const = default;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
};

// The file's opening (magic, format, header), ready to be followed by encoded frames.
std::vector<std::uint8_t> encodeRecordingHeader(const RecordingHeader& header);

// Encodes frames in order; a frame is written shorter when its frame time repeats the last one.
class FrameEncoder {
public:
    void encode(const RecordedFrame& frame, std::vector<std::uint8_t>& out);

private:
    std::optional<float> lastDt_;
    std::vector<std::uint8_t> payload_;
};

// Reads a whole recording from bytes or a file. Never throws: on a fault it returns false with
// `error` naming the file (`name`) and, past the header, the frame ("frame 12: ..."); the frames
// before the fault are in `out`. `build` is the build version the recording must come from.
bool decodeRecording(std::span<const std::uint8_t> bytes, const std::string& name, Recording& out,
                     std::string& error, const std::string& build = PROWL_VERSION);
bool readRecording(const std::filesystem::path& path, Recording& out, std::string& error,
                   const std::string& build = PROWL_VERSION);

// Streams a recording to a file. The file is mapped into memory and every frame is copied
// straight into the system's cache of it, so a crash of the game a moment later still leaves every
// frame written before it in the file, without a system call per frame. Space is reserved on the
// disk ahead (a megabyte at a time) so a full disk is a failed write, never a fault; until the
// file is closed it ends in zeros after the last frame, which readers take as its end.
class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // False (with the reason) when the file cannot be made.
    bool open(const std::filesystem::path& path, const RecordingHeader& header, std::string& error);
    // Already encoded frames, as FrameEncoder makes them. False once a write has failed (the
    // file is then closed and the failure logged).
    bool write(std::span<const std::uint8_t> encodedFrames);
    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }
    // Cuts the reserved space off and closes the file.
    void close();

private:
    bool reserve(std::size_t size);

    int fd_ = -1;
    std::uint8_t* map_ = nullptr;
    std::size_t size_ = 0;     // bytes written
    std::size_t capacity_ = 0; // bytes reserved and mapped
    std::filesystem::path path_;
};

// CRC-32 (IEEE), as zlib computes it.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace engine
