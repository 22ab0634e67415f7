#include "Classes/UI/OrvunViewController.h"

#include "Classes/EngineForwarders.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/ShellState.h"
#include "Classes/SystemVersion.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrvunView.h"
#include "Classes/UI/SplashScreen.h"
#include "Kits/Host/Host.h"

namespace
{
int s_ContentOrientation = 0;
int s_PendingOrientation = 0;
bool s_RotationAttemptRequested = false;
// Seen once equal to a black style, it stays for the process.
bool s_BlackStatusBarSeen = false;

const PropertyList& Info()
{
    return GetShellHost().GetBundle().GetInfo();
}

void PostRotation(const char* name)
{
    Host& host = GetShellHost();
    Notification notification;
    notification.name = name;
    notification.object = &host.GetRootViewController();
    host.GetNotificationCenter().Post(notification);
}

// The root view turned to the orientation and laid out: the view's bounds follow.
void OrientMainView(int orientation)
{
    OrvunView* view = GetMainOrvunView();
    if (!view)
        return;
    float width = 0.0f;
    float height = 0.0f;
    OrientationBounds(orientation, width, height);
    view->SetBounds(width, height);
    view->LayoutSubviews();
}

// The application controller's part of a forced rotation.
void OnForcedOrientation(int orientation)
{
    OrvunView* view = GetMainOrvunView();
    if (view)
        view->WillRotateTo(orientation);
    GetShellHost().GetRootViewController().SetInterfaceOrientation(ToUIOrientation(orientation));
    OrientMainView(orientation);
    if (view)
        view->DidRotate();
}
}  // namespace

int GetContentOrientation()
{
    return s_ContentOrientation;
}

void SetContentOrientation(int orientation)
{
    s_ContentOrientation = orientation;
}

void SetPendingOrientation(int orientation)
{
    s_PendingOrientation = orientation;
}

void RequestRotationAttempt()
{
    s_RotationAttemptRequested = true;
}

void ResetOrientationState()
{
    s_ContentOrientation = 0;
    s_PendingOrientation = 0;
    s_RotationAttemptRequested = false;
    s_BlackStatusBarSeen = false;
}

int ToUIOrientation(int orientation)
{
    return orientation >= 1 && orientation <= 4 ? orientation : 1;
}

int ToEngineOrientation(int orientation, int& mask)
{
    if (orientation < 1 || orientation > 4)
    {
        mask = 1;
        return 1;
    }
    mask = 1 << (orientation - 1);
    return orientation;
}

void OrientationBounds(int orientation, float& width, float& height)
{
    const Screen& screen = GetShellHost().GetMainScreen();
    width = screen.GetBoundsWidth();
    height = screen.GetBoundsHeight();
    if (orientation == 3 || orientation == 4)
        std::swap(width, height);
}

void ForceOrientation(int orientation)
{
    if (GetShellState().engineStarted)
        FinishRendering();
    KeyboardDelegate::StartReorientation();
    OnForcedOrientation(orientation);
    GetShellHost().GetRootViewController().SetStatusBarOrientation(ToUIOrientation(orientation));
    KeyboardDelegate::FinishReorientation();
    s_ContentOrientation = orientation;
}

void OrientToViewController(int interfaceOrientation)
{
    int mask = 0;
    const int orientation = ToEngineOrientation(interfaceOrientation, mask);
    s_ContentOrientation = orientation;
    SetScreenOrientation(orientation);
    NotifyRenderDelegateWithArg(GetRenderDelegate(), RenderPluginDelegate::kOnOrientationChange, orientation);
    ForceOrientation(orientation);
}

void ApplyInitialOrientation()
{
    if (const SplashScreenController* splash = SplashScreenController::Instance())
        OrientToViewController(splash->GetInterfaceOrientation());
}

void ApplyOrientationRequests()
{
    const int requested = GetRequestedOrientation();
    if (requested == 5)
    {
        if (GetOSVersionFlags().isOS50OrLater && s_RotationAttemptRequested)
            GetShellHost().GetRootViewController().AttemptRotationToDeviceOrientation();
        s_RotationAttemptRequested = false;
    }
    if (s_PendingOrientation != 0)
    {
        if (s_PendingOrientation != s_ContentOrientation)
            ForceOrientation(s_PendingOrientation);
        s_PendingOrientation = 0;
    }
    else if (requested != 5 && requested != s_ContentOrientation)
        ForceOrientation(requested);
}

bool ShouldAutorotateToInterfaceOrientation(int orientation)
{
    int mask = 0;
    const int engine = ToEngineOrientation(orientation, mask);
    const int requested = GetRequestedOrientation();
    return requested == 5 ? IsOrientationEnabled(mask) != 0 : engine == requested;
}

unsigned SupportedInterfaceOrientations()
{
    const int requested = GetRequestedOrientation();
    if (requested >= 1 && requested <= 4)
        return 1u << requested;
    if (requested != 5)
        return 2;
    unsigned supported = 0;
    supported |= IsOrientationEnabled(1) ? 2u : 0u;
    supported |= IsOrientationEnabled(2) ? 4u : 0u;
    supported |= IsOrientationEnabled(4) ? 8u : 0u;
    supported |= IsOrientationEnabled(8) ? 16u : 0u;
    // An empty mask is fatal to the platform: portrait is always allowed then.
    return supported ? supported : 2u;
}

bool ShouldAutorotate()
{
    return GetRequestedOrientation() == 5;
}

bool PrefersStatusBarHidden()
{
    return Info().GetBoolean("UIStatusBarHidden", true);
}

int PreferredStatusBarStyle()
{
    const std::string* style = Info().GetString("UIStatusBarStyle");
    if (style && (*style == "UIStatusBarStyleBlackOpaque" || *style == "UIStatusBarStyleBlackTranslucent"))
        s_BlackStatusBarSeen = true;
    return s_BlackStatusBarSeen ? 1 : 0;
}

void AttachRootViewController(Host& host)
{
    RootViewController& root = host.GetRootViewController();
    RootViewController::RotationAnswers answers;
    // Only systems before 6.0 ask this one.
    if (!GetOSVersionFlags().isOS60OrLater)
        answers.shouldAutorotateToInterfaceOrientation = &ShouldAutorotateToInterfaceOrientation;
    answers.supportedInterfaceOrientations = &SupportedInterfaceOrientations;
    answers.shouldAutorotate = &ShouldAutorotate;
    answers.prefersStatusBarHidden = &PrefersStatusBarHidden;
    answers.preferredStatusBarStyle = &PreferredStatusBarStyle;
    root.SetRotationAnswers(answers);
    root.SetUsesOS60Rotation(GetOSVersionFlags().isOS60OrLater);
    root.SetRotationObserver({&WillRotateToInterfaceOrientation, &DidRotateFromInterfaceOrientation});
}

void WillRotateToInterfaceOrientation(int orientation)
{
    int mask = 0;
    if (OrvunView* view = GetMainOrvunView())
        view->WillRotateTo(ToEngineOrientation(orientation, mask));
    PostRotation("kOrvunViewWillRotate");
}

void DidRotateFromInterfaceOrientation(int)
{
    PostRotation("kOrvunViewDidRotate");
    OrientMainView(GetShellHost().GetRootViewController().GetInterfaceOrientation());
    if (OrvunView* view = GetMainOrvunView())
        view->DidRotate();
}
