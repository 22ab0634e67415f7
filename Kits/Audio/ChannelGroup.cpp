#include "Kits/Audio/ChannelGroup.h"

#include <algorithm>
#include <cmath>

#include "Kits/Audio/DSP.h"
#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
void Unlink(ChannelGroup* child, std::vector<ChannelGroup*>& siblings)
{
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child), siblings.end());
}
}  // namespace

ChannelGroup::ChannelGroup(System* system, const char* name) : m_System(system), m_Name(name ? name : "") {}

Result ChannelGroup::Release()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    ChannelGroup* master = nullptr;
    m_System->GetMasterChannelGroup(&master);
    if (this == master)
        return kErrInvalidParam;
    // What hung here carries on through the master group; after a close there is none.
    for (ChannelGroup* child : m_Children)
    {
        child->m_Parent = master;
        if (master)
            master->m_Children.push_back(child);
    }
    m_Children.clear();
    m_System->GetMixer().MoveToGroup(this, master);
    for (DSP* dsp : m_Chain)
        dsp->m_Group = nullptr;
    if (m_Parent)
        Unlink(this, m_Parent->m_Children);
    m_System->ForgetGroup(this);
    delete this;
    return kOK;
}

Result ChannelGroup::SetVolume(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_Volume = volume;
    return kOK;
}

Result ChannelGroup::GetVolume(float* volume)
{
    if (!volume)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *volume = m_Volume;
    return kOK;
}

Result ChannelGroup::GetWaveData(float* samples, int count, int channelOffset)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    return m_Wave.Read(samples, count, channelOffset);
}

Result ChannelGroup::GetSpectrum(float* bands, int count, int channelOffset, FFTWindow window)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    return m_Wave.Spectrum(bands, count, channelOffset, window);
}

Result ChannelGroup::GetNumDSPs(int* count)
{
    if (!count)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *count = static_cast<int>(m_Chain.size());
    return kOK;
}

Result ChannelGroup::AddGroup(ChannelGroup* group)
{
    if (!group || group == this)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    // A group under its own descendant would never reach the output.
    for (ChannelGroup* up = this; up; up = up->m_Parent)
    {
        if (up == group)
            return kErrInvalidParam;
    }
    if (group->m_Parent != this)
    {
        if (group->m_Parent)
            Unlink(group, group->m_Parent->m_Children);
        group->m_Parent = this;
        m_Children.push_back(group);
    }
    group->m_OutputConnected = true;
    return kOK;
}

Result ChannelGroup::GetParentGroup(ChannelGroup** parent)
{
    if (!parent)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *parent = m_Parent;
    return kOK;
}

Result ChannelGroup::AddDSP(DSP* dsp)
{
    if (!dsp)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    dsp->Remove();
    m_Chain.push_back(dsp);
    dsp->m_Group = this;
    return kOK;
}

Result ChannelGroup::DisconnectHeadOutputs()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_OutputConnected = false;
    return kOK;
}
}  // namespace AudioKit
