/*
 * Turns stored bytes, a region of a resource file, a download or a script callback into kit sounds
 * and hands out channels that play them. The fields set by loading or by a Create or Init method
 * choose the source; ModeBits and CreateKitSound test them in the same order, so both must change
 * together. LoadSound then makes the sound and reads its real format back, which means the source
 * fields have to be set before it. m_Sound is the main sound, while m_StreamInstances pairs sounds
 * with channels so that plays of one stream can overlap.
 */
#include "Runtime/Audio/AudioClip.h"

#include <mono/metadata/appdomain.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "Kits/Audio/Mixer.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"
#include "Runtime/Audio/AudioDownloadFile.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferCache.h"
#include "Runtime/Audio/ScriptThreadScope.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/AudioDownload.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// Trackers get special treatment twice: ModeBits asks for accurate time for them, and InitStream
// refuses to play them while they download.
bool IsTracker(int type)
{
    return type == AudioKit::kTypeIT || type == AudioKit::kTypeMOD || type == AudioKit::kTypeS3M ||
           type == AudioKit::kTypeXM;
}

// Cuts off a query or fragment first, then takes what follows the last dot. "music/Song.OGG?v=2"
// gives "ogg". In "v1.2/song" the dot lies before the last slash and belongs to a folder, so the
// result is empty.
std::string LowerExtension(const std::string& pathOrUrl)
{
    std::string path = pathOrUrl.substr(0, pathOrUrl.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot + 1);
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Kit sounds of script clips point back at their clip.
AudioClip* ClipOf(AudioKit::Sound* sound)
{
    void* data = nullptr;
    sound->GetUserData(&data);
    return static_cast<AudioClip*>(data);
}
}  // namespace

AudioClip::AudioClip(MemoryLabel label) : NamedObject(label) {}

AudioClip::~AudioClip()
{
    // Sounds go first, because a sound made from a download was given that download as its source.
    // Only then is the back pointer cleared and the reference taken in InitStream dropped.
    ReleaseSounds();
    if (m_Download)
    {
        AudioDownloadFile::SetStreaming(m_Download, false);
        m_Download->SetAudioClip(nullptr);
        m_Download->Release();
    }
}

template <class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_3D, "m_3D");
    transfer.Transfer(m_UseHardware, "m_UseHardware");
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream");
    if constexpr (std::is_same<TransferFunction, BinaryReadTransfer>::value)
    {
        // A streamed clip's bytes stay in the companion image; the clip records where.
        StreamReadCursor& cursor = transfer.GetCursor();
        if (m_Stream == kStreamFromDisc)
        {
            cursor.SetActiveResourceImage(StreamReadCursor::kResourceImageSlotCount - 1);
            // Without a companion image the data is read in place, by the ordinary m_AudioData
            // transfer at the end.
            if (cursor.GetActiveResourceImage())
            {
                SInt32 size = 0, offset = 0;
                transfer.Transfer(size, "m_Size");
                transfer.Transfer(offset, "m_Offset");
                StreamingInfo info;
                // The values were stored as signed words, and the casts bring large ones back bit
                // for bit: 3000000000 is stored as -1294967296 and returns as 3000000000.
                cursor.FillStreamingInfo(static_cast<UInt32>(offset), static_cast<UInt32>(size), info);
                SetResourceLocation(info.path, info.offset, info.size);
                // The array's own words (count, offset) follow; its bytes are not copied.
                UInt32 count = 0, dataOffset = 0;
                // These two words are read just to move the cursor past them; the location was
                // already taken from m_Size and m_Offset.
                cursor.Read(count);
                cursor.Read(dataOffset);
                // Cleared before returning, so that data read after this clip is not looked up in
                // its companion image.
                cursor.ClearActiveResourceImage();
                m_AudioData.clear();
                transfer.Align();
                return;
            }
        }
    }
    if constexpr (std::is_same<TransferFunction, BinaryWriteTransfer>::value)
    {
        // Written as it is read: the region's size and offset, then the array's own words.
        // Only a serialized file has a companion image to point into.
        if (m_Stream == kStreamFromDisc && !m_ResourcePath.empty() && (transfer.GetOptions() & kSerializedFileTransfer))
        {
            // Four words go out: size, offset, then the same two again where the reader expects
            // the array's count and offset. Changing their number or order here means changing the
            // reading branch above too.
            SInt32 size = static_cast<SInt32>(m_ResourceSize), offset = static_cast<SInt32>(m_ResourceOffset);
            transfer.Transfer(size, "m_Size");
            transfer.Transfer(offset, "m_Offset");
            transfer.Transfer(size, "m_Count");
            transfer.Transfer(offset, "m_DataOffset");
            transfer.Align();
            return;
        }
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Clips read on the loading thread made their sound there (below).
    if (!(mode & 0x2))
        LoadSound();
}

