#pragma once
// The names of tags, layers and sorting layers. Tags and layers live in process-wide tables that
// are filled whenever the TagManager is read from the project's settings: the built-in tags and
// layers first, then the project's user tags (numbered from 20000) and user layers 8 to 31. The
// sorting layers live in the TagManager itself.

#include <string>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/GlobalGameManager.h"

struct SortingLayerEntry
{
    DECLARE_SERIALIZE(SortingLayerEntry)

    std::string name;
    // What renderers store; 0 is the "Default" sorting layer.
    UInt32 userID = 0;
    // Stored and copied, never looked up.
    UInt32 uniqueID = 0;
    // Copied with the entry, not stored.
    bool locked = false;
};

class TagManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::TagManager;

    typedef std::vector<SortingLayerEntry, STLAllocator<SortingLayerEntry, kMemBaseObject>> SortingLayers;

    explicit TagManager(MemoryLabel label);

    int GetClassID() const override { return kClassID; }
    bool IgnoreInLiveObjectScan() const override { return true; }
    // Reading registers the built-in and the stored tags and layers.
    DECLARE_OBJECT_SERIALIZE(TagManager)

    // Renderers see sorting-layer values relative to the default layer: "Default" is 0, layers
    // listed before it are negative.
    const char* SortingLayerNameFromValue(int value) const;
    UInt32 SortingLayerUserIDFromValue(int value) const;
    int SortingLayerValueFromUserID(UInt32 userID) const;
    int SortingLayerValueFromName(const std::string& name) const;

    const SortingLayers& GetSortingLayers() const { return m_SortingLayers; }
    int GetDefaultSortingLayer() const { return m_DefaultSortingLayer; }
    // The single "Default" entry.
    void ResetSortingLayers();

    // Runtime initialise and clean-up callbacks of the tag and layer tables.
    static void StaticInitialize();
    static void StaticDestroy();

private:
    template <class TransferFunction>
    void TransferTags(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferLayers(TransferFunction& transfer);
    void FinishReadingSortingLayers();
    const SortingLayerEntry* EntryForValue(int value) const;

    SortingLayers m_SortingLayers;
    int m_DefaultSortingLayer;
};

// Layers below it are the engine's own; their names are fixed.
constexpr int kFirstUserLayer = 8;

// The manager in its slot of the manager table; null before the global managers are loaded.
TagManager* GetTagManager();

// Empties the tables, resets the manager's sorting layers when it exists, then registers the
// built-in tags and layers.
void RegisterDefaultTagsAndLayers();
// The first registration of a name or number wins; a duplicate is reported.
void RegisterTag(int tag, const std::string& name);
void RegisterLayer(int index, const std::string& name);
// -1 when the name is not registered.
int StringToTag(const std::string& name);
// The empty text when the number is not registered.
const std::string& TagToString(int tag);
// -1 when the name is not registered.
int LayerNameToIndex(const std::string& name);
// Possibly empty; an index of 32 or more is reported and gives the empty text.
const std::string& LayerIndexToName(int index);
