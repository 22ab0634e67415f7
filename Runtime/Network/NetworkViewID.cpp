/*
 * Packs a view ID into 16 or 32 bits and reads it back. A first bit picks the length; in the long
 * forms a second bit, written as 0 here, would mark a 64-bit layout; the next bit tells allocated
 * IDs from scene IDs, and the fields follow. Write lets IsPackable decide whether the ID can go at
 * all and then takes the shortest form that holds it. Read consumes the bits in the same order, so
 * the two must change together.
 */
#include "Runtime/Network/NetworkViewID.h"

#include <cstdio>

#include "Kits/Net/BitStream.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
constexpr uint32_t kMaxShortSceneID = 1023;
constexpr uint32_t kMaxShortLevelPrefix = 15;
constexpr uint32_t kMaxShortAllocatedID = 0x3FFF;

// A field of n bits, its low 8 bits first, the last n mod 8 bits right-aligned in their byte.
void WriteField(NetKit::BitStream& stream, uint32_t value, size_t bits)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    stream.WriteBits(bytes, bits);
}

bool ReadField(NetKit::BitStream& stream, uint32_t& value, size_t bits)
{
    // Zeroed because a short field fills only its first bytes: 14 bits leave bytes 2 and 3 at 0 in
    // the sum below.
    uint8_t bytes[4] = {};
    if (!stream.ReadBits(bytes, bits))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}
}  // namespace

bool NetworkViewID::IsPackable() const
{
    if (m_Type == kScene)
        return m_ID <= kMaxSceneID && m_LevelPrefix <= kMaxLevelPrefix;
    // The allocated forms have no prefix field, so a prefix other than 0 would be lost; a type
    // other than the two known ones is refused too.
    return m_Type == kAllocated && m_LevelPrefix == 0 && m_ID <= kMaxAllocatedID;
}

std::string NetworkViewID::ToString() const
{
    // The words are 32-bit on every platform, and so are their printed forms.
    char text[64];
    if (m_Type == kScene)
        snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        snprintf(text, sizeof(text), "AllocatedID: %d", int32_t(m_ID));
    return text;
}

void NetworkViewID::Write(NetKit::BitStream& stream) const
{
    if (!IsPackable())
    {
        ErrorString(("The network view ID " + ToString() + " is out of range; the unassigned ID is sent instead.").c_str());
        // Recurses once only: the zero ID is allocated with prefix 0, which is packable.
        NetworkViewID().Write(stream);
        return;
    }
    // Both fields must be small: ID 1000 with prefix 3 takes 16 bits, while ID 1024 or prefix 16
    // moves the whole ID to the 32-bit form.
    if (m_Type == kScene && m_ID <= kMaxShortSceneID && m_LevelPrefix <= kMaxShortLevelPrefix)
    {
        stream.Write0();
        stream.Write0();
        WriteField(stream, m_LevelPrefix, 4);
        WriteField(stream, m_ID, 10);
    }
    else if (m_Type == kScene)
    {
        stream.Write1();
        stream.Write0();
        stream.Write0();
        WriteField(stream, m_LevelPrefix, 15);
        WriteField(stream, m_ID, 14);
    }
    else if (m_ID <= kMaxShortAllocatedID)
    {
        stream.Write0();
        stream.Write1();
        WriteField(stream, m_ID, 14);
    }
    else
    {
        stream.Write1();
        stream.Write0();
        stream.Write1();
        WriteField(stream, m_ID, 29);
    }
}

bool NetworkViewID::Read(NetKit::BitStream& stream)
{
    *this = NetworkViewID();
    // The shortest form is 16 bits, so after this check the flag bits can be read without testing
    // each result.
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    bool isLong = false;
    stream.ReadBit(isLong);
    if (isLong)
    {
        bool is64Bit = false;
        stream.ReadBit(is64Bit);
        // No writer makes the 64-bit forms and their fields are not laid out, so they are refused.
        if (is64Bit || stream.GetNumberOfUnreadBits() < 30)
            return false;
    }
    bool allocated = false;
    stream.ReadBit(allocated);
    uint32_t prefix = 0;
    uint32_t id = 0;
    if (allocated)
    {
        if (!ReadField(stream, id, isLong ? 29 : 14))
            return false;
        *this = NetworkViewID(0, id, kAllocated);
        return true;
    }
    if (!ReadField(stream, prefix, isLong ? 15 : 4) || !ReadField(stream, id, isLong ? 14 : 10))
        return false;
    *this = NetworkViewID(prefix, id, kScene);
    return true;
}
