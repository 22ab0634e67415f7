/*
 * Keeps tag and layer names in process-wide tables and the sorting layers in the manager object.
 * StaticInitialize has to run before names are registered; lookups that need the tables report
 * their absence and answer -1 or the empty text. Reading a manager resets the shared tables to the
 * built-in names and registers the stored user names on top, so the manager read last decides what
 * the free functions answer. Sorting values are positions counted from the default layer, which is
 * always 0.
 */
#include "Runtime/Objects/TagManager.h"

#include <map>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
constexpr int kLayerCount = int(Orvun::GameObject::kLayerCount);
constexpr int kFirstUserTag = 20000;
constexpr int kLastUserTag = 30000;
// Meta flags of the stored "tags" list and of the built-in layer names.
constexpr int kTagsMetaFlags = 0x800;
constexpr int kBuiltinLayerMetaFlags = 0x10;

struct BuiltinName
{
    int number;
    const char* name;
};
// In registration order.
const BuiltinName kBuiltinTags[] = {{0, "Untagged"},   {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"},
                                    {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};
const BuiltinName kBuiltinLayers[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}};

template <class Key, class Value>
using TagMap = std::map<Key, Value, std::less<Key>, STLAllocator<std::pair<const Key, Value>, kMemBaseObject>>;

struct TagTables
{
    TagMap<std::string, int> tagByName;
    // Numbers compare unsigned.
    TagMap<UInt32, std::string> nameByTag;
    TagMap<std::string, int> layerByName;
};

// A pointer rather than a static object, so the maps take and return their labelled memory between
// StaticInitialize and StaticDestroy.
TagTables* s_Tables = nullptr;
std::string s_LayerNames[kLayerCount];
// Gives the lookups that return a reference something lasting to refer to when no name is found.
const std::string s_EmptyText;

[[maybe_unused]] const bool s_TagTablesStartUpRegistered =
    RegisterInitCleanup(0, &TagManager::StaticInitialize, &TagManager::StaticDestroy);

TagTables* Tables()
{
    if (!s_Tables)
        AssertString("The tag and layer tables are used before the runtime start-up or after its shutdown.");
    return s_Tables;
}

// Ties duplicate reports to the manager object; names can also be registered while there is none,
// and the ID is then 0.
int ReportInstanceID()
{
    TagManager* manager = GetTagManager();
    return manager ? manager->GetInstanceID() : 0;
}

void ReportDuplicate(const std::string& message)
{
    ORVUN_REPORT(kModeEngineLog, message, ReportInstanceID());
}
}  // namespace

// The stored form holds three of the four values that the initializers below give an entry; the
// last one is left out.
template <class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(userID);
    TRANSFER(uniqueID);
    transfer.Align();
}

// Tables

void TagManager::StaticInitialize()
{
    if (!s_Tables)
        s_Tables = ORVUN_NEW(kMemBaseObject, TagTables);
}

void TagManager::StaticDestroy()
{
    ORVUN_DELETE(kMemBaseObject, s_Tables);
    s_Tables = nullptr;
    // The layer names lie outside the tables, so deleting those would leave the old texts here.
    for (std::string& name : s_LayerNames)
        name.clear();
}

TagManager* GetTagManager()
{
    return CheckedObjectCast<TagManager>(GetGameManagerIfExists(kTagManagerSlot));
}

