#pragma once
// Small object classes with stored fields of every common kind, registered under class IDs the
// engine leaves free, for the loading tests, the fuzz target and the benchmark. Their four
// serialisation slots run their one transfer routine.

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"

// What the tests observe of an object's life: the OnLoaded modes in order, worker-thread hooks,
// and optional hooks that run inside them.
struct TestObjectHooks
{
    static void (*onLoaded)(Object* object, int mode);
    static void (*onLoadedOnWorkerThread)(Object* object);
    // Off, the objects keep no record of their repairs and awakenings (the benchmark measures
    // loading with and without that test-side work).
    static bool recordLife;
};

template <class Derived, int kID, int kBaseID>
class TestObjectBase : public Object
{
public:
    static constexpr int kClassID = kID;

    explicit TestObjectBase(MemoryLabel label) : Object(label) {}

    int GetClassID() const override { return kClassID; }
    void SerializeWrite(BinaryWriteTransfer& transfer) override { Self().Transfer(transfer); }
    void SerializeRead(BinaryReadTransfer& transfer) override { Self().Transfer(transfer); }
    void RemapReferences(PPtrRemapTransfer& transfer) override { Self().Transfer(transfer); }
    // Rooted at "Base" of the class's name, as the engine's classes are.
    void BuildTypeTree(TypeTreeTransfer& transfer) override
    {
        transfer.BeginNode("Base", Derived::kClassName, this, kNoMetaFlags);
        Self().Transfer(transfer);
        transfer.EndNode();
    }
    void CheckConsistency() override
    {
        if (TestObjectHooks::recordLife)
            m_Life.push_back(kConsistencyChecked);
    }
    void OnLoaded(int mode) override
    {
        if (TestObjectHooks::recordLife)
        {
            m_LoadedModes.push_back(mode);
            m_Life.push_back(mode);
        }
        if (TestObjectHooks::onLoaded)
            TestObjectHooks::onLoaded(this, mode);
    }
    void OnLoadedOnWorkerThread() override
    {
        ++m_WorkerLoadedCount;
        if (TestObjectHooks::onLoadedOnWorkerThread)
            TestObjectHooks::onLoadedOnWorkerThread(this);
    }

    static void RegisterClass()
    {
        ClassRegistry::RegisterClass(kClassID, kBaseID, Derived::kClassName, sizeof(Derived), &ProduceObject<Derived>,
                                     false);
    }

    // In m_Life among the OnLoaded modes.
    static constexpr int kConsistencyChecked = -1;

    std::vector<int> m_LoadedModes;
    // The repairs and awakenings, in order.
    std::vector<int> m_Life;
    int m_WorkerLoadedCount = 0;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

// An asset: every kind of field, references to other objects among them.
class TestAsset : public TestObjectBase<TestAsset, 230, 0>
{
public:
    static constexpr const char* kClassName = "TestAsset";
    explicit TestAsset(MemoryLabel label) : TestObjectBase(label) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_Other);
        TRANSFER(m_Refs);
        TRANSFER(m_Name);
        TRANSFER(m_Scale);
        TRANSFER(m_Flag);
        transfer.Align();
        TRANSFER(m_Values);
    }

    void CopyFieldsFrom(const TestAsset& other)
    {
        m_Value = other.m_Value;
        m_Other = other.m_Other;
        m_Refs = other.m_Refs;
        m_Name = other.m_Name;
        m_Scale = other.m_Scale;
        m_Flag = other.m_Flag;
        m_Values = other.m_Values;
    }
    bool SameFields(const TestAsset& other) const
    {
        return m_Value == other.m_Value && m_Other == other.m_Other && m_Refs == other.m_Refs &&
               m_Name == other.m_Name && m_Scale == other.m_Scale && m_Flag == other.m_Flag &&
               m_Values == other.m_Values;
    }

    SInt32 m_Value = 0;
    PPtr<Object> m_Other;
    std::vector<PPtr<Object>> m_Refs;
    std::string m_Name;
    float m_Scale = 1.0f;
    bool m_Flag = false;
    std::vector<SInt32> m_Values;
};

// A component: it is awakened with the game objects, after assets.
class TestComponent : public TestObjectBase<TestComponent, 231, 2>
{
public:
    static constexpr const char* kClassName = "TestComponent";
    explicit TestComponent(MemoryLabel label) : TestObjectBase(label) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_GameObject);
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(m_Position);
    }

    PPtr<Object> m_GameObject;
    UInt8 m_Enabled = 1;
    float m_Position = 0;
};

// A manager: it is awakened first.
class TestManager : public TestObjectBase<TestManager, 232, 9>
{
public:
    static constexpr const char* kClassName = "TestManager";
    explicit TestManager(MemoryLabel label) : TestObjectBase(label) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Setting);
    }

    SInt32 m_Setting = 0;
};

// An asset whose reference names the class it must find.
class TestAssetUser : public TestObjectBase<TestAssetUser, 233, 0>
{
public:
    static constexpr const char* kClassName = "TestAssetUser";
    explicit TestAssetUser(MemoryLabel label) : TestObjectBase(label) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Asset);
    }

    PPtr<TestAsset> m_Asset;
};

// Records the callbacks of the test classes and of the bases they need (Object, Component and
// GameManager, abstract here). The class registry's passes still have to run.
void RegisterLoadingTestClasses();
