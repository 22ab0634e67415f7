/*
 * Keeps a DisplayConnection for each registered screen, and with it the surfaces that are rendered
 * to and shown there. The manager follows the host's connect and disconnect notifications and
 * sends scripts the new list through UpdateDisplayList. A connection gets its view first, then its
 * surfaces from RecreateSurface; Present shows the frame and afterwards applies a waiting
 * resolution request. The free functions reach connections through the single s_Manager, so before
 * Initialize they find no display. EnsureDisplaySurface makes view and surfaces on first use.
 */
#include "Classes/Orvun/DisplayManager.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cmath>

#include "Classes/EngineForwarders.h"
#include "Classes/GameCenterViewLayer.h"
#include "Classes/ShellEvents.h"
#include "Classes/UI/OrvunView.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/DisplayBindings.h"

namespace
{
// Owned here: set by Initialize, deleted and nulled by Destroy. The free functions below test it
// before use.
DisplayManager* s_Manager = nullptr;
}  // namespace

// Records the layer and a first size in pixels, for example 320 by 480 points at scale 2 as 640 by
// 960. No surface is made until RecreateSurface.
DisplayConnection::DisplayConnection(Screen& screen) : m_Screen(screen)
{
    m_Surface.layer = &screen;
    m_ScreenWidth = screen.GetBoundsWidth() * screen.GetScale();
    m_ScreenHeight = screen.GetBoundsHeight() * screen.GetScale();
}

DisplayConnection::~DisplayConnection()
{
    // Without a system framebuffer RecreateSurface has not built anything, so there is nothing to
    // release.
    if (!m_Surface.systemFB)
        return;
    DestroySystemSurface(m_Surface);
    DestroyTargetSurface(m_Surface);
    DestroyDepthBuffer(m_Surface);
    DestroyEngineSurfaces(m_Surface);
    Screen* layer = m_Surface.layer;
    m_Surface = OrvunRenderingSurface();
    m_Surface.layer = layer;
}

// Only the main screen is tied to an OrvunView and takes its size from it; for other screens
// `mainView` is ignored and the screen's bounds count. A second call changes nothing.
void DisplayConnection::CreateView(OrvunView* mainView)
{
    if (m_HasView)
        return;
    if (m_Screen.IsMain() && !mainView)
    {
        AssertString("You MUST use OrvunView subclass as orvun view");
        return;
    }
    m_MainView = m_Screen.IsMain() ? mainView : nullptr;
    m_HasView = true;
    UpdateScreenSize();
}

// Rounds in points before scaling, so the pixel size stays a whole number of points: 320.4 points
// at scale 2 gives 640, where rounding afterwards would give 641.
void DisplayConnection::UpdateScreenSize()
{
    const float width = m_MainView ? m_MainView->GetBoundsWidth() : m_Screen.GetBoundsWidth();
    const float height = m_MainView ? m_MainView->GetBoundsHeight() : m_Screen.GetBoundsHeight();
    m_ScreenWidth = std::round(width) * m_Screen.GetScale();
    m_ScreenHeight = std::round(height) * m_Screen.GetScale();
}

