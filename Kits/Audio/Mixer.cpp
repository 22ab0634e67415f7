/*
 * Mixes one block at a time: MixBlock walks the tree of channel groups from the master down, each
 * group sums its children and its own voices, then runs its DSP chain. A voice plays a sample in
 * memory, a decoder's output through a sliding window, or a DSP unit that generates sound. Voices
 * live in a fixed array of slots and are reached from outside by ids that carry a generation, so a
 * handle to a finished voice no longer finds one. Scratch buffers and the clock are shared by all
 * voices and groups, so mixing must not run twice at once.
 */
#include "Kits/Audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/Audio/ChannelGroup.h"
#include "Kits/Audio/DSP.h"
#include "Kits/Audio/DspEffects.h"
#include "Kits/Audio/Reverb.h"
#include "Kits/Audio/Sound.h"
#include "Kits/Audio/System.h"

namespace AudioKit
{
namespace
{
// Source frames per second beyond which a voice plays no faster.
constexpr double kMaxRate = 64.0 * System::kOutputRate;

// Interleaved 16-bit stereo into interleaved float stereo, scaled per side; the two buffers never
// overlap, which lets the compiler vectorise the run.
void AddStereo16(float* __restrict out, const int16_t* __restrict src, unsigned int frames, float left, float right)
{
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; i += 2)
    {
        out[i] += static_cast<float>(src[i]) * left;
        out[i + 1] += static_cast<float>(src[i + 1]) * right;
    }
}
}  // namespace

void ConvertToFloat(const uint8_t* src, int format, size_t samples, float* dst)
{
    switch (format)
    {
        case kFormatPCM8:
            // 8-bit samples are signed here: byte 0x80 is -128 and becomes -1.
            for (size_t i = 0; i < samples; ++i)
                dst[i] = static_cast<int8_t>(src[i]) * (1.0f / 128.0f);
            break;
        case kFormatPCM16:
            for (size_t i = 0; i < samples; ++i)
            {
                int16_t v;
                // Copied bytewise because src need not be aligned for 16-bit reads.
                std::memcpy(&v, src + i * 2, 2);
                dst[i] = v * (1.0f / 32768.0f);
            }
            break;
        case kFormatPCM24:
            for (size_t i = 0; i < samples; ++i)
            {
                const uint8_t* p = src + i * 3;
                // The three bytes, lowest first, go into the top of a 32-bit word so that the
                // shift back down carries the sign along. FF FF FF becomes 0xFFFFFF00, then -1.
                const int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
                dst[i] = static_cast<float>(v) * (1.0f / 8388608.0f);
            }
            break;
        case kFormatPCM32:
            for (size_t i = 0; i < samples; ++i)
            {
                int32_t v;
                std::memcpy(&v, src + i * 4, 4);
                dst[i] = static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
            }
            break;
        case kFormatPCMFloat: std::memcpy(dst, src, samples * 4); break;
        // A format that can't be read gives silence rather than leftover buffer contents.
        default: std::fill(dst, dst + samples, 0.0f); break;
    }
}

namespace
{
enum class FetchState
{
    kFull,
    kEnded,    // the data ended inside the range; silence follows
    kStarved,  // the bytes have not arrived yet
};

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
}  // namespace

Mixer::Mixer(System& system) : m_System(system) {}

void Mixer::SetVoiceCount(int count)
{
    // Freed first so that sounds drop their link to a voice before the slots go. The count stays
    // within the index mask because ids store index + 1 in those bits.
    FreeAll();
    m_Voices.clear();
    m_Voices.resize(static_cast<size_t>(std::clamp(count, 1, static_cast<int>(kIndexMask))));
}

// The generation sits above the slot number. The slot is counted from 1, so no voice ever has the
// id 0. The voice must be an element of m_Voices, as its index comes from its address.
uint32_t Mixer::IdOf(const Voice& voice) const
{
    const uint32_t index = static_cast<uint32_t>(&voice - m_Voices.data());
    return (voice.generation << kIndexBits) | (index + 1);
}

