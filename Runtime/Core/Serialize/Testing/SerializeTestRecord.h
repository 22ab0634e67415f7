/*
 * One templated Transfer per record serves reading and writing alike: the visitor passed in
 * decides the direction, and the order of the calls is the stored order. The equality operators
 * then tell whether a round trip kept the values. TestPoint and TestObjectRef supply the nested
 * record and the reference, both alone and in arrays.
 */
#pragma once
// A record that stores every kind of field the visitors know: all plain values, strings, arrays
// of values, strings and records, object references and a typeless block, with the alignment
// points the stored layout rules ask for. Shared by the tests, the fuzz target and the benchmark.

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// A stand-in for the object model's reference type: an instance ID and a stored type name.
struct TestObjectRef
{
    SInt32 m_InstanceID = 0;

    SInt32 GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(SInt32 instanceID) { m_InstanceID = instanceID; }
    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    bool operator==(const TestObjectRef& other) const { return m_InstanceID == other.m_InstanceID; }
};

// This has to stand before the first use that would instantiate the trait for TestObjectRef, or
// the program is ill-formed.
template <>
struct IsPPtrType<TestObjectRef> : std::true_type
{
};

struct TestPoint
{
    DECLARE_SERIALIZE(Vector3f)
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const TestPoint& other) const { return x == other.x && y == other.y && z == other.z; }
};

template <class TransferFunction>
void TestPoint::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
}

struct SerializeTestRecord
{
    DECLARE_SERIALIZE(SerializeTestRecord)

    bool m_Bool = false;
    UInt8 m_UInt8 = 0;
    char m_Char = 0;
    SInt8 m_SInt8 = 0;
    SInt16 m_SInt16 = 0;
    UInt16 m_UInt16 = 0;
    SInt32 m_SInt32 = 0;
    UInt32 m_UInt32 = 0;
    SInt64 m_SInt64 = 0;
    UInt64 m_UInt64 = 0;
    float m_Float = 0;
    double m_Double = 0;
    std::string m_Name;
    TestPoint m_Position;
    std::vector<SInt32> m_Ints;
    dynamic_array<float> m_Floats;
    std::vector<std::string> m_Names;
    std::vector<TestPoint> m_Points;
    TestObjectRef m_Texture;
    std::vector<TestObjectRef> m_Textures;
    dynamic_array<UInt8> m_Bytes;
    UInt8 m_Tail = 0;

    // Lists every field that Transfer visits. A field added there but not here could be lost in a
    // round trip without a test noticing. Floating-point values are compared exactly, so a NaN
    // makes a record unequal even to itself.
    bool operator==(const SerializeTestRecord& o) const
    {
        return m_Bool == o.m_Bool && m_UInt8 == o.m_UInt8 && m_Char == o.m_Char && m_SInt8 == o.m_SInt8 &&
               m_SInt16 == o.m_SInt16 && m_UInt16 == o.m_UInt16 && m_SInt32 == o.m_SInt32 &&
               m_UInt32 == o.m_UInt32 && m_SInt64 == o.m_SInt64 && m_UInt64 == o.m_UInt64 &&
               m_Float == o.m_Float && m_Double == o.m_Double && m_Name == o.m_Name &&
               m_Position == o.m_Position && m_Ints == o.m_Ints && SameArray(m_Floats, o.m_Floats) &&
               m_Names == o.m_Names && m_Points == o.m_Points && m_Texture == o.m_Texture &&
               m_Textures == o.m_Textures && SameArray(m_Bytes, o.m_Bytes) && m_Tail == o.m_Tail;
    }

private:
    // The size check comes first because the loop indexes both arrays with the bounds of the
    // first.
    template <class T>
    static bool SameArray(const dynamic_array<T>& a, const dynamic_array<T>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!(a[i] == b[i]))
                return false;
        return true;
    }
};

template <class TransferFunction>
void SerializeTestRecord::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Bool);
    TRANSFER(m_UInt8);
    TRANSFER(m_Char);
    // Three one-byte values need one byte of padding to reach a multiple of 4. The next group
    // takes 1 + 2 + 2 = 5 bytes and so needs three.
    transfer.Align();
    TRANSFER(m_SInt8);
    TRANSFER(m_SInt16);
    TRANSFER(m_UInt16);
    transfer.Align();
    TRANSFER(m_SInt32);
    TRANSFER(m_UInt32);
    TRANSFER(m_SInt64);
    TRANSFER(m_UInt64);
    TRANSFER(m_Float);
    TRANSFER(m_Double);
    TRANSFER(m_Name);
    transfer.Transfer(m_Position, "m_Position", kMetaFlagVectorValueType);
    TRANSFER(m_Ints);
    TRANSFER(m_Floats);
    TRANSFER(m_Names);
    TRANSFER(m_Points);
    transfer.Transfer(m_Texture, "m_Texture", kMetaFlagStrongReference);
    TRANSFER(m_Textures);

    // When writing, the count comes from the array; when reading, the visitor replaces it with the
    // stored one. The resize must therefore stand between the count and the data, so that data()
    // points at enough room. The new bytes can stay uninitialized because the next call fills
    // them.
    UInt32 byteCount = static_cast<UInt32>(m_Bytes.size());
    transfer.TransferTypeless(&byteCount, "m_Bytes");
    if (transfer.IsReading())
        m_Bytes.resize_uninitialized(byteCount);
    transfer.TransferTypelessData(byteCount, m_Bytes.data());

    // A value right behind the typeless block shows whether both directions agree on where that
    // block ends.
    TRANSFER(m_Tail);
    transfer.Align();
}
