#include "Classes/LibEntryPoints.h"
#include "Classes/WindowAlerts.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "Classes/DeviceInfo.h"
#include "Classes/TouchMissReport.h"
#include "Classes/DisplayLink.h"
#include "Classes/EngineForwarders.h"
#include "Classes/HardwareStats.h"
#include "Classes/CrashReportBindings.h"
#include "Classes/AdBindings.h"
#include "Classes/NotificationBindings.h"
#include "Classes/CursorBindings.h"
#include "Classes/KeyboardBindings.h"
#include "Classes/MyAVController.h"
#include "Classes/ModuleConnections.h"
#include "Classes/iPhoneSettingsBindings.h"
#include "Classes/ZuvarovaBindings.h"
#include "Classes/iPhoneWWW.h"
#include "Classes/Orvun/DisplayManager.h"
#include "Classes/OpenURL.h"
#include "Classes/OrvunAppController.h"
#include "Classes/Plugins/OrvunUtils.h"
#include "Classes/ProcessEntry.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ScreenBlit.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Classes/ScriptMessageQueue.h"
#include "Classes/ShellEvents.h"
#include "Classes/ShellState.h"
#include "Classes/SystemInfo.h"
#include "Classes/SystemCopyBuffer.h"
#include "Classes/SystemInfoBindings.h"
#include "Classes/SystemVersion.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrvunView.h"
#include "Classes/UI/OrvunViewController.h"
#include "Kits/Audio/AudioOutput.h"
#include "Kits/Host/CrashReporter.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Loading/BackgroundLoading.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingInternalCalls.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/Bindings/ApplicationBindings.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SettingsHooks.h"

namespace
{
// Read by the runtime's threads too (a finaliser reaching the main queue), which may have started
// before the host was set.
std::atomic<Host*> s_Host{nullptr};
// The longest a headless frame waits for a transfer or a load; one that takes longer is left running.
constexpr std::chrono::milliseconds kBackgroundWorkWait(5000);
bool s_RunFailed = false;
// Set when the shut-down's write of the preferences failed.
bool s_PreferencesFailed = false;
ScreenManagerIPhone* s_ScreenManager = nullptr;

// The colour a frame starts from until cameras draw: what the device clears a new frame to.
const ColorRGBA kSurfaceClearColor(0.0f, 0.0f, 0.0f, 1.0f);

[[noreturn]] void FailInitialization(const char* stage)
{
    ConsolePrintf("   %s\n", stage);
    std::exit(1);
}

double ReadHostClock()
{
    return GetShellHost().GetFrameClock().GetTimestamp();
}

void WritePlayerPreferences()
{
    if (PlayerPrefs::Sync())
        return;
    s_PreferencesFailed = true;
    ReportRunFailure();
}

// The main display's rendering framebuffer once the shell's surface exists, else the host's.
void BindMainRenderingFramebuffer()
{
    if (OrvunRenderingSurface* surface = GetMainDisplaySurface())
        BindRenderingFramebuffer(*surface);
    else
        GetShellHost().GetDisplay().GetSystemFramebuffer().Bind();
}

void CreateScreenManager()
{
    s_ScreenManager = ORVUN_NEW(kMemManager, ScreenManagerIPhone, GetShellHost().GetApplication());
    SetScreenManager(s_ScreenManager);
    GetScreenManagerHooks().markOrientationSettingsDirty = &RequestRotationAttempt;
    GetSettingsHooks().requestCurrentResolution = [] { RequestCurrentMainResolution(*s_ScreenManager); };
}

void DestroyScreenManager()
{
    GetSettingsHooks().requestCurrentResolution = nullptr;
    GetScreenManagerHooks() = ScreenManagerHooks();
    SetScreenManager(nullptr);
    ORVUN_DELETE(kMemManager, s_ScreenManager);
    s_ScreenManager = nullptr;
}

GfxDevice* Device()
{
    return CurrentGfxDevice();
}

// The loop's device steps, filled once the device exists.
void ConnectDevice()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.isDeviceValid = [] { return Device()->IsValidState(); };
    services.isDeviceInsideFrame = [] { return Device()->IsInsideFrame(); };
    services.beginDeviceFrame = [] { Device()->BeginFrame(); };
    services.handleDeviceInvalidState = [] { return Device()->HandleInvalidState(); };
    services.endDeviceFrame = [] { Device()->EndFrame(); };
    services.presentDevice = [] { Device()->PresentFrame(); };
    services.resetDeviceFrameStats = [] { Device()->ResetFrameStats(); };
    // The device presents what is bound: the main display's framebuffer.
    services.presentHook = [](int presenting) {
        if (presenting)
            BindMainRenderingFramebuffer();
    };
    GetWorldServices().invalidateDeviceState = [] { Device()->InvalidateState(); };
}