// Finds a slot for a new voice. A free slot is taken at once; otherwise the voice with the highest
// priority number loses its place, provided that number is above the new one. A request at 128
// against voices at 128, 200 and 250 takes the one at 250; against voices all at 128 it gets null.
Voice* Mixer::Allocate(int priority, uint32_t& id)
{
    Voice* chosen = nullptr;
    for (Voice& voice : m_Voices)
    {
        if (!voice.inUse)
        {
            chosen = &voice;
            break;
        }
        if (voice.priority > priority && (!chosen || voice.priority > chosen->priority))
            chosen = &voice;
    }
    if (!chosen)
        return nullptr;
    // A stolen voice ends as if stopped: its handle goes stale.
    if (chosen->inUse)
        Free(*chosen);
    // The reset below would wipe the generation too, and old handles to this slot could match
    // again.
    const uint32_t generation = chosen->generation;
    *chosen = Voice();
    chosen->generation = generation;
    chosen->inUse = true;
    id = IdOf(*chosen);
    return chosen;
}

Voice* Mixer::Find(uint32_t id)
{
    const uint32_t index = (id & kIndexMask);
    if (index == 0 || index > m_Voices.size())
        return nullptr;
    Voice& voice = m_Voices[index - 1];
    // A slot that has been freed or given to another voice has a different generation, so a stale
    // id yields null.
    if (!voice.inUse || voice.generation != (id >> kIndexBits))
        return nullptr;
    return &voice;
}

// Ends a voice and releases what it holds. The other fields stay as they are until Allocate resets
// the slot, so callers must look at inUse afterwards.
void Mixer::Free(Voice& voice)
{
    // Must come before the generation changes, as IdOf uses it. A stream that another voice has
    // since taken over keeps its link.
    if (voice.sound && voice.sound->m_StreamChannel.GetId() == IdOf(voice))
        voice.sound->m_StreamChannel = Channel();
    voice.inUse = false;
    voice.ownDecoder.reset();
    voice.decoder = nullptr;
    voice.window.clear();
    voice.window.shrink_to_fit();
    voice.wave.Clear();
    // Stale handles must not match a later voice in this slot.
    voice.generation = (voice.generation + 1) & ((1u << (32 - kIndexBits)) - 1);
    if (voice.generation == 0)
        voice.generation = 1;
}

void Mixer::FreeAll()
{
    for (Voice& voice : m_Voices)
    {
        if (voice.inUse)
            Free(voice);
    }
}

// Ends the voices that play the given sound or unit, so that no voice is left with a pointer to
// it. A null argument matches nothing.
void Mixer::StopUsers(const Sound* sound, const DSP* dsp)
{
    for (Voice& voice : m_Voices)
    {
        if (voice.inUse && ((sound && voice.sound == sound) || (dsp && voice.dsp == dsp)))
            Free(voice);
    }
}

// Hands a group's voices over to another group without interrupting them; position and settings
// are untouched.
void Mixer::MoveToGroup(const ChannelGroup* from, ChannelGroup* to)
{
    for (Voice& voice : m_Voices)
    {
        if (voice.inUse && voice.group == from)
            voice.group = to;
    }
}

void Mixer::SetBlockLength(unsigned int frames)
{
    m_BlockLength = frames;
}

void Mixer::MixBlock(ChannelGroup& master, float* dst, unsigned int frames)
{
    // The group buffers are sized for m_BlockLength, so a larger request is cut down to it and the
    // rest of dst is left unwritten.
    frames = std::min(frames, m_BlockLength);
    m_HeardReverbs.clear();
    // Reverbs are weighed once per block against the listener's position; those with no weight
    // here cost nothing further.
    for (Reverb* reverb : m_System.GetReverbs())
    {
        const float weight = reverb->Weight(listenerPosition);
        if (weight > 0.0f)
            m_HeardReverbs.push_back({reverb, weight});
    }
    if (!m_HeardReverbs.empty())
        m_ReverbSend.assign(static_cast<size_t>(frames) * System::kOutputChannels, 0.0f);
    // Tells MixGroup, which calls itself for the children, which group is the top one.
    m_MixingMaster = &master;
    MixGroup(master, frames);
    // The master has no parent to apply its volume, so it happens here, after its DSP chain as
    // with the other groups.
    const float volume = master.m_Volume;
    for (unsigned int i = 0; i < frames * System::kOutputChannels; ++i)
        dst[i] = master.m_Buffer[i] * volume;
    // Moved only after the whole tree is mixed, so all voices in a block measure their start and
    // end ticks from the same time.
    m_Clock += frames;
}

