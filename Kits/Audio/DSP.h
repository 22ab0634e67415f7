#pragma once
// A processing unit: one of the built-in effects (parameters by index) or a custom unit whose read
// callback does the work. A unit sits in one group's chain at a time, or plays as a channel of
// its own. A bypassed unit passes its input through. Release waits for the mixer to leave the
// unit, so a unit never disappears under its running callback.

#include <vector>

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
class ChannelGroup;
class System;

class DSP
{
public:
    static constexpr int kMaxParameters = 16;

    Result Release();
    // Takes the unit out of the chain it sits in.
    Result Remove();
    Result DisconnectFromAll() { return Remove(); }
    Result SetBypass(bool bypass);
    Result GetBypass(bool* bypass);
    Result SetParameter(int index, float value);
    Result GetParameter(int index, float* value);
    Result SetUserData(void* data);
    Result GetUserData(void** data);
    DSPType GetType() const { return m_Type; }

    // Mixer side: processes `frames` interleaved frames in place.
    void Process(float* buffer, float* scratch, unsigned int frames, int channels);

private:
    friend class System;
    friend class ChannelGroup;
    friend class Mixer;
    friend void SetEffectDefaults(DSP& dsp);
    friend void ProcessEffect(DSP& dsp, float* buffer, unsigned int frames, int channels);
    DSP(System* system, DSPType type, const DSPDescription* description);
    void ResetState();

    System* m_System;
    DSPType m_Type;
    DSPDescription m_Description;
    DSPState m_State;
    float m_Parameters[kMaxParameters] = {};
    bool m_Bypass = false;
    ChannelGroup* m_Group = nullptr;
    // Effect state: filter memories, delay lines, phases.
    std::vector<float> m_Memory;
    double m_Phase = 0.0;
    std::vector<unsigned int> m_Cursors;
    // The delay length the lines were made for; a change clears them.
    unsigned int m_LineLength = 0;
};
}  // namespace AudioKit