void AudioClip::OnLoadedOnWorkerThread()
{
    // Decoding a long clip is slow; the loading thread does it instead of the frame that integrates
    // the clip. No other thread sees the clip yet.
    LoadSound();
}

// What is counted depends on the load mode. A decompressed clip counts the kit's samples, a
// compressed one counts the kit's memory plus the encoded bytes it keeps, and any other mode
// counts one stream buffer in place of both. Without an audio system that buffer counts as 0.
int AudioClip::GetRuntimeMemorySize() const
{
    int size = Super::GetRuntimeMemorySize();
    const int kitBytes = m_Sound ? static_cast<int>(m_Sound->GetMemoryUsed()) : 0;
    switch (m_Stream)
    {
        case kDecompressOnLoad: return size + kitBytes;
        case kCompressedInMemory: return size + kitBytes + static_cast<int>(m_AudioData.capacity());
        default:
        {
            unsigned int streamBuffer = 0;
            if (AudioManager* manager = GetAudioManagerIfExists())
                if (AudioKit::System* system = manager->GetSystem())
                    system->GetStreamBufferSize(&streamBuffer, nullptr);
            return size + static_cast<int>(streamBuffer);
        }
    }
}

// Copies the bytes, so the caller keeps its buffer, but makes no sound. LoadSound has to follow
// before the clip can play.
void AudioClip::SetStoredAudio(int type, int format, bool is3D, int loadMode, const void* bytes, size_t size)
{
    m_Type = type;
    m_Format = format;
    m_3D = is3D;
    m_Stream = loadMode;
    const UInt8* begin = static_cast<const UInt8*>(bytes);
    m_AudioData.assign(begin, begin + size);
}

// A path that is not empty makes ModeBits and CreateKitSound open the file region as a stream and
// ignore m_AudioData, unless the clip comes from a download or a script.
void AudioClip::SetResourceLocation(const std::string& path, unsigned int offset, unsigned int size)
{
    m_ResourcePath = path;
    m_ResourceOffset = offset;
    m_ResourceSize = size;
}

int AudioClip::TypeFromExtension(const std::string& pathOrUrl)
{
    const std::string extension = LowerExtension(pathOrUrl);
    if (extension == "ogg")
        return AudioKit::kTypeOggVorbis;
    if (extension == "mp2" || extension == "mp3")
        return AudioKit::kTypeMPEG;
    if (extension == "wav")
        return AudioKit::kTypeWAV;
    if (extension == "it")
        return AudioKit::kTypeIT;
    if (extension == "xm")
        return AudioKit::kTypeXM;
    if (extension == "s3m")
        return AudioKit::kTypeS3M;
    if (extension == "mod")
        return AudioKit::kTypeMOD;
    // Zero means unknown. InitStream reports that as an error, and ReadFormatBack replaces a zero
    // m_Type with the type the kit found.
    return 0;
}