void DisconnectDevice()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.isDeviceValid = nullptr;
    services.isDeviceInsideFrame = nullptr;
    services.beginDeviceFrame = nullptr;
    services.handleDeviceInvalidState = nullptr;
    services.endDeviceFrame = nullptr;
    services.presentDevice = nullptr;
    services.resetDeviceFrameStats = nullptr;
    services.presentHook = nullptr;
    GetWorldServices().invalidateDeviceState = nullptr;
}

// The sandbox's folder, or the empty text after saying why it could not be made.
std::string SandboxFolder(const std::string& folder)
{
    if (folder.empty())
        ErrorString("The sandbox folder could not be made: " + GetShellHost().GetSandbox().LastError());
    return folder;
}
}  // namespace

void ConnectShellRequests()
{
    GetWWWServices().create = [](const char* url, const uint8_t* postData, int64_t postLength,
                                 const WWWHeaders& headers, bool cached, int cacheVersion, uint32_t crc) {
        return CreateIPhoneWWW(GetShellHost().GetUrlLoader(), url, postData, postLength, headers, cached, cacheVersion,
                               crc);
    };
}

// No host, no cameras.
void ConnectShellCameras()
{
    WebCamServices& services = GetWebCamServices();
    services.listCameras = [](std::vector<WebCamDeviceInfo>& cameras) {
        if (HasShellHost())
            for (const CameraDescription& camera : GetShellHost().GetCameras().GetCameras())
                cameras.push_back({camera.name, camera.front});
        return true;
    };
    services.startCapture = [](const WebCamCaptureRequest& request) -> std::unique_ptr<WebCamCapture> {
        if (!HasShellHost())
            return nullptr;
        return MyAVController::initCapture(GetShellHost().GetCameras(), request);
    };
    services.hasTextureCache = &IsCVTextureCacheSupported;
}

