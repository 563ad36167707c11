#include "engine/audio/audio_device.h"

#include "engine/audio/mixer.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <string>

namespace engine {

namespace {

void pull(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    const auto frames = static_cast<std::size_t>(bytes) / (sizeof(float) * Mixer::kChannels);
    mixer->mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open(Mixer& mixer) {
    close();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log(std::string("Audio: no audio system (") + SDL_GetError() + "), running silent");
            return false;
        }
        ownsSubsystem_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    // About 12 ms a block: short enough for prompt one-shots, long enough not to starve.
    want.samples = 512;
    want.callback = pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // The subsystem stays up until close(): shutting SDL's ALSA backend down waits out its
        // device-watch thread's sleep, a tenth of a second at start-up for nothing.
        log(std::string("Audio: no output device (") + SDL_GetError() + "), running silent");
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
}

} // namespace engine
