#pragma once
// A movie's sound in the mixer: a stream whose samples the mixer pulls from the movie's decoder
// on its own thread, on the master group, so the engine's pause (which holds the game's sources)
// leaves it sounding. Its owner stops it while the mixer exists. Main thread only.

#include <memory>

#include "Kits/Audio/Channel.h"

namespace AudioKit
{
class Sound;
class System;
}  // namespace AudioKit
class MovieDecoder;

// The mixer of the engine's audio manager; null without one.
AudioKit::System* MovieMixerSystem();

class MovieSound
{
public:
    MovieSound();
    ~MovieSound();
    MovieSound(const MovieSound&) = delete;
    MovieSound& operator=(const MovieSound&) = delete;

    // Starts it in the mix from the mixer's present sample. With `wait`, each read waits for the
    // decoder (the virtual clock), so the mix is the same on every run.
    void Start(AudioKit::System& system, std::shared_ptr<MovieDecoder> decoder, bool wait);
    void SetPaused(bool paused);
    void SetVolume(float volume);
    // Out of the mix before the reader goes: releasing waits for a mix in progress.
    void Stop();

private:
    struct Reader;

    std::unique_ptr<Reader> m_Reader;
    AudioKit::Sound* m_Sound = nullptr;
    AudioKit::Channel m_Channel;
};
