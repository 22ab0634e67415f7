#include "Classes/UI/SplashScreen.h"

#include <memory>

#include "Classes/DeviceInfo.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/SystemVersion.h"
#include "Classes/UI/OrvunViewController.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/PngReader.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Read from "UISupportedInterfaceOrientations" when the controller is made; kept for the process.
struct OrientationFlags
{
    bool canRotate = false;
    // By orientation code: 1 portrait, 2 upside down, 3 landscape right, 4 landscape left.
    bool listed[5] = {};
    // The first listed orientation, 0 when none is.
    int first = 0;
};
OrientationFlags s_Flags;

std::unique_ptr<SplashScreenController> s_Controller;
std::unique_ptr<SplashScreen> s_View;
Host* s_Host = nullptr;

void ReadOrientationFlags(const PropertyList& info)
{
    static const char* const kNames[5] = {nullptr, "UIInterfaceOrientationPortrait",
                                          "UIInterfaceOrientationPortraitUpsideDown",
                                          "UIInterfaceOrientationLandscapeRight", "UIInterfaceOrientationLandscapeLeft"};
    s_Flags = OrientationFlags();
    const std::vector<std::string>* list = info.GetStringList("UISupportedInterfaceOrientations");
    if (!list)
        return;
    s_Flags.canRotate = list->size() > 1;
    for (const std::string& name : *list)
    {
        for (int orientation = 1; orientation <= 4; ++orientation)
        {
            if (name != kNames[orientation])
                continue;
            s_Flags.listed[orientation] = true;
            if (s_Flags.first == 0)
                s_Flags.first = orientation;
        }
    }
}

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}

// The splash view and the root view it fills turn to the orientation.
void OrientSplashView(SplashScreen& view, int orientation)
{
    float width = 0.0f;
    float height = 0.0f;
    OrientationBounds(orientation, width, height);
    view.SetBounds(width, height);
    s_Host->GetRootView().SetBounds(width, height);
}

bool SplashShouldAutorotateTo(int orientation)
{
    return orientation >= 1 && orientation <= 4 && s_Flags.listed[orientation];
}

unsigned SplashSupportedOrientations()
{
    return s_Controller ? s_Controller->SupportedInterfaceOrientations() : 0;
}

bool SplashShouldAutorotate()
{
    return s_Controller && s_Controller->ShouldAutorotate();
}
}  // namespace

SplashScreen::SplashScreen(float width, float height) : View(width, height) {}

SplashScreen::~SplashScreen()
{
    UnloadImage();
}

SplashScreen* SplashScreen::Instance()
{
    return s_View.get();
}

void SplashScreen::UnloadImage()
{
    if (s_Host)
        s_Host->GetRootView().SetImage(RgbaImage());
}

void SplashScreen::UpdateOrientation(int orientation)
{
    const Screen& screen = s_Host->GetMainScreen();
    std::string suffix;
    if (IsTabletIdiom())
    {
        const bool portraitListed = s_Flags.listed[1] || s_Flags.listed[2];
        const bool landscapeListed = s_Flags.listed[3] || s_Flags.listed[4];
        const bool portrait = portraitListed && (!IsLandscape(orientation) || !landscapeListed);
        suffix = portrait ? "-Portrait" : "-Landscape";
    }
    else if (screen.GetBoundsHeight() == 568.0f)
    {
        suffix = "-568h";
    }
    m_ImageName = "Default" + suffix + (screen.GetScale() > 1.0f ? "@2x" : "");
    const std::string path = s_Host->GetBundle().PathForResource(m_ImageName, "png");
    UnloadImage();
    if (!path.empty())
    {
        RgbaImage image;
        std::string error;
        if (PngReader::Read(path, image, error))
            s_Host->GetRootView().SetImage(std::move(image));
        else
            ErrorString("The launch image is not shown: " + error);
    }
    m_SplashImageOrient = orientation;
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_Controller.get();
}

void SplashScreenController::Create(Host& host)
{
    s_Host = &host;
    ReadOrientationFlags(host.GetBundle().GetInfo());
    const Screen& screen = host.GetMainScreen();
    s_View = std::make_unique<SplashScreen>(screen.GetBoundsWidth(), screen.GetBoundsHeight());
    m_View = s_View.get();

    RootViewController& root = host.GetRootViewController();
    RootViewController::RotationAnswers answers;
    if (!GetOSVersionFlags().isOS60OrLater)
        answers.shouldAutorotateToInterfaceOrientation = &SplashShouldAutorotateTo;
    answers.supportedInterfaceOrientations = &SplashSupportedOrientations;
    answers.shouldAutorotate = &SplashShouldAutorotate;
    answers.prefersStatusBarHidden = &PrefersStatusBarHidden;
    answers.preferredStatusBarStyle = &PreferredStatusBarStyle;
    root.SetRotationAnswers(answers);
    root.SetRotationObserver({[](int to) { s_Controller->WillRotateToInterfaceOrientation(to, 0.0); },
                              [](int from) { s_Controller->DidRotateFromInterfaceOrientation(from); }});

    int mask = 0;
    const int orientation = ToEngineOrientation(GetInterfaceOrientation(), mask);
    m_View->UpdateOrientation(orientation);
    OrientSplashView(*m_View, IsTabletIdiom() ? orientation : 1);
}

int SplashScreenController::GetInterfaceOrientation() const
{
    const int current = s_Host->GetRootViewController().GetInterfaceOrientation();
    return s_Flags.first == 0 || SplashShouldAutorotateTo(current) ? current : s_Flags.first;
}

void SplashScreenController::WillRotateToInterfaceOrientation(int orientation, double)
{
    if (!IsTabletIdiom() || !m_View)
        return;
    int mask = 0;
    const int engine = ToEngineOrientation(orientation, mask);
    m_View->UpdateOrientation(engine);
    // The tablet's splash view resizes with the window.
    OrientSplashView(*m_View, engine);
}

void SplashScreenController::DidRotateFromInterfaceOrientation(int)
{
    if (!IsTabletIdiom() && m_View)
        OrientSplashView(*m_View, 1);
}

bool SplashScreenController::ShouldAutorotate() const
{
    return s_Flags.canRotate;
}

unsigned SplashScreenController::SupportedInterfaceOrientations() const
{
    unsigned supported = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (s_Flags.listed[orientation])
            supported += 1u << orientation;
    return supported;
}

void CreateSplashScreen(Host& host)
{
    s_Controller = std::make_unique<SplashScreenController>();
    s_Controller->Create(host);
}

void DestroySplashScreen()
{
    if (!s_Controller)
        return;
    s_View.reset();
    s_Controller.reset();
    // The game's controller is the root again, and the root view has the interface's bounds.
    AttachRootViewController(*s_Host);
    float width = 0.0f;
    float height = 0.0f;
    int mask = 0;
    OrientationBounds(ToEngineOrientation(s_Host->GetRootViewController().GetInterfaceOrientation(), mask), width, height);
    s_Host->GetRootView().SetBounds(width, height);
}
