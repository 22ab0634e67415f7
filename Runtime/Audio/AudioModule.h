#pragma once
// The audio subsystem as the engine's IAudio: the player loop, downloads and the script runtime
// reach audio through it. One instance for the process.

#include "Runtime/Objects/IAudio.h"

class AudioModule : public IAudio
{
public:
    void SetPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void HaltVideoTextures() override;
    void StepVideoTextures() override;
    void SuspendVideoTextures() override;
    Object* CreateAudioClipFromStream(AudioDownload* download, bool is3D, bool stream, int type) override;
    Object* CreateOggVorbisClip(AudioDownload& download) override;
    bool IsFormatSupported(const std::string& pathOrUrl) override;
    void* GetScriptFilterDSP(void* filter) override;
    void* NewScriptFilter(Behaviour& scriptBehaviour) override;
    void* GetExistingScriptFilterDSP(void* filter) override;
    void DeleteScriptFilter(void* filter) override;
    void SetDSPBypass(void* dsp, bool bypass) override;
    void ReloadAudio(int loadMode) override;
};
