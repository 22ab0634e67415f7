#pragma once
// Serialises a sequence of values to or from a kit bit stream with the same calls in either
// direction. With a previous state (the object's last sent or received values) each value goes
// only when it changed, behind a change bit, and the pass leaves the new state behind; without one
// every value goes in full. The state is memory only, laid out in the order of the calls: bool and
// char 1 byte, short 2, int and float 4 (native order), a string its 32-bit length and characters,
// Vector3 and Quaternion their 3 or 4 floats, a view ID its three words. Previous bytes beyond its size count as 0.

#include <cstdint>
#include <string>

#include "Kits/Net/BitStream.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Network/NetworkViewID.h"

class NetworkValuePacker
{
public:
    // Delta compression against previousState; the state after this pass goes into newState.
    NetworkValuePacker(NetKit::BitStream& stream, dynamic_array<uint8_t>* newState, const uint8_t* previousState,
                       int previousSize, bool isReading);
    // Every value in full.
    NetworkValuePacker(NetKit::BitStream& stream, bool isReading);

    void Serialize(bool& value);
    void Serialize(char& value);
    void Serialize(short& value);
    void Serialize(int& value);
    // Unchanged while it stays strictly within maxDelta of the last value sent.
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    // 12 bytes of state; equal when all three words are.
    void Serialize(NetworkViewID& value);
    void Serialize(std::string& value);
    // length bytes with no length of their own; only without a previous state.
    void Serialize(char* buffer, int length);

    bool IsReading() const { return m_IsReading; }
    // Writing: something is worth sending. Reading: unused.
    bool isDifferent() const { return m_IsDifferent; }
    // Reading: every value found its bits.
    bool isReadOK() const { return m_IsReadOK; }

private:
    template <class T, class Equal, class WriteFull, class ReadFull>
    void SerializeScalar(T& value, Equal equal, WriteFull writeFull, ReadFull readFull);
    void ReadPrevious(void* out, int size);
    void Append(const void* data, int size);
    bool DeltaOn() const { return m_NewState != nullptr; }

    NetKit::BitStream& m_Stream;
    bool m_IsReading;
    const uint8_t* m_PreviousState = nullptr;
    int m_PreviousSize = 0;
    int m_ReadPos = 0;
    dynamic_array<uint8_t>* m_NewState = nullptr;
    int m_WritePos = 0;
    bool m_IsDifferent = false;
    bool m_IsReadOK = true;
};
