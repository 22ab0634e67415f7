// The launch screen on a host of its own: which launch image the splash view shows by device kind,
// orientation, screen height and scale, the splash controller's rotation answers while it is the
// root controller, and the activity indicator's one-at-a-time rule.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/LibEntryPoints.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/OrvunViewController.h"
#include "Classes/UI/SplashScreen.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/PngWriter.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Testing/TempFolder.h"

namespace
{
// Each launch image is one colour of its own, its red channel the index in this list.
const char* const kImageNames[] = {"Default",          "Default@2x",         "Default-568h@2x",  "Default-Portrait",
                                   "Default-Portrait@2x", "Default-Landscape", "Default-Landscape@2x"};

// m_Folder is declared ahead of m_Host, so the host is destroyed before the files it was started
// from. A test may start several hosts in turn; each StartHost ends the one before it.
class SplashScreenTest : public testing::Test
{
protected:
    void TearDown() override { EndHost(); }

    // The indicator's destructor still calls the root view, so it goes while the host is alive.
    // The shell pointer is cleared before the Host is freed, so no free function finds a dangling
    // one. It also runs with nothing started, since StartHost begins with it.
    void EndHost()
    {
        HideActivityIndicator();
        DestroySplashScreen();
        SetShellHost(nullptr);
        ResetOrientationState();
        m_Host.reset();
    }

    // A bundle with every launch image (or none), the orientations listed and the device given.
    void StartHost(const std::string& orientations, const std::string& device, bool images = true)
    {
        // Only the host is renewed, not the folder: launch images written for an earlier case
        // stay, so passing false for images gives a bundle without them only in a test's first
        // call.
        EndHost();
        m_Host = std::make_unique<Host>();
        // The orientations are pasted into a JSON array, so the caller passes quoted names joined
        // by commas.
        m_Folder.Write("Game.app/Info.json", "{\"CFBundleIdentifier\":\"org.orvun.splash\","
                                             "\"UISupportedInterfaceOrientations\":[" + orientations + "]}");
        m_Folder.MakeFolder("Game.app/Data");
        m_Folder.Write("device.json", device);
        for (int i = 0; images && i < int(std::size(kImageNames)); ++i)
        {
            RgbaImage image;
            image.width = 4;
            image.height = 4;
            // 4 x 4 opaque pixels. Green 77 marks a launch image and red is 10 plus the index:
            // Default-568h@2x, index 2, is written as red 12.
            for (int p = 0; p < 16; ++p)
                image.pixels.insert(image.pixels.end(), {uint8_t(10 + i), 77, 0, 255});
            std::string error;
            ASSERT_TRUE(PngWriter::Write(m_Folder / (std::string("Game.app/") + kImageNames[i] + ".png"), image, error));
        }
        HostOptions options;
        options.bundlePath = m_Folder / "Game.app";
        options.home = m_Folder / "home";
        options.devicePath = m_Folder / "device.json";
        std::string error;
        ASSERT_TRUE(m_Host->Start(options, error)) << error;
        SetShellHost(m_Host.get());
    }

    // The name of the launch image shown, "none" without one.
    std::string ShownImage()
    {
        // This reads what is drawn, not what the splash says it chose. One corner pixel is enough
        // because an image has a single colour; without an image the black backdrop gives green 0,
        // not 77.
        const RgbaImage picture = m_Host->GetRootView().DrawOverBlack();
        const uint8_t* pixel = picture.PixelAt(0, 0);
        if (pixel[1] != 77)
            return "none";
        return kImageNames[pixel[0] - 10];
    }

    TempFolder m_Folder{"splash"};
    std::unique_ptr<Host> m_Host;
};

const char* const kPortrait = "\"UIInterfaceOrientationPortrait\"";
const char* const kUpsideDown = "\"UIInterfaceOrientationPortraitUpsideDown\"";
const char* const kLandscapeRight = "\"UIInterfaceOrientationLandscapeRight\"";
const char* const kLandscapeLeft = "\"UIInterfaceOrientationLandscapeLeft\"";
// Pixels, not points: the cases below expect 768 x 1024 points, which is this size at scale 2,
// though no screenScale is given.
const char* const kTablet = "{\"model\":\"iPad3,4\",\"screenWidth\":1536,\"screenHeight\":2048}";
}  // namespace

