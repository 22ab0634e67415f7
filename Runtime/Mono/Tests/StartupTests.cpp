#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "ScriptingTestEnvironment.h"

namespace
{
MonoManager& Manager()
{
    return ScriptingTestEnvironment::Manager();
}

TEST(ScriptingStartupTest, LoadsTheEngineAndScriptAssembliesFromTheManagedFolder)
{
    ASSERT_TRUE(ScriptingTestEnvironment::StartedCleanly());
    const std::string& log = ScriptingTestEnvironment::StartupLog();
    const std::string managed = ScriptingTestEnvironment::DataFolder() + "/Managed";
    EXPECT_NE(log.find("Mono path[0] = '" + managed + "'"), std::string::npos);
    EXPECT_NE(log.find("Begin MonoManager ReloadAssembly"), std::string::npos);
    EXPECT_NE(log.find("Loading " + managed + "/OrvunEngine.dll into Orvun Child Domain"), std::string::npos);
    EXPECT_NE(log.find("Loading " + managed + "/MonoTestScripts.dll into Orvun Child Domain"), std::string::npos);
    EXPECT_NE(log.find("- Completed reload, in "), std::string::npos);
    EXPECT_NE(Manager().GetEngineImage(), nullptr);
    EXPECT_EQ(Manager().IsScriptAssemblyImage(Manager().GetEngineImage()), 0);
}

TEST(ScriptingStartupTest, FillsEveryRequiredCommonEntryWithoutErrors)
{
    const std::string& log = ScriptingTestEnvironment::StartupLog();
    EXPECT_EQ(log.find("Unable to find"), std::string::npos) << log;
    EXPECT_EQ(log.find("couldn't be found"), std::string::npos) << log;
    EXPECT_EQ(log.find("Couldn't call method"), std::string::npos) << log;

    const CommonScriptingClasses& common = Manager().GetCommonClasses();
    EXPECT_NE(common.monoBehaviour, nullptr);
    EXPECT_NE(common.engineObject, nullptr);
    EXPECT_NE(common.hideInInspector, nullptr);
    EXPECT_NE(common.setProjectFolder, nullptr);
    EXPECT_NE(common.extractStringFromExceptionInternal, nullptr);
    EXPECT_NE(common.postprocessStacktrace, nullptr);
    EXPECT_NE(common.iEnumeratorMoveNext, nullptr);
    EXPECT_NE(common.iDisposableDispose, nullptr);
    // The reflection helpers native code calls by name.
    EXPECT_NE(common.getRequiredComponents, nullptr);
    EXPECT_NE(common.checkIsEditorScript, nullptr);
    EXPECT_NE(common.invokeMember, nullptr);
    EXPECT_NE(common.invokeStatic, nullptr);
    EXPECT_EQ(common.enumClass, mono_get_enum_class());
    ASSERT_NE(common.floatSingleArray, nullptr);
    EXPECT_EQ(mono_class_get_rank(common.floatSingleArray), 1);
    EXPECT_EQ(mono_class_get_element_class(common.floatSingleArray), mono_get_single_class());
    // Optional entries of subsystems not in this assembly stay empty, without a message; those
    // whose classes are there are found.
    EXPECT_NE(common.raycastHit, nullptr);
    EXPECT_NE(common.raycastHit2D, nullptr);
    EXPECT_NE(common.gameCenterPlatform, nullptr);
    EXPECT_NE(common.gcScoreData, nullptr);
    EXPECT_NE(common.gcUserProfileData, nullptr);
    EXPECT_NE(common.fireBannerWasClicked, nullptr);
    EXPECT_NE(common.fireBannerWasLoaded, nullptr);
    EXPECT_NE(common.fireInterstitialWasLoaded, nullptr);
}

TEST(ScriptingStartupTest, SkipsMissingScriptAssembliesAndReportsBrokenOnes)
{
    const std::string& log = ScriptingTestEnvironment::StartupLog();
    EXPECT_EQ(log.find("Missing.dll"), std::string::npos);
    EXPECT_EQ(log.find("NeverLoaded.dll"), std::string::npos);
    EXPECT_NE(log.find("Failed loading assembly Managed/NotAnAssembly.dll\n"), std::string::npos);
    EXPECT_NE(log.find("Loading script assembly \"Managed/NotAnAssembly.dll\" failed!\n \n(Filename: "
                       "Runtime/Mono/MonoManager Line:"),
              std::string::npos);
    EXPECT_NE(ScriptingTestEnvironment::TestClass("Methods"), nullptr);
}

TEST(ScriptingStartupTest, StartsOnlyOncePerProcess)
{
    LogCapture capture;
    EXPECT_FALSE(InitializeScriptingRuntime({"/nowhere"}, "/nowhere"));
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"The scripting runtime can be started only once per process"});
    EXPECT_TRUE(IsScriptingRuntimeInitialized());
}