void ConnectShell()
{
    PlatformFolders& folders = GetPlatformFolders();
    folders.bundlePath = [] { return GetShellHost().GetBundle().GetPath(); };
    folders.contentFolder = [] { return GetShellHost().GetBundle().GetDataPath(); };
    folders.documentsDirectory = [] { return SandboxFolder(GetShellHost().GetSandbox().GetDocumentsDirectory()); };
    folders.cachesDirectory = [] { return SandboxFolder(GetShellHost().GetSandbox().GetCachesDirectory()); };
    folders.libraryDirectory = [] { return SandboxFolder(GetShellHost().GetSandbox().GetLibraryDirectory()); };
    ApplicationServices& application = GetApplicationServices();
    application.systemLanguage = &GetSystemLanguage;
    application.internetReachability = &GetInternetReachability;
    application.openURL = &OpenURL;
    application.systemCopyBuffer = &GetSystemCopyBuffer;
    application.setSystemCopyBuffer = &SetSystemCopyBuffer;
    WorldServices& world = GetWorldServices();
    world.collectManagedGarbage = &CollectManagedGarbage;
    world.hideOnScreenKeyboard = &KeyboardHide;
    world.forgetBlitRenderTextures = &ForgetLowerResBlitTexture;
    GetScriptingCrashServices().forceCrash = &ForceCrash;
    EngineServices& engine = GetEngineServices();
    engine.createScreenManager = &CreateScreenManager;
    engine.destroyScreenManager = &DestroyScreenManager;
    engine.writePlayerPreferences = &WritePlayerPreferences;
    engine.submitHardwareStats = &SubmitHardwareStats;
    engine.releaseHardwareStats = &ReleaseHardwareStatsRequest;
    PlayerLoopServices& loop = GetPlayerLoopServices();
    loop.dispatchScriptMessages = &DispatchScriptMessages;
    SetScriptMessageReceiver(&SendScriptMessage);
    loop.setDisplayLinkFrameRate = &SetDisplayLinkFrameRate;
    loop.dispatchShellEvents = &DeliverShellEvents;
    loop.updateCursorInsideWindow = &UpdateCursorInsideWindow;
    engine.resetTouchTable = &ResetTouches;
    PlatformServices& platform = GetPlatformServices();
    platform.screenWidth = [] { return s_ScreenManager ? s_ScreenManager->GetWidth() : 0; };
    platform.screenHeight = [] { return s_ScreenManager ? s_ScreenManager->GetHeight() : 0; };
    platform.screenOrientation = [] { return s_ScreenManager ? s_ScreenManager->GetScreenOrientation() : 0; };
    platform.deviceOrientation = [] { return GetShellHost().GetRootViewController().GetDeviceOrientation(); };
    // Without a host (a test's own wiring) these stay empty, which every reader allows.
    if (HasShellHost())
    {
        platform.motion = &GetShellHost().GetMotion();
        platform.location = &GetShellHost().GetLocation();
        platform.controllers = &GetShellHost().GetGameControllers();
    }
    ConnectShellRequests();
    ConnectShellCameras();
    SetDisconnectNotice(&OrvunUtils::disConnect);
    ConnectDisplayServices();
    RegisterCrashReportBindings();
    RegisterCursorBindings();
    RegisterIPhoneSettingsBindings();
    RegisterZuvarovaBindings();
    RegisterAdBindings();
    RegisterNotificationBindings();
    RegisterKeyboardBindings();
    RegisterSystemInfoBindings();
}

namespace
{
// The player settings' orientations: the permitted ones, and the one to start in (4 is
// automatic rotation; 0 to 3 are portrait, upside down and the two landscapes).
void ApplyOrientationSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (!settings || !s_ScreenManager)
        return;
    s_ScreenManager->InitAutorotationFromPlayerSettings();
    if (settings->defaultScreenOrientation == 4)
        s_ScreenManager->SetRequestedOrientation(kAutoRotation);
    else
        s_ScreenManager->SetRequestedOrientationFromPlayerSettings(settings->defaultScreenOrientation);
}
}  // namespace

void ForceCrash()
{
    CrashReporter::ForceCrash();
}

void SetShellHost(Host* host)
{
    s_Host.store(host, std::memory_order_release);
}

Host& GetShellHost()
{
    return *s_Host.load(std::memory_order_acquire);
}

bool HasShellHost()
{
    return s_Host.load(std::memory_order_acquire) != nullptr;
}

bool HasRunFailed()
{
    return s_RunFailed;
}

void ReportRunFailure()
{
    s_RunFailed = true;
}

