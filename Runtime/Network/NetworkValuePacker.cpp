/*
 * Moves values between variables and a bit stream, one call per value, with the direction fixed at
 * construction. In delta mode a call takes the old bytes from the previous state and appends the
 * outcome to the new one; a change bit goes ahead of the value, except for a bool, which is sent
 * as it is. Writer and reader must make the same calls in the same order, since nothing in the
 * stream or the state tells which value comes next. A scalar read that fails clears m_IsReadOK,
 * and later calls still run.
 */
#include "Runtime/Network/NetworkValuePacker.h"

#include <cmath>
#include <cstring>

#include "Kits/Net/StringCompressor.h"

namespace
{
const int kMaxStringChars = 4096;
}

// Delta mode depends on newState alone: with a null previousState the size becomes 0 and values
// are still compared, against zeros. The two buffers must be distinct, as Append can move
// newState's storage while previousState is read through a raw pointer.
NetworkValuePacker::NetworkValuePacker(NetKit::BitStream& stream, dynamic_array<uint8_t>* newState,
                                       const uint8_t* previousState, int previousSize, bool isReading)
    : m_Stream(stream), m_IsReading(isReading), m_PreviousState(previousState),
      m_PreviousSize(previousState ? previousSize : 0), m_NewState(newState)
{
}

NetworkValuePacker::NetworkValuePacker(NetKit::BitStream& stream, bool isReading)
    : m_Stream(stream), m_IsReading(isReading)
{
}

void NetworkValuePacker::ReadPrevious(void* out, int size)
{
    // Zeroing first lets a state that ends early read as zeros: with 2 bytes left for a 4-byte
    // int, two are copied and the other two stay 0.
    memset(out, 0, size_t(size));
    const int available = m_PreviousSize - m_ReadPos;
    if (available > 0)
        memcpy(out, m_PreviousState + m_ReadPos, size_t(available < size ? available : size));
    // Advances by the full size even past the end, so available turns negative and later reads
    // give zeros too.
    m_ReadPos += size;
}

void NetworkValuePacker::Append(const void* data, int size)
{
    const size_t at = m_NewState->size();
    m_NewState->resize_uninitialized(at + size_t(size));
    if (size > 0)
        memcpy(m_NewState->data() + at, data, size_t(size));
    m_WritePos += size;
}

template <class T, class Equal, class WriteFull, class ReadFull>
void NetworkValuePacker::SerializeScalar(T& value, Equal equal, WriteFull writeFull, ReadFull readFull)
{
    if (!DeltaOn())
    {
        if (m_IsReading)
            m_IsReadOK &= readFull(value);
        else
            writeFull(value), m_IsDifferent = true;
        return;
    }
    T previous;
    ReadPrevious(&previous, sizeof(T));
    if (m_IsReading)
    {
        bool changed = false;
        T result = previous;
        // A missing change bit or value falls back to the previous one, which is still appended so
        // that the values after it keep their offsets in the new state.
        if (!m_Stream.ReadBit(changed))
            m_IsReadOK = false;
        else if (changed && !readFull(result))
            m_IsReadOK = false, result = previous;
        value = result;
        Append(&value, sizeof(T));
        return;
    }
    if (equal(value, previous))
    {
        m_Stream.Write0();
        // Keeps the previous value as the base, not the new one. With maxDelta 0.01 and 1.0 last
        // sent, 1.006 is skipped and 1.012 is sent; storing 1.006 here would hide a slow drift
        // from the receiver.
        Append(&previous, sizeof(T));
        return;
    }
    m_Stream.Write1();
    writeFull(value);
    Append(&value, sizeof(T));
    m_IsDifferent = true;
}

namespace
{
template <class T>
bool Exactly(const T& a, const T& b)
{
    return a == b;
}
}  // namespace

void NetworkValuePacker::Serialize(bool& value)
{
    if (m_IsReading)
    {
        uint8_t previous = 0;
        if (DeltaOn())
            ReadPrevious(&previous, 1);
        bool bit = previous & 1;
        if (!m_Stream.ReadBit(bit))
        {
            m_IsReadOK = false;
            bit = previous & 1;
        }
        value = bit;
    }
    else
    {
        // A change bit would cost as much as the bool itself, so the value goes every time and the
        // previous byte only decides whether the pass counts as different.
        m_Stream.WriteBit(value);
        if (DeltaOn())
        {
            uint8_t previous = 0;
            ReadPrevious(&previous, 1);
            m_IsDifferent |= bool(previous & 1) != value;
        }
        else
        {
            m_IsDifferent = true;
        }
    }
    if (DeltaOn())
    {
        const uint8_t stored = value;
        Append(&stored, 1);
    }
}

