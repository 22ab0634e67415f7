// The advertising network's stand-in on its own clock: answers after the profile's delay, the
// profile's error, the panels the root view draws, touches that begin a banner's action and the
// finish that ends it or an interstitial.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Host/AdvertService.h"
#include "Kits/Host/DeviceProfile.h"
#include "Kits/Host/RootView.h"

namespace
{
// Logs each callback as a line of text in the order it comes, so a test can compare the whole
// history with one vector and notice a missing, repeated or misplaced call.
class RecordingAdvert : public AdvertDelegate
{
public:
    void DidLoadAd() override { calls.push_back("loaded"); }
    void DidFailToReceiveAd(const std::string& error) override { calls.push_back("failed " + error); }
    bool ActionShouldBegin(bool leaves) override
    {
        // Logged before the answer is given, so a refused action leaves its "begin" entry too.
        calls.push_back(leaves ? "begin, leaving" : "begin");
        return allowAction;
    }
    void ActionDidFinish() override { calls.push_back("finished"); }

    std::vector<std::string> calls;
    bool allowAction = true;
};

// The member order matters: m_Adverts is built from m_Views and m_Profile, so both must be
// declared above it. m_Delegate comes last and is destroyed first, so the service's destructor
// must not call an advert's delegate.
class AdvertServiceTest : public testing::Test
{
protected:
    DeviceProfile m_Profile;
    RootView m_Views;
    AdvertService m_Adverts{m_Views, m_Profile};
    RecordingAdvert m_Delegate;
};
}  // namespace

TEST_F(AdvertServiceTest, AnAdArrivesAfterTheProfilesDelayOnce)
{
    // The request's delay counts from the clock's last Advance, not from zero. Created at 10.0
    // with the default delay of one second, the ad is still missing at 10.9 and there at 11.0.
    m_Adverts.Advance(10.0);
    const int banner = m_Adverts.Create(AdvertService::Kind::kBanner, &m_Delegate);
    // Zero is kept free to mean no advert, which is how GetActionAdvert reports that no action is
    // on.
    EXPECT_NE(0, banner);
    m_Adverts.Advance(10.9);
    EXPECT_TRUE(m_Delegate.calls.empty());
    EXPECT_FALSE(m_Adverts.IsLoaded(banner));
    m_Adverts.Advance(11.0);
    EXPECT_TRUE(m_Adverts.IsLoaded(banner));
    // A later tick with no new request must not repeat the answer.
    m_Adverts.Advance(12.0);
    EXPECT_EQ(std::vector<std::string>{"loaded"}, m_Delegate.calls);

    // A reload forgets the ad until the next answer.
    m_Profile.SetAdvertLoadSeconds(0.25);
    // The changed delay applies to this request: made at 12.0, it is answered at 12.25. Both
    // numbers are exact in binary, so the comparison at the boundary cannot miss by rounding.
    m_Adverts.Reload(banner);
    EXPECT_FALSE(m_Adverts.IsLoaded(banner));
    m_Adverts.Advance(12.25);
    EXPECT_TRUE(m_Adverts.IsLoaded(banner));
    EXPECT_EQ((std::vector<std::string>{"loaded", "loaded"}), m_Delegate.calls);
}

TEST_F(AdvertServiceTest, AProfileErrorAnswersEveryRequest)
{
    m_Profile.SetAdvertError("no network");
    const int banner = m_Adverts.Create(AdvertService::Kind::kBanner, &m_Delegate);
    // The position is the banner's centre: 160, 25 with a size of 320 x 50 covers x 0 to 320 and y
    // 0 to 50.
    m_Adverts.SetFrame(banner, 160, 25, 320, 50);
    m_Adverts.Advance(1.0);
    EXPECT_EQ(std::vector<std::string>{"failed no network"}, m_Delegate.calls);
    EXPECT_FALSE(m_Adverts.IsLoaded(banner));
    EXPECT_TRUE(m_Views.GetPanels().empty());
    // The point is the banner's very centre, so only the missing ad explains the refusal.
    EXPECT_FALSE(m_Adverts.TouchBegan(160, 25));
}

