#include "Classes/OrvunAppController.h"

#include <cstdio>

#include "Classes/DisplayLink.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/ShellState.h"
#include "Kits/Host/Host.h"

namespace
{
DisconnectNotice s_DisconnectNotice = nullptr;

void PrintCallback(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}
}  // namespace

void SetDisconnectNotice(DisconnectNotice notice)
{
    s_DisconnectNotice = notice;
}

OrvunAppController::OrvunAppController(Host& host) : m_Host(host) {}

void OrvunAppController::DidFinishLaunching(Application&)
{
    PrintCallback("-> applicationDidFinishLaunching()");
    m_Host.GetMainQueue().Post([this] { StartOrvun(); });
}

void OrvunAppController::StartOrvun()
{
    ShellState& state = GetShellState();
    const Bundle& bundle = m_Host.GetBundle();
    InitEngine(bundle.GetDataPath(), bundle.GetPath());
    StartEngine();
    state.engineStarted = true;

    // The first frame refreshes the picture without showing it; the next one is shown.
    state.presentSuppressed = true;
    PlayerLoopStep();
    state.presentSuppressed = false;
    Repaint();

    CreateDisplayLink(m_Host.GetFrameClock(), GetStartupFrameInterval(GetTargetFrameRateForDisplayLink()));
}

void OrvunAppController::RepaintDisplayLink()
{
    if (GetShellState().appPaused)
        return;
    Repaint();
}

void OrvunAppController::Repaint()
{
    SystemFramebuffer& framebuffer = m_Host.GetDisplay().GetSystemFramebuffer();
    framebuffer.Bind();
    PlayerLoopStep();
    framebuffer.Bind();
}

void OrvunAppController::WillResignActive(Application&)
{
    PrintCallback("-> applicationWillResignActive()");
    if (s_DisconnectNotice)
        s_DisconnectNotice(kDisconnectNoticeTimeoutSeconds);
    PauseEngine(true);
    GetShellState().appPaused = true;
}

void OrvunAppController::DidEnterBackground(Application&)
{
    PrintCallback("-> applicationDidEnterBackground()");
}

void OrvunAppController::WillEnterForeground(Application&)
{
    PrintCallback("-> applicationWillEnterForeground()");
}

void OrvunAppController::DidBecomeActive(Application&)
{
    PrintCallback("-> applicationDidBecomeActive()");
    ShellState& state = GetShellState();
    if (state.appPaused)
        PauseEngine(false);
    state.appPaused = false;
}

void OrvunAppController::DidReceiveMemoryWarning(Application&)
{
    PrintCallback("WARNING -> applicationDidReceiveMemoryWarning()");
}

void OrvunAppController::WillTerminate(Application&)
{
    PrintCallback("-> applicationWillTerminate()");
    ShutdownEngine();
}