// Orientations are the platform's interface values: 1 portrait, 2 upside down, 3 landscape right,
// 4 landscape left. A phone is expected to keep its portrait picture and 320-point width even when
// only landscapes are listed, while a tablet's image and view turn.
TEST_F(SplashScreenTest, TheLaunchImageFollowsDeviceKindOrientationHeightAndScale)
{
    const std::string both = std::string(kPortrait) + "," + kLandscapeRight;
    const std::string landscapes = std::string(kLandscapeLeft) + "," + kLandscapeRight;
    const struct
    {
        const char* name;
        std::string orientations;
        std::string device;
        // The root controller's orientation before the splash; 0 leaves it portrait.
        int rootOrientation;
        const char* image;
        int orient;
        float width, height;
    } cases[] = {
        {"the default phone, 568 points at scale 2", kPortrait, "{}", 0, "Default-568h@2x", 1, 320, 568},
        {"a scale-1 phone", kPortrait, "{\"screenWidth\":320,\"screenHeight\":480,\"screenScale\":1}", 0, "Default", 1, 320, 480},
        {"a 480-point phone at scale 2", kPortrait, "{\"screenWidth\":640,\"screenHeight\":960}", 0, "Default@2x", 1, 320, 480},
        {"a landscape-only phone stays upright", landscapes, "{}", 0, "Default-568h@2x", 4, 320, 568},
        {"a landscape-only tablet launches landscape", landscapes, kTablet, 0, "Default-Landscape@2x", 4, 1024, 768},
        {"a tablet turned to a listed landscape", both, kTablet, 3, "Default-Landscape@2x", 3, 1024, 768},
        {"a portrait-only tablet", kPortrait, kTablet, 0, "Default-Portrait@2x", 1, 768, 1024},
        {"an upside-down-only tablet at scale 1", kUpsideDown,
         "{\"model\":\"iPad2,1\",\"screenWidth\":768,\"screenHeight\":1024,\"screenScale\":1}", 0, "Default-Portrait", 2, 768,
         1024},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartHost(c.orientations, c.device);
        if (c.rootOrientation)
            m_Host->GetRootViewController().SetInterfaceOrientation(c.rootOrientation);
        CreateSplashScreen(*m_Host);
        ASSERT_NE(nullptr, SplashScreen::Instance());
        // The chosen name and the drawn picture are checked apart: a name is reported even when
        // its file is missing, so the first check alone would not prove that anything is shown.
        EXPECT_EQ(c.image, SplashScreen::Instance()->GetImageName());
        EXPECT_EQ(c.image, ShownImage());
        EXPECT_EQ(c.orient, SplashScreen::Instance()->GetSplashImageOrient());
        EXPECT_EQ(c.width, m_Host->GetRootView().GetBoundsWidth());
        EXPECT_EQ(c.height, m_Host->GetRootView().GetBoundsHeight());
    }
}

// UpdateOrientation is called directly, so the turn to 3 happens although the bundle lists
// portrait only. The orientation is recorded as 3, but the picture has to stay with the listed
// orientations.
TEST_F(SplashScreenTest, APortraitOnlyTabletShowsThePortraitImageEvenInLandscape)
{
    StartHost(kPortrait, kTablet);
    CreateSplashScreen(*m_Host);
    SplashScreen::Instance()->UpdateOrientation(3);
    EXPECT_EQ("Default-Portrait@2x", ShownImage());
    EXPECT_EQ(3, SplashScreen::Instance()->GetSplashImageOrient());
}

TEST_F(SplashScreenTest, AMissingImageLeavesTheViewEmptyAndADamagedOneSaysSo)
{
    StartHost(kPortrait, "{}", false);
    LogCapture log;
    CreateSplashScreen(*m_Host);
    EXPECT_EQ("Default-568h@2x", SplashScreen::Instance()->GetImageName());
    EXPECT_FALSE(m_Host->GetRootView().HasImage());
    EXPECT_TRUE(log.Entries().empty());

    // The same file name now exists but holds no PNG. Updating to orientation 1 makes the splash
    // look for its image anew, without a new host.
    m_Folder.Write("Game.app/Default-568h@2x.png", "not a picture");
    SplashScreen::Instance()->UpdateOrientation(1);
    EXPECT_FALSE(m_Host->GetRootView().HasImage());
    // An ASSERT, because the next check indexes the first message. Position 0 from find means the
    // message starts with this text; the reason that follows it is left open.
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ(0u, log.Messages()[0].find("The launch image is not shown: cannot read " +
                                         (m_Folder / "Game.app/Default-568h@2x.png") + ": "))
        << log.Messages()[0];
}