// Rebuilds only the parts that the new parameters or a new screen size affect. A render width or
// height of 0 or less means the system size. With a 640 by 960 screen and target, a request for
// 320 by 480 remakes target, depth and engine surfaces but leaves the system surface alone.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& p)
{
    OrvunRenderingSurface& s = m_Surface;
    const GLExtensionFlags& flags = GetGLExtensionFlags();
    UpdateScreenSize();
    const uint32_t screenW = static_cast<uint32_t>(m_ScreenWidth);
    const uint32_t screenH = static_cast<uint32_t>(m_ScreenHeight);

    // These comparisons need the old values in `s`, so they must all stand before the assignments
    // below.
    const bool systemChanged = screenW != s.systemW || screenH != s.systemH;
    // Without the multisample extension a requested sample count is no change, as it is stored as
    // 0 further down; otherwise each call would rebuild the target.
    const bool msaaChanged = p.msaaSamples != s.msaaSamples && flags.hasAppleMultisample;
    // The last two cases catch a return to the system size after a custom one. They compare with
    // the old system size; a new size is already covered by `systemChanged`.
    const bool targetChanged = (p.renderW > 0 && s.targetW != static_cast<uint32_t>(p.renderW)) ||
                               (p.renderH > 0 && s.targetH != static_cast<uint32_t>(p.renderH)) ||
                               (p.renderW <= 0 && s.targetW != s.systemW) || (p.renderH <= 0 && s.targetH != s.systemH);
    const bool colorChanged = p.use32bitColor != s.use32bitColor;
    const bool depthChanged = p.use24bitDepth != s.use24bitDepth;
    const bool cacheChanged = p.useCVTextureCache != s.useCVTextureCache;
    const bool noSystem = s.systemFB == 0;

    s.use32bitColor = p.use32bitColor;
    s.use24bitDepth = p.use24bitDepth;
    s.useCVTextureCache = p.useCVTextureCache;
    s.systemW = screenW;
    s.systemH = screenH;
    // Reads systemW and systemH, so the new system size has to be stored first.
    s.targetW = p.renderW > 0 ? static_cast<uint32_t>(p.renderW) : s.systemW;
    s.targetH = p.renderH > 0 ? static_cast<uint32_t>(p.renderH) : s.systemH;
    s.msaaSamples = flags.hasAppleMultisample ? p.msaaSamples : 0;

    const bool systemMade = noSystem || systemChanged || colorChanged;
    if (systemMade)
        CreateSystemSurface(s);
    const bool targetMade = systemChanged || targetChanged || msaaChanged || colorChanged || cacheChanged;
    if (targetMade)
        CreateTargetSurface(s);
    // A depth buffer must match the target in size and sample count, so a change in either remakes
    // it, as does a new depth format.
    if (systemChanged || targetChanged || msaaChanged || depthChanged)
    {
        CreateDepthBuffer(s);
        CreateEngineSurfaces(s);
    }
    else if (systemMade || targetMade)
    {
        // A new rendering framebuffer has no depth yet, and remaking the screen's alone deleted
        // the depth buffer it owned: rendering must not lose its depth.
        if (s.depthRB)
            AttachDepthBuffer(s);
        else
            CreateDepthBuffer(s);
        CreateEngineSurfaces(s);
    }
}

// A display without view or surfaces counts as shown, so true does not prove that a frame went
// out. False means the screen refused the frame, which is also logged.
bool DisplayConnection::Present()
{
    if (!m_HasView || !m_Surface.systemFB)
        return true;
    PreparePresent(m_Surface);
    // Drawn into the system framebuffer after PreparePresent and before the screen's Present, so
    // that it is part of the frame being shown.
    if (m_Screen.IsMain())
        DrawGameCenterViewLayer(m_Surface.systemFB, static_cast<int>(m_Surface.systemW),
                                static_cast<int>(m_Surface.systemH));
    std::string error;
    const bool shown = m_Screen.Present(error);
    if (!shown)
        ErrorString("The frame could not be shown: " + error);
    // Applied only after the frame was handed over, so the surfaces are not replaced between
    // rendering and showing it.
    if (m_NeedRecreateSurface)
    {
        RenderingSurfaceParams params;
        // The other settings are taken from the current surface, so the request changes the
        // resolution alone.
        params.msaaSamples = m_Surface.msaaSamples;
        params.renderW = static_cast<int>(m_RequestedWidth);
        params.renderH = static_cast<int>(m_RequestedHeight);
        params.use32bitColor = m_Surface.use32bitColor;
        params.use24bitDepth = m_Surface.use24bitDepth;
        params.useCVTextureCache = m_Surface.cvTextureCache != nullptr;
        RecreateSurface(params);
        m_NeedRecreateSurface = false;
        // Stores the size that was really used: a request of 0 by 0 on a 640 by 960 screen becomes
        // 640 by 960.
        m_RequestedWidth = static_cast<float>(m_Surface.targetW);
        m_RequestedHeight = static_cast<float>(m_Surface.targetH);
    }
    return shown;
}

// Only notes the request; the next Present that has surfaces carries it out. Of several requests
// before that, the last one wins.
void DisplayConnection::RequestRenderingResolution(float width, float height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_NeedRecreateSurface = true;
}

