/*
 * Manages the unit shared by the built-in filters: GetDSP makes it on demand, and enabling or
 * disabling the component switches its bypass. Parameter writes go through SetParameter, which
 * drops them while there is no unit.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Kits/Audio/DSP.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

AudioKit::DSP* AudioFilter::GetDSP()
{
    if (m_DSP)
        return m_DSP;
    AudioManager* manager = GetAudioManagerIfExists();
    m_DSP = manager ? manager->CreateDSP(m_Type, nullptr, GetClassName(), GetInstanceID()) : nullptr;
    if (!m_DSP)
        return nullptr;
    m_DSP->SetBypass(!GetEnabled());
    // Needed because values set before the unit existed were dropped; the fields still hold them.
    Apply();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP)
        m_DSP->Release();
    m_DSP = nullptr;
}

void AudioFilter::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    Apply();
}

void AudioFilter::RegisterWithManager()
{
    if (GetDSP())
    {
        // GetDSP returns an existing unit untouched, so the current fields are sent again here.
        Apply();
        m_DSP->SetBypass(false);
    }
}

void AudioFilter::UnregisterFromManager()
{
    if (m_DSP)
        m_DSP->SetBypass(true);
}

void AudioFilter::SetParameter(int index, float value)
{
    if (m_DSP)
        m_DSP->SetParameter(index, value);
}
