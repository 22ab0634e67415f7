#pragma once
// Which parts of a human pose a layer owns: root (bit 0), muscles (1-52), goals (53-56), left and
// right fingers (57, 58); bit k is bit k % 32 of word k / 32. Layers store it in this form.

#include <cstdint>

#include "Runtime/Core/Serialize/SerializeTraits.h"

namespace kelvara
{
enum HumanPoseMaskBit
{
    kRootBit = 0,
    kMuscleBit = 1,
    kGoalBit = 53,
    kLeftFingersBit = 57,
    kRightFingersBit = 58,
};

struct HumanPoseMask
{
    DECLARE_SERIALIZE(HumanPoseMask)
    static constexpr int kBitCount = 59;
    uint32_t word0 = 0;
    uint32_t word1 = 0;

    bool Test(int bit) const { return ((bit < 32 ? word0 : word1) >> (bit % 32)) & 1u; }
    void Set(int bit, bool on)
    {
        uint32_t& word = bit < 32 ? word0 : word1;
        const uint32_t flag = 1u << (bit % 32);
        word = on ? (word | flag) : (word & ~flag);
    }
};

template <class TransferFunction>
void HumanPoseMask::Transfer(TransferFunction& transfer)
{
    TRANSFER(word0);
    TRANSFER(word1);
}
}  // namespace kelvara
