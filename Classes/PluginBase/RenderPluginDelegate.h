#pragma once
// Render plug-in delegates: what native rendering plug-ins hear from the application controller
// about the main display, surface recreation, orientation, resolved frames and the life cycle.
// Every message but MainDisplayInited is optional: a delegate answers those named in
// RespondsTo, and the controller sends a message only to a delegate that answers it.
// Main thread only.

#include <memory>
#include <vector>

#include "Classes/PluginBase/LifeCycleListener.h"

class NotificationCenter;
struct OrvunRenderingSurface;
struct RenderingSurfaceParams;

class RenderPluginDelegate : public LifeCycleListener
{
public:
    enum Message : unsigned
    {
        kOnBeforeMainDisplaySurfaceRecreate = 1u << 0,
        kOnAfterMainDisplaySurfaceRecreate = 1u << 1,
        kOnOrientationChange = 1u << 2,
        kOnFrameResolved = 1u << 3,
        // The life-cycle forwards of the array delegate.
        kOnDidBecomeActive = 1u << 4,
        kOnWillResignActive = 1u << 5,
        kOnDidReceiveMemoryWarning = 1u << 6,
        kOnWillTerminate = 1u << 7,
    };

    // Keeps the surface (not owned) and registers this delegate's life-cycle messages.
    explicit RenderPluginDelegate(NotificationCenter& center) : m_Center(center) {}

    virtual unsigned RespondsTo() const { return 0; }
    virtual void MainDisplayInited(OrvunRenderingSurface* surface);
    virtual void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void OnAfterMainDisplaySurfaceRecreate() {}
    virtual void OnOrientationChange(int) {}
    virtual void OnFrameResolved() {}
    virtual void OnDidBecomeActive() {}
    virtual void OnWillResignActive() {}
    virtual void OnDidReceiveMemoryWarning() {}
    virtual void OnWillTerminate() {}

    OrvunRenderingSurface* GetMainDisplaySurface() const { return m_MainDisplaySurface; }

protected:
    NotificationCenter& m_Center;

private:
    OrvunRenderingSurface* m_MainDisplaySurface = nullptr;
};

// The application controller's render delegate (not owned); null when none is attached.
RenderPluginDelegate* GetRenderDelegate();
void SetRenderDelegate(RenderPluginDelegate* delegate);

// Sends a message to a delegate only when it answers it; a null delegate hears nothing.
void NotifyRenderDelegate(RenderPluginDelegate* delegate, RenderPluginDelegate::Message message);
void NotifyRenderDelegateWithArg(RenderPluginDelegate* delegate, RenderPluginDelegate::Message message, int value);
void NotifyRenderDelegateWithArg(RenderPluginDelegate* delegate, RenderPluginDelegate::Message message,
                                 RenderingSurfaceParams* params);

// Forwards every message to the delegates of its array, in order, skipping those that do not
// answer it.
class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    explicit RenderPluginArrayDelegate(NotificationCenter& center) : RenderPluginDelegate(center) {}

    void SetDelegateArray(std::vector<std::shared_ptr<RenderPluginDelegate>> delegates) { m_Delegates = std::move(delegates); }
    const std::vector<std::shared_ptr<RenderPluginDelegate>>& GetDelegateArray() const { return m_Delegates; }

    unsigned RespondsTo() const override;
    void MainDisplayInited(OrvunRenderingSurface* surface) override;
    void OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void OnAfterMainDisplaySurfaceRecreate() override;
    void OnOrientationChange(int orientation) override;
    void OnFrameResolved() override;
    void OnDidBecomeActive() override;
    void OnWillResignActive() override;
    void OnDidReceiveMemoryWarning() override;
    void OnWillTerminate() override;

private:
    template <class Call>
    void CallOnArray(Message message, Call call);

    std::vector<std::shared_ptr<RenderPluginDelegate>> m_Delegates;
};
