#pragma once
// The audio asset: encoded or raw data from a serialized file, a companion resource file, a
// download or a script, turned into a kit sound; its length, channels and frequency; sample
// access for scripts; and channels for sources. A streamed clip plays on several sources at once
// through stream instances, one kit stream each.
//
// Main thread, except the PCM callbacks of script clips, which the kit runs on its own threads, and
// the making of the sound of a clip read on the loading thread, which happens there before the
// clip is handed to the main thread.

#include <string>
#include <vector>

#include "Kits/Audio/AudioKit.h"
#include "Kits/Audio/Channel.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Core/Serialize/SerializeTypes.h"
#include "Runtime/Objects/NamedObject.h"

namespace AudioKit
{
class Sound;
}
class AudioDownload;
class AudioManager;
class AudioSource;
struct ScriptingMethod;
typedef struct _MonoDomain MonoDomain;

class AudioClip : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::AudioClip;

    enum LoadMode
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromDisc = 2,
    };

    explicit AudioClip(MemoryLabel label);
    ~AudioClip() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void OnLoadedOnWorkerThread() override;
    int GetRuntimeMemorySize() const override;
    DECLARE_OBJECT_SERIALIZE(AudioClip)

    bool LoadSound();
    bool ReadyToPlay();
    AudioKit::Channel CreateChannel(AudioSource* source);
    float GetLengthSec() const;
    unsigned int GetSampleCount() const;
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    int GetFormat() const { return m_Format; }
    int GetType() const { return m_Type; }
    bool Is3D() const { return m_3D; }
    int GetLoadMode() const { return m_Stream; }
    bool IsStream() const;
    // Sample frames; a negative offset, or one at or past the end, is refused and nothing moves.
    void GetData(float* data, int frames, int offset);
    void SetData(const float* data, int frames, int offset);
    bool CreateUserSound(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D,
                         bool stream);
    bool InitStream(AudioDownload* download, bool stream, int type);
    bool InitFromMemory(const void* bytes, size_t size, bool is3D, bool useHardware, int loadMode, bool fromDownload,
                        int type, int format);
    bool AttachSound(AudioKit::Sound* sound);
    void ReleaseSounds();
    // Forgets the sounds without calling the kit (the kit system is going away with them).
    void ForgetSounds();
    void Set3D(bool is3D) { m_3D = is3D; }
    // What the content tool stores: the file's bytes and what it is.
    void SetStoredAudio(int type, int format, bool is3D, int loadMode, const void* bytes, size_t size);
    // The companion file region a streamed clip reads.
    void SetResourceLocation(const std::string& path, unsigned int offset, unsigned int size);
    const std::vector<UInt8>& GetAudioData() const { return m_AudioData; }
    // Whether LoadSound can make the sound again from what the clip still holds (its data, a
    // companion file region, a script or a download).
    bool CanLoadAgain() const
    {
        return !m_AudioData.empty() || !m_ResourcePath.empty() || m_CreatedByScript || m_FromDownload;
    }
    AudioKit::Sound* GetSound() const { return m_Sound; }
    size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    int GetLoadState() const { return m_LoadState; }

    // The kit type of a path's or URL's extension, lower-cased; 0 for anything else.
    static int TypeFromExtension(const std::string& pathOrUrl);

private:
    struct StreamInstance
    {
        AudioKit::Sound* sound;
        AudioKit::Channel channel;
    };

    uint32_t ModeBits() const;
    AudioKit::Sound* CreateKitSound();
    // The sound made from the clip's stored bytes, logging the kit's reason when there is none.
    AudioKit::Sound* ReportUnreadableSound(AudioKit::Sound* sound, const AudioManager& manager) const;
    void ReadFormatBack(AudioKit::Sound* sound);
    void FindScriptCallbacks();
    static AudioKit::Result ReadPcm(AudioKit::Sound* sound, void* data, unsigned int length);
    static AudioKit::Result SetPcmPosition(AudioKit::Sound* sound, int subsound, unsigned int position,
                                           AudioKit::TimeUnit unit);
    bool LockRegion(int frames, int offset, void** p1, void** p2, unsigned int* l1, unsigned int* l2);
    // The format the kit holds the samples in; the stored format may say otherwise.
    AudioKit::SoundFormat SampleFormat() const;

    int m_Frequency = 0;
    int m_Type = 0;
    int m_Format = 0;
    int m_Channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int m_BitsPerSample = 0;
    std::vector<UInt8> m_AudioData;
    int m_Stream = kDecompressOnLoad;
    unsigned int m_ResourceSize = 0;
    unsigned int m_ResourceOffset = 0;
    std::string m_ResourcePath;
    bool m_CreatedByScript = false;
    int m_UserLengthSamples = 0;
    bool m_UserStream = true;
    AudioDownload* m_Download = nullptr;
    bool m_FromDownload = false;
    bool m_StreamWhileDownloading = false;
    AudioKit::Sound* m_Sound = nullptr;
    int m_LoadState = 3;
    std::vector<StreamInstance> m_StreamInstances;
    ScriptingMethod* m_PcmReaderMethod = nullptr;
    ScriptingMethod* m_PcmPositionMethod = nullptr;
    MonoDomain* m_ScriptDomain = nullptr;
};

// A new clip object, reset; null when it cannot be made.
AudioClip* NewAudioClip();

