#pragma once
// How the player was built: the levels in build order with the file each lives in, feature
// switches, the build's version and the class-layout hashes that tell whether an asset bundle was
// built with compatible classes.

#include <string>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/GlobalGameManager.h"

// A stored flag byte whose meaning this player does not know; kept exactly as read.
struct ReservedFlag
{
    UInt8 value = 0;
};

template <>
struct SerializeTraits<ReservedFlag> : SerializeTraitsBasic<ReservedFlag>
{
    static const char* GetTypeString() { return "bool"; }
};

struct RuntimeClassHash
{
    SInt32 first = 0;   // class ID
    UInt32 second = 0;  // hash of the class's stored layout at build time

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(first);
        TRANSFER(second);
    }
};

// Class ID to hash, kept as pairs sorted by class ID and stored as a map.
class RuntimeClassHashes : public std::vector<RuntimeClassHash>
{
};

template <>
struct SerializeTraits<RuntimeClassHashes> : SerializeTraitsArray<RuntimeClassHashes>
{
    static const char* GetTypeString() { return "map"; }
};

class BuildSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::BuildSettings;

    explicit BuildSettings(MemoryLabel label);
    ~BuildSettings() override = default;

    // Derives the file name of every level and the numeric version.
    void OnLoaded(int mode) override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(BuildSettings)


    // After loading there is at least one level.
    int GetLevelCount() const { return static_cast<int>(levels.size()); }
    // The file the level lives in; empty when the index is out of range.
    std::string GetLevelPathName(int index) const;
    // The level's path without folders and extension; empty when the index is out of range.
    std::string GetLevelName(int index) const;
    // The name a level of this scene path is loaded by: the path without folders and extension.
    static std::string LevelNameOfScene(const std::string& scenePath);
    // The first level whose scene name equals the name ignoring ASCII case; -1 when none.
    int GetLevelIndexByName(const std::string& name) const;
    // 0 for a class without a recorded hash.
    UInt32 GetRuntimeClassHash(int classID) const;

    std::vector<std::string> levels;
    RuntimeClassHashes runtimeClassHashes;
    bool hasRenderTexture = true;
    bool isEmbedded = false;
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    std::string m_Version = "1.6.0";

    const std::vector<std::string>& GetRuntimeFileNames() const { return m_RuntimeFileNames; }
    int GetNumericVersion() const { return m_NumericVersion; }

private:
    // Derived after loading, not stored.
    std::vector<std::string> m_RuntimeFileNames;
    int m_NumericVersion;
    ReservedFlag m_ReservedFlags[6];
    std::string m_ReservedString;
};


BuildSettings& GetBuildSettings();
BuildSettings* FindBuildSettings();