void Mixer::MixGroup(ChannelGroup& group, unsigned int frames)
{
    const size_t samples = static_cast<size_t>(frames) * System::kOutputChannels;
    if (group.m_Buffer.size() < static_cast<size_t>(m_BlockLength) * System::kOutputChannels)
        group.m_Buffer.resize(static_cast<size_t>(m_BlockLength) * System::kOutputChannels);
    float* buffer = group.m_Buffer.data();
    std::fill(buffer, buffer + samples, 0.0f);
    // Children come first. Their calls use the same m_VoiceOutput and m_Scratch, which is fine
    // only because this group doesn't need them yet.
    for (ChannelGroup* child : group.m_Children)
    {
        // A disconnected child is still mixed, so its voices move on and its output is still
        // recorded; only the sum into this group is left out.
        MixGroup(*child, frames);
        if (!child->m_OutputConnected)
            continue;
        const float volume = child->m_Volume;
        const float* in = child->m_Buffer.data();
        for (size_t i = 0; i < samples; ++i)
            buffer[i] += in[i] * volume;
    }
    for (Voice& voice : m_Voices)
    {
        if (!voice.inUse || voice.group != &group)
            continue;
        // A room level of -10000 has a gain of zero, so such a voice can skip the detour.
        const bool sendsReverb = !m_HeardReverbs.empty() && (voice.mode & kMode3D) && voice.reverb.room > -10000;
        if (!voice.wave.IsKept() && !sendsReverb)
        {
            MixVoice(voice, buffer, frames);
            continue;
        }
        // A voice whose output is asked for, or that reaches a reverb, mixes apart first, so
        // that its own part is known.
        m_VoiceOutput.assign(samples, 0.0f);
        MixVoice(voice, m_VoiceOutput.data(), frames);
        for (size_t i = 0; i < samples; ++i)
            buffer[i] += m_VoiceOutput[i];
        if (sendsReverb)
        {
            // The send is taken after the voice's own volume, pan and distance, but before any
            // group's volume or DSP chain.
            const float send = MillibelsToGain(static_cast<float>(voice.reverb.room));
            for (size_t i = 0; i < samples; ++i)
                m_ReverbSend[i] += m_VoiceOutput[i] * send;
        }
        // MixVoice may just have ended the voice, and Free has then cleared its record.
        if (voice.inUse)
            voice.wave.Record(m_VoiceOutput.data(), frames);
    }
    if (m_Scratch.size() < samples)
        m_Scratch.resize(static_cast<size_t>(m_BlockLength) * System::kOutputChannels);
    // The reverbs join the mix at the top, ahead of the master's own units.
    if (&group == m_MixingMaster)
    {
        // The master's children are already mixed, so m_ReverbSend holds the sends of the whole
        // tree by now.
        for (const HeardReverb& heard : m_HeardReverbs)
            heard.reverb->Process(m_ReverbSend.data(), buffer, m_Scratch.data(), frames, heard.weight);
    }
    for (DSP* dsp : group.m_Chain)
        dsp->Process(buffer, m_Scratch.data(), frames, System::kOutputChannels);
    // Recorded after the chain and before the group's volume, which the parent applies.
    group.m_Wave.Record(buffer, frames);
}

