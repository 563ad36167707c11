/*
 * Writes and reads input recordings: a magic, a format number, a sealed header, then one sealed
 * block per frame. Sealing puts a length before the payload and a checksum after it, so a reader
 * can tell a cut-off block from a changed one. The Out and In helpers mirror each other, and so do
 * each encoder and its decoder, which must change together. A frame may refer to the frame time
 * before it, so frames are encoded and decoded in order from the first. RecordingWriter appends
 * the finished bytes to a memory-mapped file that grows in steps and is cut to its real size on
 * close.
 */
#include "engine/runtime/recording.h"

#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

namespace engine {

namespace {

// The first eight bytes of every recording, compared before anything else is read.
constexpr std::array<std::uint8_t, 8> kMagic{'P', 'R', 'O', 'W', 'L', 'R', 'E', 'C'};
constexpr float kPadScale = 32767.0f; // SDL's axis range, as Input's event translation uses it

// Float codes: whole numbers (mouse positions, screen sizes) and pad axis steps are written as
// small integers; anything else as its four bytes. Decoding gives back the same bits.
enum FloatCode : std::uint64_t { kWhole = 0, kPadStep = 1, kRaw = 2 };

// Frame flags.
constexpr std::uint64_t kSameDt = 1;
constexpr std::uint64_t kHasEvents = 2;

// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// Reverses zigzag: 3 halves to 1, and its odd lowest bit flips all bits, which gives -2.
std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

struct Out {
    std::vector<std::uint8_t>& bytes;

