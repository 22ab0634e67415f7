/*
 * Duplicates an object, or the whole game object hierarchy below it, by serialising each source
 * into its copy. Empty copies are made first and recorded in a table from source ID to copy ID;
 * then the data is copied and references are redirected through that table. Last, the copies are
 * woken together. The order matters: a reference can be redirected only once its target's copy is
 * in the table, and Awake must see finished data.
 */
#include "Runtime/Objects/ObjectCloning.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Core/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/ScriptComponentRules.h"
#include "Runtime/Objects/Transform.h"

namespace
{
constexpr size_t kReservedEntries = 64;

// Source ID to copy ID, sorted by source, one entry per source.
class TempRemapTable
{
public:
    struct Entry
    {
        int source;
        int copy;
    };

    TempRemapTable() : m_Entries(kMemTempAlloc) { m_Entries.reserve(kReservedEntries); }

    void Insert(int sourceID, int copyID)
    {
        // A source inserted twice keeps its first copy.
        Entry* position = std::lower_bound(m_Entries.begin(), m_Entries.end(), Entry{sourceID, 0}, Less);
        if (position != m_Entries.end() && position->source == sourceID)
            return;
        // The index is taken before push_back, which may move the storage and leave the position
        // dangling. Inserting 6 into {4, 8} gives index 1; the new last slot takes the 8 and 6 is
        // written at index 1, giving {4, 6, 8}.
        const size_t index = static_cast<size_t>(position - m_Entries.begin());
        m_Entries.push_back(Entry{0, 0});
        std::move_backward(m_Entries.begin() + index, m_Entries.end() - 1, m_Entries.end());
        m_Entries[index] = Entry{sourceID, copyID};
    }
    // 0 when the source has no copy.
    int Find(int sourceID) const
    {
        const Entry* position = std::lower_bound(m_Entries.begin(), m_Entries.end(), Entry{sourceID, 0}, Less);
        return position != m_Entries.end() && position->source == sourceID ? position->copy : 0;
    }
    const dynamic_array<Entry>& Entries() const { return m_Entries; }

private:
    static bool Less(const Entry& a, const Entry& b) { return a.source < b.source; }
    dynamic_array<Entry> m_Entries;
};

class RemapFunctorTempRemapTable : public GenerateIDFunctor
{
public:
    explicit RemapFunctorTempRemapTable(const TempRemapTable& table) : m_Table(table) {}
    SInt32 GenerateInstanceID(SInt32 instanceID, int) override
    {
        const int copyID = m_Table.Find(instanceID);
        // A reference to something outside the cloned set keeps its ID, so copies share assets
        // such as materials with their source.
        return copyID ? copyID : instanceID;
    }

private:
    const TempRemapTable& m_Table;
};

Object* CloneShell(Object& object)
{
    Object* copy = CreateObjectFromClassId(object.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    // A script component reads its stored data in its script's layout, so it needs the script first.
    if (copy && object.GetClassID() == ClassID::MonoBehaviour)
        CallService(Orvun::GetScriptComponentRules().copyScript, *copy, object);
    return copy;
}

// Builds the copies of one game object, its components and, recursively, its children, without any
// of their data. Returns the copied transform so the caller can link it to its parent, or null
// when there is no transform.
Transform* CloneHierarchy(Orvun::GameObject& gameObject, Transform* transform, TempRemapTable& table)
{
    Orvun::GameObject* copy = static_cast<Orvun::GameObject*>(
        CreateObjectFromClassId(Orvun::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    table.Insert(gameObject.GetInstanceID(), copy->GetInstanceID());
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvun::Component* component = gameObject.GetComponentAtIndex(i);
        if (!component)
            continue;
        Orvun::Component* componentCopy = static_cast<Orvun::Component*>(CloneShell(*component));
        copy->AttachComponent(componentCopy);
        table.Insert(component->GetInstanceID(), componentCopy->GetInstanceID());
    }
    if (!transform)
        return nullptr;
    // The loop above has already copied and attached the transform like any other component.
    Transform* transformCopy = static_cast<Transform*>(copy->GetComponentExactType(Transform::kClassID));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        if (!child || !child->GetGameObject())
            continue;
        if (Transform* childCopy = CloneHierarchy(*child->GetGameObject(), child, table))
            transformCopy->AppendChildWithoutNotify(*childCopy);
    }
    return transformCopy;
}

void ProduceClones(Object& source, TempRemapTable& table)
{
    Orvun::GameObject* gameObject = CheckedObjectCast<Orvun::GameObject>(&source);
    // Cloning a component clones its whole game object, children included. A component without a
    // game object is copied alone, as an asset is.
    if (Orvun::Component* component = CheckedObjectCast<Orvun::Component>(&source))
        gameObject = component->GetGameObject();
    if (gameObject)
    {
        CloneHierarchy(*gameObject, static_cast<Transform*>(gameObject->GetComponentExactType(Transform::kClassID)),
                       table);
        return;
    }
    if (Object* copy = CloneShell(source))
        table.Insert(source.GetInstanceID(), copy->GetInstanceID());
}

// Each write starts at the writer's beginning; the read covers the recorded length.
void CopyThroughBlocks(Object& original, Object& copy, BlockMemoryCacheWriter& writer)
{
    BinaryWriteTransfer write(kInMemoryCopyTransfer);
    write.GetCursor().Init(writer);
    original.SerializeWrite(write);
    // A failure here or in the read is logged, but the cloning carries on with the next object.
    if (!write.GetCursor().Complete())
        ErrorString("Error while writing serialized data.");
    MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetLength(), BlockMemoryCacheWriter::kBlockSize);
    BinaryReadTransfer read(kInMemoryCopyTransfer);
    read.GetCursor().Init(reader, 0, writer.GetLength());
    copy.SerializeRead(read);
    if (read.GetCursor().Complete() > writer.GetLength() || read.GetCursor().HasFailed())
        ErrorString("Error while reading serialized data.");
}

Object* CopyObjectData(Object& source, TempRemapTable& table)
{
    // All copies exist before any data moves, so two cloned objects that refer to each other are
    // both redirected, whichever is filled first.
    ProduceClones(source, table);
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kInMemoryCopyTransfer, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const TempRemapTable::Entry& entry : table.Entries())
    {
        Object* original = PPtr<Object>(entry.source).Resolve();
        Object* copy = PPtr<Object>(entry.copy).Resolve();
        if (!original || !copy)
            continue;
        CopyThroughBlocks(*original, *copy, writer);
        // The read has just brought in the source's IDs, so the remap must follow it; run earlier,
        // its result would be overwritten.
        copy->RemapReferences(remap);
    }
    // Looks up the copy of the very object passed in, so a cloned component yields its own copy
    // and not the game object's.
    return PPtr<Object>(table.Find(source.GetInstanceID())).Resolve();
}

