/*
 * Passes rendering events to one registered delegate, which may itself be an array that hands them
 * on to several. A message goes out only when the delegate's RespondsTo has its bit, and the array
 * repeats that question for each element. Messages with an argument have their own entry points,
 * and a message sent through the wrong one ends in an assertion instead of a call.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "Runtime/Core/Logging/Log.h"

// The surface is stored before registration, so it is already in place when the first life cycle
// message arrives.
void RenderPluginDelegate::MainDisplayInited(OrvunRenderingSurface* surface)
{
    m_MainDisplaySurface = surface;
    RegisterLifeCycleListener(*this, m_Center);
}

namespace
{
RenderPluginDelegate* s_RenderDelegate = nullptr;

// A null delegate, or one that does not answer the message, is passed over silently, so callers
// need no check of their own.
template <class Call>
void Notify(RenderPluginDelegate* delegate, RenderPluginDelegate::Message message, Call call)
{
    if (delegate && (delegate->RespondsTo() & message))
        call(*delegate);
}
}  // namespace

RenderPluginDelegate* GetRenderDelegate()
{
    return s_RenderDelegate;
}

// Keeps a bare pointer without owning it: the delegate must stay alive until another one or null
// is set here.
void SetRenderDelegate(RenderPluginDelegate* delegate)
{
    s_RenderDelegate = delegate;
}

void NotifyRenderDelegate(RenderPluginDelegate* delegate, RenderPluginDelegate::Message message)
{
    Notify(delegate, message, [message](RenderPluginDelegate& d) {
        switch (message)
        {
        case RenderPluginDelegate::kOnAfterMainDisplaySurfaceRecreate: d.OnAfterMainDisplaySurfaceRecreate(); break;
        case RenderPluginDelegate::kOnFrameResolved: d.OnFrameResolved(); break;
        case RenderPluginDelegate::kOnDidBecomeActive: d.OnDidBecomeActive(); break;
        case RenderPluginDelegate::kOnWillResignActive: d.OnWillResignActive(); break;
        case RenderPluginDelegate::kOnDidReceiveMemoryWarning: d.OnDidReceiveMemoryWarning(); break;
        case RenderPluginDelegate::kOnWillTerminate: d.OnWillTerminate(); break;
        // Reached only when a delegate answers the message; with a null delegate nothing is
        // asserted.
        default: AssertString("This render delegate message takes an argument"); break;
        }
    });
}

void NotifyRenderDelegateWithArg(RenderPluginDelegate* delegate, RenderPluginDelegate::Message message, int value)
{
    // Checked before the delegate is looked at, so a wrong message asserts even when no delegate
    // is set.
    if (message != RenderPluginDelegate::kOnOrientationChange)
    {
        AssertString("Only the orientation change takes a number");
        return;
    }
    Notify(delegate, message, [value](RenderPluginDelegate& d) { d.OnOrientationChange(value); });
}

void NotifyRenderDelegateWithArg(RenderPluginDelegate* delegate, RenderPluginDelegate::Message message,
                                 RenderingSurfaceParams* params)
{
    if (message != RenderPluginDelegate::kOnBeforeMainDisplaySurfaceRecreate)
    {
        AssertString("Only the surface recreation takes its parameters");
        return;
    }
    Notify(delegate, message, [params](RenderPluginDelegate& d) { d.OnBeforeMainDisplaySurfaceRecreate(params); });
}

unsigned RenderPluginArrayDelegate::RespondsTo() const
{
    // Forwarding answers every message; each element is asked again.
    return ~0u;
}

// Calls the elements in the order of m_Delegates. A called element must not add to or remove from
// that list, since this would invalidate the running loop.
template <class Call>
void RenderPluginArrayDelegate::CallOnArray(Message message, Call call)
{
    for (const std::shared_ptr<RenderPluginDelegate>& element : m_Delegates)
    {
        if (!element)
        {
            AssertString("only render delegates can be added to RenderPluginArrayDelegate");
            continue;
        }
        if (element->RespondsTo() & message)
            call(*element);
    }
}

void RenderPluginArrayDelegate::MainDisplayInited(OrvunRenderingSurface* surface)
{
    // The base call registers the array itself for the life cycle. The elements are then told
    // without being asked through RespondsTo, so each can take the surface and register itself.
    RenderPluginDelegate::MainDisplayInited(surface);
    for (const std::shared_ptr<RenderPluginDelegate>& element : m_Delegates)
    {
        if (element)
            element->MainDisplayInited(surface);
        else
            AssertString("only render delegates can be added to RenderPluginArrayDelegate");
    }
}

void RenderPluginArrayDelegate::OnBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    // Every element gets the same pointer, so a later one sees what an earlier one changed in the
    // parameters.
    CallOnArray(kOnBeforeMainDisplaySurfaceRecreate, [params](RenderPluginDelegate& d) { d.OnBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::OnAfterMainDisplaySurfaceRecreate()
{
    CallOnArray(kOnAfterMainDisplaySurfaceRecreate, [](RenderPluginDelegate& d) { d.OnAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::OnOrientationChange(int orientation)
{
    CallOnArray(kOnOrientationChange, [orientation](RenderPluginDelegate& d) { d.OnOrientationChange(orientation); });
}

void RenderPluginArrayDelegate::OnFrameResolved()
{
    // For a resolved frame, Notify finds the bit in the array's ~0u and calls this method, and
    // CallOnArray then reaches only the elements whose own bits include kOnFrameResolved.
    CallOnArray(kOnFrameResolved, [](RenderPluginDelegate& d) { d.OnFrameResolved(); });
}

void RenderPluginArrayDelegate::OnDidBecomeActive()
{
    CallOnArray(kOnDidBecomeActive, [](RenderPluginDelegate& d) { d.OnDidBecomeActive(); });
}

void RenderPluginArrayDelegate::OnWillResignActive()
{
    CallOnArray(kOnWillResignActive, [](RenderPluginDelegate& d) { d.OnWillResignActive(); });
}

void RenderPluginArrayDelegate::OnDidReceiveMemoryWarning()
{
    CallOnArray(kOnDidReceiveMemoryWarning, [](RenderPluginDelegate& d) { d.OnDidReceiveMemoryWarning(); });
}

void RenderPluginArrayDelegate::OnWillTerminate()
{
    // Termination runs in the same order as the other messages, first element first, not in
    // reverse.
    CallOnArray(kOnWillTerminate, [](RenderPluginDelegate& d) { d.OnWillTerminate(); });
}