// Returns the gain from the source's direction: 1 inside the inner cone, coneOutsideVolume beyond
// the outer one and a straight blend between. The vector runs from the listener to the source.
float Mixer::ConeGain(const Voice& voice, float dx, float dy, float dz)
{
    // The cones are given as full angles, the comparison uses the angle from the axis. With cones
    // of 90 and 180 degrees and an outside volume of 0.5, a listener 67.5 degrees off the axis is
    // halfway from 45 to 90 and gets 0.75.
    const float inside = voice.coneInside * 0.5f, outside = voice.coneOutside * 0.5f;
    const Vector& o = voice.coneOrientation;
    const float lengths = std::sqrt((o.x * o.x + o.y * o.y + o.z * o.z) * (dx * dx + dy * dy + dz * dz));
    // A full inner cone covers all directions, and without an orientation or a distance there is
    // no angle to measure.
    if (inside >= 180.0f || lengths <= 0.0f)
        return 1.0f;
    // The angle between where the source points and where the listener is, seen from the source.
    const float cosine = std::clamp(-(o.x * dx + o.y * dy + o.z * dz) / lengths, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * (180.0f / static_cast<float>(M_PI));
    if (angle <= inside)
        return 1.0f;
    if (angle >= outside || outside <= inside)
        return voice.coneOutsideVolume;
    return 1.0f + (voice.coneOutsideVolume - 1.0f) * (angle - inside) / (outside - inside);
}

double Mixer::DopplerRatio(const Voice& voice) const
{
    const Vector& p = voice.position3D;
    const float dx = p.x - listenerPosition.x, dy = p.y - listenerPosition.y, dz = p.z - listenerPosition.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float scale = dopplerScale * voice.dopplerLevel;
    if (!(voice.mode & kMode3D) || length <= 0.0f || scale <= 0.0f)
        return 1.0;
    // Speeds along the line from the listener to the source; approaching raises the pitch.
    const double c = kSpeedOfSound * distanceFactor;
    const Vector& vs = voice.velocity3D;
    const Vector& vl = listenerVelocity;
    // Positive speeds point from the listener towards the source: a source moving off raises the
    // divisor and lowers the pitch, a listener moving that way raises it. If c were 340, a source
    // approaching at 34 would give 340 / 306, about 1.11.
    const double source = scale * (vs.x * dx + vs.y * dy + vs.z * dz) / length;
    const double listener = scale * (vl.x * dx + vl.y * dy + vl.z * dz) / length;
    // A source approaching at or above the speed of sound would make the divisor zero or negative.
    // The floor turns that into a very large ratio, which the clamp below cuts to 10.
    const double ratio = (c + listener) / std::max(c + source, 0.001);
    // A position, velocity or level that is no number leaves the pitch alone: a NaN rate would
    // step the voice through memory far past its sound.
    return std::isnan(ratio) ? 1.0 : std::clamp(ratio, 0.1, 10.0);
}

// Works out the two output gains from mute, volume, pan and, for 3D voices, distance, cone and
// direction. They hold for the voice's whole block.
void Mixer::Gains(Voice& voice, float& left, float& right)
{
    float volume = voice.mute ? 0.0f : voice.volume;
    float pan = voice.pan;
    if (voice.mode & kMode3D)
    {
        const float dx = voice.position3D.x - listenerPosition.x;
        const float dy = voice.position3D.y - listenerPosition.y;
        const float dz = voice.position3D.z - listenerPosition.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz) / distanceFactor;
        float gain;
        if ((voice.mode & kCustomRolloff3D) && rolloffCallback)
            gain = rolloffCallback(Channel(&m_System, IdOf(voice)), distance);
        else
        {
            const float min = voice.minDistance;
            // Distance beyond the minimum is stretched by the rolloff scale, and the gain is the
            // minimum over the result. With a minimum of 1, a distance of 4 gives 1/4 at scale 1
            // and 1/7 at scale 2.
            const float d = distance > min ? min + (distance - min) * rolloffScale : min;
            gain = d > 0.0f ? min / d : 1.0f;
        }
        // A callback may return infinity or NaN, which would spread through the whole mix.
        if (!std::isfinite(gain))
            gain = 0.0f;
        // panLevel blends between 2D and 3D. At 0 the distance has no effect; at 0.5 a 3D gain of
        // 0.25 counts as 0.625.
        volume *= 1.0f + (Clamp01(gain * ConeGain(voice, dx, dy, dz)) - 1.0f) * voice.panLevel;
        // The listener's right is up x forward in the kit's left-handed space.
        const Vector& f = listenerForward;
        const Vector& u = listenerUp;
        const float rx = u.y * f.z - u.z * f.y, ry = u.z * f.x - u.x * f.z, rz = u.x * f.y - u.y * f.x;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A spread sound comes from a wider arc, so it leans less to one side.
        const float side = length > 0.0f ? (dx * rx + dy * ry + dz * rz) / length * (1.0f - voice.spread / 360.0f)
                                         : 0.0f;
        // The same blend for direction: the voice's own pan at 0, the side it is heard from at 1.
        pan += (side - pan) * voice.panLevel;
    }
    pan = std::clamp(pan, -1.0f, 1.0f);
    // The centre keeps both sides at full volume, and panning only lowers the far side: a pan of
    // 0.25 gives 0.75 left and 1 right.
    left = volume * std::min(1.0f, 1.0f - pan);
    right = volume * std::min(1.0f, 1.0f + pan);
}