void InitEngine(const std::string& dataPath, const std::string& appPath)
{
    const std::string managedPath = JoinPath(dataPath, "Managed");
    // The bindings and the store they write to exist before the first script runs.
    ConnectModules();
    PlayerPrefs::SetUserDefaults(&GetShellHost().GetUserDefaults());
    if (GetShellHost().GetFrameClock().GetMode() == FrameClock::Mode::kVirtual)
        SetElapsedRealtimeSource(&ReadHostClock);
    SetSystemInfoProfile(&GetShellHost().GetDeviceProfile());
    SetDeviceInfoHost(&GetShellHost());

    if (!InitializeScriptingRuntime({managedPath}, managedPath))
        FailInitialization("mono intialization failed");
    if (!PlayerInitEngineNoGraphics(dataPath, appPath))
        FailInitialization("engine intialization failed");
    ApplyOrientationSettings();
    // Shaders look their built-in parameters up from the moment they load.
    InitBuiltinParamNames();
    GfxDevice* device = CreateRenderingDevice();
    if (!device)
        FailInitialization("gfx device intialization failed");
    SetCurrentGfxDevice(device);
    OnGfxDeviceCreated();
    if (!PlayerInitEngineGraphics())
        FailInitialization("gfx intialization failed");
    StartMotionSensors();
    InitTouches();
    // The scripts' display list replaces its placeholder before the first scene loads.
    UpdateDisplayList();
}

void StartEngine()
{
    PlayerLoadFirstLevel();
    if (GfxDevice* device = CurrentGfxDevice())
        device->ResetFrameStats();
    // Everything is connected by now: what is still empty is a connection a module forgot.
    ReportEmptySlots();
}

void PlayerLoopStep()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // The callbacks the frame's start delivered (a download's last bytes) set threads working, and
    // the frame's scripts read what they made.
    WaitForBackgroundWork();
    PlayerLoop();
    if (HasShellHost() && GetShellHost().GetOptions().verbose)
        ReportTouchesThatHitNothing(GetShellHost().GetDeviceProfile().GetScreenScale());
    // Every frame: the shell runs some outside the display link's ticks (the start-up, a turn).
    WaitForBackgroundWork();
    const InputManager* input = GetInputManagerPtr();
    if (!input || !input->GetShouldQuit())
        return;
    // A script asked to quit: it cannot cancel now.
    ShutdownEngine();
    std::exit(HasRunFailed() ? 1 : 0);
}

// Headless frames are on the virtual clock: one that ended before the work it started would let the
// machine's load decide the frame a reply or a load arrives at. A transfer ends by its own
// timeouts; the warning says which frame a stuck one holds up.
void WaitForBackgroundWork()
{
    if (!HasShellHost() || GetShellHost().GetOptions().window)
        return;
    while (!GetShellHost().GetUrlLoader().WaitForTransfers(kBackgroundWorkWait, &IsBackgroundLoadingBusy))
        WarningString("A web transfer or a load is still running after 5 s of real time; the frame waits for it.");
}

void WaitForGameCenterAnswers()
{
    if (!HasShellHost() || GetShellHost().GetOptions().window)
        return;
    while (!GetShellHost().GetGameCenter().WaitUntilIdle(kBackgroundWorkWait))
        WarningString("A Game Center request is still unanswered after 5 s of real time; the frame waits for it.");
}

void UpdateSensorsForFrame()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    UpdateMotionSensors();
    UpdateTouchesForFrame();
    // The host's input method (scenario lines, a window's text editing) is the only one that composes.
    InputManager* input = GetInputManagerPtr();
    if (input && HasShellHost())
        input->SetCompositionString(GetShellHost().GetKeyboard().GetComposition());
}

void UpdateCursorInsideWindow()
{
    const InputManager* input = GetInputManagerPtr();
    if (!input || !s_ScreenManager)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    s_ScreenManager->SetCursorInsideWindow(mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x <= s_ScreenManager->GetWidth() &&
                                           mouse.y <= s_ScreenManager->GetHeight());
}

bool PauseEngine(bool pause)
{
    SetPlayerPause(pause ? kPlayerPaused : kPlayerRunning);
    // No frame reads acceleration while paused; the list would only grow.
    SetAccelerometerPaused(pause);
    const bool saved = PlayerPrefs::Sync();
    if (!saved)
        ReportRunFailure();
    return saved;
}

