#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/DisplayLink.h"
#include "Classes/EngineForwarders.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/OrvunAppController.h"
#include "Classes/OrvunPlayer.h"
#include "Classes/ShellState.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Kits/Host/UserDefaults.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Loading/PreloadLevelOperation.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Player/TimeManager.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"

namespace
{
size_t Find(const std::string& output, const std::string& text, size_t from = 0)
{
    return output.find(text, from);
}
}  // namespace

TEST_F(PlayerRunTest, StartsThenRunsDisplayLinkFramesAndTerminatesCleanly)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const size_t launched = Find(m_Output, "-> applicationDidFinishLaunching()");
        const size_t device = Find(m_Output, "Creating OpenGLES2.0 graphics device");
        const size_t terminated = Find(m_Output, "-> applicationWillTerminate()");
        ASSERT_NE(std::string::npos, launched) << m_Output;
        ASSERT_NE(std::string::npos, device) << m_Output;
        ASSERT_NE(std::string::npos, terminated) << m_Output;
        EXPECT_LT(launched, device);
        EXPECT_LT(device, terminated);
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "5", "-batchmode"});
    Host& host = player.GetHost();
    // The start ran one frame without showing it and one shown frame, then made the link at the
    // interval of the unset target frame rate (30 per second).
    EXPECT_TRUE(GetShellState().engineStarted);
    EXPECT_TRUE(GetShellState().deviceCreated);
    EXPECT_FALSE(GetShellState().presentSuppressed);
    EXPECT_EQ(1u, host.GetDisplay().GetPresentCount());
    EXPECT_TRUE(HasDisplayLink());
    EXPECT_EQ(2, host.GetFrameClock().GetFrameInterval());
    EXPECT_FALSE(IsInteractiveSession());

    // The engine's real-time clock is the host's virtual one: it stands still within a frame and
    // moves by exactly one frame interval per frame.
    const double started = GetElapsedRealtime();
    EXPECT_EQ(started, GetElapsedRealtime());
    // The host numbers its frames as the engine counts them: the start-up frames are 1 and 2.
    EXPECT_EQ(2u, host.GetFrameClock().GetFrameCount());
    ASSERT_TRUE(player.RunFrame());
    EXPECT_DOUBLE_EQ(started + 2.0 / 60.0, GetElapsedRealtime());
    EXPECT_EQ(3u, host.GetFrameClock().GetFrameCount());
    EXPECT_EQ(3, GetTimeManager().GetFrameCount());
    // The game's time runs a nominal step (the second start-up frame's) ahead of the clock a
    // scenario's "time" counts.
    EXPECT_NEAR(2.0 / 60.0 + 0.02, GetTimeManager().GetDynamicTime().curFrameTime, 1e-6);
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(4, GetTimeManager().GetFrameCount());
    EXPECT_NEAR(host.GetFrameClock().GetTimestamp() + 0.02, GetTimeManager().GetDynamicTime().curFrameTime, 1e-6);

    int frames = 2;
    while (player.RunFrame())
        ++frames;
    EXPECT_EQ(3, frames);
    EXPECT_EQ(5u, host.GetFrameClock().GetFrameCount());
    EXPECT_EQ(4u, host.GetDisplay().GetPresentCount());
    EXPECT_DOUBLE_EQ(6.0 / 60.0, host.GetFrameClock().GetTimestamp());
    // The run's end terminated the application, which shut the engine down.
    EXPECT_TRUE(host.GetApplication().IsTerminated());
    EXPECT_FALSE(IsScriptingRuntimeInitialized());
    EXPECT_EQ(nullptr, GetPersistentManager());
    EXPECT_FALSE(IsRuntimeInitialized());
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, TheShellReadsTheEnginesSettingsThroughItsForwarders)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "3"});
    int width = 0;
    int height = 0;
    GetRequestedRenderingSize(width, height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(1136, height);
    // The stored player settings allow every orientation and start in portrait.
    EXPECT_EQ(15, IsOrientationEnabled(15));
    EXPECT_EQ(1, GetRequestedOrientation());
    EXPECT_TRUE(Use32BitDisplayBuffer());
    EXPECT_EQ(-1, GetActivityIndicatorStyle());
    EXPECT_EQ(60, GetAccelerometerFrequency());

    // Anti-aliasing is clamped to what the surface can resolve.
    for (const auto& c : {std::make_pair(8, 4), std::make_pair(-1, 0), std::make_pair(2, 2)})
    {
        GetQualitySettings().GetLevels()[GetQualitySettings().GetCurrentIndex()].antiAliasing = c.first;
        EXPECT_EQ(c.second, GetQualityAntiAliasing()) << c.first;
    }

    // A resolution request is applied in the orientation the content takes.
    testing::internal::CaptureStdout();
    RequestMainResolution(320, 568);
    EXPECT_EQ("Requesting Resolution: 320x568\n", testing::internal::GetCapturedStdout());
    SetScreenOrientation(3);
    GetRequestedRenderingSize(width, height);
    EXPECT_EQ(568, width);
    EXPECT_EQ(320, height);
    FinishRendering();
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, AWindowedRunShowsEveryPresentedFrameInRealTime)
{
    // SDL's offscreen driver gives the window without an X server.
    if (!InChild("SDL_VIDEODRIVER=offscreen"))
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--window", "--frames", "5"});
    Host& host = player.GetHost();
    EXPECT_TRUE(host.GetDisplay().IsWindowed());
    EXPECT_EQ(FrameClock::Mode::kRealTime, host.GetFrameClock().GetMode());
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(4u, host.GetDisplay().GetPresentCount());
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, ResigningActivePausesTheLoopAndFlushesPreferencesUntilActiveAgain)
{
    if (!InChild())
    {
        ExpectChildPassed();
        const size_t resigned = Find(m_Output, "-> applicationWillResignActive()");
        const size_t active = Find(m_Output, "-> applicationDidBecomeActive()", resigned);
        EXPECT_NE(std::string::npos, resigned) << m_Output;
        EXPECT_NE(std::string::npos, active) << m_Output;
        return;
    }
    WriteScenario("{\"frame\":4,\"lifecycle\":\"resignActive\"}\n{\"frame\":6,\"lifecycle\":\"becomeActive\"}\n");
    // The disconnect notice goes out first, with its bounded wait, while the engine still runs.
    static double s_NoticeTimeout = 0.0;
    static int s_PauseAtNotice = -1;
    OrvunPlayer player;
    Start(player, {"--frames", "8", "--scenario", GetChildFolder() + "/scenario.jsonl"});
    // In place of the plug-in's notice, which the start connected.
    SetDisconnectNotice([](double timeoutSeconds) {
        s_NoticeTimeout = timeoutSeconds;
        s_PauseAtNotice = GetPlayerPause();
    });
    Host& host = player.GetHost();
    ASSERT_TRUE(PlayerPrefs::SetInt("level", 3));

    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(2u, host.GetDisplay().GetPresentCount());
    EXPECT_EQ(-1, StoredInteger(GetChildFolder(), "level"));

    // Frame 2 resigns before its tick: the engine pauses and the preferences reach the disk.
    ASSERT_TRUE(player.RunFrame());
    EXPECT_TRUE(GetShellState().appPaused);
    EXPECT_EQ(kPlayerPaused, GetPlayerPause());
    EXPECT_EQ(3, StoredInteger(GetChildFolder(), "level"));
    EXPECT_EQ(kDisconnectNoticeTimeoutSeconds, s_NoticeTimeout);
    EXPECT_EQ(kPlayerRunning, s_PauseAtNotice);
    // While inactive neither a frame nor a present goes through.
    PlayerLoopStep();
    PresentMainDisplay();
    EXPECT_EQ(2u, host.GetDisplay().GetPresentCount());
    ASSERT_TRUE(player.RunFrame());
    EXPECT_EQ(2u, host.GetDisplay().GetPresentCount());

    // Frame 4 becomes active again and runs.
    ASSERT_TRUE(player.RunFrame());
    EXPECT_FALSE(GetShellState().appPaused);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_EQ(3u, host.GetDisplay().GetPresentCount());
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(5u, host.GetDisplay().GetPresentCount());
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, BecomingActiveWithoutResigningDoesNotTouchTheEngine)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    WriteScenario("{\"frame\":3,\"lifecycle\":\"becomeActive\"}\n{\"frame\":3,\"lifecycle\":\"memoryWarning\"}\n"
                  "{\"frame\":3,\"lifecycle\":\"enterBackground\"}\n{\"frame\":3,\"lifecycle\":\"enterForeground\"}\n");
    testing::internal::CaptureStdout();
    OrvunPlayer player;
    Start(player, {"--frames", "4", "--scenario", GetChildFolder() + "/scenario.jsonl"});
    ASSERT_TRUE(player.RunFrame());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_EQ(2u, player.GetHost().GetDisplay().GetPresentCount());
    EXPECT_NE(std::string::npos, output.find("-> applicationDidBecomeActive()\n"
                                             "WARNING -> applicationDidReceiveMemoryWarning()\n"
                                             "-> applicationDidEnterBackground()\n"
                                             "-> applicationWillEnterForeground()\n"))
        << output;
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, TerminatingShutsTheEngineDownAndSavesPreferences)
{
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_NE(std::string::npos, Find(m_Output, "-> applicationWillTerminate()")) << m_Output;
        EXPECT_EQ(11, StoredInteger(m_Folder, "coins"));
        return;
    }
    WriteScenario("{\"frame\":4,\"lifecycle\":\"terminate\"}\n");
    OrvunPlayer player;
    Start(player, {"--scenario", GetChildFolder() + "/scenario.jsonl"});
    ASSERT_TRUE(PlayerPrefs::SetInt("coins", 11));
    EXPECT_TRUE(player.RunFrame());
    EXPECT_FALSE(player.RunFrame());
    EXPECT_FALSE(IsScriptingRuntimeInitialized());
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, AScriptsQuitEndsTheProcessWithSuccessAfterTheShutDown)
{
    if (!InChild())
    {
        EXPECT_EQ(0, m_Status) << m_Output;
        EXPECT_NE(std::string::npos, Find(m_Output, "quitting now")) << m_Output;
        // The process ended inside the frame, without the termination callback.
        EXPECT_EQ(std::string::npos, Find(m_Output, "-> applicationWillTerminate()")) << m_Output;
        EXPECT_EQ(std::string::npos, Find(m_Output, "not reached")) << m_Output;
        EXPECT_EQ(5, StoredInteger(m_Folder, "lives"));
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "12"});
    ASSERT_TRUE(PlayerPrefs::SetInt("lives", 5));
    GetInputManager().SetShouldQuit(true);
    std::printf("quitting now\n");
    std::fflush(stdout);
    player.RunFrame();
    std::printf("not reached\n");
    FAIL() << "the quit did not end the process";
}

