#pragma once
// The address of a network view on the wire: a level prefix, an identifier and a type (scene or
// allocated). The zero ID is the unassigned one. Only IDs that fit the packed forms are written
// as themselves; the reader refuses what it cannot place, so a stream never goes out of step.

#include <cstdint>
#include <string>

#include "Runtime/Core/Serialize/SerializeTraits.h"

namespace NetKit
{
class BitStream;
}

class NetworkViewID
{
public:
    enum Type : uint32_t
    {
        kAllocated = 0,
        kScene = 1,
    };

    // The largest fields the packed forms carry.
    static constexpr uint32_t kMaxSceneID = 0x3FFF;
    static constexpr uint32_t kMaxLevelPrefix = 0x7FFF;
    static constexpr uint32_t kMaxAllocatedID = (1u << 29) - 1;

    NetworkViewID() = default;
    NetworkViewID(uint32_t levelPrefix, uint32_t id, uint32_t type) : m_LevelPrefix(levelPrefix), m_ID(id), m_Type(type) {}

    void SetSceneID(uint32_t id) { *this = NetworkViewID(0, id, kScene); }
    void SetAllocatedID(uint32_t id) { *this = NetworkViewID(0, id, kAllocated); }

    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    uint32_t GetIndex() const { return m_ID; }
    bool IsSceneID() const { return m_Type == kScene; }
    bool IsUnassigned() const { return *this == NetworkViewID(); }
    // Fits one of the four packed forms.
    bool IsPackable() const;

    bool operator==(const NetworkViewID& other) const
    {
        return m_LevelPrefix == other.m_LevelPrefix && m_ID == other.m_ID && m_Type == other.m_Type;
    }
    bool operator!=(const NetworkViewID& other) const { return !(*this == other); }

    std::string ToString() const;

    // An ID that fits no packed form goes as the unassigned ID, with an error.
    void Write(NetKit::BitStream& stream) const;
    // Clears the ID first; false (and the zero ID) when the bits are too few or carry a 64-bit form.
    bool Read(NetKit::BitStream& stream);

    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocated;
};

template <class TransferFunction>
void NetworkViewID::Transfer(TransferFunction& transfer)
{
    // The level prefix is given when a level loads, so it is not stored.
    TRANSFER(m_ID);
    TRANSFER(m_Type);
}
