#pragma once
// The compiled form of a clip that the animator plays: a blob inside the clip's chained
// allocator whose records point at each other with relative pointers. This module only stores,
// loads and hands it on; the animator samples it. The stored form spells every array out (fixed
// arrays with their full capacity) and stores the targets of relative pointers in their place.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/ChainedAllocator.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

// An int32 offset from the field to its target (0 = null) and the target's address, refreshed
// on every access. Blocks of one allocator may lie further apart than 32 bits reach on a 64-bit
// machine; such a target is kept by its address alone.
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    T* Get() const
    {
        if (m_Offset != 0)
            m_Cached = reinterpret_cast<T*>(const_cast<char*>(reinterpret_cast<const char*>(this)) + m_Offset);
        return m_Cached;
    }
    void Set(T* target)
    {
        m_Cached = target;
        m_Offset = 0;
        if (!target)
            return;
        const intptr_t offset = reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this);
        if (offset >= INT32_MIN && offset <= INT32_MAX)
            m_Offset = int32_t(offset);
    }
    bool IsNull() const { return Get() == nullptr; }
    T* operator->() const { return Get(); }

private:
    int32_t m_Offset = 0;
    mutable T* m_Cached = nullptr;
};

// An array in the blob: its count and a relative pointer to the elements.
template <class T>
struct BlobArray
{
    uint32_t count = 0;
    OffsetPtr<T> data;
};

struct alignas(16) float4
{
    DECLARE_SERIALIZE(float4)
    float x = 0, y = 0, z = 0, w = 0;
};

struct xform
{
    DECLARE_SERIALIZE(xform)
    float4 t;
    float4 q{0, 0, 0, 1};
    float4 s{1, 1, 1, 1};
};

struct HumanGoal
{
    DECLARE_SERIALIZE(HumanGoal)
    xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;
};

struct HandPose
{
    DECLARE_SERIALIZE(HandPose)
    static constexpr int kDoFCount = 20;
    xform m_GrabX;
    float m_DoFArray[kDoFCount] = {};
    float m_Override = 0;
    float m_CloseOpen = 0;
    float m_InOut = 0;
    float m_Grab = 0;
};

struct HumanPose
{
    DECLARE_SERIALIZE(HumanPose)
    static constexpr int kGoalCount = 4;
    static constexpr int kDoFCount = 52;
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kDoFCount] = {};
};

struct ValueConstant
{
    DECLARE_SERIALIZE(ValueConstant)
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = 10;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    BlobArray<ValueConstant> m_ValueArray;
};

struct ValueDelta
{
    DECLARE_SERIALIZE(ValueDelta)
    float m_Start = 0;
    float m_Stop = 0;
};

struct StreamedClip
{
    BlobArray<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0;
    float m_BeginTime = 0;
    BlobArray<float> m_SampleArray;
};

struct ConstantClip
{
    BlobArray<float> data;
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;
};

struct alignas(16) ClipMuscleConstant
{
    static constexpr int kIndexCount = 134;

    ClipMuscleConstant();
    // Reads and writes take blob memory from the clip's allocator.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer, ChainedAllocator& allocator);
    static const char* GetTypeString() { return "ClipMuscleConstant"; }

    HumanPose m_DeltaPose;
    xform m_StartX;
    xform m_LeftFootStartX;
    xform m_RightFootStartX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0;
    float m_StopTime = 1;
    float m_OrientationOffsetY = 0;
    float m_Level = 0;
    float m_CycleOffset = 0;
    float m_AverageAngularSpeed = 0;
    int32_t m_IndexArray[kIndexCount];
    BlobArray<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
};

// A default constant in the allocator's memory.
ClipMuscleConstant* CreateClipMuscleConstant(ChainedAllocator& allocator);

// A fixed array's stored form: its entries with their count, under its own type name.
template <class T>
struct StaticVector : std::vector<T>
{
    using std::vector<T>::vector;
};

template <class T>
struct SerializeTraits<StaticVector<T>> : SerializeTraitsArray<StaticVector<T>>
{
    static const char* GetTypeString() { return "staticvector"; }
};

// Written with its full capacity; read entries beyond the capacity are read and dropped, so
// that the fields after the array stay readable, and missing ones keep their values.
template <class TransferFunction, class T, int N>
void TransferStaticArray(TransferFunction& transfer, T (&array)[N], const char* name)
{
    StaticVector<T> entries(array, array + N);
    transfer.Transfer(entries, name);
    if (!transfer.IsReading())
        return;
    const size_t count = entries.size() < size_t(N) ? entries.size() : size_t(N);
    for (size_t k = 0; k < count; ++k)
        array[k] = entries[k];
}

template <class TransferFunction>
void float4::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(w);
}

template <class TransferFunction>
void xform::Transfer(TransferFunction& transfer)
{
    TRANSFER(t);
    TRANSFER(q);
    TRANSFER(s);
}

template <class TransferFunction>
void HumanGoal::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_WeightT);
    TRANSFER(m_WeightR);
}

template <class TransferFunction>
void HandPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GrabX);
    TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
    TRANSFER(m_Override);
    TRANSFER(m_CloseOpen);
    TRANSFER(m_InOut);
    TRANSFER(m_Grab);
}

template <class TransferFunction>
void HumanPose::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TRANSFER(m_LookAtPosition);
    TRANSFER(m_LookAtWeight);
    TransferStaticArray(transfer, m_GoalArray, "m_GoalArray");
    TRANSFER(m_LeftHandPose);
    TRANSFER(m_RightHandPose);
    TransferStaticArray(transfer, m_DoFArray, "m_DoFArray");
}

template <class TransferFunction>
void ValueConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_TypeID);
    TRANSFER(m_Type);
    TRANSFER(m_Index);
}

template <class TransferFunction>
void ValueDelta::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Start);
    TRANSFER(m_Stop);
}
