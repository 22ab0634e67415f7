/*
 * Checks the orientation and status bar answers given to the system, and when a view asks for a
 * new rendering surface. The fixture installs a host and a screen manager as the shell's globals;
 * each test sets the requested orientation and the enabled mask on the manager and then calls free
 * functions that read them from there. Both globals are cleared before the objects behind them go
 * away. The view test needs neither and drives a view through bounds changes and layouts directly.
 */
#include <gtest/gtest.h>

#include "Classes/LibEntryPoints.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Classes/UI/OrvunView.h"
#include "Classes/UI/OrvunViewController.h"
#include "Kits/Host/Host.h"

namespace
{
class OrientationAnswersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetShellHost(&m_Host);
        SetScreenManager(&m_Screen);
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        SetShellHost(nullptr);
        ResetOrientationState();
    }

    // The host is declared before the screen manager because the manager is built from the host's
    // application; members are built in this order and destroyed in reverse.
    Host m_Host;
    ScreenManagerIPhone m_Screen{m_Host.GetApplication()};
};

TEST_F(OrientationAnswersTest, TheSupportedMaskFollowsTheRequestAndTheEnabledOrientations)
{
    // The enabled mask and the answer use different bits. Orientation n is bit n-1 in the enabled
    // mask but bit n in the answer, so 15 becomes 30, and the two landscapes, 3 and 4, become 8 +
    // 16 = 24.
    const struct
    {
        const char* name;
        int requested;
        int enabled;
        unsigned supported;
        bool autorotate;
    } cases[] = {
        {"automatic, landscapes only", kAutoRotation, kAutorotateToLandscapeLeft | kAutorotateToLandscapeRight, 24, true},
        {"automatic, all", kAutoRotation, 15, 30, true},
        {"automatic, none enabled answers portrait", kAutoRotation, 0, 2, true},
        {"fixed landscape left", kLandscapeLeft, 15, 8, false},
        {"fixed upside down", kPortraitUpsideDown, 0, 4, false},
        {"unknown request", 9, 15, 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fixed request ignores the enabled mask: landscape left gives 8 with everything
        // enabled, and upside down gives 4 with nothing enabled. Only the automatic request lets
        // the device rotate.
        m_Screen.SetRequestedOrientation(c.requested);
        m_Screen.SetAutorotationMask(c.enabled);
        EXPECT_EQ(c.supported, SupportedInterfaceOrientations());
        EXPECT_EQ(c.autorotate, ShouldAutorotate());
    }
}

TEST_F(OrientationAnswersTest, OlderSystemsAskPerOrientation)
{
    m_Screen.SetRequestedOrientation(kAutoRotation);
    // Portrait and landscape right are orientations 1 and 4, so 3 is the one refused below.
    m_Screen.SetAutorotationMask(kAutorotateToPortrait | kAutorotateToLandscapeRight);
    EXPECT_TRUE(ShouldAutorotateToInterfaceOrientation(1));
    EXPECT_FALSE(ShouldAutorotateToInterfaceOrientation(3));
    EXPECT_TRUE(ShouldAutorotateToInterfaceOrientation(4));
    // Unknown values count as portrait.
    EXPECT_TRUE(ShouldAutorotateToInterfaceOrientation(7));
    m_Screen.SetRequestedOrientation(kLandscapeLeft);
    EXPECT_TRUE(ShouldAutorotateToInterfaceOrientation(3));
    EXPECT_FALSE(ShouldAutorotateToInterfaceOrientation(4));
}

TEST_F(OrientationAnswersTest, ConversionsMapUnknownValuesToPortrait)
{
    // The conversion overwrites the mask instead of adding to it: after 4 for orientation 3, the
    // next call leaves 8 and not 12.
    int mask = 0;
    EXPECT_EQ(3, ToEngineOrientation(3, mask));
    EXPECT_EQ(4, mask);
    EXPECT_EQ(4, ToEngineOrientation(4, mask));
    EXPECT_EQ(8, mask);
    EXPECT_EQ(1, ToEngineOrientation(0, mask));
    EXPECT_EQ(1, mask);
    EXPECT_EQ(1, ToEngineOrientation(5, mask));
    EXPECT_EQ(2, ToUIOrientation(2));
    EXPECT_EQ(1, ToUIOrientation(-3));
}

TEST_F(OrientationAnswersTest, WithoutItsKeysTheStatusBarIsHiddenAndDefault)
{
    EXPECT_TRUE(PrefersStatusBarHidden());
    EXPECT_EQ(0, PreferredStatusBarStyle());
}

TEST(OrvunViewTest, OnlyABoundsChangeMarksTheSurfaceForRecreation)
{
    OrvunView view(320.0f, 568.0f);
    // Setting the same size again must not mark the view, or a layout without a size change would
    // cost a surface recreation.
    view.SetBounds(320.0f, 568.0f);
    view.LayoutSubviews();
    EXPECT_FALSE(view.NeedsRecreation());
    view.SetBounds(568.0f, 320.0f);
    view.LayoutSubviews();
    EXPECT_TRUE(view.NeedsRecreation());
    // Without a device the recreation only clears the mark.
    view.RecreateGLESSurface();
    EXPECT_FALSE(view.NeedsRecreation());
    // A square view turned keeps its bounds.
    OrvunView square(400.0f, 400.0f);
    // Turning swaps width and height, which are equal here, so there is no difference for the
    // layout to see.
    square.SetBounds(400.0f, 400.0f);
    square.LayoutSubviews();
    EXPECT_FALSE(square.NeedsRecreation());
}
}  // namespace