// Works out the kit's open flags from the source fields. The first match wins: download, script,
// resource file, compressed memory, then plain memory. Just the last of these asks for neither a
// stream nor a compressed sample, and CreateKitSound relies on that to tell when the encoded bytes
// can be dropped.
uint32_t AudioClip::ModeBits() const
{
    uint32_t mode = AudioKit::kLoopNormal | AudioKit::kSoftware | AudioKit::kCustomRolloff3D |
                    (m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    if (m_FromDownload)
        mode |= AudioKit::kCreateStream | AudioKit::kMpegSearch;
    else if (m_CreatedByScript)
        mode |= AudioKit::kOpenUser | AudioKit::kMpegSearch | (m_UserStream ? static_cast<uint32_t>(AudioKit::kCreateStream) : 0u);
    else if (!m_ResourcePath.empty())
        mode |= AudioKit::kCreateStream | AudioKit::kMpegSearch;
    else if (m_Stream == kCompressedInMemory)
    {
        // Types in this list stay compressed in memory and are opened as samples. Any other type
        // is opened as a stream over the same bytes, so with kCompressedInMemory the type decides
        // whether IsStream is true.
        static const int kCompressedTypes[] = {2, 9, 10, 12, 13, 17, 20, 21, 22};
        const bool compressed = std::find(std::begin(kCompressedTypes), std::end(kCompressedTypes), m_Type) !=
                                std::end(kCompressedTypes);
        mode |= AudioKit::kOpenMemory | AudioKit::kMpegSearch |
                (compressed ? AudioKit::kCreateCompressedSample : AudioKit::kCreateStream);
    }
    else
        mode |= AudioKit::kOpenMemory | AudioKit::kMpegSearch;
    if (IsTracker(m_Type) || m_Type == AudioKit::kTypeMPEG)
        mode |= AudioKit::kAccurateTime;
    return mode;
}

bool AudioClip::IsStream() const
{
    return (ModeBits() & AudioKit::kCreateStream) != 0;
}

// Makes a new sound at each call and stores it nowhere; the caller has to keep or release it. Null
// means there is no audio system, no data yet, or a refusal by the kit.
AudioKit::Sound* AudioClip::CreateKitSound()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (!manager || !manager->GetSystem())
        return nullptr;
    if (m_FromDownload)
    {
        if (!m_Download)
            return nullptr;
        // Progress is read under the download's lock. A clip that does not stream while
        // downloading gets no sound until progress reaches 1.0, and the caller can try again
        // later.
        m_Download->Lock();
        const bool complete = m_Download->GetProgress() >= 1.0f;
        m_Download->Unlock();
        if (!m_StreamWhileDownloading && !complete)
            return nullptr;
        return manager->CreateSoundFromStream(m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                              m_StreamWhileDownloading);
    }
    AudioKit::CreateSoundInfo info;
    info.suggestedSoundType = static_cast<AudioKit::SoundType>(m_Type);
    info.format = static_cast<AudioKit::SoundFormat>(m_Format);
    info.defaultFrequency = m_Frequency;
    info.numChannels = m_Channels;
    // ClipOf reads this pointer back inside the PCM callbacks, so the clip must outlive its
    // sounds; the destructor releases them first.
    info.userData = this;
    const uint32_t mode = ModeBits();
    if (m_CreatedByScript)
    {
        // Length in bytes, at four bytes a float sample: two channels of 44100 samples give
        // 352800. CreateUserSound has already refused sizes that do not fit in 32 bits, so the
        // cast loses nothing.
        info.length = static_cast<unsigned int>(static_cast<uint64_t>(m_Channels) * m_UserLengthSamples * 4);
        info.pcmReadCallback = &AudioClip::ReadPcm;
        info.pcmSetPositionCallback = &AudioClip::SetPcmPosition;
        return manager->CreateSound(GetName(), info, mode, m_UseHardware);
    }
    if (!m_ResourcePath.empty())
    {
        info.fileOffset = m_ResourceOffset;
        info.length = m_ResourceSize;
        return ReportUnreadableSound(manager->CreateSound(m_ResourcePath.c_str(), info, mode, m_UseHardware), *manager);
    }
    // Also the way out for a clip whose bytes were dropped after decoding, as below. Calling this
    // again for such a clip gives null until new bytes are stored.
    if (m_AudioData.empty())
        return nullptr;
    info.length = static_cast<unsigned int>(m_AudioData.size());
    AudioKit::Sound* sound = ReportUnreadableSound(
        manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()), info, mode, m_UseHardware), *manager);
    // A decoded sample holds its own samples; the encoded bytes are no longer needed.
    if (sound && !(mode & (AudioKit::kCreateStream | AudioKit::kCreateCompressedSample)))
        std::vector<UInt8>().swap(m_AudioData);
    return sound;
}

