#pragma once
// A node of the mix tree: the channels and child groups routed into it are summed, run through
// its DSP chain in the order the units were added, scaled by its volume and handed to its parent.
// Owned by the system; Release hands its channels and children to the master group.

#include <string>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/WaveHistory.h"

namespace AudioKit
{
class System;

class ChannelGroup
{
public:
    Result Release();
    Result SetVolume(float volume);
    Result GetVolume(float* volume);
    // Moves the group under this one (out of its old parent) and connects its output again.
    Result AddGroup(ChannelGroup* group);
    Result GetParentGroup(ChannelGroup** parent);
    // Appends the unit to this group's chain, taking it out of any other place first.
    Result AddDSP(DSP* dsp);
    // The units in the chain.
    Result GetNumDSPs(int* count);
    // The group's output no longer reaches its parent until the group is added to one again.
    Result DisconnectHeadOutputs();
    // The group's output after its units, before its own volume (WaveHistory's rules).
    Result GetWaveData(float* samples, int count, int channelOffset);
    Result GetSpectrum(float* bands, int count, int channelOffset, FFTWindow window);
    const std::string& GetName() const { return m_Name; }

private:
    friend class System;
    friend class Mixer;
    friend class DSP;
    ChannelGroup(System* system, const char* name);

    System* m_System;
    std::string m_Name;
    ChannelGroup* m_Parent = nullptr;
    std::vector<ChannelGroup*> m_Children;
    std::vector<DSP*> m_Chain;
    float m_Volume = 1.0f;
    bool m_OutputConnected = true;
    // The mixer's buffer for this group, sized with the system's block.
    std::vector<float> m_Buffer;
    WaveHistory m_Wave;
};
}  // namespace AudioKit