// The observers capture `this`, so they must be removed before the manager goes, which the
// destructor does. Screens already connected send no notification to it and are registered by the
// loop.
DisplayManager::DisplayManager(Host& host) : m_Host(host)
{
    NotificationCenter& center = host.GetNotificationCenter();
    m_Observers[0] = center.AddObserver(kScreenDidConnectNotification, [this](const Notification& n) {
        ScreenDidConnect(*static_cast<Screen*>(const_cast<void*>(n.object)));
    });
    m_Observers[1] = center.AddObserver(kScreenDidDisconnectNotification, [this](const Notification& n) {
        ScreenDidDisconnect(*static_cast<Screen*>(const_cast<void*>(n.object)));
    });
    for (const std::unique_ptr<Screen>& screen : host.GetScreens())
        RegisterScreen(*screen);
    // A borrowed pointer to the connection owned by the map; it can only be looked up after the
    // loop has registered the screens.
    m_MainDisplay = Display(&host.GetMainScreen());
}

DisplayManager::~DisplayManager()
{
    for (uint64_t observer : m_Observers)
        m_Host.GetNotificationCenter().RemoveObserver(observer);
}

// A second call asserts and keeps the existing manager with its connections.
void DisplayManager::Initialize(Host& host)
{
    if (s_Manager)
    {
        AssertString("[DisplayManager Initialize] called after creating handler");
        return;
    }
    s_Manager = new DisplayManager(host);
}

DisplayManager* DisplayManager::Instance()
{
    return s_Manager;
}

// Deleting null does nothing, so this may be called without a manager or twice.
void DisplayManager::Destroy()
{
    delete s_Manager;
    s_Manager = nullptr;
}

// Registering a screen again replaces its connection and destroys the old one with its surfaces.
void DisplayManager::RegisterScreen(Screen& screen)
{
    m_Connections[&screen] = std::make_unique<DisplayConnection>(screen);
}

// The pointer serves only as a key and is not dereferenced, so the address of a screen that has
// gone simply gives null.
DisplayConnection* DisplayManager::Display(const Screen* screen) const
{
    const auto found = m_Connections.find(screen);
    return found == m_Connections.end() ? nullptr : found->second.get();
}

void DisplayManager::PresentAll()
{
    for (const auto& entry : m_Connections)
        entry.second->Present();
}

void DisplayManager::DestroyEngineSurfaces()
{
    // The `::` is needed: inside this class the plain name means the member function, which hides
    // the free one.
    for (const auto& entry : m_Connections)
        ::DestroyEngineSurfaces(entry.second->GetSurface());
}

void DisplayManager::PresentAllButMain()
{
    for (const auto& entry : m_Connections)
    {
        if (entry.second.get() != m_MainDisplay)
            entry.second->Present();
    }
}

void DisplayManager::ScreenDidConnect(Screen& screen)
{
    // Registration comes first, because UpdateDisplayList passes on only screens that the manager
    // counts as available.
    RegisterScreen(screen);
    UpdateDisplayList();
}

void DisplayManager::ScreenDidDisconnect(Screen& screen)
{
    const auto found = m_Connections.find(&screen);
    if (found == m_Connections.end())
        return;
    const OrvunRenderingSurface& surface = found->second->GetSurface();
    // Cameras may still render into these buffers, and erasing the connection destroys them, so
    // the cameras are detached first. `surface` refers into the connection and is dead after the
    // erase.
    if (surface.systemFB)
        DetachCamerasFromSurfaces(surface.orvunColorBuffer, surface.orvunDepthBuffer);
    m_Connections.erase(found);
    UpdateDisplayList();
}

bool IsDisplayAvailable(const Screen* screen)
{
    return s_Manager && s_Manager->DisplayAvailable(screen);
}

// The view comes before the surface because the main view's bounds set the surface size. Existing
// ones are kept, so repeated calls are cheap.
void EnsureDisplaySurface(DisplayConnection& connection)
{
    if (!connection.HasView())
        connection.CreateView(GetMainOrvunView());
    if (!connection.GetSurface().systemFB)
    {
        RenderingSurfaceParams params;
        params.msaaSamples = 0;
        params.use32bitColor = Use32BitDisplayBuffer();
        params.use24bitDepth = Use24BitDepthBuffer();
        connection.RecreateSurface(params);
    }
    // Runs whichever display was prepared, so that on return the main display's framebuffer is the
    // one bound.
    if (DisplayConnection* main = s_Manager ? s_Manager->MainDisplay() : nullptr)
        BindRenderingFramebuffer(main->GetSurface());
}