    // Seven bits per byte, lowest first, with the top bit set while more bytes follow. 300 becomes
    // 0xAC 0x02, and anything below 128 takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    void signedVarint(std::int64_t v) { varint(zigzag(v)); }
    // Writes the lowest byte first by shifting, so the result does not depend on the machine's
    // byte order.
    void fixed(std::uint64_t v, int count) {
        for (int i = 0; i < count; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    }
    void string(const std::string& s) {
        varint(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Tries the short forms first and takes one only if it gives back exactly the same bits. Minus
    // zero therefore ends up raw, because both short forms would return plus zero. The lowest two
    // bits of the varint hold the FloatCode.
    void real(float f) {
        const auto bits = std::bit_cast<std::uint32_t>(f);
        // The bound keeps the cast to an integer defined and leaves room for the shifts below; NaN
        // and infinity go straight to the raw form.
        if (std::isfinite(f) && std::abs(f) < 1e9f) {
            const auto whole = static_cast<std::int64_t>(f);
            // 640 passes here: zigzag makes it 1280, and shifted by two it is 5120, a varint of
            // two bytes instead of the five of the raw form.
            if (std::bit_cast<std::uint32_t>(static_cast<float>(whole)) == bits) {
                varint(zigzag(whole) << 2 | kWhole);
                return;
            }
            if (std::abs(f) <= 1.0f) {
                // An axis value of 16384 / 32767 is found again as step 16384 and takes three
                // bytes. 0.5 is no such step: it rounds to 16384 too, but the division gives other
                // bits, so it is written raw.
                const auto step = static_cast<std::int64_t>(std::lround(f * kPadScale));
                if (std::bit_cast<std::uint32_t>(static_cast<float>(step) / kPadScale) == bits) {
                    varint(zigzag(step) << 2 | kPadStep);
                    return;
                }
            }
        }
        varint(kRaw);
        fixed(bits, 4);
    }
};

// Reads from a range of bytes it does not own. The readers return false when the bytes run out or
// make no sense, and p may have moved by then, so a caller gives up on the whole block.
struct In {
    const std::uint8_t* p;
    const std::uint8_t* end;

    std::size_t left() const { return static_cast<std::size_t>(end - p); }
    bool varint(std::uint64_t& v) {
        v = 0;
        // Ten bytes are enough for 64 bits; if the tenth still announces another, the number is
        // refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (p == end) {
                return false;
            }
            const std::uint8_t b = *p++;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) {
                return true;
            }
        }
        return false;
    }
    bool signedVarint(std::int64_t& v) {
        std::uint64_t u = 0;
        if (!varint(u)) {
            return false;
        }
        v = unzigzag(u);
        return true;
    }
    template <class T> bool number(T& out) {
        std::int64_t v = 0;
        // A number too large for the target type is refused rather than wrapped into a different,
        // valid-looking one.
        if (!signedVarint(v) || v < std::numeric_limits<T>::min() ||
            v > std::numeric_limits<T>::max()) {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    bool fixed(std::uint64_t& v, int count) {
        if (left() < static_cast<std::size_t>(count)) {
            return false;
        }
        v = 0;
        for (int i = 0; i < count; ++i) {
            v |= static_cast<std::uint64_t>(*p++) << (8 * i);
        }
        return true;
    }
    bool string(std::string& s) {
        std::uint64_t n = 0;
        // The length is compared with what is left before any copy, so a bad one can neither read
        // past the end nor ask for a huge string.
        if (!varint(n) || n > left()) {
            return false;
        }
        s.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
        p += n;
        return true;
    }
    bool real(float& f) {
        std::uint64_t code = 0;
        if (!varint(code)) {
            return false;
        }
        switch (code & 3) {
        case kWhole:
            f = static_cast<float>(unzigzag(code >> 2));
            return true;
        case kPadStep:
            f = static_cast<float>(unzigzag(code >> 2)) / kPadScale;
            return true;
        case kRaw: {
            std::uint64_t bits = 0;
            // The raw code carries no value in its upper bits, so anything set there means damage.
            if (code != kRaw || !fixed(bits, 4)) {
                return false;
            }
            f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            return true;
        }
        default:
            return false;
        }
    }
};

// Writes the kind in the low seven bits and down in the top bit, then only the fields that kind
// uses. decodeEvent must read the same fields in the same order.
void encodeEvent(Out& out, const InputEvent& e) {
    using Kind = InputEvent::Kind;
    out.bytes.push_back(
        static_cast<std::uint8_t>(static_cast<unsigned>(e.kind) | (e.down ? 0x80u : 0u)));
    switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::MouseDown:
    case Kind::MouseUp:
        out.signedVarint(e.code);
        break;
    case Kind::PointerMove:
        out.real(e.x);
        out.real(e.y);
        break;
    case Kind::Scroll:
        out.real(e.x);
        break;
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
        out.signedVarint(e.finger);
        out.real(e.x);
        out.real(e.y);
        break;
    case Kind::TouchCancel:
        out.signedVarint(e.finger);
        break;
    case Kind::PadConnect:
    case Kind::PadDisconnect:
        out.signedVarint(e.pad);
        break;
    case Kind::PadAxis:
        out.signedVarint(e.pad);
        out.signedVarint(e.code);
        out.real(e.x);
        break;
    case Kind::PadButton:
        out.signedVarint(e.pad);
        out.signedVarint(e.code);
        break;
    // ScreenSize carries its two numbers in code and pad, not in x and y.
    case Kind::ScreenSize:
        out.signedVarint(e.code);
        out.signedVarint(e.pad);
        break;
    // For these the head byte says everything.
    case Kind::ReleaseAll:
    case Kind::Focus:
    case Kind::Count:
        break;
    }
}

bool decodeEvent(In& in, InputEvent& e) {
    using Kind = InputEvent::Kind;
    if (in.left() == 0) {
        return false;
    }
    const std::uint8_t head = *in.p++;
    // Tested before the cast below, so the switch only sees kinds that exist.
    if ((head & 0x7f) >= static_cast<unsigned>(Kind::Count)) {
        return false;
    }
    // Fields that the kind does not store come back with their default values, whatever they held
    // when recorded.
    e = InputEvent{};
    e.kind = static_cast<Kind>(head & 0x7f);
    e.down = (head & 0x80) != 0;
    switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::MouseDown:
    case Kind::MouseUp:
        return in.number(e.code);
    case Kind::PointerMove:
        return in.real(e.x) && in.real(e.y);
    case Kind::Scroll:
        return in.real(e.x);
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
        return in.number(e.finger) && in.real(e.x) && in.real(e.y);
    case Kind::TouchCancel:
        return in.number(e.finger);
    case Kind::PadConnect:
    case Kind::PadDisconnect:
        return in.number(e.pad);
    case Kind::PadAxis:
        return in.number(e.pad) && in.number(e.code) && in.real(e.x);
    case Kind::PadButton:
        return in.number(e.pad) && in.number(e.code);
    case Kind::ScreenSize:
        return in.number(e.code) && in.number(e.pad);
    case Kind::ReleaseAll:
    case Kind::Focus:
        return true;
    case Kind::Count:
        break;
    }
    return false;
}

// Length, payload, CRC-32 of the payload.
void seal(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& payload) {
    Out o{out};
    o.varint(payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    o.fixed(crc32(payload), 4);
}

// Truncated means the bytes end before the stated length and its checksum; Damaged means they are
// all there but the checksum differs.
enum class Unseal { Ok, Truncated, Damaged };

// Sets payload to a view into the same bytes, without a copy, and moves in past the whole block.
// The buffer behind in must outlive the payload.
Unseal unseal(In& in, In& payload) {
    std::uint64_t size = 0;
    if (!in.varint(size)) {
        return Unseal::Truncated;
    }
    // Compared by subtraction because size + 4 could wrap round for a huge size. With 10 bytes
    // left, a size of 7 leaves 3, too few for the checksum.
    if (size > in.left() || in.left() - size < 4) {
        return Unseal::Truncated;
    }
    payload = In{in.p, in.p + size};
    in.p += size;
    std::uint64_t crc = 0;
    in.fixed(crc, 4);
    const std::span<const std::uint8_t> body(payload.p, payload.end);
    return crc32(body) == crc ? Unseal::Ok : Unseal::Damaged;
}

bool decodeHeader(In& in, RecordingHeader& h) {
    std::uint64_t count = 0;
    // The order is that of encodeRecordingHeader. Each setting takes at least one byte, so a count
    // above the bytes left cannot be right.
    if (!in.string(h.build) || !in.varint(h.seed) || !in.string(h.scene) || !in.number(h.width) ||
        !in.number(h.height) || !in.number(h.drawWidth) || !in.number(h.drawHeight) ||
        !in.varint(h.liveFrom) || !in.varint(count) || count > in.left()) {
        return false;
    }
    h.settings.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        RecordedSetting s;
        std::uint64_t kind = 0;
        if (!in.string(s.key) || !in.varint(kind)) {
            return false;
        }
        // Kind 0 is a whole number and 1 a string, as the encoder writes them.
        if (kind == 0) {
            std::int32_t v = 0;
            if (!in.number(v)) {
                return false;
            }
            s.value = v;
        } else if (kind == 1) {
            std::string v;
            if (!in.string(v)) {
                return false;
            }
            s.value = std::move(v);
        } else {
            return false;
        }
        h.settings.push_back(std::move(s));
    }
    // Bytes left over mean the fields were not read as they were written, so the header is
    // refused.
    return in.left() == 0;
}

bool decodeFrame(In& in, std::optional<float>& lastDt, RecordedFrame& f) {
    std::uint64_t flags = 0;
    // Refuses any flag bit other than the two known ones.
    if (!in.varint(flags) || flags > (kSameDt | kHasEvents)) {
        return false;
    }
    if (flags & kSameDt) {
        // The first frame has no frame time before it to repeat.
        if (!lastDt) {
            return false;
        }
        f.dt = *lastDt;
    } else {
        std::uint64_t bits = 0;
        if (!in.fixed(bits, 4)) {
            return false;
        }
        f.dt = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    }
    f.events.clear();
    if (flags & kHasEvents) {
        std::uint64_t count = 0;
        // The encoder leaves the flag out when there are no events, so a count of 0 is an error.
        // An event takes at least one byte, which keeps the resize below within the size of the
        // payload.
        if (!in.varint(count) || count == 0 || count > in.left()) {
            return false;
        }
        f.events.resize(static_cast<std::size_t>(count));
        for (InputEvent& e : f.events) {
            if (!decodeEvent(in, e)) {
                return false;
            }
        }
    }
    if (!in.fixed(f.digest, 8) || in.left() != 0) {
        return false;
    }
    // Remembered only after the whole frame was read, in step with FrameEncoder.
    lastDt = f.dt;
    return true;
}

} // namespace

// Works a byte at a time with a table of the results for all 256 byte values. Empty input gives 0,
// since the start value and the final flip cancel out.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Built on the first call and shared by later ones; initialising a local static is thread-safe
    // in C++.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> encodeRecordingHeader(const RecordingHeader& h) {
    std::vector<std::uint8_t> payload;
    Out p{payload};
    p.string(h.build);
    p.varint(h.seed);
    p.string(h.scene);
    p.signedVarint(h.width);
    p.signedVarint(h.height);
    p.signedVarint(h.drawWidth);
    p.signedVarint(h.drawHeight);
    p.varint(h.liveFrom);
    p.varint(h.settings.size());
    for (const RecordedSetting& s : h.settings) {
        p.string(s.key);
        if (const auto* i = std::get_if<std::int32_t>(&s.value)) {
            p.varint(0);
            p.signedVarint(*i);
        } else {
            p.varint(1);
            p.string(std::get<std::string>(s.value));
        }
    }
    // The magic and format number stay outside the sealed block, so a reader can recognise another
    // format before it relies on any layout after them.
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    Out{out}.varint(kRecordingFormat);
    seal(out, payload);
    return out;
}