bool ShutdownEngine()
{
    s_PreferencesFailed = false;
    PlayerCleanup();
    // The game went on in silence; the sound file asked for is missing or cut short, so the run
    // failed. The audio system is closed by now, so the file has had its last write.
    const std::string lostMix = AudioKit::GetOutputFailure();
    if (!lostMix.empty())
    {
        ErrorString("The sound mix was not written: " + lostMix);
        ReportRunFailure();
    }
    if (DisplayManager* displays = DisplayManager::Instance())
        displays->DestroyEngineSurfaces();
    // The device's GL objects go while their context is still current.
    GfxDevice* device = CurrentGfxDevice();
    SetCurrentGfxDevice(nullptr);
    DisconnectDevice();
    delete device;
    CleanupBuiltinParamNames();
    GetShellState().deviceCreated = false;
    DestroyDisplayLink();
    DisplayManager::Destroy();
    KeyboardDelegate::Destroy();
    PlayerPrefs::SetUserDefaults(nullptr);
    SetElapsedRealtimeSource(nullptr);
    RuntimeCleanup();
    return !s_PreferencesFailed;
}

GfxDevice* CreateRenderingDevice()
{
    Display& display = GetShellHost().GetDisplay();
    if (!display.IsOpen() || !display.GetContext().MakeCurrent())
        return nullptr;
    SystemFramebuffer& framebuffer = display.GetSystemFramebuffer();
    if (s_ScreenManager)
        s_ScreenManager->SetScreenSize(framebuffer.GetWidth(), framebuffer.GetHeight());
    if (display.IsWindowed())
        ShowAlertsInWindow(GetShellHost());
    // The host makes only OpenGL ES 2.0 contexts.
    SetGLES20PlatformPresent(&PresentMainDisplay);
    SetGLES20BackBufferMultisampled(&MainDisplayUsesMSAA);
    GLES20PlatformInfo platform = GetGLES20PlatformInfo();
    platform.verbose = GetShellHost().GetOptions().verbose;
    GfxDeviceGLES20* device = CreateGLES20Device(platform);
    framebuffer.Bind();
    device->UseBoundFramebufferAsBackBuffer(framebuffer.GetColorRenderbuffer(),
                                            framebuffer.GetDepthStencilRenderbuffer(), framebuffer.GetWidth(),
                                            framebuffer.GetHeight());
    return device;
}

void OnGfxDeviceCreated()
{
    GetShellState().deviceCreated = true;
    ConnectDevice();
    InitGLExtensionFlags();
    // The main display's surface, made by the shell over the host's drawable.
    if (OrvunView* view = GetMainOrvunView())
        view->RecreateGLESSurface();
    BindMainRenderingFramebuffer();
    RenderPluginDelegate* delegate = GetRenderDelegate();
    if (delegate && GetMainDisplaySurface())
        delegate->MainDisplayInited(GetMainDisplaySurface());
    SystemFramebuffer& framebuffer = GetShellHost().GetDisplay().GetSystemFramebuffer();
    GfxDevice* device = CurrentGfxDevice();
    device->SetViewport(0, 0, framebuffer.GetWidth(), framebuffer.GetHeight());
    device->Clear(kGfxClearAll, kSurfaceClearColor, 1.0f, 0);
    // Shaders read them for every texture property a material leaves unset, and the lights for
    // their falloff; the world's destruction at shut-down deletes them with the other objects.
    CreateBuiltinTextures();
}

void PresentMainDisplay()
{
    const ShellState& state = GetShellState();
    if (state.presentSuppressed || state.appPaused)
        return;
    DisplayConnection* main = DisplayManager::Instance() ? DisplayManager::Instance()->MainDisplay() : nullptr;
    std::string error;
    if (main ? !main->Present() : !GetShellHost().GetDisplay().Present(error))
    {
        if (!main)
            ErrorString("The frame could not be shown: " + error);
        ReportRunFailure();
    }
}