void RegisterDefaultTagsAndLayers()
{
    TagTables* tables = Tables();
    if (!tables)
        return;
    // Everything is emptied before anything is registered, because registration keeps the first
    // entry: leftovers would hold their places and the new names would be reported as duplicates.
    tables->tagByName.clear();
    tables->nameByTag.clear();
    tables->layerByName.clear();
    for (std::string& name : s_LayerNames)
        name.clear();
    if (TagManager* manager = GetTagManager())
        manager->ResetSortingLayers();
    for (const BuiltinName& tag : kBuiltinTags)
        RegisterTag(tag.number, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterLayer(layer.number, layer.name);
}

// Each map keeps its own first entry. If a stored user tag 20000 is called "Player", tagByName
// goes on answering 6, nameByTag gains 20000, and the repeated name is reported. Empty names may
// repeat without a report.
void RegisterTag(int tag, const std::string& name)
{
    TagTables* tables = Tables();
    if (!tables)
        return;
    if (!tables->tagByName.emplace(name, tag).second && !name.empty())
        ReportDuplicate("Default GameObject Tag: " + name + " already registered");
    if (!tables->nameByTag.emplace(static_cast<UInt32>(tag), name).second)
        ReportDuplicate("Default GameObject Tag for name: " + name + " already registered");
}

void RegisterLayer(int index, const std::string& name)
{
    TagTables* tables = Tables();
    if (!tables)
        return;
    if (index < 0 || index >= kLayerCount)
    {
        AssertString(FormatString("RegisterLayer: layer %d does not exist.", index));
        return;
    }
    if (!tables->layerByName.emplace(name, index).second && !name.empty())
        ReportDuplicate("Default GameObject BitMask: " + name + " already registered");
    // An empty text means the slot is free, so an unnamed layer can still be named later, while a
    // named one keeps its first name.
    if (s_LayerNames[index].empty())
        s_LayerNames[index] = name;
    else
        ReportDuplicate("Default GameObject BitMask for name: " + name + " already registered");
}

int StringToTag(const std::string& name)
{
    const TagTables* tables = Tables();
    if (!tables)
        return -1;
    auto found = tables->tagByName.find(name);
    return found == tables->tagByName.end() ? -1 : found->second;
}

// The reference points into the table and lasts until the tables are reset or destroyed; copy the
// text to keep it longer.
const std::string& TagToString(int tag)
{
    const TagTables* tables = Tables();
    if (!tables)
        return s_EmptyText;
    auto found = tables->nameByTag.find(static_cast<UInt32>(tag));
    return found == tables->nameByTag.end() ? s_EmptyText : found->second;
}

int LayerNameToIndex(const std::string& name)
{
    const TagTables* tables = Tables();
    if (!tables)
        return -1;
    auto found = tables->layerByName.find(name);
    return found == tables->layerByName.end() ? -1 : found->second;
}

const std::string& LayerIndexToName(int index)
{
    // As an unsigned number -1 becomes 4294967295, so one comparison turns away both ends of the
    // range.
    if (static_cast<UInt32>(index) >= kLayerCount)
    {
        ErrorString("Layer index out of bounds");
        return s_EmptyText;
    }
    return s_LayerNames[index];
}

// The manager

TagManager::TagManager(MemoryLabel label) : Super(label), m_DefaultSortingLayer(0)
{
}

void TagManager::ResetSortingLayers()
{
    m_SortingLayers.assign(1, SortingLayerEntry{"Default", 0, 0, false});
    m_DefaultSortingLayer = 0;
}

// Turns a value back into a list position. With the default layer at position 2, value -1 finds
// position 1, and value -3 gives -1, which has no entry. The sum is made in long long so that an
// extreme value cannot overflow.
const SortingLayerEntry* TagManager::EntryForValue(int value) const
{
    const long long position = static_cast<long long>(value) + m_DefaultSortingLayer;
    if (position < 0 || position >= static_cast<long long>(m_SortingLayers.size()))
        return nullptr;
    return &m_SortingLayers[static_cast<size_t>(position)];
}

// The text belongs to the entry, so the pointer must not be kept across a change of the sorting
// layers.
const char* TagManager::SortingLayerNameFromValue(int value) const
{
    const SortingLayerEntry* entry = EntryForValue(value);
    return entry ? entry->name.c_str() : "";
}

UInt32 TagManager::SortingLayerUserIDFromValue(int value) const
{
    const SortingLayerEntry* entry = EntryForValue(value);
    return entry ? entry->userID : 0;
}

int TagManager::SortingLayerValueFromUserID(UInt32 userID) const
{
    if (userID == 0)
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].userID == userID)
            return static_cast<int>(i) - m_DefaultSortingLayer;
    }
    // An unknown ID gets the default layer's value, so callers cannot tell it from the default
    // layer itself.
    return 0;
}

int TagManager::SortingLayerValueFromName(const std::string& name) const
{
    if (name.empty())
        return 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].name == name)
            return static_cast<int>(i) - m_DefaultSortingLayer;
    }
    return 0;
}

// The entry with user ID 0 is the default layer wherever it stands. For stored user IDs 5, 0, 9
// the default position becomes 1, and the three layers get the values -1, 0 and 1.
void TagManager::FinishReadingSortingLayers()
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultSortingLayer = static_cast<int>(i);
            return;
        }
    }
    // Without such an entry a default layer is put in front, and the stored layers get the values
    // 1, 2 and so on.
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0, false});
    m_DefaultSortingLayer = 0;
}

// Stored form

template <class TransferFunction>
void TagManager::TransferTags(TransferFunction& transfer)
{
    // Only names are stored, and the position gives the number on reading. "Enemy" and "Pickup"
    // are written with an empty name after them and come back as 20000, 20001 and 20002; the next
    // write finds the empty name already last and adds no other.
    std::vector<std::string> tags;
    // The pointer is tested directly instead of through Tables(), so writing without the tables
    // stores an empty list and raises no assertion.
    if (transfer.IsWriting() && s_Tables)
    {
        const auto& nameByTag = s_Tables->nameByTag;
        for (auto it = nameByTag.lower_bound(kFirstUserTag); it != nameByTag.upper_bound(kLastUserTag); ++it)
            tags.push_back(it->second);
        // The stored list always ends in an empty name.
        if (tags.empty() || !tags.back().empty())
            tags.emplace_back();
    }
    transfer.Transfer(tags, "tags", kTagsMetaFlags);
    if (transfer.IsReading())
    {
        for (size_t i = 0; i < tags.size(); ++i)
            RegisterTag(kFirstUserTag + static_cast<int>(i), tags[i]);
    }
}

template <class TransferFunction>
void TagManager::TransferLayers(TransferFunction& transfer)
{
    for (int i = 0; i < kLayerCount; ++i)
    {
        const bool builtin = i < kFirstUserLayer;
        // Each layer is a field of its own with its index in the name, so these texts are part of
        // the stored format.
        const std::string fieldName = FormatString(builtin ? "Builtin Layer %d" : "User Layer %d", i);
        std::string name = transfer.IsWriting() ? s_LayerNames[i] : std::string();
        transfer.Transfer(name, fieldName.c_str(), builtin ? kBuiltinLayerMetaFlags : kNoMetaFlags);
        // The built-in names are fixed by the engine; stored ones are read and ignored.
        if (transfer.IsReading() && !builtin)
            RegisterLayer(i, name);
    }
}

// The reset has to come before the tags and layers are read, or it would wipe out what they
// register. The default sorting layer can be located only once the list has been read. The order
// of the calls is also the order in which the fields are written.
template <class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsReading())
        RegisterDefaultTagsAndLayers();
    TransferTags(transfer);
    TransferLayers(transfer);
    transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    if (transfer.IsReading())
        FinishReadingSortingLayers();
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)
