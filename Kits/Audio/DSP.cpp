#include "Kits/Audio/DSP.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/DspEffects.h"
#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
DSP::DSP(System* system, DSPType type, const DSPDescription* description) : m_System(system), m_Type(type)
{
    if (description)
        m_Description = *description;
    m_State.instance = this;
    SetEffectDefaults(*this);
}

void DSP::ResetState()
{
    m_Memory.clear();
    m_Phase = 0.0;
    m_Cursors.clear();
    m_LineLength = 0;
}

Result DSP::Release()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    Remove();
    m_System->GetMixer().StopUsers(nullptr, this);
    m_System->ForgetDSP(this);
    delete this;
    return kOK;
}

Result DSP::Remove()
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    if (m_Group)
    {
        std::vector<DSP*>& chain = m_Group->m_Chain;
        chain.erase(std::remove(chain.begin(), chain.end(), this), chain.end());
        m_Group = nullptr;
    }
    return kOK;
}

Result DSP::SetBypass(bool bypass)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_Bypass = bypass;
    return kOK;
}

Result DSP::GetBypass(bool* bypass)
{
    if (!bypass)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *bypass = m_Bypass;
    return kOK;
}

Result DSP::SetParameter(int index, float value)
{
    if (m_Type == kDSPTypeUnknown || index < 0 || index >= EffectParameterCount(m_Type) || !std::isfinite(value))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_Parameters[index] = ClampEffectParameter(m_Type, index, value);
    return kOK;
}

Result DSP::GetParameter(int index, float* value)
{
    if (!value || m_Type == kDSPTypeUnknown || index < 0 || index >= EffectParameterCount(m_Type))
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *value = m_Parameters[index];
    return kOK;
}

Result DSP::SetUserData(void* data)
{
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    m_Description.userData = data;
    return kOK;
}

Result DSP::GetUserData(void** data)
{
    if (!data)
        return kErrInvalidParam;
    std::lock_guard<std::recursive_mutex> lock(m_System->m_Lock);
    *data = m_Description.userData;
    return kOK;
}

void DSP::Process(float* buffer, float* scratch, unsigned int frames, int channels)
{
    if (m_Bypass)
        return;
    if (m_Type != kDSPTypeUnknown)
    {
        ProcessEffect(*this, buffer, frames, channels);
        return;
    }
    if (!m_Description.read)
        return;
    // The output starts as the input, so a callback that leaves it unwritten passes the sound on.
    const size_t samples = static_cast<size_t>(frames) * channels;
    std::memcpy(scratch, buffer, samples * sizeof(float));
    m_Description.read(&m_State, scratch, buffer, frames, channels, channels);
}
}  // namespace AudioKit
