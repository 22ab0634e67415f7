/*
 * Passes the engine's audio calls on to the audio manager, the video textures, clips and script
 * filters, and keeps no state of its own. Calls meant for the manager look it up each time and do
 * nothing while there is none. The two clip makers return an initialised clip or null, destroying
 * a clip that failed to initialise. Script filters cross this interface as void pointers that are
 * cast back unchecked, so a filter argument must be null or a live result of NewScriptFilter.
 */
#include "Runtime/Audio/AudioModule.h"

#include "Kits/Audio/DSP.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/AudioDownload.h"
#include "Runtime/Objects/ClassRegistry.h"

void AudioModule::SetPause(bool pause)
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->SetPause(pause);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->Update();
}

void AudioModule::HaltVideoTextures()
{
    BaseVideoTexture::HaltAll();
}

void AudioModule::StepVideoTextures()
{
    BaseVideoTexture::StepAll();
}

void AudioModule::SuspendVideoTextures()
{
    BaseVideoTexture::SuspendAll();
}

Object* AudioModule::CreateAudioClipFromStream(AudioDownload* download, bool is3D, bool stream, int type)
{
    AudioClip* clip = NewAudioClip();
    if (!clip)
        return nullptr;
    clip->Set3D(is3D);
    // A null download leaves by the same way as a failed InitStream: the clip exists by now and
    // the caller will see only null, so it has to be destroyed here.
    if (!download || !clip->InitStream(download, stream, type))
    {
        DestroyAndDeleteObject(clip);
        return nullptr;
    }
    return clip;
}

Object* AudioModule::CreateOggVorbisClip(AudioDownload& download)
{
    AudioClip* clip = NewAudioClip();
    if (!clip)
        return nullptr;
    clip->SetName(GetFileNameFromPath(download.GetUrl()).c_str());
    // The lock spans the whole read of the download's bytes and is released before the result is
    // tested, so success and failure both leave the download unlocked.
    download.Lock();
    const bool loaded = clip->InitFromMemory(download.GetData(), download.GetSize(), false, false,
                                             AudioClip::kCompressedInMemory, true, AudioKit::kTypeOggVorbis,
                                             AudioKit::kFormatPCM16);
    download.Unlock();
    if (!loaded)
    {
        DestroyAndDeleteObject(clip);
        return nullptr;
    }
    return clip;
}

bool AudioModule::IsFormatSupported(const std::string& pathOrUrl)
{
    const int type = AudioClip::TypeFromExtension(pathOrUrl);
    // False for Ogg Vorbis as well as for type 0; Ogg data has its own way in,
    // CreateOggVorbisClip.
    return type != 0 && type != AudioKit::kTypeOggVorbis;
}

void* AudioModule::GetScriptFilterDSP(void* filter)
{
    return filter ? static_cast<AudioCustomFilter*>(filter)->GetDSP() : nullptr;
}

void* AudioModule::NewScriptFilter(Behaviour& scriptBehaviour)
{
    // The cast is unchecked, so the behaviour must really be a MonoBehaviour. The caller owns the
    // filter until DeleteScriptFilter.
    return new AudioCustomFilter(static_cast<MonoBehaviour*>(&scriptBehaviour));
}

void* AudioModule::GetExistingScriptFilterDSP(void* filter)
{
    return filter ? static_cast<AudioCustomFilter*>(filter)->GetExistingDSP() : nullptr;
}

void AudioModule::DeleteScriptFilter(void* filter)
{
    delete static_cast<AudioCustomFilter*>(filter);
}

void AudioModule::SetDSPBypass(void* dsp, bool bypass)
{
    if (dsp)
        static_cast<AudioKit::DSP*>(dsp)->SetBypass(bypass);
}

void AudioModule::ReloadAudio(int loadMode)
{
    if (AudioManager* manager = GetAudioManagerIfExists())
        manager->OnLoaded(loadMode);
}
