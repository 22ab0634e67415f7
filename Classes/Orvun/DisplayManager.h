#pragma once
// Every screen the device shows is a DisplayConnection: its view and the GL surface the engine
// draws into. DisplayManager keeps one connection per screen of the host, follows screens
// connecting and disconnecting, and presents them. Main thread only.

#include <map>
#include <memory>

#include "Classes/Orvun/GlesHelper.h"

class Host;
class OrvunView;
class Screen;

class DisplayConnection
{
public:
    explicit DisplayConnection(Screen& screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The main screen's view is the shell's OrvunView; another screen's view is the screen.
    void CreateView(OrvunView* mainView);
    bool HasView() const { return m_HasView; }
    // Rebuilds what the parameters or the view's size invalidate, and nothing else.
    void RecreateSurface(const RenderingSurfaceParams& params);
    // False, with the reason logged, when the screen could not show the frame.
    bool Present();
    // Applies after this screen's next present.
    void RequestRenderingResolution(float width, float height);

    Screen& GetScreen() { return m_Screen; }
    OrvunRenderingSurface& GetSurface() { return m_Surface; }
    float GetRequestedWidth() const { return m_RequestedWidth; }
    float GetRequestedHeight() const { return m_RequestedHeight; }

private:
    // The view's bounds, rounded to whole points, times the screen's scale.
    void UpdateScreenSize();

    Screen& m_Screen;
    OrvunView* m_MainView = nullptr;
    bool m_HasView = false;
    OrvunRenderingSurface m_Surface;
    float m_ScreenWidth = 0.0f;
    float m_ScreenHeight = 0.0f;
    bool m_NeedRecreateSurface = false;
    float m_RequestedWidth = -1.0f;
    float m_RequestedHeight = -1.0f;
};

class DisplayManager
{
public:
    // Observes the host's screens; a second Initialize fails its assertion and keeps the first.
    static void Initialize(Host& host);
    // Null before Initialize.
    static DisplayManager* Instance();
    static void Destroy();

    int DisplayCount() const { return static_cast<int>(m_Connections.size()); }
    DisplayConnection* MainDisplay() const { return m_MainDisplay; }
    bool DisplayAvailable(const Screen* screen) const { return m_Connections.count(screen) != 0; }
    DisplayConnection* Display(const Screen* screen) const;
    void PresentAll();
    void PresentAllButMain();
    // The engine's records of every screen go before the device that made them.
    void DestroyEngineSurfaces();

    Host& GetHost() const { return m_Host; }
    void ScreenDidConnect(Screen& screen);
    void ScreenDidDisconnect(Screen& screen);

private:
    explicit DisplayManager(Host& host);
    ~DisplayManager();
    void RegisterScreen(Screen& screen);

    Host& m_Host;
    std::map<const Screen*, std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    uint64_t m_Observers[2] = {};
};

// For the engine's display bindings: each but the first makes sure the screen has a surface.
bool IsDisplayAvailable(const Screen* screen);
void GetDisplaySystemSize(Screen* screen, int& width, int& height);
// The engine's records of the screen's colour and depth, each only when asked for.
void GetDisplayRenderingBuffers(Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void SetDisplayRenderingResolution(Screen* screen, int width, int height);
void EnsureDisplaySurface(DisplayConnection& connection);
// Fills the scripts' display entries: each refuses a handle that names no connected screen before
// looking at it.
void ConnectDisplayServices();
// For the graphics device: the main display renders multisampled.
bool MainDisplayUsesMSAA();
// The main display's surface; null before the manager exists.
OrvunRenderingSurface* GetMainDisplaySurface();
// The shell's display list changed: raises the displays-updated shell event.
void UpdateDisplayList();