AudioKit::Sound* AudioClip::ReportUnreadableSound(AudioKit::Sound* sound, const AudioManager& manager) const
{
    // Damaged bytes or a companion file cut short leave the clip silent; the kit's reason would
    // otherwise stay in the manager unseen.
    if (!sound)
        ErrorStringObject(FormatString("The audio clip '%s' could not be loaded: %s", GetName(),
                                       manager.GetLastErrorText()),
                          GetInstanceID());
    // Handed through unchanged, null included, so that a CreateSound call can be wrapped in place.
    return sound;
}

// Type and format are filled in only where they were 0, so a stored or given value stays.
// Channels, bits, frequency and the 3D flag are overwritten with what the sound really has, and
// the frequency loses any fraction.
void AudioClip::ReadFormatBack(AudioKit::Sound* sound)
{
    AudioKit::SoundType type;
    AudioKit::SoundFormat format;
    int channels = 0, bits = 0;
    sound->GetFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    m_Channels = channels;
    m_BitsPerSample = bits;
    float frequency = 0.0f;
    sound->GetDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = static_cast<int>(frequency);
    uint32_t mode = 0;
    sound->GetMode(&mode);
    m_3D = (mode & AudioKit::kMode3D) != 0;
}

// Replaces whatever sounds the clip had. On success m_LoadState becomes 0; on failure it keeps its
// value, and the old sounds are gone all the same.
bool AudioClip::LoadSound()
{
    ReleaseSounds();
    AudioKit::Sound* sound = CreateKitSound();
    if (!sound)
        return false;
    m_LoadState = 0;
    ReadFormatBack(sound);
    // Such clips get a fresh stream for every play.
    if (sound->IsStream() && m_UseHardware)
    {
        // This sound was opened just to read its format. m_Sound stays null although the result is
        // true, so a null m_Sound alone does not mean that loading failed.
        sound->Release();
        return true;
    }
    m_Sound = sound;
    // The main sound also serves as the first stream instance, so the first play needs no second
    // stream. ReleaseSounds has to know of this sharing.
    if (sound->IsStream() && !(m_FromDownload && m_StreamWhileDownloading))
        m_StreamInstances.push_back({sound, AudioKit::Channel()});
    return true;
}

// Drops the pointers without releasing or stopping anything, unlike ReleaseSounds. State 3 makes
// ReadyToPlay load again for a clip that has a download.
void AudioClip::ForgetSounds()
{
    m_StreamInstances.clear();
    m_Sound = nullptr;
    m_LoadState = 3;
}

void AudioClip::ReleaseSounds()
{
    for (StreamInstance& instance : m_StreamInstances)
    {
        instance.channel.Stop();
        // The first instance may share m_Sound, which is released once, after the loop. Without
        // this test it would be released twice.
        if (instance.sound != m_Sound)
            instance.sound->Release();
    }
    m_StreamInstances.clear();
    if (m_Sound)
        m_Sound->Release();
    // With the pointer null and the list empty, a second call does nothing, so LoadSound and the
    // destructor can call this at any time.
    m_Sound = nullptr;
}

// Clips without a download report true even if they have no sound. For a download, each call while
// m_LoadState is not 0 tries LoadSound again, which is how a clip becomes playable once its data
// has arrived.
bool AudioClip::ReadyToPlay()
{
    if (!m_Download || m_LoadState == 0)
        return true;
    if (!LoadSound())
    {
        m_LoadState = 3;
        return false;
    }
    return true;
}

