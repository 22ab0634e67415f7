/*
 * Builds a fresh object model around each test, takes it down again, and renders type trees as
 * text lines that tests can compare. SetUp swaps in the test clock and preference store, starts
 * the registries, runs the class callbacks and ends with the persistent manager. TearDown deletes
 * the objects first, while those registries still exist, and then dismantles the rest. The clock
 * is a static shared between tests. The describing functions share one line format, so a whole
 * tree and a single node read alike.
 */
#include "Runtime/Player/Testing/PlayerFixture.h"

#include <cstdio>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Loading/FileCacherWrite.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/SerializedFileWriter.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SettingsHooks.h"

// Static because ReadTestClock is a plain function with no fixture to ask.
double PlayerTest::s_Realtime = 0.0;

namespace
{
double ReadTestClock()
{
    return PlayerTest::s_Realtime;
}
}  // namespace

void PlayerTest::SetUp()
{
    // Set again for each test, since the static keeps whatever the last test added to it.
    s_Realtime = 100.0;
    SetElapsedRealtimeSource(&ReadTestClock);
    SetPreferenceStore(&m_Preferences);
    Object::StaticInitialize();
    EventManager::StaticInitialize();
    InternedNames::StaticInitialize();
    AnnouncePlayerClasses();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    // The classes' set-up registers their message handlers, as the player's does.
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    // Comes after the callbacks, because it builds from the handlers they have registered.
    BuildMessageHandlers();
    // The pointer is not kept: tests reach the manager through GetPersistentManager, and TearDown
    // ends it with DeletePersistentManager.
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
}

void PlayerTest::TearDown()
{
    UnloadAllObjects();
    // The managers were objects too and are gone by now, so the slots must not keep pointing at
    // them.
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetGameManager(slot, nullptr);
    DeletePersistentManager();
    ClassRegistry::CleanupAllClasses();
    DestroyMessageRegistry();
    CleanupConversionTables();
    InternedNames::StaticDestroy();
    EventManager::StaticDestroy();
    Object::StaticDestroy();
    GetSettingsHooks() = SettingsHooks();
    SetPreferenceStore(nullptr);
    SetElapsedRealtimeSource(nullptr);
}

void PlayerTest::UseLinearColorSpace()
{
    Install<PlayerSettings>(kPlayerSettingsSlot).m_ActiveColorSpace = 1;
    // A double of the graphics module above: a device that reads and writes sRGB.
    GetSettingsHooks().hasSRGBSupport = [] { return true; };
}

bool PlayerTest::WriteToDisk(const std::string& path, const std::vector<Object*>& objects)
{
    FileCacherWrite sink(path, kFileCacheBlockSize);
    return SerializedFileWriter(*GetPersistentManager()).WriteFile(path, objects, sink);
}

void PlayerTest::UnloadAllObjects()
{
    // Looked up again before each deletion: an object may delete objects it owns.
    std::vector<int> live;
    // The IDs are copied out first, because each deletion changes the map being walked.
    for (const auto& entry : *GetInstanceIdMap())
        live.push_back(entry.first);
    for (int instanceID : live)
        DestroyObjectLocked(GetInstanceIdMap()->Find(instanceID));
}

namespace
{
std::string DescribeOne(const TypeTree& node, int depth)
{
    std::string line = std::string(depth * 2, ' ') + node.m_Name + ": " + node.m_Type;
    line += " size=" + std::to_string(node.m_ByteSize);
    if (node.m_MetaFlag)
    {
        // "0x", eight hex digits and the terminator take 11 characters at most.
        char flags[16];
        snprintf(flags, sizeof(flags), "0x%X", static_cast<unsigned>(node.m_MetaFlag));
        line += std::string(" flags=") + flags;
    }
    if (node.m_Version != 1)
        line += " version=" + std::to_string(node.m_Version);
    return line;
}

void DescribeNode(const TypeTree& node, int depth, std::vector<std::string>& lines)
{
    lines.push_back(DescribeOne(node, depth));
    for (const TypeTree* child : node.m_Children)
        DescribeNode(*child, depth + 1, lines);
}
}  // namespace

std::vector<std::string> DescribeTypeTree(const TypeTree& tree)
{
    std::vector<std::string> lines;
    DescribeNode(tree, 0, lines);
    return lines;
}

std::vector<std::string> DescribeTypeTreeNode(const TypeTree& tree, const std::string& path)
{
    const TypeTree* node = path.empty() ? &tree : FindTypeTreeNodeByPath(tree, path);
    // A wrong path becomes a line of its own, so the comparison fails with the path in its
    // message.
    if (!node)
        return {"no node at " + path};
    std::vector<std::string> lines = {DescribeOne(*node, 0)};
    for (const TypeTree* child : node->m_Children)
        lines.push_back(DescribeOne(*child, 1));
    return lines;
}

TypeTree BuildTypeTreeOf(Object& object)
{
    TypeTree tree;
    const ClassRecord* record = ClassRegistry::FindClass(object.GetClassID());
    // The transfer fills the tree while the object walks its fields; an unregistered class counts
    // as size 0.
    TypeTreeTransfer transfer(tree, 0, &object, record ? record->size : 0);
    object.BuildTypeTree(transfer);
    return tree;
}
