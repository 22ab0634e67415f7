#pragma once
// The audio module as the rest of the engine sees it. The module sets it when it is created; null
// means the module is absent and callers skip its work. Its operations belong to the module.

#include <string>

class AudioDownload;
class Behaviour;
class Object;

class IAudio
{
public:
    virtual ~IAudio() = default;

    // Application pause and resume.
    virtual void SetPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    // Once per frame, after LateUpdate.
    virtual void Update() = 0;
    // Video textures: stop and release; step a frame; pause.
    virtual void HaltVideoTextures() = 0;
    virtual void StepVideoTextures() = 0;
    virtual void SuspendVideoTextures() = 0;
    // A clip fed by a download; null (nothing left behind) when it cannot be made.
    virtual Object* CreateAudioClipFromStream(AudioDownload* download, bool is3D, bool stream, int type) = 0;
    // An Ogg Vorbis clip from a finished download's bytes, kept compressed.
    virtual Object* CreateOggVorbisClip(AudioDownload& download) = 0;
    virtual bool IsFormatSupported(const std::string& pathOrUrl) = 0;
    // A script behaviour's filter for OnAudioFilterRead and its DSP unit (opaque to callers).
    virtual void* GetScriptFilterDSP(void* filter) = 0;
    virtual void* NewScriptFilter(Behaviour& scriptBehaviour) = 0;
    virtual void* GetExistingScriptFilterDSP(void* filter) = 0;
    virtual void DeleteScriptFilter(void* filter) = 0;
    virtual void SetDSPBypass(void* dsp, bool bypass) = 0;
    // The audio manager's load hook again.
    virtual void ReloadAudio(int loadMode) = 0;
};

IAudio* GetAudioInterface();
void SetAudioInterface(IAudio* module);