TEST_F(AdvertServiceTest, ALoadedShownBannerIsAPanelAtItsFrame)
{
    const int banner = m_Adverts.Create(AdvertService::Kind::kBanner, &m_Delegate);
    // Centred at 455 and 50 high, the banner's top is 455 - 25 = 430, and its left edge is 160 -
    // 160 = 0. The panel below is given by that corner.
    m_Adverts.SetFrame(banner, 160, 455, 320, 50);
    EXPECT_TRUE(m_Views.GetPanels().empty()) << "nothing to show before the ad";
    m_Adverts.Advance(1.0);
    ASSERT_EQ(1u, m_Views.GetPanels().size());
    // Read only before SetHidden below, which changes the panel list.
    const RootView::Panel& panel = m_Views.GetPanels()[0];
    EXPECT_EQ(0.0f, panel.x);
    EXPECT_EQ(430.0f, panel.y);
    EXPECT_EQ(320.0f, panel.width);
    EXPECT_EQ(50.0f, panel.height);
    EXPECT_FALSE(panel.fullScreen);
    m_Adverts.SetHidden(banner, true);
    EXPECT_TRUE(m_Views.GetPanels().empty());
    // Shown again first, so that the empty list after Destroy comes from the removal and not from
    // the hiding.
    m_Adverts.SetHidden(banner, false);
    m_Adverts.Destroy(banner);
    EXPECT_TRUE(m_Views.GetPanels().empty());

    float width = 0, height = 0;
    const struct
    {
        AdvertService::Kind kind;
        bool landscape;
        float width, height;
    } sizes[] = {{AdvertService::Kind::kBanner, false, 320, 50},
                 {AdvertService::Kind::kBanner, true, 480, 32},
                 {AdvertService::Kind::kMediumRectangle, true, 300, 250}};
    for (const auto& size : sizes)
    {
        AdvertService::ContentSize(size.kind, size.landscape, width, height);
        EXPECT_EQ(size.width, width);
        EXPECT_EQ(size.height, height);
    }
}

TEST_F(AdvertServiceTest, ATouchOnAShownBannerBeginsItsActionUntilTheFinish)
{
    const int banner = m_Adverts.Create(AdvertService::Kind::kBanner, &m_Delegate);
    m_Adverts.SetFrame(banner, 160, 455, 320, 50);
    // The point 100, 440 lies inside the frame, whose y runs from 430 to 480.
    EXPECT_FALSE(m_Adverts.TouchBegan(100, 440)) << "no ad yet";
    m_Adverts.Advance(1.0);
    EXPECT_FALSE(m_Adverts.TouchBegan(100, 420)) << "above it";
    // With no action on, there is nothing to finish, and the delegate hears nothing.
    EXPECT_FALSE(m_Adverts.Finish());
    EXPECT_TRUE(m_Adverts.TouchBegan(100, 440));
    EXPECT_EQ(banner, m_Adverts.GetActionAdvert());
    EXPECT_TRUE(m_Adverts.TouchBegan(5, 5)) << "the action's page takes every touch";
    EXPECT_TRUE(m_Adverts.Finish());
    EXPECT_EQ(0, m_Adverts.GetActionAdvert());
    EXPECT_EQ((std::vector<std::string>{"loaded", "begin", "finished"}), m_Delegate.calls);

    // A refused action keeps the touch from the game all the same.
    m_Delegate.allowAction = false;
    EXPECT_TRUE(m_Adverts.TouchBegan(100, 440));
    // The delegate said no, so no action is left for Finish to end.
    EXPECT_EQ(0, m_Adverts.GetActionAdvert());
    m_Adverts.SetHidden(banner, true);
    EXPECT_FALSE(m_Adverts.TouchBegan(100, 440)) << "hidden";
}

TEST_F(AdvertServiceTest, ALoadedInterstitialCoversTheScreenUntilTheFinish)
{
    const int interstitial = m_Adverts.Create(AdvertService::Kind::kInterstitial, &m_Delegate);
    // Presenting needs a loaded ad; before the answer it is refused.
    EXPECT_FALSE(m_Adverts.Present(interstitial));
    m_Adverts.Advance(1.0);
    EXPECT_TRUE(m_Views.GetPanels().empty()) << "loaded, not presented";
    ASSERT_TRUE(m_Adverts.Present(interstitial));
    ASSERT_EQ(1u, m_Views.GetPanels().size());
    EXPECT_TRUE(m_Views.GetPanels()[0].fullScreen);
    EXPECT_FALSE(m_Adverts.Present(interstitial)) << "already on";
    // Finish takes the page away but leaves the ad loaded: the second Present below succeeds
    // without a Reload.
    EXPECT_TRUE(m_Adverts.Finish());
    EXPECT_TRUE(m_Views.GetPanels().empty());
    // No "begin" here: presenting is the game's own call, so the delegate is not asked, unlike
    // after a touch on a banner.
    EXPECT_EQ((std::vector<std::string>{"loaded", "finished"}), m_Delegate.calls);

    // Destroyed while presented: the action ends with it, unheard.
    ASSERT_TRUE(m_Adverts.Present(interstitial));
    m_Adverts.Destroy(interstitial);
    EXPECT_EQ(0, m_Adverts.GetActionAdvert());
    EXPECT_FALSE(m_Adverts.Finish());
}
