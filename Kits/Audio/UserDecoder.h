#pragma once
// A user sound's samples, pulled from its PCM read callback; seeks go to its set-position
// callback.

#include "Kits/Audio/Decoder.h"

namespace AudioKit
{
class UserDecoder : public Decoder
{
public:
    UserDecoder(Sound* sound, const CreateSoundInfo& info);
    Result Read(void* dst, uint32_t frames, uint32_t& framesRead) override;
    Result Seek(uint32_t frame) override;

private:
    Sound* m_Sound;
    PcmReadCallback m_Read;
    PcmSetPositionCallback m_SetPosition;
    uint64_t m_Position = 0;
};
}  // namespace AudioKit