// Writes `count` frames from source frame `first` into dst as floats in the sound's own channel
// count. False means that part of the range had no data; for a voice with a decoder, decoderEnded
// then tells the end from a wait for data.
bool Mixer::Fetch(Voice& voice, uint64_t first, unsigned int count, float* dst)
{
    if (voice.decoder)
        return FetchDecoded(voice, first, count, dst);
    const Sound& sound = *voice.sound;
    const int channels = sound.m_Format.channels;
    const uint64_t length = sound.m_Format.lengthFrames;
    const int frameBytes = sound.m_Format.FrameBytes();
    const uint8_t* data = sound.m_Samples.data();
    const bool loop = (voice.mode & kLoopNormal) && length > 0;
    bool complete = true;
    unsigned int done = 0;
    while (done < count)
    {
        uint64_t frame = first + done;
        if (loop)
            frame %= length;
        if (frame >= length)
        {
            std::fill(dst + static_cast<size_t>(done) * channels, dst + static_cast<size_t>(count) * channels, 0.0f);
            complete = false;
            break;
        }
        // A run stops at the sound's end, and a looping voice goes on from the start. With 100
        // frames, first 98 and count 5, it copies 2 frames from 98 and then 3 from 0.
        const unsigned int run = static_cast<unsigned int>(std::min<uint64_t>(count - done, length - frame));
        ConvertToFloat(data + frame * frameBytes, sound.m_Format.format, static_cast<size_t>(run) * channels,
                       dst + static_cast<size_t>(done) * channels);
        done += run;
    }
    return complete;
}

// Serves the range from a window of decoded floats and decodes further chunks as frames run past
// its end. The window is needed because a decoder reads forward, while successive blocks overlap
// by the frames used for interpolation.
bool Mixer::FetchDecoded(Voice& voice, uint64_t first, unsigned int count, float* dst)
{
    Sound& sound = *voice.sound;
    Decoder& decoder = *voice.decoder;
    const int channels = sound.m_Format.channels;
    const int frameBytes = sound.m_Format.FrameBytes();
    constexpr unsigned int kChunk = 4096;
    bool complete = true;
    for (unsigned int k = 0; k < count; ++k)
    {
        uint64_t frame = first + k;
        // Read anew for each frame, because a stream of unknown length may learn it further down
        // in this same loop.
        const uint64_t length = sound.m_Format.lengthFrames;
        if ((voice.mode & kLoopNormal) && length != DecodedFormat::kUnknownLength && length > 0)
            frame %= length;
        uint64_t windowEnd = voice.windowStart + voice.window.size() / channels;
        // A small gap ahead is closed by decoding on; going back or jumping further needs a seek.
        // The limit of one chunk also ensures that the trimming below never drops more than the
        // window holds.
        if (frame < voice.windowStart || frame > windowEnd + kChunk)
        {
            voice.window.clear();
            // A failed seek counts as the end of the data, so the voice gives silence and no
            // decoding is attempted. A successful one clears an earlier end, which lets a loop
            // start over.
            voice.decoderEnded = decoder.Seek(static_cast<uint32_t>(std::min<uint64_t>(frame, UINT32_MAX))) != kOK;
            voice.windowStart = frame;
            windowEnd = frame;
        }
        while (frame >= windowEnd && !voice.decoderEnded)
        {
            // Keep one chunk behind the read point for interpolation and the next block's start.
            const uint64_t keepFrom = frame > kChunk ? frame - kChunk : 0;
            if (keepFrom > voice.windowStart)
            {
                const size_t drop = static_cast<size_t>(keepFrom - voice.windowStart) * channels;
                voice.window.erase(voice.window.begin(), voice.window.begin() + static_cast<std::ptrdiff_t>(drop));
                voice.windowStart = keepFrom;
            }
            m_DecodeBytes.resize(static_cast<size_t>(kChunk) * frameBytes);
            uint32_t got = 0;
            const Result result = decoder.Read(m_DecodeBytes.data(), kChunk, got);
            const size_t old = voice.window.size();
            voice.window.resize(old + static_cast<size_t>(got) * channels);
            ConvertToFloat(m_DecodeBytes.data(), sound.m_Format.format, static_cast<size_t>(got) * channels,
                           voice.window.data() + old);
            windowEnd = voice.windowStart + voice.window.size() / channels;
            if (got == 0)
            {
                // Nothing is marked as ended and the window keeps its frames, so the same range
                // can be asked for again in a later block.
                if (result == kErrNotReady)
                    return false;
                // Without this the loop would spin, since no more frames are coming. Read errors
                // other than a wait end the voice's data in the same way.
                voice.decoderEnded = true;
                // A stream of unknown length learns it at its end.
                if (sound.m_Format.lengthFrames == DecodedFormat::kUnknownLength)
                    sound.m_Format.lengthFrames = static_cast<uint32_t>(windowEnd);
            }
        }
        float* out = dst + static_cast<size_t>(k) * channels;
        if (frame < windowEnd)
            std::memcpy(out, voice.window.data() + static_cast<size_t>(frame - voice.windowStart) * channels,
                        sizeof(float) * channels);
        else
        {
            std::fill(out, out + channels, 0.0f);
            complete = false;
        }
    }
    return complete;
}