// Appends one sealed frame to out. lastDt_ links each frame to the one before, so every recording
// needs an encoder of its own, fed with each frame in order; payload_ is a member only to reuse
// its memory.
void FrameEncoder::encode(const RecordedFrame& f, std::vector<std::uint8_t>& out) {
    payload_.clear();
    Out p{payload_};
    // Compared by bits: a replay must be given exactly the frame time that was played.
    const bool sameDt =
        lastDt_ && std::bit_cast<std::uint32_t>(*lastDt_) == std::bit_cast<std::uint32_t>(f.dt);
    // A frame without events and with an unchanged frame time has a payload of 9 bytes, flags and
    // digest, and takes 14 once sealed.
    p.varint((sameDt ? kSameDt : 0) | (f.events.empty() ? 0 : kHasEvents));
    if (!sameDt) {
        p.fixed(std::bit_cast<std::uint32_t>(f.dt), 4);
    }
    if (!f.events.empty()) {
        p.varint(f.events.size());
        for (const InputEvent& e : f.events) {
            encodeEvent(p, e);
        }
    }
    p.fixed(f.digest, 8);
    lastDt_ = f.dt;
    seal(out, payload_);
}

// Checks from the outside in: magic, format, checksum, fields, build, then the frames. On failure
// error names the recording and the place, and out may still hold the header and frames read so
// far.
bool decodeRecording(std::span<const std::uint8_t> bytes, const std::string& name, Recording& out,
                     std::string& error, const std::string& build) {
    out = Recording{};
    try {
        In in{bytes.data(), bytes.data() + bytes.size()};
        if (bytes.size() < kMagic.size() ||
            !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
            error = name + ": not a Prowl recording";
            return false;
        }
        in.p += kMagic.size();
        std::uint64_t format = 0;
        if (!in.varint(format)) {
            error = name + ": truncated in the header";
            return false;
        }
        if (format != kRecordingFormat) {
            error = name + ": recording format " + std::to_string(format) +
                    ", this build reads format " + std::to_string(kRecordingFormat);
            return false;
        }
        In payload{nullptr, nullptr};
        switch (unseal(in, payload)) {
        case Unseal::Truncated:
            error = name + ": truncated in the header";
            return false;
        case Unseal::Damaged:
            error = name + ": the header is damaged (checksum mismatch)";
            return false;
        case Unseal::Ok:
            break;
        }
        if (!decodeHeader(payload, out.header)) {
            error = name + ": the header is damaged (unreadable fields)";
            return false;
        }
        // Tested only now because the build name is itself a field of the header.
        if (out.header.build != build) {
            error = name + ": recorded by build " + out.header.build + ", this is build " + build +
                    " (a replay needs the same build)";
            return false;
        }
        std::optional<float> lastDt;
        while (in.left() > 0) {
            // A file still being written, or left by a crash, ends in its reserved zeros; no frame
            // starts with a zero byte (its length).
            if (std::all_of(in.p, in.end, [](std::uint8_t b) { return b == 0; })) {
                break;
            }
            // Frames are numbered from 0 in messages, matching their index in out.frames.
            const std::string at = name + ": frame " + std::to_string(out.frames.size()) + ": ";
            switch (unseal(in, payload)) {
            case Unseal::Truncated:
                error = at + "truncated (the file ends inside the frame)";
                return false;
            case Unseal::Damaged:
                error = at + "damaged (checksum mismatch)";
                return false;
            case Unseal::Ok:
                break;
            }
            RecordedFrame frame;
            if (!decodeFrame(payload, lastDt, frame)) {
                error = at + "damaged (unreadable fields)";
                return false;
            }
            out.frames.push_back(std::move(frame));
        }
        return true;
    } catch (const std::exception& e) {
        // Turns a failed allocation, for example, into an ordinary error, so callers need only
        // look at the result.
        error = name + ": cannot be read: " + e.what();
        return false;
    }
}