AudioKit::Channel AudioClip::CreateChannel(AudioSource* source)
{
    AudioManager* manager = GetAudioManagerIfExists();
    AudioKit::Channel channel;
    if (!manager)
        return channel;
    // Hardware streams keep no m_Sound after LoadSound, so for them the answer comes from the mode
    // flags.
    const bool stream = m_Sound ? m_Sound->IsStream() : IsStream();
    if (!stream)
        channel = manager->PlaySound(m_Sound, true);
    else if ((m_FromDownload && m_StreamWhileDownloading) || m_UseHardware)
    {
        if (m_Sound)
            m_Sound->Release();
        // These clips have one sound at a time: the old one is released and a new one is opened
        // for each play, in place of the instance list below.
        m_Sound = CreateKitSound();
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        StreamInstance* free = nullptr;
        for (StreamInstance& instance : m_StreamInstances)
        {
            bool playing = false;
            bool paused = false;
            instance.channel.IsPlaying(&playing);
            instance.channel.GetPaused(&paused);
            // A paused instance counts as busy, since its source may resume it. With two plays
            // running or paused, a third finds nothing free and opens another stream, which then
            // stays in the list for later plays.
            if (!playing && !paused)
            {
                free = &instance;
                break;
            }
        }
        if (free)
        {
            void* owner = nullptr;
            if (free->channel.GetUserData(&owner) == AudioKit::kOK && owner)
                if (AudioSource* previous = AudioSource::SourceOfUserData(owner))
                    previous->ChannelStopped(free->channel);
        }
        else
        {
            AudioKit::Sound* sound = CreateKitSound();
            if (!sound)
                return channel;
            m_StreamInstances.push_back({sound, AudioKit::Channel()});
            // The pointer is taken after push_back because growing the vector can move its
            // elements.
            free = &m_StreamInstances.back();
        }
        channel = manager->PlaySound(free->sound, true);
        // Remembered so that the next search sees this instance as playing.
        free->channel = channel;
    }
    (void)source;
    channel.SetMode(m_3D ? AudioKit::kMode3D : AudioKit::kMode2D);
    return channel;
}

// The kit answers in whole milliseconds, so 1500 becomes 1.5. A clip without a sound, or a failed
// query, gives 0, the same as an empty clip.
float AudioClip::GetLengthSec() const
{
    unsigned int ms = 0;
    if (!m_Sound || m_Sound->GetLength(&ms, AudioKit::kTimeUnitMs) != AudioKit::kOK)
        return 0.0f;
    return static_cast<float>(ms) / 1000.0f;
}

unsigned int AudioClip::GetSampleCount() const
{
    unsigned int samples = 0;
    if (!m_Sound || m_Sound->GetLength(&samples, AudioKit::kTimeUnitPCM) != AudioKit::kOK)
        return 0;
    return samples;
}

// Turns frames into bytes and locks that part of m_Sound, which must not be null. With 16-bit
// stereo a frame is 4 bytes, so offset 1000 becomes byte 4000. The kit may answer with two
// regions, and p2 can be null. After true, the caller passes the same four values to Unlock.
bool AudioClip::LockRegion(int frames, int offset, void** p1, void** p2, unsigned int* l1, unsigned int* l2)
{
    const uint64_t frameBytes = static_cast<uint64_t>(m_Channels) * (m_BitsPerSample / 8);
    const AudioKit::Result result =
        offset < 0 ? AudioKit::kErrInvalidParam
                   : m_Sound->Lock(static_cast<unsigned int>(std::min<uint64_t>(offset * frameBytes, UINT32_MAX)),
                                   static_cast<unsigned int>(std::min<uint64_t>(frames * frameBytes, UINT32_MAX)), p1,
                                   p2, l1, l2);
    if (result != AudioKit::kOK)
    {
        ErrorStringObject(FormatString("Cannot lock the audio data of %s at sample %d: %s", GetName(), offset,
                                       AudioKit::ResultText(result)),
                          GetInstanceID());
        return false;
    }
    return true;
}

// Asks the sound and not m_Format, which ReadFormatBack leaves alone when it was already set and
// which may therefore differ from the samples' real layout. m_Sound must exist.
AudioKit::SoundFormat AudioClip::SampleFormat() const
{
    AudioKit::SoundFormat format = AudioKit::kFormatNone;
    m_Sound->GetFormat(nullptr, &format, nullptr, nullptr);
    return format;
}