void Mixer::MixDSPVoice(Voice& voice, float* dst, unsigned int begin, unsigned int end)
{
    // Input and output share m_Source: the first half is the silent input, the second receives the
    // unit's output. Because both are cleared, a bypassed unit or one without a read callback adds
    // silence.
    const unsigned int n = end - begin;
    const size_t samples = static_cast<size_t>(n) * System::kOutputChannels;
    m_Source.assign(samples * 2, 0.0f);
    float* in = m_Source.data();
    float* out = in + samples;
    if (!voice.dsp->m_Bypass && voice.dsp->m_Description.read)
        voice.dsp->m_Description.read(&voice.dsp->m_State, in, out, n, System::kOutputChannels, System::kOutputChannels);
    float left, right;
    Gains(voice, left, right);
    for (unsigned int i = 0; i < n; ++i)
    {
        dst[(begin + i) * 2] += out[i * 2] * left;
        dst[(begin + i) * 2 + 1] += out[i * 2 + 1] * right;
    }
}

// Adds one voice to dst for the part of the block in which it is due. A voice starting or ending
// inside the block covers only the frames from begin to end.
void Mixer::MixVoice(Voice& voice, float* dst, unsigned int frames)
{
    // Comes before the tick checks, so a paused voice keeps its position and isn't ended while
    // paused, even when its end tick passes.
    if (voice.paused)
        return;
    unsigned int begin = 0, end = frames;
    if (voice.startTick > m_Clock)
    {
        if (voice.startTick >= m_Clock + frames)
            return;
        // With the clock at 1000 and 512 frames, a start tick of 1100 gives begin = 100, and one
        // of 1512 or later waits for another block.
        begin = static_cast<unsigned int>(voice.startTick - m_Clock);
    }
    bool endsNow = false;
    // An end tick of 0 means none is set. One that already lies in the past gives end = 0: nothing
    // is mixed and the voice is freed below.
    if (voice.endTick && voice.endTick <= m_Clock + frames)
    {
        end = voice.endTick > m_Clock ? static_cast<unsigned int>(voice.endTick - m_Clock) : 0;
        endsNow = true;
    }
    if (end > begin && voice.dsp)
        MixDSPVoice(voice, dst, begin, end);
    else if (end > begin && voice.sound)
    {
        const Sound& sound = *voice.sound;
        const int channels = sound.m_Format.channels;
        const unsigned int n = end - begin;
        // Any finite frequency may be set; reading more than a bounded run of source frames per
        // output frame would overflow the fixed-point step and the fetch.
        const double rate = voice.frequency > 0.0f ? std::min(voice.frequency * DopplerRatio(voice), kMaxRate) : 0.0;
        // Positions and steps are fixed-point, with whole frames in the upper 32 bits and the
        // fraction in the lower. A source at half the output rate steps by 2^31, half a frame.
        const uint64_t step = static_cast<uint64_t>(std::llround(rate * 4294967296.0 / System::kOutputRate));
        const uint64_t first = voice.position >> 32;
        const uint64_t last = (voice.position + step * (n - 1)) >> 32;
        // One frame more than the last position touches, for the interpolation. From frame 10 at
        // half speed, 4 output frames read at 10, 10.5, 11 and 11.5, so frames 10 to 12 are
        // fetched: 11 - 10 + 2 = 3.
        const unsigned int needed = static_cast<unsigned int>(last - first + 2);
        // The range must lie wholly within the sound, because this path reads the sample data
        // directly, with neither Fetch's loop wrap nor its silence past the end.
        if (!voice.decoder && step == (1ull << 32) && (voice.position & 0xFFFFFFFFu) == 0 &&
            sound.m_Format.format == kFormatPCM16 && first + n <= sound.m_Format.lengthFrames)
        {
            // The common case, 16-bit data at the output rate, converts as it sums.
            float left, right;
            Gains(voice, left, right);
            // Folding the 16-bit scale into the gains saves a multiplication per sample.
            left *= 1.0f / 32768.0f;
            right *= 1.0f / 32768.0f;
            const int16_t* src = reinterpret_cast<const int16_t*>(sound.m_Samples.data()) + first * channels;
            // Mono feeds both sides from its one channel. Of sounds with more than two channels,
            // the first two are heard.
            const int second = channels > 1 ? 1 : 0;
            float* out = dst + static_cast<size_t>(begin) * 2;
            if (channels == 2)
                AddStereo16(out, src, n, left, right);
            else
            {
                for (unsigned int i = 0; i < n; ++i)
                {
                    out[i * 2] += src[static_cast<size_t>(i) * channels] * left;
                    out[i * 2 + 1] += src[static_cast<size_t>(i) * channels + second] * right;
                }
            }
            voice.position += step * n;
            FinishVoiceBlock(voice, endsNow);
            return;
        }
        m_Source.resize(static_cast<size_t>(needed) * channels);
        bool complete = Fetch(voice, first, needed, m_Source.data());
        // The end of the data also makes the fetch incomplete, but then decoderEnded is set and
        // the voice plays out the silence that was filled in.
        if (voice.decoder && !complete && !voice.decoderEnded)
            return;  // starved: hold the position until the bytes arrive
        float left, right;
        Gains(voice, left, right);
        const float* src = m_Source.data();
        const int second = channels > 1 ? 1 : 0;
        float* out = dst + static_cast<size_t>(begin) * 2;
        uint64_t p = voice.position;
        // At the output rate and on a whole frame every output frame is one source frame.
        if (step == (1ull << 32) && (p & 0xFFFFFFFFu) == 0)
        {
            for (unsigned int i = 0; i < n; ++i)
            {
                out[i * 2] += src[static_cast<size_t>(i) * channels] * left;
                out[i * 2 + 1] += src[static_cast<size_t>(i) * channels + second] * right;
            }
            p += step * n;
        }
        else
        {
            for (unsigned int i = 0; i < n; ++i, p += step)
            {
                // m_Source begins at source frame `first`, so indices count from there.
                const size_t index = static_cast<size_t>((p >> 32) - first) * channels;
                const float frac = static_cast<float>(p & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                const float l = src[index] + (src[index + channels] - src[index]) * frac;
                const float r = src[index + second] + (src[index + channels + second] - src[index + second]) * frac;
                out[i * 2] += l * left;
                out[i * 2 + 1] += r * right;
            }
        }
        voice.position = p;
    }
    FinishVoiceBlock(voice, endsNow);
}

// Brings the position back into range after a block and ends the voice if it is done. A voice that
// plays a DSP unit has no sound and no length, so only endsNow ends it here.
void Mixer::FinishVoiceBlock(Voice& voice, bool endsNow)
{
    if (voice.sound)
    {
        const uint64_t length = voice.sound->m_Format.lengthFrames;
        // The remainder keeps the fraction, so loops stay in step: in a sound of 100 frames,
        // position 100.25 becomes 0.25. A looping sound of length 0 fails this test and ends in
        // the next branch.
        if ((voice.mode & kLoopNormal) && length > 0 && length != DecodedFormat::kUnknownLength)
            voice.position %= (length << 32);
        else if ((voice.position >> 32) >= length)
            endsNow = true;
    }
    if (endsNow)
        Free(voice);
}
}  // namespace AudioKit