bool readRecording(const std::filesystem::path& path, Recording& out, std::string& error,
                   const std::string& build) {
    // Cleared here as well, so a file that cannot be opened does not leave an earlier recording in
    // out.
    out = Recording{};
    std::vector<std::uint8_t> bytes;
    try {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = path.string() + ": cannot be opened (" + std::strerror(errno) + ")";
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad()) {
            error = path.string() + ": cannot be read";
            return false;
        }
    } catch (const std::exception& e) {
        error = path.string() + ": cannot be read: " + e.what();
        return false;
    }
    return decodeRecording(bytes, path.string(), out, error, build);
}

RecordingWriter::~RecordingWriter() {
    // Without this the file would keep its unused reserved space at the end.
    close();
}

bool RecordingWriter::open(const std::filesystem::path& path, const RecordingHeader& header,
                           std::string& error) {
    // A writer can be used again: the recording in progress is finished first, before path_ and
    // fd_ change.
    close();
    path_ = path;
    // A shared mapping that is written to needs the file open for reading too, hence O_RDWR. An
    // existing file is emptied.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        error = path.string() + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    // When this fails, write has already closed the file.
    if (!write(encodeRecordingHeader(header))) {
        error = path.string() + ": cannot be written";
        return false;
    }
    return true;
}