void AwakeClones(const TempRemapTable& table)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    // All copies are queued before the first one is woken, because an Awake can run code that
    // destroys others.
    for (const TempRemapTable::Entry& entry : table.Entries())
    {
        if (Object* copy = PPtr<Object>(entry.copy).Resolve())
        {
            // Copies start without hide flags, whatever the source had.
            copy->SetHideFlags(0);
            queue.Add(*copy);
        }
    }
    queue.AwakeAllByExecutionOrder(kLoadModeCreatedByCode);
}

void AppendCloneSuffix(Object& copy)
{
    // The name is built in a separate string, as GetName points into storage that SetName may
    // replace. "Crate" becomes "Crate(Clone)", and a copy of that gets the suffix again.
    const std::string name = std::string(copy.GetName()) + "(Clone)";
    copy.SetName(name.c_str());
}
}  // namespace

Object* DuplicateObject(Object* source)
{
    if (!source)
        return nullptr;
    TempRemapTable table;
    Object* copy = CopyObjectData(*source, table);
    if (copy)
        AppendCloneSuffix(*copy);
    // The ID is kept because the pointer may dangle after the wake; the map lookup then tells
    // whether the copy still exists.
    const int copyID = copy ? copy->GetInstanceID() : 0;
    AwakeClones(table);
    // A clone's Awake may destroy the copy.
    return copyID ? Object::IDToPointer(copyID) : nullptr;
}

Object* InstantiateAt(Object* source, const Vector3f& position, const Quaternionf& rotation)
{
    if (!source)
        return nullptr;
    TempRemapTable table;
    Object* copy = CopyObjectData(*source, table);
    if (copy)
    {
        Orvun::GameObject* gameObject = CheckedObjectCast<Orvun::GameObject>(copy);
        if (Orvun::Component* component = CheckedObjectCast<Orvun::Component>(copy))
            gameObject = component->GetGameObject();
        Transform* transform =
            gameObject ? static_cast<Transform*>(gameObject->GetComponentExactType(Transform::kClassID)) : nullptr;
        AppendCloneSuffix(*copy);
        // Name and placement are set before the wake, so an Awake already sees the final position.
        // For an object without a transform both arguments are ignored.
        if (transform)
        {
            transform->SetPosition(position);
            transform->SetRotation(rotation);
        }
    }
    const int copyID = copy ? copy->GetInstanceID() : 0;
    AwakeClones(table);
    // A clone's Awake may destroy the copy.
    return copyID ? Object::IDToPointer(copyID) : nullptr;
}