void AudioClip::GetData(float* data, int frames, int offset)
{
    if (!m_Sound || frames <= 0)
        return;
    if (m_Sound->IsStream())
    {
        ErrorStringObject("Cannot get data from streamed sample", GetInstanceID());
        return;
    }
    // Both counts are per channel: frames is multiplied by m_Channels later, so data must have
    // room for frames * m_Channels floats.
    const unsigned int count = GetSampleCount();
    if (count < static_cast<unsigned int>(frames))
    {
        WarningString(FormatString("Data longer than the AudioClip: %s. %i sample(s) copied", GetName(), count));
        frames = static_cast<int>(count);
    }
    void *p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    if (!LockRegion(frames, offset, &p1, &p2, &l1, &l2))
        return;
    const unsigned int requested = static_cast<unsigned int>(frames) * m_Channels * (m_BitsPerSample / 8);
    if (p2 && l1 + l2 > requested)
    {
        WarningString(FormatString("Array can not hold the number of samples (%d)", l1 + l2 - requested));
        return;
    }
    const int bytes = m_BitsPerSample / 8;
    const AudioKit::SoundFormat format = SampleFormat();
    float* out = data;
    for (auto region : {std::make_pair(p1, l1), std::make_pair(p2, l2)})
    {
        if (!region.first)
            continue;
        // Bytes become single samples, not frames: 4096 bytes of 16-bit audio are 2048 floats,
        // whatever the number of channels.
        const size_t samples = region.second / bytes;
        const UInt8* src = static_cast<const UInt8*>(region.first);
        switch (format)
        {
            case AudioKit::kFormatPCM8:
            case AudioKit::kFormatPCM16:
            case AudioKit::kFormatPCM24:
            case AudioKit::kFormatPCM32:
            case AudioKit::kFormatPCMFloat: AudioKit::ConvertToFloat(src, format, samples, out); break;
            default: ErrorString("Conversion from this format NOT supported"); return;
        }
        // The second region continues where the first ended, so the caller sees one unbroken run.
        out += samples;
    }
    m_Sound->Unlock(p1, p2, l1, l2);
}

void AudioClip::SetData(const float* data, int frames, int offset)
{
    if (!m_Sound || frames <= 0)
        return;
    if (m_Sound->IsStream())
    {
        ErrorStringObject("Cannot set data on streamed sample", GetInstanceID());
        return;
    }
    const unsigned int count = GetSampleCount();
    if (static_cast<unsigned int>(frames) > count)
    {
        WarningString(FormatString("Data too long to fit the audioclip: %s. %i sample(s) discarded", GetName(),
                                   static_cast<int>(frames - count)));
        // The count is cut before locking, so the surplus at the end of the script's array is left
        // unread.
        frames = static_cast<int>(count);
    }
    void *p1 = nullptr, *p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    if (!LockRegion(frames, offset, &p1, &p2, &l1, &l2))
        return;
    const float* in = data;
    const AudioKit::SoundFormat format = SampleFormat();
    // Values beyond full scale saturate instead of wrapping to the other sign.
    auto toInt = [](float v, double scale, double max) {
        // NaN and infinity become 0, since neither can be turned into an integer. Finite values
        // are clamped and then scaled: for 16 bits, 0.5 gives 16384 and -1.0 gives -32768.
        const double scaled = std::isfinite(v) ? std::clamp(static_cast<double>(v), -1.0, 1.0) * scale : 0.0;
        // Positive full scale would land one past the largest integer: 1.0 scales to 32768, and
        // this brings it down to 32767.
        return static_cast<int64_t>(std::min(scaled, max));
    };
    for (auto region : {std::make_pair(p1, l1), std::make_pair(p2, l2)})
    {
        if (!region.first)
            continue;
        UInt8* dst = static_cast<UInt8*>(region.first);
        switch (format)
        {
            case AudioKit::kFormatPCM8:
                for (unsigned int i = 0; i < region.second; ++i)
                    dst[i] = static_cast<UInt8>(static_cast<int8_t>(toInt(*in++, 128.0, 127.0)));
                break;
            case AudioKit::kFormatPCM16:
                for (unsigned int i = 0; i < region.second / 2; ++i)
                {
                    const int16_t v = static_cast<int16_t>(toInt(*in++, 32768.0, 32767.0));
                    // Copied with memcpy because dst is a byte pointer with no promise of
                    // alignment for wider types.
                    std::memcpy(dst + i * 2, &v, 2);
                }
                break;
            case AudioKit::kFormatPCM32:
                for (unsigned int i = 0; i < region.second / 4; ++i)
                {
                    const int32_t v = static_cast<int32_t>(toInt(*in++, 2147483648.0, 2147483647.0));
                    std::memcpy(dst + i * 4, &v, 4);
                }
                break;
            case AudioKit::kFormatPCMFloat:
                // Float samples are copied bit for bit, so here values beyond 1.0 are kept and not
                // clamped.
                std::memcpy(dst, in, region.second);
                in += region.second / 4;
                break;
            default: break;  // 24-bit and other formats stay as they are
        }
    }
    m_Sound->Unlock(p1, p2, l1, l2);
}

