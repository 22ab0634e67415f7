#include "Classes/UI/OrvunView.h"

#include "Classes/EngineForwarders.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/Orvun/DisplayManager.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellState.h"
#include "Classes/UI/OrvunViewController.h"
#include "Runtime/Platform/TouchTable.h"

namespace
{
OrvunView* s_MainView = nullptr;
}  // namespace

OrvunView* GetMainOrvunView()
{
    return s_MainView;
}

void SetMainOrvunView(OrvunView* view)
{
    s_MainView = view;
    GetTouchTable().SetRenderingView(view);
}

OrvunView::OrvunView(float width, float height) : View(width, height), m_SurfaceWidth(width), m_SurfaceHeight(height)
{
}

void OrvunView::TouchesBegan(const std::vector<Touch*>& touches, const std::vector<Touch*>& all)
{
    ProcessTouchEvents(touches, all);
}

void OrvunView::TouchesMoved(const std::vector<Touch*>& touches, const std::vector<Touch*>& all)
{
    ProcessTouchEvents(touches, all);
}

void OrvunView::TouchesEnded(const std::vector<Touch*>& touches, const std::vector<Touch*>& all)
{
    ProcessTouchEvents(touches, all);
}

void OrvunView::TouchesCancelled(const std::vector<Touch*>& touches, const std::vector<Touch*>& all)
{
    ProcessTouchEvents(touches, all);
}

void OrvunView::LayoutSubviews()
{
    if (GetBoundsWidth() == m_SurfaceWidth && GetBoundsHeight() == m_SurfaceHeight)
        return;
    m_SurfaceWidth = GetBoundsWidth();
    m_SurfaceHeight = GetBoundsHeight();
    m_RecreateView = true;
}

void OrvunView::WillRotateTo(int orientation)
{
    m_CurOrientation = orientation;
    NotifyRenderDelegateWithArg(GetRenderDelegate(), RenderPluginDelegate::kOnOrientationChange, orientation);
    SetScreenOrientation(orientation);
    SetContentOrientation(orientation);
}

void OrvunView::DidRotate()
{
    if (!m_RecreateView)
        return;
    RecreateGLESSurface();
    // Before the engine has started (the launch turn) there is no level to draw: a frame now
    // would count and show a picture of nothing.
    if (GetShellState().engineStarted)
        PlayerLoopStep();
}

void OrvunView::RecreateGLESSurfaceIfNeeded()
{
    const OrvunRenderingSurface* surface = GetMainDisplaySurface();
    if (!surface)
        return;
    int width = 0;
    int height = 0;
    GetRequestedRenderingSize(width, height);
    const int samples = GetQualityAntiAliasing();
    const bool samplesMatch = !GetGLExtensionFlags().hasAppleMultisample || samples == surface->msaaSamples;
    if (surface->use32bitColor == Use32BitDisplayBuffer() && surface->use24bitDepth == Use24BitDepthBuffer() &&
        surface->targetW == static_cast<uint32_t>(width) && surface->targetH == static_cast<uint32_t>(height) &&
        samplesMatch && !m_RecreateView)
        return;
    RecreateGLESSurface();
}

void OrvunView::RecreateGLESSurface()
{
    ShellState& state = GetShellState();
    DisplayManager* manager = DisplayManager::Instance();
    if (state.deviceCreated && manager && manager->MainDisplay())
    {
        int width = 0;
        int height = 0;
        GetRequestedRenderingSize(width, height);
        RenderingSurfaceParams params;
        params.msaaSamples = GetQualityAntiAliasing();
        params.renderW = width;
        params.renderH = height;
        params.use32bitColor = Use32BitDisplayBuffer();
        params.use24bitDepth = Use24BitDepthBuffer();
        NotifyRenderDelegateWithArg(GetRenderDelegate(), RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate,
                                    &params);
        DisplayConnection& main = *manager->MainDisplay();
        main.RecreateSurface(params);
        NotifyRenderDelegate(GetRenderDelegate(), RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate);
        if (state.engineStarted)
        {
            // The picture at the new size, drawn at once but not shown until the next frame.
            state.presentSuppressed = true;
            BindRenderingFramebuffer(main.GetSurface());
            PlayerLoopStep();
            FinishRendering();
            state.presentSuppressed = false;
        }
    }
    m_RecreateView = false;
}
