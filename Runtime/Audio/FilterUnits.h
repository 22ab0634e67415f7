#pragma once
// The filters of a game object as the mixer sees them, shared by sources and listeners.

#include "Kits/Audio/DSP.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"

// Each filter of the game object in component order, with its unit (made when create is set,
// else the existing one or null): operation(unit, built-in filter or null, script filter or null).
template <class Operation>
void ForEachFilterUnit(Orvun::GameObject& gameObject, bool create, Operation operation)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvun::Component* component = gameObject.GetComponentAtIndex(i);
        if (!component)
            continue;
        if (ClassRegistry::IsDerivedFrom(component->GetClassID(), AudioFilter::kClassID))
        {
            AudioFilter* filter = static_cast<AudioFilter*>(component);
            operation(create ? filter->GetDSP() : filter->GetExistingDSP(), filter, nullptr);
        }
        else if (component->GetClassID() == MonoBehaviour::kClassID)
        {
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(component);
            AudioKit::DSP* dsp = static_cast<AudioKit::DSP*>(create ? behaviour->GetAudioFilterDsp()
                                                                    : behaviour->GetExistingAudioFilterDsp());
            void* filter = nullptr;
            if (dsp && dsp->GetUserData(&filter) == AudioKit::kOK)
                operation(dsp, nullptr, static_cast<AudioCustomFilter*>(filter));
        }
    }
}

// A filter's unit goes with the kit; a script filter stays with its behaviour.
inline void ReleaseFilterUnit(AudioKit::DSP*, AudioFilter* filter, AudioCustomFilter* scriptFilter)
{
    if (filter)
        filter->ReleaseDSP();
    else if (scriptFilter)
        scriptFilter->ReleaseDSP();
}
