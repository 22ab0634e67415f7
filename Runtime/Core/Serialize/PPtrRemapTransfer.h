#pragma once
// The visitor that hands every object reference of a class to a functor, which may replace it.

#include <set>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTraits.h"

class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    // The ID the reference should hold from now on; metaFlags are the field's accumulated flags.
    virtual SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) = 0;
};

class PPtrRemapTransfer
{
public:
    // With writeBack off the functor only observes.
    PPtrRemapTransfer(int options, bool writeBack);

    void SetGenerateIDFunctor(GenerateIDFunctor* functor) { m_Functor = functor; }

    template <class T>
    void Transfer(T& data, const char*, int metaFlags = kNoMetaFlags)
    {
        if constexpr (SerializeTraits<T>::kMayContainReferences)
        {
            if (metaFlags)
                PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            if (metaFlags)
                PopMetaFlag();
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class T>
    void TransferPPtr(T& data)
    {
        const SInt32 instanceID = m_Functor->GenerateInstanceID(data.GetInstanceID(), m_CurrentMetaFlags);
        if (m_WriteBack)
            data.SetInstanceID(instanceID);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, int)
    {
        if constexpr (SerializeTraits<typename Container::value_type>::kMayContainReferences)
            for (auto& element : data)
                Transfer(element, "data");
    }

    void TransferTypeless(UInt32*, const char*, int = kNoMetaFlags) {}
    void TransferTypelessData(UInt32, const void*) {}
    void Align() {}
    void SetVersion(int) {}

    // Flags of the fields being walked accumulate on a stack: a reference sees all of them.
    void PushMetaFlag(int flags);
    void PopMetaFlag();
    int GetMetaFlags() const { return m_CurrentMetaFlags; }

    int GetOptions() const { return m_Options; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }

private:
    int m_Options;
    GenerateIDFunctor* m_Functor = nullptr;
    std::vector<int> m_MetaFlagStack;
    int m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};

// How the collector reaches objects: the object model resolves an ID (loading it from its file
// when needed) and runs the object's reference walk.
struct ReferenceWalk
{
    // The object with the ID, or null when there is none.
    void* (*resolve)(SInt32 instanceID);
    void (*remapReferences)(void* object, PPtrRemapTransfer& transfer);
};

// Gathers the transitive closure of strong references, depth first; each object is walked once.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    IDCollectorFunctor(std::set<SInt32>& instanceIDs, const ReferenceWalk& walk)
        : m_InstanceIDs(instanceIDs), m_Walk(walk)
    {
    }

    SInt32 GenerateInstanceID(SInt32 instanceID, int metaFlags) override;

private:
    std::set<SInt32>& m_InstanceIDs;
    ReferenceWalk m_Walk;
};

// Collects the object with the ID and everything it strongly references into the set.
void CollectReferencedObjects(SInt32 instanceID, std::set<SInt32>& instanceIDs, const ReferenceWalk& walk);