void NetworkValuePacker::Serialize(char& value)
{
    SerializeScalar(
        value, Exactly<char>, [this](char v) { m_Stream.Write(uint8_t(v)); },
        [this](char& v) {
            uint8_t raw;
            return m_Stream.Read(raw) && ((v = char(raw)), true);
        });
}

void NetworkValuePacker::Serialize(short& value)
{
    SerializeScalar(
        value, Exactly<short>, [this](short v) { m_Stream.Write(int16_t(v)); },
        [this](short& v) {
            int16_t raw;
            return m_Stream.Read(raw) && ((v = raw), true);
        });
}

void NetworkValuePacker::Serialize(int& value)
{
    SerializeScalar(
        value, Exactly<int>, [this](int v) { m_Stream.Write(int32_t(v)); },
        [this](int& v) {
            int32_t raw;
            return m_Stream.Read(raw) && ((v = raw), true);
        });
}

void NetworkValuePacker::Serialize(float& value, float maxDelta)
{
    // A NaN difference compares false and is therefore sent on every pass, as is any value when
    // maxDelta is 0.
    SerializeScalar(
        value, [maxDelta](float a, float b) { return std::fabs(a - b) < maxDelta; },
        [this](float v) { m_Stream.Write(v); }, [this](float& v) { return m_Stream.Read(v); });
}

void NetworkValuePacker::Serialize(Vector3f& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void NetworkValuePacker::Serialize(Quaternionf& value, float maxDelta)
{
    // Components are compared one by one, so a quaternion and its negation count as changed
    // although they describe the same rotation.
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
}

void NetworkValuePacker::Serialize(NetworkViewID& value)
{
    SerializeScalar(
        value, Exactly<NetworkViewID>, [this](const NetworkViewID& v) { v.Write(m_Stream); },
        [this](NetworkViewID& v) { return v.Read(m_Stream); });
}

void NetworkValuePacker::Serialize(std::string& value)
{
    NetKit::StringCompressor& compressor = NetKit::StringCompressor::Instance();
    if (!DeltaOn())
    {
        if (!m_IsReading)
        {
            compressor.EncodeString(value, kMaxStringChars, m_Stream);
            m_IsDifferent = true;
        }
        else if (!compressor.DecodeString(value, kMaxStringChars, m_Stream))
        {
            value.clear();
        }
        return;
    }
    uint32_t previousLength = 0;
    ReadPrevious(&previousLength, 4);
    std::string previous;
    // Measured after the length was consumed. A stored length of 50 with 6 bytes left gives a
    // previous string of 6 characters and moves the read position to the end.
    const int available = m_PreviousSize - m_ReadPos;
    if (available > 0)
        previous.assign(reinterpret_cast<const char*>(m_PreviousState + m_ReadPos),
                        size_t(available) < previousLength ? size_t(available) : previousLength);
    // A length reaching past the state puts every later value beyond it too, whatever its size.
    if (available > 0 && previousLength <= uint32_t(available))
        m_ReadPos += int(previousLength);
    else if (m_ReadPos < m_PreviousSize)
        m_ReadPos = m_PreviousSize;
    std::string result = previous;
    if (m_IsReading)
    {
        bool changed = false;
        std::string decoded;
        if (!m_Stream.ReadBit(changed))
            m_IsReadOK = false;
        else if (changed && compressor.DecodeString(decoded, kMaxStringChars, m_Stream))
            result = decoded;
        value = result;
    }
    else if (value == previous)
    {
        m_Stream.Write0();
    }
    else
    {
        m_Stream.Write1();
        compressor.EncodeString(value, kMaxStringChars, m_Stream);
        result = value;
        m_IsDifferent = true;
    }
    const uint32_t length = uint32_t(result.size());
    Append(&length, 4);
    Append(result.data(), int(length));
}

void NetworkValuePacker::Serialize(char* buffer, int length)
{
    if (length <= 0)
        return;
    if (m_IsReading)
    {
        m_IsReadOK &= m_Stream.ReadBytes(buffer, size_t(length));
        return;
    }
    m_Stream.WriteBytes(buffer, size_t(length));
    m_IsDifferent = true;
}
