#pragma once
// A group of stored files delivered at run time (from an archive in memory or an uncompressed
// file on disk) with a catalogue stored in its first file: asset names (lower case) to the objects
// and the runs of the preload table that load with them, and what the bundle was built against.
// While a bundle is alive its files stay registered with the persistent manager under their
// names. Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class WebArchiveStream;

// An asset and its run [preloadIndex, preloadIndex + preloadSize) of the preload table.
struct AssetInfo
{
    SInt32 preloadIndex = 0;
    SInt32 preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(preloadIndex);
        TRANSFER(preloadSize);
        TRANSFER(asset);
    }
};

// A script the bundle's objects were serialized against.
struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    UInt32 hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(className);
        TRANSFER(nameSpace);
        TRANSFER(assemblyName);
        TRANSFER(hash);
    }
};

// A class ID and the serialization hash it had when the bundle was built.
struct AssetBundleClassInfo
{
    SInt32 first = 0;
    UInt32 second = 0;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

struct AssetBundleContainerEntry
{
    std::string first;  // lower case
    AssetInfo second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Name to asset, ordered byte-wise by name; equal names keep the order they were added in.
// Stored as a map.
class AssetBundleContainer : public std::vector<AssetBundleContainerEntry>
{
};
template <>
struct SerializeTraits<AssetBundleContainer> : SerializeTraitsArray<AssetBundleContainer>
{
    static const char* GetTypeString() { return "map"; }
};

// A file inside an uncompressed bundle file: its offset from the start of the file, its size.
struct BundleFileEntry
{
    std::string name;
    UInt32 offset = 0;
    UInt32 size = 0;
};
typedef std::vector<BundleFileEntry> BundleFileEntries;

// Which objects a load asks for: the scripts' type (a class, or a script class) in the bindings.
class AssetTypeFilter
{
public:
    virtual ~AssetTypeFilter() = default;
    virtual bool Matches(Object& object) const = 0;
    // The game object's first component of the type, or null.
    virtual Object* FindComponent(Object& gameObject) const = 0;
};

// What the compatibility check asks of the settings and the script runtime above loading.
#define ORVUN_ASSET_BUNDLE_SERVICES_SLOTS(SLOT)                                                             \
    /* The build settings' serialization hash of a class; 0 for a class they do not list. */               \
    SLOT(Player, UInt32 (*)(int classID), runtimeClassHash)                                                 \
    /* The loaded script asset of the names: false when there is none, else its hash and full name. */     \
    SLOT(Player, bool (*)(const AssetBundleScriptInfo& info, UInt32& hash, std::string& fullName), loadedScriptHash)

struct AssetBundleServices
{
    ORVUN_ASSET_BUNDLE_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

AssetBundleServices& GetAssetBundleServices();

class AssetBundle : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::AssetBundle;
    typedef AssetBundleContainer::const_iterator iterator;
    typedef std::pair<iterator, iterator> range;

    explicit AssetBundle(MemoryLabel label);
    ~AssetBundle() override;

    int GetClassID() const override { return kClassID; }
    // A catalogue: what it names is loaded on request, the unused-asset scan does not follow it.
    bool IgnoreInLiveObjectScan() const override { return true; }
    DECLARE_OBJECT_SERIALIZE(AssetBundle)

    // The entries whose name equals the query folded to lower case.
    range GetContainerRange(const std::string& name) const;
    range GetAllEntries() const { return range(m_Container.begin(), m_Container.end()); }
    bool Contains(const std::string& name) const;

    // Resolves (loads) every preload-table entry of the asset's run, in order.
    void PreloadRange(const AssetInfo& info);
    // The entries' matching objects in container order: an object of the type, then a game
    // object's component of the type; with firstOnly the first of them.
    void CollectMatches(range entries, const AssetTypeFilter& type, std::vector<Object*>& out, bool firstOnly);
    Object* LoadNamed(const std::string& name, const AssetTypeFilter& type);
    void LoadAllOfType(const AssetTypeFilter& type, std::vector<Object*>& out);
    Object* GetMainAsset();

    // False, with the reason in error, when the bundle was built against other scripts, other
    // class layouts or an older runtime. The reason is for the caller to log.
    bool CheckCompatibility(const std::string& name, std::string& error);

    // The bundle of an archive's files, registered under their names; the same stream answers
    // the bundle it made before. Null (logged) on failure, with nothing left registered.
    static AssetBundle* CreateFromArchive(WebArchiveStream* stream, const std::string& name, bool check);

    // For the tools that build bundles. Names are folded to lower case.
    void AddAsset(const std::string& name, const AssetInfo& info);
    void SetMainAsset(const AssetInfo& info) { m_MainAsset = info; }
    const AssetInfo& GetMainAssetInfo() const { return m_MainAsset; }
    std::vector<PPtr<Object>>& GetPreloadTable() { return m_PreloadTable; }
    std::vector<AssetBundleScriptInfo>& GetScriptCompatibility() { return m_ScriptCompatibility; }
    std::vector<AssetBundleClassInfo>& GetClassCompatibility() { return m_ClassCompatibility; }
    UInt32 GetRuntimeCompatibility() const { return m_RuntimeCompatibility; }
    void SetRuntimeCompatibility(UInt32 value) { m_RuntimeCompatibility = value; }

    // The sources of the bundle's files.
    WebArchiveStream* GetArchiveStream() const { return m_ArchiveStream; }
    void SetArchiveStream(WebArchiveStream* stream);
    const BundleFileEntries* GetFileEntries() const { return m_FileEntries.get(); }
    void SetFileEntries(std::unique_ptr<BundleFileEntries> entries) { m_FileEntries = std::move(entries); }

private:
    // Stored runs are not trusted: one outside the preload table is emptied.
    void EmptyRunsOutsideTable();
    bool IsRunInsideTable(const AssetInfo& info) const;
    void SortContainer();

    UInt32 m_RuntimeCompatibility = 1;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<AssetBundleClassInfo> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    AssetBundleContainer m_Container;
    WebArchiveStream* m_ArchiveStream = nullptr;
    std::unique_ptr<BundleFileEntries> m_FileEntries;
};

// The last step of every way of making a bundle: the bundle object of the first file (path ID 1,
// or 2 behind a preload list), or an empty one made from code; with check, null (logged, the
// bundle unloaded with its objects) when it is not compatible.
AssetBundle* FinishCreatingBundle(const std::string& name, const std::string& firstFile,
                                  std::unique_ptr<BundleFileEntries> entries, WebArchiveStream* stream, bool check);

// Closes the bundle's files and destroys the bundle object; with unloadAllObjects also every
// loaded object of its files, else those stay alive but belong to no file any more.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects);
