// The banner and interstitial wrappers over the host's advertising stand-in: the banner's layout
// codes, showing and hiding, its load failure and its action's end; the interstitial's back-off
// after failures on the host's clock. The engine's pauses need a started engine: the player run
// shows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/LibEntryPoints.h"
#include "Classes/OrvunADBanner.h"
#include "Classes/OrvunInterstitialAd.h"
#include "Classes/ShellEvents.h"
#include "Classes/SystemVersion.h"
#include "Classes/UI/OrvunView.h"
#include "Kits/Host/Host.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Testing/TempFolder.h"

namespace
{
// A 320 x 480 point phone with a rendering view of its size.
class AdvertTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder.Write("Game.app/Info.json", "{\"CFBundleIdentifier\":\"org.orvun.adverts\"}");
        m_Folder.MakeFolder("Game.app/Data");
        m_Folder.Write("device.json", "{\"screenWidth\":640,\"screenHeight\":960}");
        HostOptions options;
        options.bundlePath = m_Folder / "Game.app";
        options.home = m_Folder / "home";
        options.devicePath = m_Folder / "device.json";
        std::string error;
        ASSERT_TRUE(m_Host.Start(options, error)) << error;
        SetShellHost(&m_Host);
        PlayerPrefs::SetUserDefaults(&m_Host.GetUserDefaults());
        SetOSVersionFlags("7.1");
        GetShellEventFlags() = ShellEventFlags();
    }
    void TearDown() override
    {
        GetShellEventFlags() = ShellEventFlags();
        PlayerPrefs::SetUserDefaults(nullptr);
        SetShellHost(nullptr);
    }

    TempFolder m_Folder{"adverts"};
    Host m_Host;
    OrvunView m_View{320, 480};
};
}  // namespace