void AudioClip::FindScriptCallbacks()
{
    // mono_domain_get gives the calling thread's current domain, so this has to run on a thread
    // that is in the scripts' domain. The kit's callbacks use the stored domain later on their own
    // threads.
    m_ScriptDomain = IsScriptingRuntimeInitialized() ? mono_domain_get() : nullptr;
    // Cleared before the early return, so a clip set up without scripting keeps no method from an
    // earlier setup.
    m_PcmReaderMethod = m_PcmPositionMethod = nullptr;
    if (!m_ScriptDomain || !GetScriptingManagerPtr())
        return;
    ScriptingMethodRegistry& methods = GetScriptingManager().GetScriptingMethodRegistry();
    m_PcmReaderMethod = methods.GetMethod("OrvunEngine", "AudioClip", "InvokePCMReaderCallback_Internal");
    m_PcmPositionMethod = methods.GetMethod("OrvunEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal");
}

bool AudioClip::CreateUserSound(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D,
                                bool stream)
{
    Reset();
    ReleaseSounds();
    // The kit holds at most 4 GiB of a user sound; the size is worked out in 64 bits.
    const uint64_t bytes = static_cast<uint64_t>(std::max(channels, 0)) * std::max(lengthSamples, 0) * 4;
    if (lengthSamples <= 0 || channels <= 0 || frequency <= 0 || bytes > UINT32_MAX)
    {
        ErrorStringObject(FormatString("Cannot create the audio clip %s: %d sample(s) of %d channel(s) at %d Hz is "
                                       "more than an audio clip can hold or not a sound at all.",
                                       name.c_str(), lengthSamples, channels, frequency),
                          GetInstanceID());
        return false;
    }
    // Set before LoadSound, because ModeBits chooses a user sound by m_CreatedByScript and
    // CreateKitSound takes the length, channels and frequency from these fields.
    m_CreatedByScript = true;
    m_UserLengthSamples = lengthSamples;
    m_UserStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_3D = is3D;
    m_Format = AudioKit::kFormatPCMFloat;
    m_BitsPerSample = 32;
    SetName(name.c_str());
    // Looked up before LoadSound hands ReadPcm to the kit. A read that finds no method returns kOK
    // and leaves the kit's buffer as it is.
    FindScriptCallbacks();
    // The kit's threads find the reader arrays ready.
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager)
        manager->GetScriptBufferCache();
    if (LoadSound())
        return true;
    // With the audio system off there is nothing to make the sound with yet. A refusal by a running
    // one is the script's to hear, or its clip is silently dead; such a clip has no channels, as one
    // refused above.
    if (manager && manager->GetSystem())
    {
        m_Channels = 0;
        ErrorStringObject(FormatString("Cannot create the audio clip %s: the audio system refused %d channel(s) "
                                       "at %d Hz (%s).",
                                       name.c_str(), channels, frequency, manager->GetLastErrorText()),
                          GetInstanceID());
    }
    return false;
}

// Called by the kit for more samples; length is in bytes. The script fills a managed array piece
// by piece, and each piece is copied into the kit's buffer. Where scripts cannot be called the
// result is still kOK, with nothing written.
AudioKit::Result AudioClip::ReadPcm(AudioKit::Sound* sound, void* data, unsigned int length)
{
    AudioClip* clip = ClipOf(sound);
    AudioManager* manager = GetAudioManagerIfExists();
    ScriptBufferCache* cache = manager ? manager->FindScriptBufferCache() : nullptr;
    if (!clip || !clip->m_PcmReaderMethod || !cache)
        return AudioKit::kOK;
    ScriptThreadScope scope(clip->m_ScriptDomain);
    if (!scope.CanCallScripts())
        return AudioKit::kOK;
    float* out = static_cast<float*>(data);
    // Length becomes a number of floats, so 4096 bytes ask for 1024. The offset counts floats too,
    // which is why it can be added to out directly.
    ScriptBufferCache::ReadInPieces(length / sizeof(float), [&](size_t offset, size_t piece) {
        MonoArray* array = cache->GetReaderArray(piece);
        ScriptingInvocation invocation(clip->m_PcmReaderMethod);
        // The wrapper is fetched for each piece and may be null, in which case the call is given
        // up before Invoke.
        invocation.object = clip->GetManagedWrapper();
        invocation.logInstanceID = clip->GetInstanceID();
        invocation.Arguments().AddArray(array);
        if (!array || !invocation.object)
            return false;
        invocation.Invoke();
        // After an exception the array is not copied, as the script may have left it half filled.
        if (invocation.exception)
            return false;
        std::memcpy(out + offset, GetManagedArrayStart<float>(array), piece * sizeof(float));
        return true;
    });
    return AudioKit::kOK;
}

