/*
 * Loads the build's stored settings and answers lookups on levels and class hashes. Transfer reads
 * the fields, then OnLoaded derives the level file names and the numeric version and sorts the
 * hash pairs. GetLevelPathName and GetRuntimeClassHash rely on that second step, so changing
 * levels, m_Version or runtimeClassHashes directly leaves the derived data stale until OnLoaded
 * runs again.
 */
#include "Runtime/Player/BuildSettings.h"

#include <algorithm>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
bool ByClassID(const RuntimeClassHash& a, const RuntimeClassHash& b)
{
    return a.first < b.first;
}
}  // namespace

// The order of the calls is the stored layout, so moving one breaks reading of existing data. The
// reserved flags sit between the known ones and are carried through to keep every later field at
// its place. Align after the run of flags brings the stream back to an aligned position before the
// version string.
template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(levels);
    TRANSFER(hasRenderTexture);
    transfer.Transfer(m_ReservedFlags[0], "reservedFlag0");
    transfer.Transfer(m_ReservedFlags[1], "reservedFlag1");
    transfer.Transfer(m_ReservedFlags[2], "reservedFlag2");
    transfer.Transfer(m_ReservedFlags[3], "reservedFlag3");
    TRANSFER(isEmbedded);
    transfer.Transfer(m_ReservedFlags[4], "reservedFlag4");
    TRANSFER(hasShadows);
    TRANSFER(hasSoftShadows);
    TRANSFER(hasLocalLightShadows);
    transfer.Transfer(m_ReservedFlags[5], "reservedFlag5");
    TRANSFER(enableDynamicBatching);
    TRANSFER(isDebugBuild);
    TRANSFER(usesOnMouseEvents);
    transfer.Align();
    TRANSFER(m_Version);
    transfer.Align();
    transfer.Transfer(m_ReservedString, "reservedString");
    transfer.Align();
    TRANSFER(runtimeClassHashes);
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

BuildSettings::BuildSettings(MemoryLabel label) : GlobalGameManager(label)
{
    // Gives an object that is never loaded a number matching the default m_Version.
    m_NumericVersion = static_cast<int>(ParseNumericVersion(m_Version.c_str()));
}

void BuildSettings::OnLoaded(int)
{
    m_RuntimeFileNames = levels;
    if (levels.empty())
    {
        // One unnamed level in the main data file.
        levels.assign(1, std::string());
        m_RuntimeFileNames.assign(1, "mainData");
    }
    else
    {
        // The first level lives in the main data file, level i in "level<i - 1>".
        m_RuntimeFileNames[0] = "mainData";
        // Three levels get the files mainData, level0 and level1.
        for (size_t i = 1; i < m_RuntimeFileNames.size(); ++i)
            m_RuntimeFileNames[i] = FormatString("level%d", static_cast<int>(i - 1));
    }
    m_NumericVersion = static_cast<int>(ParseNumericVersion(m_Version.c_str()));
    // Lookups search the pairs by class ID; a file is not trusted to keep them sorted.
    std::stable_sort(runtimeClassHashes.begin(), runtimeClassHashes.end(), ByClassID);
}

// The range check is on the derived list, which is empty until OnLoaded has run; up to then each
// index gives an empty string.
std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_RuntimeFileNames.size())
        return std::string();
    return m_RuntimeFileNames[index];
}

std::string BuildSettings::GetLevelName(int index) const
{
    if (index < 0 || index >= GetLevelCount())
        return std::string();
    return LevelNameOfScene(levels[index]);
}

std::string BuildSettings::LevelNameOfScene(const std::string& scenePath)
{
    return GetFileNameFromPath(StripPathExtension(scenePath));
}

// Linear search in build order, so of two scenes with the same file name in different folders the
// earlier one wins.
int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    for (int index = 0; index < GetLevelCount(); ++index)
    {
        if (CompareStringsNoCase(GetLevelName(index).c_str(), name.c_str()) == 0)
            return index;
    }
    return -1;
}

UInt32 BuildSettings::GetRuntimeClassHash(int classID) const
{
    RuntimeClassHash key;
    key.first = classID;
    RuntimeClassHashes::const_iterator found =
        std::lower_bound(runtimeClassHashes.begin(), runtimeClassHashes.end(), key, ByClassID);
    // lower_bound stops at the first pair not below classID, which may belong to a higher class.
    // With IDs 1, 4 and 20, a search for 5 stops at 20 and returns 0.
    return found != runtimeClassHashes.end() && found->first == classID ? found->second : 0;
}

BuildSettings& GetBuildSettings()
{
    return *static_cast<BuildSettings*>(GetGameManager(kBuildSettingsSlot));
}

BuildSettings* FindBuildSettings()
{
    return static_cast<BuildSettings*>(GetGameManagerIfExists(kBuildSettingsSlot));
}