TEST_F(PlayerRunTest, PreferencesWrittenInOneRunAreReadInTheNext)
{
    const char* step = getenv("ORVUN_STEP");
    if (!IsTestChild())
    {
        m_Folder = MakeTemporaryFolder();
        for (const char* name : {"write", "read"})
        {
            SCOPED_TRACE(name);
            const std::string output = m_Folder + "/" + name + ".txt";
            EXPECT_EQ(0, RunThisTestInChild("ORVUN_TEST_FOLDER='" + m_Folder + "' ORVUN_STEP=" + name, output))
                << ReadTextFile(output);
            EXPECT_NE(std::string::npos, ReadTextFile(output).find("[  PASSED  ] 1 test.")) << ReadTextFile(output);
        }
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    if (std::string(step) == "write")
    {
        EXPECT_FALSE(PlayerPrefs::HasKey("best"));
        ASSERT_TRUE(PlayerPrefs::SetInt("best", 9000));
        ASSERT_TRUE(PlayerPrefs::SetString("name", "Ana"));
        ASSERT_TRUE(PlayerPrefs::SetFloat("volume", 0.25f));
    }
    else
    {
        EXPECT_EQ(9000, PlayerPrefs::GetInt("best", 0));
        EXPECT_EQ("Ana", PlayerPrefs::GetString("name", ""));
        EXPECT_EQ(0.25f, PlayerPrefs::GetFloat("volume", 0.0f));
    }
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, AStoreThatCannotBeWrittenReportsFailure)
{
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_NE(std::string::npos, Find(m_Output, "Player preferences could not be saved: ")) << m_Output;
        return;
    }
    // A folder where the preferences file belongs: the store's atomic rename cannot replace it.
    std::filesystem::create_directories(PreferencesPath(GetChildFolder()) + "/blocked");
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    ASSERT_TRUE(PlayerPrefs::SetInt("score", 1));
    EXPECT_FALSE(PauseEngine(true));
    EXPECT_FALSE(PauseEngine(false));
    while (player.RunFrame())
    {
    }
    EXPECT_TRUE(HasRunFailed());
    EXPECT_EQ(1, player.Finish());
}

