/*
 * Tests the path of a finger from the host's touch objects through the responder into the touch
 * table, and on to the touch list, the emulated mouse and the GUI event queue. Finger delivers one
 * touch event at the current test time, and Frame closes the frame, after which the results can be
 * read. Events delivered between two Frame calls are merged into one state per finger. View points
 * count from the top left and double into screen pixels that count from the bottom, so expected y
 * values are flipped. The table is global, so the fixture has to undo its view settings.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "Kits/Host/Touch.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/IMGUI/GuiEventDispatcher.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Platform/Testing/TouchTableResponder.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
// A 320 x 480 point view on a 640 x 960 pixel screen, fed through the host's touch objects.
class TouchTableTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        m_Input = &Install<InputManager>(kInputManagerSlot);
        PlatformServices& services = GetPlatformServices();
        services.screenWidth = [] { return 640; };
        services.screenHeight = [] { return 960; };
        InitGuiEventDispatcher();
        GetTouchTable().SetRenderingView(&m_View);
        m_Source.SetTarget(&m_View, &m_Responder);
        InitTouches();
    }

    void TearDown() override
    {
        // The table keeps bare view pointers, and InitTouches does not clear the view modes. Modes
        // left behind would refer to views that no longer exist.
        for (const View* view : {&m_View, &m_Other})
            ClearViewTouchMode(view);
        GetTouchTable().SetRenderingView(nullptr);
        CleanupGuiEventDispatcher();
        GetPlatformServices() = PlatformServices();
        PlayerTest::TearDown();
    }

    // Sends one event for a finger at a point measured from the top left. It does not advance
    // m_Time; a test that checks time steps adds to m_Time first.
    void Finger(TouchPhase phase, int finger, float x, float y, int taps = 1)
    {
        TouchReading reading;
        reading.phase = phase;
        reading.finger = finger;
        reading.x = x;
        reading.y = y;
        reading.tapCount = taps;
        m_Source.Deliver(reading, m_Time);
    }

    // The end of one frame and the pre-frame step of the next.
    void Frame()
    {
        // The order matters: the input manager drops the old frame's button edges, the GUI queue
        // is emptied, and only then does the touch step set new buttons and queue new events.
        // Afterwards both hold the new frame alone.
        m_Input->InputEndFrame();
        GetGuiEventDispatcherPtr()->DispatchQueuedEvents();
        UpdateTouchesForFrame();
    }

    // Reads the list by index, and every index below the count must succeed.
    std::vector<TouchInfo> Touches() const
    {
        std::vector<TouchInfo> touches(GetTouchCount());
        for (size_t i = 0; i < touches.size(); ++i)
            EXPECT_TRUE(GetTouch(static_cast<int>(i), touches[i]));
        return touches;
    }

    InputManager* m_Input = nullptr;
    View m_View{320.0f, 480.0f};
    View m_Other{100.0f, 100.0f};
    TouchTableResponder m_Responder;
    TouchSource m_Source;
    double m_Time = 1.0;
};

// Both events fall into one frame, yet each phase gets a frame of its own: began, then ended, then
// an empty list. The position is 80 / 320 * 640 = 160 and 960 * (1 - 120 / 480) = 720, while
// rawPos stays in points.
TEST_F(TouchTableTest, ATapIsSeenBeganThenEndedThenGoneWithMouseButtonZero)
{
    Finger(TouchPhase::kBegan, 0, 80, 120);
    Finger(TouchPhase::kEnded, 0, 80, 120);
    Frame();
    std::vector<TouchInfo> touches = Touches();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(kTouchBegan, touches[0].phase);
    EXPECT_EQ(1, touches[0].tapCount);
    EXPECT_EQ(160.0f, touches[0].pos.x);
    EXPECT_EQ(720.0f, touches[0].pos.y);
    EXPECT_EQ(80.0f, touches[0].rawPos.x);
    EXPECT_TRUE(m_Input->GetMouseButtonDown(0));

    Frame();
    touches = Touches();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(kTouchEnded, touches[0].phase);
    EXPECT_EQ(0.0f, touches[0].deltaPos.x);
    EXPECT_EQ(0.0f, touches[0].deltaPos.y);
    EXPECT_TRUE(m_Input->GetMouseButtonUp(0));
    EXPECT_FALSE(m_Input->GetMouseButton(0));

    Frame();
    EXPECT_EQ(0, GetTouchCount());
}

TEST_F(TouchTableTest, AStillFingerIsStationaryWithNoMovementAndItsLastTime)
{
    Finger(TouchPhase::kBegan, 0, 10, 10);
    Frame();
    m_Time += 0.25;
    Finger(TouchPhase::kMoved, 0, 20, 10);
    Frame();
    ASSERT_EQ(1, GetTouchCount());
    EXPECT_EQ(kTouchMoved, Touches()[0].phase);
    for (int frame = 0; frame < 3; ++frame)
    {
        Frame();
        const std::vector<TouchInfo> touches = Touches();
        ASSERT_EQ(1u, touches.size());
        EXPECT_EQ(kTouchStationary, touches[0].phase);
        EXPECT_EQ(0.0f, touches[0].deltaPos.x);
        EXPECT_EQ(0.0f, touches[0].deltaPos.y);
        // Frames without events zero the movement but keep the time step of the last move, 1.25 -
        // 1.0.
        EXPECT_FLOAT_EQ(0.25f, touches[0].deltaTime);
    }
    EXPECT_EQ(1, GetActiveTouchCount());
}

// The steps add up: 10 and 5 points to the right make 30 pixels, and 5 points upwards make +10
// because y is flipped. The times 0.01 and 0.02 add to 0.03.
TEST_F(TouchTableTest, TwoMovesBeforeAFrameSumTheirMovementAndTime)
{
    Finger(TouchPhase::kBegan, 0, 10, 10);
    Frame();
    m_Time += 0.01;
    Finger(TouchPhase::kMoved, 0, 20, 10);
    m_Time += 0.02;
    Finger(TouchPhase::kMoved, 0, 25, 5);
    Frame();
    const TouchInfo touch = Touches()[0];
    EXPECT_EQ(kTouchMoved, touch.phase);
    EXPECT_FLOAT_EQ(30.0f, touch.deltaPos.x);
    EXPECT_FLOAT_EQ(10.0f, touch.deltaPos.y);
    EXPECT_NEAR(0.03f, touch.deltaTime, 1e-6f);
}

// Within a frame moved outranks stationary, whichever comes first.
TEST_F(TouchTableTest, MovedThenStationaryStaysMovedAndStationaryThenMovedBecomesMoved)
{
    Finger(TouchPhase::kBegan, 0, 10, 10);
    Frame();
    Finger(TouchPhase::kMoved, 0, 12, 10);
    Finger(TouchPhase::kStationary, 0, 12, 10);
    Frame();
    EXPECT_EQ(kTouchMoved, Touches()[0].phase);

    Finger(TouchPhase::kStationary, 0, 12, 10);
    Finger(TouchPhase::kMoved, 0, 14, 10);
    Frame();
    EXPECT_EQ(kTouchMoved, Touches()[0].phase);
}

TEST_F(TouchTableTest, SeventeenFingersReportSixteenAndALiftedIndexIsReused)
{
    // The table has 16 slots, so the seventeenth finger is left out. Finger 15 begins at 10 + 15 =
    // 25 points, which is 50 pixels.
    for (int finger = 0; finger < 17; ++finger)
        Finger(TouchPhase::kBegan, finger, 10.0f + finger, 10);
    Frame();
    std::vector<TouchInfo> touches = Touches();
    ASSERT_EQ(16u, touches.size());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i, touches[i].fingerId);
    EXPECT_EQ(25.0f * 2, touches[15].pos.x);

    // The ended touch keeps its slot for the frame in which it is seen, and the next event frees
    // it. The new finger then takes slot 0 and reports fingerId 0, not the host's number 40.
    Finger(TouchPhase::kEnded, 0, 10, 10);
    Frame();
    Finger(TouchPhase::kBegan, 40, 200, 200);
    Frame();
    touches = Touches();
    ASSERT_EQ(16u, touches.size());
    EXPECT_EQ(0, touches[0].fingerId);
    EXPECT_EQ(400.0f, touches[0].pos.x);
    EXPECT_EQ(kTouchBegan, touches[0].phase);
}

TEST_F(TouchTableTest, ViewModesIgnoreOrMeasureInTheRenderingView)
{
    m_Other.SetOrigin(100, 100);
    m_Source.SetTarget(&m_Other, &m_Responder);
    // Mode 0 drops the view's touches before they take a slot.
    SetViewTouchMode(&m_Other, 0);
    Finger(TouchPhase::kBegan, 0, 150, 150);
    Frame();
    EXPECT_EQ(0, GetTouchCount());

    // Without a mode the touch is measured in its own 100-point view.
    SetViewTouchMode(&m_Other, 7);
    // The view starts at (100, 100), so the point (150, 150) is (50, 50) inside it: half of 100
    // points, and so half of the screen.
    Finger(TouchPhase::kBegan, 1, 150, 150);
    Frame();
    ASSERT_EQ(1, GetTouchCount());
    EXPECT_EQ(320.0f, Touches()[0].pos.x);
    EXPECT_EQ(480.0f, Touches()[0].pos.y);
    EXPECT_EQ(50.0f, Touches()[0].rawPos.x);

    // In mode 1 the point is measured in the 320 x 480 rendering view: 160 and 240 are again the
    // half. Only rawPos, 160 instead of 50, shows the difference.
    SetViewTouchMode(&m_Other, 1);
    Finger(TouchPhase::kMoved, 1, 160, 240);
    Frame();
    EXPECT_EQ(320.0f, Touches()[0].pos.x);
    EXPECT_EQ(480.0f, Touches()[0].pos.y);
    EXPECT_EQ(160.0f, Touches()[0].rawPos.x);
}

TEST_F(TouchTableTest, TwoFingersHoldTwoButtonsAtTheirAverageAndLiftingOneReleasesButtonOne)
{
    Finger(TouchPhase::kBegan, 0, 10, 10);
    Finger(TouchPhase::kBegan, 1, 30, 50);
    Frame();
    EXPECT_TRUE(m_Input->GetMouseButton(0));
    EXPECT_TRUE(m_Input->GetMouseButton(1));
    EXPECT_FALSE(m_Input->GetMouseButton(2));
    // The average of (10, 10) and (30, 50) is (20, 30) points, which gives (40, 60) pixels from
    // the top and y = 900 from the bottom.
    EXPECT_EQ(40.0f, m_Input->GetMousePosition().x);
    EXPECT_EQ(960.0f - 60.0f, m_Input->GetMousePosition().y);

    // The number of fingers decides which buttons are held, not which finger lifts. Going from two
    // to one always releases button 1.
    Finger(TouchPhase::kEnded, 1, 30, 50);
    Frame();
    EXPECT_TRUE(m_Input->GetMouseButton(0));
    EXPECT_TRUE(m_Input->GetMouseButtonUp(1));
    EXPECT_FALSE(m_Input->GetMouseButton(1));
}

TEST_F(TouchTableTest, TheEmulatedGuiEventsOfATapAndADrag)
{
    GuiEventDispatcher& gui = *GetGuiEventDispatcherPtr();
    Finger(TouchPhase::kBegan, 0, 10, 10, 2);
    Frame();
    // The move to the touch only updates the last event; the down is queued.
    std::vector<InputEvent> events(gui.GetQueuedEvents().begin(), gui.GetQueuedEvents().end());
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDown, events[0].type);
    EXPECT_EQ(0, events[0].button);
    // GUI positions count from the top again, so y is 20 here and not 940.
    EXPECT_EQ(20.0f, events[0].mousePosition.x);
    EXPECT_EQ(20.0f, events[0].mousePosition.y);
    EXPECT_EQ(2, events[0].clickCount);
    EXPECT_EQ(1.0f, events[0].pressure);
    EXPECT_EQ(1u, gui.GetPressedButtons());

    // Five points to the right are 10 pixels. Button 0 was already reported as held, so the move
    // arrives as a drag.
    Finger(TouchPhase::kMoved, 0, 15, 10);
    Frame();
    events.assign(gui.GetQueuedEvents().begin(), gui.GetQueuedEvents().end());
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(InputEvent::kMouseDrag, events[0].type);
    EXPECT_EQ(10.0f, events[0].delta.x);

    Finger(TouchPhase::kEnded, 0, 15, 10);
    Frame();
    events.assign(gui.GetQueuedEvents().begin(), gui.GetQueuedEvents().end());
    // A release queues two events: the real one at the finger, and a second at FLT_MAX that
    // carries no pressure or clicks.
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(InputEvent::kMouseUp, events[0].type);
    EXPECT_EQ(30.0f, events[0].mousePosition.x);
    EXPECT_EQ(InputEvent::kMouseUp, events[1].type);
    EXPECT_EQ(FLT_MAX, events[1].mousePosition.x);
    EXPECT_EQ(FLT_MAX, events[1].mousePosition.y);
    EXPECT_EQ(0.0f, events[1].pressure);
    EXPECT_EQ(0, events[1].clickCount);
    EXPECT_EQ(0u, gui.GetPressedButtons());
}

TEST_F(TouchTableTest, AVanishedTouchIsLoggedAndSeenCancelledOnce)
{
    Finger(TouchPhase::kBegan, 0, 10, 10);
    Frame();
    // The finger disappears without an end event. The table cannot notice until the next delivery,
    // whose list of all touches lacks it.
    m_Source.Drop(0);
    LogCapture log;
    Finger(TouchPhase::kBegan, 1, 50, 50);
    EXPECT_EQ(1, log.Count("Stale touch detected!"));
    Frame();
    std::vector<TouchInfo> touches = Touches();
    ASSERT_EQ(2u, touches.size());
    EXPECT_EQ(0, touches[0].fingerId);
    EXPECT_EQ(kTouchCancelled, touches[0].phase);
    EXPECT_EQ(kTouchBegan, touches[1].phase);
    // Two touches are visible, but the cancelled one no longer counts as live, so only button 0 is
    // held.
    EXPECT_FALSE(m_Input->GetMouseButton(1));

    // This event frees the cancelled slot, so finger 0 is neither listed nor logged a second time.
    Finger(TouchPhase::kMoved, 1, 52, 50);
    Frame();
    touches = Touches();
    ASSERT_EQ(1u, touches.size());
    EXPECT_EQ(1, touches[0].fingerId);
    EXPECT_EQ(1, log.Count("Stale touch detected!"));
}

TEST_F(TouchTableTest, MultipleTouchFollowsTheRenderingView)
{
    SetMultiTouchEnabled(true);
    EXPECT_TRUE(GetMultiTouchEnabled());
    EXPECT_TRUE(m_View.IsMultipleTouchEnabled());
    // Without a rendering view the getter says false and the setter changes nothing, so m_View
    // stays enabled.
    GetTouchTable().SetRenderingView(nullptr);
    EXPECT_FALSE(GetMultiTouchEnabled());
    SetMultiTouchEnabled(false);
    EXPECT_TRUE(m_View.IsMultipleTouchEnabled());
}
}  // namespace
