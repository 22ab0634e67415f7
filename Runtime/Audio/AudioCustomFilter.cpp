/*
 * Runs a script's filter method on the audio blocks of a DSP unit made for its behaviour. The
 * constructor has the manager ready the script buffer cache and then makes the unit; Read later
 * finds its filter through the user data that GetDSP put in the unit's description. A block goes
 * from the input to a managed array, through the script, and back to the output. The set of live
 * filters lets ForgetAllDSPs clear their pointers in one pass, so that a later ReleaseDSP has no
 * unit to call.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <mono/metadata/appdomain.h>

#include <cstring>
#include <set>

#include "Kits/Audio/DSP.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferCache.h"
#include "Runtime/Audio/ScriptThreadScope.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
// Main thread only.
std::set<AudioCustomFilter*> s_Filters;
}  // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour)
    : m_Domain(IsScriptingRuntimeInitialized() ? mono_domain_get() : nullptr), m_Behaviour(behaviour)
{
    s_Filters.insert(this);
    // The mixer thread finds the script arrays ready.
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->GetScriptBufferCache();
    // Comes after the cache, because Read leaves a block unprocessed when it finds no cache.
    GetDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // Must come first: until the release returns, a running Read may still use the behaviour and
    // the domain held here.
    ReleaseDSP();
    s_Filters.erase(this);
}

void AudioCustomFilter::ForgetAllDSPs()
{
    for (AudioCustomFilter* filter : s_Filters)
    {
        filter->m_DSP = nullptr;
        // Cleared along with the unit, or a later ReleaseDSP would still call Stop on this source.
        filter->m_PlayingSource = nullptr;
    }
}

AudioKit::DSP* AudioCustomFilter::GetDSP()
{
    if (m_DSP)
        return m_DSP;
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::DSPDescription description;
    description.read = &AudioCustomFilter::Read;
    // Read gets this raw pointer back, so the filter has to outlive its unit.
    description.userData = this;
    m_DSP = manager ? manager->CreateDSP(AudioKit::kDSPTypeUnknown, &description, "script filter",
                                         m_Behaviour->GetInstanceID())
                    : nullptr;
    if (!m_DSP)
        return nullptr;
    // The script runtime switches it with the behaviour's enabled state.
    m_DSP->SetBypass(true);
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    // The source plays this unit as its channel, so it stops before the unit is released.
    if (m_PlayingSource)
        m_PlayingSource->Stop(true);
    m_PlayingSource = nullptr;
    // Release takes the kit's lock, so it waits for a running callback to return.
    if (m_DSP)
        m_DSP->Release();
    m_DSP = nullptr;
}

AudioKit::Result AudioCustomFilter::Read(AudioKit::DSPState* state, float* in, float* out, unsigned int length,
                                         int inChannels, int)
{
    void* userData = nullptr;
    state->instance->GetUserData(&userData);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    // The output starts as the input: a block the script does not run for passes through.
    if (!filter || !filter->m_Behaviour->GetEnabled())
        return AudioKit::kOK;
    AudioManager* manager = GetAudioManagerIfExists();
    ScriptBufferCache* cache = manager ? manager->FindScriptBufferCache() : nullptr;
    ScriptingMethod* method = filter->m_Behaviour->GetMethod(kAudioFilterReadSlot);
    if (!cache || !method)
        return AudioKit::kOK;
    // Stays set until the scope below has closed, so IsProcessing covers the attaching of the
    // thread as well as the script call.
    filter->m_Processing = true;
    {
        ScriptThreadScope scope(filter->m_Domain);
        // The length counts frames: 1024 frames of 2 channels are 2048 floats, or 8192 bytes to
        // copy.
        const size_t samples = static_cast<size_t>(length) * inChannels;
        MonoArray* array = scope.CanCallScripts() ? cache->GetFilterArray(samples) : nullptr;
        MonoObject* instance = filter->m_Behaviour->GetInstance();
        if (array && instance)
        {
            float* data = GetManagedArrayStart<float>(array);
            std::memcpy(data, in, samples * sizeof(float));
            ScriptingInvocation invocation(method);
            invocation.object = instance;
            invocation.logInstanceID = filter->m_Behaviour->GetInstanceID();
            invocation.Arguments().AddArray(array);
            invocation.Arguments().AddInt(inChannels);
            invocation.Invoke();
            if (!invocation.exception)
                std::memcpy(out, data, samples * sizeof(float));
        }
    }
    filter->m_Processing = false;
    return AudioKit::kOK;
}