bool RecordingWriter::reserve(std::size_t size) {
    constexpr std::size_t kStep = 1 << 20;
    // Rounds up to whole steps of 1 MiB, so most writes need no system call: 1 byte reserves
    // 1048576, and 1048577 bytes reserve 2097152.
    const std::size_t capacity = (size + kStep - 1) / kStep * kStep;
    // Blocks taken on the disk now, so a full disk shows here rather than as a fault when a
    // mapped page is first written.
    if (const int failed = ::posix_fallocate(fd_, 0, static_cast<off_t>(capacity)); failed != 0) {
        // posix_fallocate returns its error instead of setting errno, but write reports the
        // failure from errno.
        errno = failed;
        return false;
    }
    // The first call makes the mapping and later ones grow it. Growing may move it, so no pointer
    // into map_ may be kept across a write.
    void* map = map_ ? ::mremap(map_, capacity_, capacity, MREMAP_MAYMOVE)
                     : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    // map_ and capacity_ still describe the old mapping at this point, which mremap leaves in
    // place when it fails, so close can unmap it.
    if (map == MAP_FAILED) {
        return false;
    }
    map_ = static_cast<std::uint8_t*>(map);
    capacity_ = capacity;
    return true;
}

// Appends the bytes, growing the file first if they do not fit. After a failure the writer is
// closed, and further calls return false without logging again.
bool RecordingWriter::write(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) {
        return false;
    }
    if (size_ + bytes.size() > capacity_ && !reserve(size_ + bytes.size())) {
        log("Recording: writing " + path_.string() + " failed (" + std::strerror(errno) +
            "); the recording stops here");
        close();
        return false;
    }
    // The copy goes to pages the kernel shares with the file, so it is kept even if this process
    // crashes right after.
    std::memcpy(map_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
    return true;
}

// Can be called at any time, also twice or before open; each part is skipped when there is nothing
// to release.
void RecordingWriter::close() {
    if (map_) {
        ::munmap(map_, capacity_);
        map_ = nullptr;
    }
    if (fd_ >= 0) {
        // Cuts off the reserved zeros after the last frame. If that fails the recording can still
        // be read, because decodeRecording stops at a tail of zeros.
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
            log("Recording: " + path_.string() + " keeps its reserved space (" +
                std::strerror(errno) + ")");
        }
        ::close(fd_);
        fd_ = -1;
    }
    // The next open has to start at offset 0 with no capacity, so that its first write makes a new
    // mapping.
    size_ = capacity_ = 0;
}

} // namespace engine
