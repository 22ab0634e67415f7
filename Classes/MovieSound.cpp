/*
 * Plays a movie's audio by opening a user stream on the mixer and answering its read callback from
 * the movie's decoder. Start builds a Reader, hands its address to the stream as user data, and
 * plays the stream on a free channel. From then on the mixer calls Reader::Read whenever it needs
 * samples, so the Reader has to outlive the sound. Stop takes the parts down in that order and
 * also serves as the clean-up for a failed Start.
 */
#include "Classes/MovieSound.h"

#include <climits>
#include <string>

#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"
#include "Kits/Host/MovieDecoder.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/Log.h"

struct MovieSound::Reader
{
    std::shared_ptr<MovieDecoder> decoder;
    bool wait;

    static AudioKit::Result Read(AudioKit::Sound* sound, void* data, unsigned int length)
    {
        void* user = nullptr;
        sound->GetUserData(&user);
        const Reader& reader = *static_cast<const Reader*>(user);
        // The mixer counts in bytes and the decoder in sample frames: were there 2 channels, 4096
        // bytes would be 4096 / (4 * 2) = 512 frames.
        reader.decoder->ReadAudio(static_cast<float*>(data), length / (sizeof(float) * MovieDecoder::kAudioChannels),
                                  reader.wait);
        return AudioKit::kOK;
    }
};

AudioKit::System* MovieMixerSystem()
{
    AudioManager* manager = GetAudioManagerIfExists();
    return manager ? manager->GetSystem() : nullptr;
}

MovieSound::MovieSound() = default;
// Stop is the owner's, while the mixer is there: a process-wide sound outlives it.
MovieSound::~MovieSound() = default;

void MovieSound::Start(AudioKit::System& system, std::shared_ptr<MovieDecoder> decoder, bool wait)
{
    // Ends an earlier sound first, since replacing m_Reader would free the user data its callback
    // still reads.
    Stop();
    m_Reader.reset(new Reader{std::move(decoder), wait});
    AudioKit::CreateSoundInfo info;
    info.numChannels = MovieDecoder::kAudioChannels;
    info.defaultFrequency = AudioKit::System::kOutputRate;
    info.format = AudioKit::kFormatPCMFloat;
    // As long as the movie lasts: it ends the sound.
    info.length = UINT_MAX;
    info.pcmReadCallback = &Reader::Read;
    info.userData = m_Reader.get();
    const uint32_t mode = AudioKit::kOpenUser | AudioKit::kCreateStream | AudioKit::kMode2D | AudioKit::kSoftware;
    AudioKit::Result result = system.CreateSound(nullptr, mode, &info, &m_Sound);
    if (result == AudioKit::kOK)
        result = system.PlaySound(AudioKit::kChannelFree, m_Sound, false, &m_Channel);
    if (result != AudioKit::kOK)
    {
        ErrorString("The movie plays without its sound: the mixer took no stream (" +
                    std::string(AudioKit::ResultText(result)) + ")");
        // CreateSound may have succeeded before PlaySound failed, so the sound is released here as
        // well as the reader.
        Stop();
    }
}

void MovieSound::SetPaused(bool paused)
{
    if (m_Sound)
        m_Channel.SetPaused(paused);
}

void MovieSound::SetVolume(float volume)
{
    if (m_Sound)
        m_Channel.SetVolume(volume);
}

void MovieSound::Stop()
{
    if (m_Sound)
        m_Sound->Release();
    m_Sound = nullptr;
    // A fresh handle, so nothing refers to the released sound's channel.
    m_Channel = AudioKit::Channel();
    m_Reader.reset();
}