TEST_F(PlayerRunTest, AScreenshotHoldsTheFrameOfTheSystemFramebuffer)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    const std::string path = GetChildFolder() + "/frame2.png";
    OrvunPlayer player;
    Start(player, {"--frames", "5", "--screenshot", "4:" + path});
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(0, player.Finish());
    // Until cameras draw, a frame holds the colour the surface was cleared to: opaque black.
    RgbaImage image;
    ASSERT_TRUE(ReadPng(path, image));
    EXPECT_EQ(640, image.width);
    EXPECT_EQ(1136, image.height);
    size_t wrong = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        wrong += image.pixels[i] != 0 || image.pixels[i + 1] != 0 || image.pixels[i + 2] != 0 || image.pixels[i + 3] != 255;
    EXPECT_EQ(0u, wrong);
}

TEST_F(PlayerRunTest, AScreenshotThatCannotBeWrittenFailsTheRun)
{
    if (!InChild())
    {
        ExpectChildPassed();
        EXPECT_NE(std::string::npos, Find(m_Output, "The screenshot could not be written: ")) << m_Output;
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4", "--screenshot", "3:" + GetChildFolder() + "/missing/frame.png"});
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(1, player.Finish());
}

namespace
{
// Values out of range that loading repairs: rendering path 7, colour space 5, and in the level
// "Beautiful" anti-aliasing 5 and a LOD bias of -1.
void StoreOutOfRangeSettings(PlayerSettings& player, QualitySettings& quality)
{
    player.m_RenderingPath = 7;
    player.m_ActiveColorSpace = 5;
    quality.GetLevels()[4].antiAliasing = 5;
    quality.GetLevels()[4].lodBias = -1.0f;
}

// The binding registrations of an optional module ran, with the script runtime up.
int s_ModuleBindingRuns = 0;
bool s_RuntimeUpForModuleBindings = false;
void AnnounceTestModule()
{
    AddModuleRegistration({nullptr, [] {
                               ++s_ModuleBindingRuns;
                               s_RuntimeUpForModuleBindings = IsScriptingRuntimeInitialized();
                           }});
}
}  // namespace

// The start-up repairs what the content stores, fills the settings' hooks from the device and the
// screen, builds the built-in shader parameter names and runs the modules' binding registrations.
TEST_F(PlayerRunTest, TheStartRepairsStoredSettingsAndWiresTheEnginesHooks)
{
    std::string bundle;
    if (!IsTestChild())
    {
        bundle = MakeTemporaryFolder() + "/Game.app";
        WriteTestBundle(bundle, &StoreOutOfRangeSettings);
    }
    if (!InChild("ORVUN_TEST_REPAIR_BUNDLE='" + bundle + "'"))
    {
        ExpectChildPassed();
        return;
    }
    SetModuleAnnouncer(kProgramModule, &AnnounceTestModule);
    OrvunPlayer player;
    Start(player, {"--frames", "3"}, getenv("ORVUN_TEST_REPAIR_BUNDLE"));
    EXPECT_EQ(1, s_ModuleBindingRuns);
    EXPECT_TRUE(s_RuntimeUpForModuleBindings);

    PlayerSettings& settings = GetPlayerSettings();
    EXPECT_EQ(2, settings.m_RenderingPath);
    EXPECT_EQ(1, settings.m_ActiveColorSpace);
    const QualitySetting& beautiful = GetQualitySettings().GetLevels()[4];
    EXPECT_EQ(4, beautiful.antiAliasing);
    EXPECT_EQ(0.0f, beautiful.lodBias);

    // Linear colour needs the device's sRGB support; Mesa's true OpenGL ES 2.0 has none.
    ASSERT_NE(nullptr, GetSettingsHooks().hasGfxDevice);
    EXPECT_TRUE(GetSettingsHooks().hasGfxDevice());
    EXPECT_FALSE(gGraphicsCaps.hasSRGB);
    EXPECT_EQ(0, settings.GetEffectiveColorSpace());
    gGraphicsCaps.hasSRGB = true;
    EXPECT_EQ(1, settings.GetEffectiveColorSpace());
    gGraphicsCaps.hasSRGB = false;

    // A new anti-aliasing asks the screen for its current size again.
    testing::internal::CaptureStdout();
    GetQualitySettings().SetAntiAliasing(4);
    EXPECT_EQ("Requesting Resolution: 640x1136\n", testing::internal::GetCapturedStdout());

    // The application's folders are the bundle's and the sandbox's.
    EXPECT_EQ(std::string(getenv("ORVUN_TEST_REPAIR_BUNDLE")) + "/Data", GetDataPath());
    EXPECT_EQ(GetChildFolder() + "/home/Documents", GetPersistentDataPath());
    EXPECT_EQ(GetChildFolder() + "/home/Library/Caches", GetTemporaryCachePath());

    int index = -1;
    EXPECT_TRUE(FindBuiltinVectorParam("glstate_light2_position", index));
    EXPECT_EQ(10, index);
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, AReloadOfTheScriptAssembliesFirstDrainsTheLoadingThread)
{
    if (!InChild())
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    Start(player, {"--frames", "4"});
    PreloadManager& preload = GetPreloadManager();
    PreloadLevelOperation* load = QueueLevelLoad("level1", "", -1, PreloadLevelOperation::kAdditiveLevel, false);
    // The frame's preloading step starts the loading thread on the queued load.
    preload.UpdatePreloading(false);
    EXPECT_TRUE(preload.IsThreadRunning());

    GetMonoManager().OnLoaded(kLoadedOnMainThread);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(preload.IsLoadingOrQueued());
    EXPECT_FALSE(preload.IsThreadRunning());
    load->Release();
    while (player.RunFrame())
    {
    }
    EXPECT_EQ(0, player.Finish());
}

TEST_F(PlayerRunTest, AWindowedRunMixesItsSoundInRealTime)
{
    if (!InChild("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy"))
    {
        ExpectChildPassed();
        return;
    }
    OrvunPlayer player;
    const std::string home = GetChildFolder() + "/home";
    const char* argv[] = {"orvun-player", "--home", home.c_str(), "--window", "--frames", "32", ORVUN_SAMPLE_BUNDLE};
    // The device may start playing during start-up, so the mix is bounded above by the time since
    // before it and below by the time since after it; a slow start-up on a loaded machine then
    // moves neither bound.
    const auto beforeStart = std::chrono::steady_clock::now();
    ASSERT_EQ(OrvunPlayer::kContinue, player.Start(7, argv));
    const auto start = std::chrono::steady_clock::now();
    double mixed = 0.0, elapsed = 0.0;
    while (player.RunFrame())
    {
        // The last frame shuts the engine down, and the manager with it.
        AudioManager* audio = GetAudioManagerIfExists();
        if (!audio)
            break;
        mixed = audio->GetDSPTime();
        const auto now = std::chrono::steady_clock::now();
        elapsed = std::chrono::duration<double>(now - start).count();
        // SDL's callback pulls the mix as the device plays it, a buffer or two ahead at most.
        EXPECT_LT(mixed, std::chrono::duration<double>(now - beforeStart).count() + 0.25);
    }
    EXPECT_GT(elapsed, 0.5);
    EXPECT_GT(mixed, elapsed * 0.5);
    EXPECT_EQ(0, player.Finish());
}
