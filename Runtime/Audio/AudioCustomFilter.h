#pragma once
// A script's OnAudioFilterRead as a kit DSP unit. The mixer thread calls the read callback: it
// copies the block into the filter array, runs the script there (attaching the thread to the
// script domain for the call) and copies the result back. While the script is disabled the unit
// is bypassed, and a block the script does not write (an exception) passes through as it came.
// Owned by its script behaviour; releasing it waits for the mixer to leave the callback.

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
class DSP;
}
class AudioSource;
class MonoBehaviour;
typedef struct _MonoDomain MonoDomain;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Made when missing; null without a kit system.
    AudioKit::DSP* GetDSP();
    AudioKit::DSP* GetExistingDSP() const { return m_DSP; }
    void ReleaseDSP();
    // Every live script filter forgets its unit, for the kit system going away with it.
    static void ForgetAllDSPs();
    MonoBehaviour* GetBehaviour() const { return m_Behaviour; }
    // The source that plays the unit as its channel, or null.
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }
    bool IsProcessing() const { return m_Processing; }

private:
    static AudioKit::Result Read(AudioKit::DSPState* state, float* in, float* out, unsigned int length, int inChannels,
                                 int outChannels);

    MonoDomain* m_Domain;
    AudioKit::DSP* m_DSP = nullptr;
    MonoBehaviour* m_Behaviour;
    bool m_Processing = false;
    AudioSource* m_PlayingSource = nullptr;
};
