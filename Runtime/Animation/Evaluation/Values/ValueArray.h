#pragma once
// Generic values in six typed parts (bools, ints, floats, positions, quaternions, scales), the
// constant that describes them (per value: id, kind, slot in its part) and masks of the same shape.
// Callers guarantee matching shapes and indices in range; look-ups answer -1. A create whose
// allocation fails releases what it made and returns null.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Animation/Evaluation/Memory/OffsetPtr.h"

namespace kelvara
{
enum ValueType : uint32_t
{
    FloatValue = 1,
    IntValue = 3,
    BoolValue = 4,
    PositionValue = 6,
    QuaternionValue = 7,
    ScaleValue = 8,
    TriggerValue = 9,
    // A fresh entry's kind; it belongs to no part.
    UnboundValue = 10,
};

struct ValueConstant
{
    DECLARE_SERIALIZE(ValueConstant)
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = UnboundValue;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    BlobArray<ValueConstant> m_ValueArray;
};

struct ValueArray
{
    void Transfer(BlobWriter& writer);

    uint32_t m_BoolCount;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<float4> m_ScaleValues;
};

// One flag per value; a mask made from a constant has no bool part.
struct ValueArrayMask
{
    void Transfer(BlobWriter& writer);

    uint32_t m_BoolCount;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount;
    OffsetPtr<bool> m_IntValues;
    uint32_t m_FloatCount;
    OffsetPtr<bool> m_FloatValues;
    uint32_t m_PositionCount;
    OffsetPtr<bool> m_PositionValues;
    uint32_t m_QuaternionCount;
    OffsetPtr<bool> m_QuaternionValues;
    uint32_t m_ScaleCount;
    OffsetPtr<bool> m_ScaleValues;
};

// The allocation helpers the clip code uses: a header with no entries, and n fresh entries.
ValueArrayConstant* NewValueArrayConstant(memory::Allocator& allocator, size_t alignment);
ValueConstant* NewValueConstantArray(memory::Allocator& allocator, uint32_t n, size_t alignment);

ValueArray* CreateValueArray(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArray(ValueArray* values, memory::Allocator& allocator);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, memory::Allocator& allocator);
void DestroyValueArrayMask(ValueArrayMask* mask, memory::Allocator& allocator);

ValueArrayConstant* CreateValueArrayConstant(const uint32_t* types, uint32_t n, memory::Allocator& allocator);
ValueArrayConstant* CreateValueArrayConstantOfType(uint32_t type, uint32_t n, memory::Allocator& allocator);
// False (the header left empty) when the entries cannot be allocated.
bool InitValueArrayConstantOfType(ValueArrayConstant* constant, uint32_t type, uint32_t n,
                                  memory::Allocator& allocator);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* constant, uint32_t n,
                                           memory::Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, memory::Allocator& allocator);

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
void CopyValueArray(const ValueArray* source, ValueArray* destination);
void CopyValueArrayMasked(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);
// map[i] names the source entry for destination entry i (gather) or the destination entry for
// source entry i (scatter); -1 skips.
void GatherValueArray(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                      const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map);
void ScatterValueArray(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                       const ValueArrayConstant* destinationConstant, ValueArray* destination, const int32_t* map);

void SetValueArrayMask(ValueArrayMask* mask, bool flag);
void CopyValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* source);
void OrValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* other);
void AndValueArrayMask(ValueArrayMask* destination, const ValueArrayMask* other);
void InvertValueArrayMask(ValueArrayMask* mask);

template <class TransferFunction>
void ValueConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_TypeID);
    TRANSFER(m_Type);
    TRANSFER(m_Index);
}
}  // namespace kelvara