// Tells the script that the kit has moved the read position. It passes the same checks as ReadPcm,
// and the sound's other arguments are not used.
AudioKit::Result AudioClip::SetPcmPosition(AudioKit::Sound* sound, int, unsigned int position, AudioKit::TimeUnit)
{
    AudioClip* clip = ClipOf(sound);
    if (!clip || !clip->m_PcmPositionMethod)
        return AudioKit::kOK;
    ScriptThreadScope scope(clip->m_ScriptDomain);
    if (!scope.CanCallScripts())
        return AudioKit::kOK;
    ScriptingInvocation invocation(clip->m_PcmPositionMethod);
    invocation.object = clip->GetManagedWrapper();
    invocation.logInstanceID = clip->GetInstanceID();
    invocation.Arguments().AddInt(static_cast<int>(position));
    if (invocation.object)
        invocation.Invoke();
    return AudioKit::kOK;
}

// Ties the clip to a download and tries to make its sound. Refusals come before any field is
// changed, so a false result leaves the clip as it was. Ogg Vorbis is refused whether or not
// stream is set.
bool AudioClip::InitStream(AudioDownload* download, bool stream, int type)
{
    const std::string url = download ? download->GetUrl() : std::string();
    const std::string extension = LowerExtension(url);
    if (type == 0)
        type = TypeFromExtension(url);
    if (type == 0)
    {
        ErrorString(FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                                 url.c_str()));
        return false;
    }
    if (stream && IsTracker(type))
    {
        ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                    "before they can play.");
        return false;
    }
    if (type == AudioKit::kTypeOggVorbis)
    {
        ErrorString(FormatString("Streaming of '%s' on this platform is not supported", extension.c_str()));
        return false;
    }
    m_Type = type;
    m_Download = download;
    download->SetAudioClip(this);
    // The clip keeps its own reference, which the destructor gives back.
    download->Retain();
    m_FromDownload = true;
    m_StreamWhileDownloading = stream;
    AudioDownloadFile::SetStreaming(download, stream);
    // The result is not passed on. A download that is not complete may give no sound yet, and
    // ReadyToPlay can call LoadSound again while m_LoadState is not 0.
    LoadSound();
    return true;
}

bool AudioClip::InitFromMemory(const void* bytes, size_t size, bool is3D, bool useHardware, int loadMode,
                               bool fromDownload, int type, int format)
{
    const UInt8* begin = static_cast<const UInt8*>(bytes);
    m_AudioData.assign(begin, begin + size);
    m_3D = is3D;
    m_UseHardware = useHardware;
    m_Stream = loadMode;
    m_Type = type;
    m_Format = format;
    // Bytes in memory decode as memory even when a download delivered them.
    (void)fromDownload;
    // Unlike InitStream, this passes the result on, so false means that no sound could be made
    // from the bytes.
    return LoadSound();
}

// Takes over a sound made elsewhere: the clip will release it in ReleaseSounds, so the caller must
// not. The sound must not be null, as its format is read at once.
bool AudioClip::AttachSound(AudioKit::Sound* sound)
{
    ReleaseSounds();
    FindScriptCallbacks();
    m_Sound = sound;
    ReadFormatBack(sound);
    // Lets ClipOf find the clip should the sound's callbacks be ReadPcm and SetPcmPosition.
    sound->SetUserData(this);
    m_LoadState = 0;
    return true;
}

// Creates the clip through the class registry, so AudioClip must be registered first. Reset is run
// on the new object, and null is passed on if creation failed.
AudioClip* NewAudioClip()
{
    AudioClip* clip =
        static_cast<AudioClip*>(CreateObjectFromClassId(AudioClip::kClassID, 0, kMemAudio, kCreateObjectDefault));
    if (clip)
        clip->Reset();
    return clip;
}
