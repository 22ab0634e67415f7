#pragma once
// The launch screen: from the end of launching until the engine has loaded its first level the
// main window shows the application's launch image, chosen as the platform chooses it (device
// kind, orientation, screen height, scale). The splash controller is the window's root controller
// meanwhile, with rotation answers from the bundle's "UISupportedInterfaceOrientations". The image
// is shown on the host's root view (Kits/Host/RootView). At most one of each; main thread only.

#include <string>

#include "Kits/Host/Touch.h"

class Host;

class SplashScreen : public View
{
public:
    // initWithFrame:, in points.
    SplashScreen(float width, float height);
    ~SplashScreen() override;

    void UnloadImage();
    // Chooses and shows the launch image for the engine orientation (1 to 4).
    void UpdateOrientation(int orientation);
    // The orientation of the image shown; 0 before the first choice.
    int GetSplashImageOrient() const { return m_SplashImageOrient; }
    // The name looked up last ("Default-568h@2x"), empty before the first choice.
    const std::string& GetImageName() const { return m_ImageName; }

    // Null when no splash screen exists.
    static SplashScreen* Instance();

private:
    int m_SplashImageOrient = 0;
    std::string m_ImageName;
};

class SplashScreenController
{
public:
    // create: the window's root controller becomes this one, with the splash screen as its view.
    void Create(Host& host);
    void WillRotateToInterfaceOrientation(int orientation, double duration);
    void DidRotateFromInterfaceOrientation(int from);
    bool ShouldAutorotate() const;
    // 2, 4, 8 and 16 for portrait, upside down and the landscapes right and left when listed.
    unsigned SupportedInterfaceOrientations() const;
    // The root controller's orientation when the list allows it, else the first one listed (the
    // platform launches in a listed orientation).
    int GetInterfaceOrientation() const;
    SplashScreen* GetView() { return m_View; }

    static SplashScreenController* Instance();

private:
    SplashScreen* m_View = nullptr;
};

// The splash screen and its controller on the main window (once the window's views exist).
void CreateSplashScreen(Host& host);
// Removes both; the game's view controller answers the rotations again.
void DestroySplashScreen();