TEST_F(AdvertTest, LayoutCodesPlaceEachKindOfBanner)
{
    const struct
    {
        const char* name;
        int type;
        int layout;
        float x, y;
    } cases[] = {
        {"code 9, medium: bottom centre", 1, 9, 160, 355},
        {"code 9, plain: bottom, centred", 0, 9, 160, 455},
        {"code 2, plain: top (only bit 0 counts)", 0, 2, 160, 25},
        {"code 2, medium: centre of the left edge", 1, 2, 150, 240},
        {"code 5, medium: bottom right", 1, 5, 170, 355},
        {"code 0, plain: top", 0, 0, 160, 25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrvunADBanner banner(m_Host, m_View, c.layout, c.type);
        EXPECT_EQ(c.type == 1, banner.IsMediumRectangle());
        EXPECT_FALSE(banner.IsAdVisible());
        EXPECT_GT(banner.GetCentreY(), 480.0f) << "below the screen until shown";
        banner.ShowBanner(true);
        EXPECT_TRUE(banner.IsAdVisible());
        EXPECT_EQ(c.x, banner.GetCentreX());
        EXPECT_EQ(c.y, banner.GetCentreY());
    }
    // Before 6.0 the system has no ad types: a medium rectangle asked for is a plain banner.
    SetOSVersionFlags("5.1");
    OrvunADBanner old(m_Host, m_View, 9, 1);
    EXPECT_FALSE(old.IsMediumRectangle());
}

TEST_F(AdvertTest, AHiddenBannerWaitsBelowTheScreenAndAManualOneStaysCentred)
{
    OrvunADBanner banner(m_Host, m_View, 1, 0);
    banner.ShowBanner(true);
    banner.ShowBanner(false);
    EXPECT_FALSE(banner.IsAdVisible());
    EXPECT_EQ(480.0f + 50.0f, banner.GetCentreY());
    EXPECT_EQ(50.0f, banner.GetView().GetBoundsHeight());

    // A script's (0.9, 0.5): only y is taken, the top edge half way down.
    banner.ShowBanner(true);
    banner.MoveToNormalizedY(0.5f);
    EXPECT_EQ(160.0f, banner.GetCentreX()) << "a plain banner keeps the middle";
    EXPECT_EQ(265.0f, banner.GetCentreY());
    // The view is where the banner is, for the touch table.
    EXPECT_EQ(0.0f, banner.GetView().GetOriginX());
    EXPECT_EQ(240.0f, banner.GetView().GetOriginY());
}

TEST_F(AdvertTest, ALoadedBannerIsDrawnAndItsActionEndRaisesTheClick)
{
    OrvunADBanner banner(m_Host, m_View, 1, 0);
    banner.ShowBanner(true);
    EXPECT_FALSE(banner.IsAdLoaded());
    m_Host.GetAdverts().Advance(1.0);
    EXPECT_TRUE(banner.IsAdLoaded());
    EXPECT_TRUE(GetShellEventFlags().bannerLoaded);
    ASSERT_EQ(1u, m_Host.GetRootView().GetPanels().size());
    EXPECT_EQ(430.0f, m_Host.GetRootView().GetPanels()[0].y);

    // The engine's pause around the action is shown by the player run.
    EXPECT_TRUE(m_Host.GetAdverts().TouchBegan(160, 455));
    EXPECT_FALSE(GetShellEventFlags().bannerClicked);
    EXPECT_TRUE(m_Host.GetAdverts().Finish());
    EXPECT_TRUE(GetShellEventFlags().bannerClicked);
}

TEST_F(AdvertTest, ABannerWhoseAdFailsLeavesTheScreenAndSaysWhy)
{
    m_Host.GetDeviceProfile().SetAdvertError("The operation couldn't be completed.");
    OrvunADBanner banner(m_Host, m_View, 1, 0);
    banner.ShowBanner(true);
    testing::internal::CaptureStdout();
    m_Host.GetAdverts().Advance(1.0);
    EXPECT_EQ("ADBannerView error: The operation couldn't be completed.\n", testing::internal::GetCapturedStdout());
    EXPECT_FALSE(banner.IsAdVisible());
    EXPECT_EQ(530.0f, banner.GetCentreY());
    EXPECT_TRUE(m_Host.GetRootView().GetPanels().empty());
    EXPECT_FALSE(GetShellEventFlags().bannerLoaded);
}

// Offline, an auto-reloading interstitial asks again after 1, 2, 4, ... seconds up to 60 on the
// host's clock (each request then takes the profile's second to answer), never at once.
TEST_F(AdvertTest, AFailedInterstitialRetriesAfterAGrowingWaitOnlyWithAutoReload)
{
    m_Host.GetDeviceProfile().SetAdvertError("offline");
    OrvunInterstitialAd reloading(m_Host, true);
    OrvunInterstitialAd single(m_Host, false);
    std::vector<double> failures;
    std::vector<double> waits;
    size_t printedFailures = 0;
    double time = 0.0;
    for (int step = 0; step <= 400 && failures.size() < 9; ++step)
    {
        time = step / 2.0;
        testing::internal::CaptureStdout();
        m_Host.GetAdverts().Advance(time);
        const std::string printed = testing::internal::GetCapturedStdout();
        for (size_t at = printed.find("ADInterstitialAd error: offline\n"); at != std::string::npos;
             at = printed.find("ADInterstitialAd error: offline\n", at + 1))
            ++printedFailures;
        // The single-use one's one failure comes with the reloading one's first.
        if (printedFailures > failures.size() + 1)
        {
            failures.push_back(time);
            waits.push_back(reloading.GetRetrySeconds());
        }
    }
    EXPECT_EQ((std::vector<double>{1, 2, 4, 8, 16, 32, 60, 60, 60}), waits);
    // Each answer comes a second after its request, which waits the back-off.
    EXPECT_EQ((std::vector<double>{1, 3, 6, 11, 20, 37, 70, 131, 192}), failures);
    EXPECT_EQ(10u, printedFailures) << "nine of the reloading one, one of the single-use one";
    // The single-use one failed once and holds no ad.
    EXPECT_FALSE(single.HasAd());
    EXPECT_FALSE(single.IsLoaded());

    // Once the network is back the next answer is an ad and the wait starts over.
    m_Host.GetDeviceProfile().SetAdvertError("");
    m_Host.GetAdverts().Advance(time + 61.0);
    EXPECT_TRUE(reloading.IsLoaded());
    EXPECT_EQ(0.0, reloading.GetRetrySeconds());
    EXPECT_TRUE(GetShellEventFlags().interstitialLoaded);
}

TEST_F(AdvertTest, AShownInterstitialCoversTheScreenAndAUsedOneReloadsOnlyWithAutoReload)
{
    OrvunInterstitialAd reloading(m_Host, true);
    OrvunInterstitialAd single(m_Host, false);
    reloading.Show();
    EXPECT_TRUE(m_Host.GetRootView().GetPanels().empty()) << "no ad yet: nothing shows";
    m_Host.GetAdverts().Advance(1.0);
    for (OrvunInterstitialAd* ad : {&reloading, &single})
    {
        ad->Show();
        ASSERT_EQ(1u, m_Host.GetRootView().GetPanels().size());
        EXPECT_TRUE(m_Host.GetRootView().GetPanels()[0].fullScreen);
        EXPECT_TRUE(m_Host.GetAdverts().Finish());
    }
    EXPECT_TRUE(reloading.HasAd());
    EXPECT_FALSE(reloading.IsLoaded()) << "a fresh request";
    EXPECT_FALSE(single.HasAd());
    m_Host.GetAdverts().Advance(2.0);
    EXPECT_TRUE(reloading.IsLoaded());
    single.ReloadAD();
    m_Host.GetAdverts().Advance(3.0);
    EXPECT_TRUE(single.IsLoaded());
}