TEST_F(SplashScreenTest, TheSplashControllerAnswersRotationsUntilItGoes)
{
    StartHost(std::string(kPortrait) + "," + kLandscapeLeft + "," + kLandscapeRight, kTablet);
    CreateSplashScreen(*m_Host);
    SplashScreenController* controller = SplashScreenController::Instance();
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(controller->ShouldAutorotate());
    // One bit per orientation, 1 << value: portrait 1 gives 2, landscape right 3 gives 8 and
    // landscape left 4 gives 16. Upside down would add 4.
    EXPECT_EQ(2u + 8u + 16u, controller->SupportedInterfaceOrientations());
    EXPECT_EQ("Default-Portrait@2x", ShownImage());

    // The device turns: the root controller asks the splash's answers, and the tablet's image and
    // view follow; upside down is not listed.
    RootViewController& root = m_Host->GetRootViewController();
    root.SetDeviceOrientation(4);
    EXPECT_EQ(4, root.GetInterfaceOrientation());
    EXPECT_EQ("Default-Landscape@2x", ShownImage());
    EXPECT_EQ(1024.0f, m_Host->GetRootView().GetBoundsWidth());
    // 2 is upside down, whose bit is not in the mask, so the interface stays at 4.
    root.SetDeviceOrientation(2);
    EXPECT_EQ(4, root.GetInterfaceOrientation());

    // Destroying the splash has to take down the view and its controller together, clear the
    // picture and hand the rotation answers back. It does not turn the view: the width is still
    // 1024 below.
    DestroySplashScreen();
    EXPECT_EQ(nullptr, SplashScreen::Instance());
    EXPECT_EQ(nullptr, SplashScreenController::Instance());
    EXPECT_FALSE(m_Host->GetRootView().HasImage());
    // The game's answers again: its default request allows every orientation but upside down.
    EXPECT_EQ(&SupportedInterfaceOrientations, root.GetRotationAnswers().supportedInterfaceOrientations);
    EXPECT_EQ(1024.0f, m_Host->GetRootView().GetBoundsWidth());
}

TEST_F(SplashScreenTest, OneIndicatorAtATimeCentredOnItsView)
{
    StartHost(kPortrait, "{}");
    CreateSplashScreen(*m_Host);
    RootView& views = m_Host->GetRootView();
    ShowActivityIndicator(SplashScreen::Instance(), -1);
    EXPECT_FALSE(views.IsActivityIndicatorShown()) << "style -1 shows none";
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());

    ShowActivityIndicator(SplashScreen::Instance(), 0);
    ASSERT_NE(nullptr, ActivityIndicator::Instance());
    EXPECT_TRUE(views.IsActivityIndicatorShown());
    EXPECT_EQ(0, views.GetActivityIndicatorStyle());
    EXPECT_EQ(160.0f, views.GetActivityIndicatorCentreX());
    EXPECT_EQ(284.0f, views.GetActivityIndicatorCentreY());
    // A second one, whatever its style, changes nothing.
    ShowActivityIndicator(SplashScreen::Instance(), 2);
    EXPECT_EQ(0, views.GetActivityIndicatorStyle());
    // Laid out again after its view turned, it is at the new centre.
    SplashScreen::Instance()->SetBounds(568, 320);
    // The centre is worked out anew from the view's current bounds: 568 x 320 gives 284 and 160.
    ActivityIndicator::Instance()->LayoutSubviews();
    EXPECT_EQ(284.0f, views.GetActivityIndicatorCentreX());
    EXPECT_EQ(160.0f, views.GetActivityIndicatorCentreY());

    HideActivityIndicator();
    EXPECT_FALSE(views.IsActivityIndicatorShown());
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
    // A second hide finds nothing to hide and must do no harm; the slot is free for a new style.
    HideActivityIndicator();
    ShowActivityIndicator(nullptr, 2);
    EXPECT_EQ(2, views.GetActivityIndicatorStyle());
    // The splash is 568 wide by now, so 160 can only come from the root view's 320.
    EXPECT_EQ(160.0f, views.GetActivityIndicatorCentreX()) << "without a view, on the root view";
}
