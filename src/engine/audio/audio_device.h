#pragma once

#include <cstdint>

namespace engine {

class Mixer;

// The sound card end of the mixer: SDL pulls frames from the mixer on its own thread. When no
// device can be opened the game carries on silently.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Logs and returns false when there is no audio; the mixer then stays usable without it.
    bool open(Mixer& mixer);
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
};

} // namespace engine
