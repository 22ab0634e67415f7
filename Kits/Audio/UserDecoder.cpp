/*
 * Pulls a sound's PCM from the caller's callback and keeps a frame position of its own to tell
 * where the sound ends. Read advances that position and Seek replaces it, then passes the new
 * frame on to the set-position callback.
 */
#include "Kits/Audio/UserDecoder.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{
UserDecoder::UserDecoder(Sound* sound, const CreateSoundInfo& info)
    : m_Sound(sound), m_Read(info.pcmReadCallback), m_SetPosition(info.pcmSetPositionCallback)
{
    m_Format.type = kTypeUser;
    m_Format.format = info.format;
    m_Format.channels = info.numChannels;
    m_Format.frequency = info.defaultFrequency;
    // Whole frames only: 10 bytes of 4-byte frames count as 2. A zero frame size gives length 0,
    // so Read reports the end of the file at once.
    m_Format.lengthFrames = m_Format.FrameBytes() ? static_cast<uint32_t>(info.length / m_Format.FrameBytes()) : 0;
}

Result UserDecoder::Read(void* dst, uint32_t frames, uint32_t& framesRead)
{
    framesRead = 0;
    if (m_Position >= m_Format.lengthFrames)
        return kErrFileEOF;
    frames = static_cast<uint32_t>(std::min<uint64_t>(frames, m_Format.lengthFrames - m_Position));
    const unsigned int bytes = frames * static_cast<unsigned int>(m_Format.FrameBytes());
    std::memset(dst, 0, bytes);
    if (m_Read)
    {
        const Result result = m_Read(m_Sound, dst, bytes);
        if (result != kOK)
            return result;
    }
    // A failing callback returns before this, leaving the position unmoved and framesRead at 0.
    framesRead = frames;
    m_Position += frames;
    return kOK;
}

Result UserDecoder::Seek(uint32_t frame)
{
    if (frame > m_Format.lengthFrames)
        return kErrInvalidPosition;
    m_Position = frame;
    if (m_SetPosition)
        return m_SetPosition(m_Sound, 0, frame, kTimeUnitPCM);
    return kOK;
}
}  // namespace AudioKit