// Not a plain query: it may create the view and surfaces. For an unknown screen width and height
// keep the caller's values.
void GetDisplaySystemSize(Screen* screen, int& width, int& height)
{
    DisplayConnection* connection = s_Manager ? s_Manager->Display(screen) : nullptr;
    if (!connection)
        return;
    EnsureDisplaySurface(*connection);
    width = static_cast<int>(connection->GetSurface().systemW);
    height = static_cast<int>(connection->GetSurface().systemH);
}

void GetDisplayRenderingBuffers(Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayConnection* connection = s_Manager ? s_Manager->Display(screen) : nullptr;
    if (!connection)
        return;
    EnsureDisplaySurface(*connection);
    // Either output pointer may be null when the caller wants just one buffer.
    if (color)
        *color = connection->GetSurface().orvunColorBuffer;
    if (depth)
        *depth = connection->GetSurface().orvunDepthBuffer;
}

void SetDisplayRenderingResolution(Screen* screen, int width, int height)
{
    DisplayConnection* connection = s_Manager ? s_Manager->Display(screen) : nullptr;
    if (!connection)
        return;
    EnsureDisplaySurface(*connection);
    // The main display's request goes through RequestMainResolution; another display keeps its own
    // until its next Present.
    if (connection == s_Manager->MainDisplay())
        RequestMainResolution(width, height);
    else
        connection->RequestRenderingResolution(static_cast<float>(width), static_cast<float>(height));
}

// Fills the service table with functions that take a display as a bare Screen address. Each first
// checks that the screen is still available and otherwise returns false with the outputs
// untouched.
void ConnectDisplayServices()
{
    DisplayServices& services = GetDisplayServices();
    services.systemSize = [](void* display, int& width, int& height) {
        Screen* screen = static_cast<Screen*>(display);
        if (!IsDisplayAvailable(screen))
            return false;
        GetDisplaySystemSize(screen, width, height);
        return true;
    };
    services.renderingBuffers = [](void* display, RenderSurfaceBase** color, RenderSurfaceBase** depth) {
        Screen* screen = static_cast<Screen*>(display);
        if (!IsDisplayAvailable(screen))
            return false;
        GetDisplayRenderingBuffers(screen, color, depth);
        return true;
    };
    services.setRenderingResolution = [](void* display, int width, int height) {
        Screen* screen = static_cast<Screen*>(display);
        if (!IsDisplayAvailable(screen))
            return false;
        SetDisplayRenderingResolution(screen, width, height);
        return true;
    };
}

// A count of 0 or 1 means no multisampling. False also when there is no main display yet.
bool MainDisplayUsesMSAA()
{
    const OrvunRenderingSurface* main = GetMainDisplaySurface();
    return main && main->msaaSamples >= 2 && GetGLExtensionFlags().hasAppleMultisample;
}

OrvunRenderingSurface* GetMainDisplaySurface()
{
    DisplayConnection* main = s_Manager ? s_Manager->MainDisplay() : nullptr;
    return main ? &main->GetSurface() : nullptr;
}

// NotifyDisplaysUpdated runs in any case; the script side follows only with a manager, a running
// scripting runtime and a domain.
void UpdateDisplayList()
{
    NotifyDisplaysUpdated();
    if (!s_Manager || !IsScriptingRuntimeInitialized())
        return;
    MonoDomain* domain = mono_domain_get();
    if (!domain)
        return;
    std::vector<Screen*> registered;
    for (const std::unique_ptr<Screen>& screen : s_Manager->GetHost().GetScreens())
    {
        // The host's list and the manager's can differ while a screen comes or goes, so only
        // screens present in both are passed on, in the host's order.
        if (s_Manager->DisplayAvailable(screen.get()))
            registered.push_back(screen.get());
    }
    // Scripts receive the Screen addresses as an IntPtr array, one element per screen: two
    // registered screens give a length of 2.
    MonoArray* array = mono_array_new(domain, mono_get_intptr_class(), registered.size());
    for (size_t i = 0; i < registered.size(); ++i)
        mono_array_set(array, intptr_t, i, reinterpret_cast<intptr_t>(registered[i]));
    void* parameters[] = {array};
    CallStaticMethodByClassName("Display", "RecreateDisplayList", parameters);
}