TEST(ScriptingStartupTest, RefusesInternalCallsAddedAfterStartUp)
{
    static const InternalCallEntry kLate[] = {{"ScriptingTests.Natives::Late", nullptr}};
    LogCapture capture;
    AddInternalCalls(kLate, 1);
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Internal calls must be added before the scripting runtime starts; these are ignored"});
}

TEST(ScriptingStartupTest, SecondLoadReportsItAndKeepsTheTablesFilled)
{
    LogCapture capture;
    ASSERT_TRUE(Manager().LoadAllAssemblies());
    EXPECT_EQ(capture.Count("Reload Assembly may not be called multiple times in the player"), 1);
    EXPECT_EQ(capture.Count("Unable to find"), 0);
    EXPECT_NE(Manager().GetCommonClasses().monoBehaviour, nullptr);
    EXPECT_NE(ScriptingTestEnvironment::TestClass("Methods"), nullptr);
}

TEST(MonoManagerTest, FindsClassesInTheCoreLibraryAndLoadedAssemblies)
{
    EXPECT_EQ(Manager().FindClass("System", "String"), mono_get_string_class());
    EXPECT_NE(Manager().FindClass("ScriptingTests", "Methods"), nullptr);
    EXPECT_EQ(Manager().FindClass("ScriptingTests", "NoSuchClass"), nullptr);
    EXPECT_EQ(Manager().GetClassFromAssembly("String", "System", "mscorlib"), mono_get_string_class());
    EXPECT_EQ(Manager().GetClassFromAssembly("Methods", "ScriptingTests", "MissingAssembly"), nullptr);
    // Listed but not loaded.
    EXPECT_EQ(Manager().GetClassFromAssembly("Methods", "ScriptingTests", "NeverLoaded.dll"), nullptr);
    EXPECT_EQ(Manager().IsScriptAssemblyImage(nullptr), -1);
    EXPECT_EQ(Manager().IsScriptAssemblyImage(mono_class_get_image(ScriptingTestEnvironment::TestClass("Methods"))),
              MonoManager::kFirstScriptAssembly);
}

TEST(MonoManagerTest, ReportsMissingEngineClassesUnlessOptional)
{
    LogCapture capture;
    EXPECT_NE(Manager().GetEngineClass("MonoBehaviour", false), nullptr);
    EXPECT_EQ(Manager().GetEngineClass("NoSuchClass", true), nullptr);
    EXPECT_TRUE(capture.Entries().empty());
    EXPECT_EQ(Manager().GetEngineClass("NoSuchClass", false), nullptr);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{
                                      "Mono Class NoSuchClass couldn't be found! This might lead to random crashes later on!"});
}

TEST(MonoManagerTest, FindsEngineMethodsByClassName)
{
    EXPECT_NE(FindEngineMethod("StackTraceUtility", "PostprocessStacktrace"), nullptr);
    EXPECT_EQ(FindEngineMethod("StackTraceUtility", "NoSuchMethod"), nullptr);
    EXPECT_EQ(FindEngineMethod("NoSuchClass", "Anything"), nullptr);
}

TEST(MonoManagerTest, TellsPlatformAssembliesByTheirFolder)
{
    const std::string managed = ScriptingTestEnvironment::DataFolder() + "/Managed";
    struct Case
    {
        std::string path;
        bool platform;
    };
    std::string backslashed = managed + "/OrvunEngine.dll";
    for (char& c : backslashed)
        c = c == '/' ? '\\' : c;
    const Case cases[] = {
        {managed + "/OrvunEngine.dll", true},
        {backslashed, true},
        {managed + "/Sub/OrvunEngine.dll", false},
        {"OrvunEngine.dll", false},
        {"/usr/lib/mono/4.5/mscorlib.dll", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        LogCapture capture;
        EXPECT_EQ(IsPlatformAssembly(c.path.c_str()) != 0, c.platform);
        EXPECT_EQ(capture.Messages(),
                  std::vector<std::string>{(c.platform ? "Platform assembly: " : "Non platform assembly: ") + c.path +
                                           " (this message is harmless)\n"});
    }
}
}
