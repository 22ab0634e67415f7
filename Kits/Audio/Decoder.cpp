#include "Kits/Audio/Decoder.h"

#include <cstring>

#include "Kits/Audio/MpegDecoder.h"
#include "Kits/Audio/OggDecoder.h"
#include "Kits/Audio/PcmDecoder.h"

namespace AudioKit
{
bool IsValidChannelsAndRate(int channels, int frequency)
{
    return channels >= 1 && channels <= Decoder::kMaxChannels && frequency >= Decoder::kMinFrequency &&
           frequency <= Decoder::kMaxFrequency;
}

namespace
{
SoundType SniffHead(const uint8_t* head, uint32_t got)
{
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return kTypeWAV;
    if (got >= 4 && std::memcmp(head, "OggS", 4) == 0)
        return kTypeOggVorbis;
    // An ID3 tag or an MPEG frame sync.
    if ((got >= 3 && std::memcmp(head, "ID3", 3) == 0) || (got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0))
        return kTypeMPEG;
    return kTypeUnknown;
}

// False when the source cannot go back to the start after the look.
bool Sniff(ByteSource& source, SoundType& type)
{
    uint8_t head[12] = {};
    uint32_t got = 0;
    source.Read(head, sizeof(head), got);
    if (source.Seek(0) != kOK)
        return false;
    type = SniffHead(head, got);
    return true;
}
}  // namespace

Result OpenDecoder(std::unique_ptr<ByteSource> source, SoundType suggested, uint32_t mode,
                   const CreateSoundInfo& info, std::unique_ptr<Decoder>& out)
{
    if (mode & kOpenRaw)
        return PcmDecoder::OpenRaw(source, info, out);
    // Without a suggestion the data's signature decides. A suggested type is taken as it is: a
    // download that streams cannot go back to its start after a look.
    SoundType type = suggested == kTypeAudioQueue ? kTypeMPEG : suggested;
    if (type == kTypeUnknown && source->CanSeek() && !Sniff(*source, type))
        return kErrFileCouldNotSeek;
    if (type == kTypeUnknown && (mode & kMpegSearch))
        type = kTypeMPEG;
    switch (type)
    {
        case kTypeWAV: return PcmDecoder::OpenWav(source, out);
        case kTypeOggVorbis: return OggDecoder::Open(source, out);
        case kTypeMPEG: return MpegDecoder::Open(source, (mode & kAccurateTime) != 0, out);
        case kTypeRaw: return PcmDecoder::OpenRaw(source, info, out);
        default: return kErrFormat;
    }
}
}  // namespace AudioKit
