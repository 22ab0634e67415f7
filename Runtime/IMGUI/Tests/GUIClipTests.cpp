// The clip stack: pushes cut to their parents, points and rectangles between clip and screen
// space, the event's mouse kept in clip space, the GUI matrix, and the balance messages.

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Player/InputEvent.h"

namespace
{
// Drives one GUIClipState with one event and checks what pushes, pops and matrix changes do to
// both. The clip state rewrites the event's mouse position and delta in place, so the tests pass
// the same event to each call and read the results off it. Begin opens the base clip and has to
// come before a Push, which is refused on an empty stack. A pushed rectangle is given in its
// parent's coordinates, while the physical rectangle read back is in screen space.
class GUIClipTest : public testing::Test
{
protected:
    void Begin(float mouseX, float mouseY, int type = InputEvent::kMouseDown)
    {
        m_Event.type = type;
        m_Event.mousePosition = Vector2f(mouseX, mouseY);
        // Begin writes this delta each time, so a test that needs another one sets it afterwards.
        m_Event.delta = Vector2f(2.0f, 3.0f);
        m_Clip.BeginOnGUI(m_Event);
    }
    void Push(const Rectf& rect, const Vector2f& scroll = Vector2f(0.0f, 0.0f))
    {
        m_Clip.Push(m_Event, rect, scroll, Vector2f(0.0f, 0.0f), false);
    }

    GUIClipState m_Clip;
    InputEvent m_Event;
};

// EXPECT_FLOAT_EQ allows a few units in the last place. A failure is reported at the lines in
// here, not at the caller's.
void ExpectRect(const Rectf& expected, const Rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

TEST_F(GUIClipTest, TheBaseClipIsScreenSpaceAndAPushedClipMovesTheMouseIntoIt)
{
    Begin(15.0f, 20.0f);
    const Vector2f same = m_Clip.ClipPoint(Vector2f(5.0f, 7.0f));
    EXPECT_EQ(5.0f, same.x);
    EXPECT_EQ(7.0f, same.y);
    Push(Rectf(10.0f, 10.0f, 100.0f, 50.0f));
    ExpectRect(Rectf(10.0f, 10.0f, 100.0f, 50.0f), m_Clip.GetTopmostPhysicalRect());
    // The clip starts at (10, 10), so the screen mouse (15, 20) becomes (5, 10).
    EXPECT_EQ(5.0f, m_Event.mousePosition.x);
    EXPECT_EQ(10.0f, m_Event.mousePosition.y);
    EXPECT_TRUE(m_Clip.IsMouseInsideClip());
    ExpectRect(Rectf(0.0f, 0.0f, 100.0f, 50.0f), m_Clip.GetVisibleRect());
    m_Clip.Pop(m_Event);
    EXPECT_EQ(15.0f, m_Event.mousePosition.x);
}

TEST_F(GUIClipTest, ChildrenAreCutToTheirParentAndTheScrollMakesUpForALeftCut)
{
    Begin(0.0f, 0.0f);
    Push(Rectf(100.0f, 100.0f, 200.0f, 100.0f));
    Push(Rectf(-30.0f, 10.0f, 50.0f, 20.0f));
    const GUIClip& left = m_Clip.GetEntries().back();
    // The child spans screen x 70 to 120 and the parent starts at 100, so 20 of its 50 units
    // remain. A scroll of -30 puts content x 0 at 100 - 30 = 70, where it would lie without the
    // cut.
    ExpectRect(Rectf(100.0f, 110.0f, 20.0f, 20.0f), left.physicalRect);
    EXPECT_EQ(-30.0f, left.scrollOffset.x) << "content keeps its screen position";
    m_Clip.Pop(m_Event);

    // Screen x 250 to 350 against the parent's right edge at 300.
    Push(Rectf(150.0f, 0.0f, 100.0f, 50.0f));
    EXPECT_EQ(50.0f, m_Clip.GetTopmostPhysicalRect().width) << "cut at the parent's right edge";
    m_Clip.Pop(m_Event);
    // Starts at screen x 500, past the edge at 300; the width stops at 0 instead of turning
    // negative.
    Push(Rectf(400.0f, 0.0f, 100.0f, 50.0f));
    EXPECT_EQ(0.0f, m_Clip.GetTopmostPhysicalRect().width) << "entirely outside";
    EXPECT_FALSE(m_Clip.IsMouseInsideClip());
}

TEST_F(GUIClipTest, ClipAndUnclipAreNotInversesWithAMatrixAndRectsUseDifferentOffsets)
{
    Begin(0.0f, 0.0f);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    m_Clip.SetMatrix(m_Event, scale);
    Push(Rectf(10.0f, 10.0f, 100.0f, 100.0f), Vector2f(5.0f, 0.0f));
    const Vector2f unclipped = m_Clip.UnclipPoint(Vector2f(1.0f, 1.0f));
    EXPECT_EQ(2.0f + 5.0f + 10.0f, unclipped.x) << "the matrix first, then the offsets";
    EXPECT_EQ(2.0f + 10.0f, unclipped.y);
    const Vector2f back = m_Clip.ClipPoint(unclipped);
    EXPECT_NE(1.0f, back.x) << "ClipPoint applies the inverse before subtracting";
    // This is 8.5 - 15 = -6.5; a true inverse would give (17 - 15) / 2 = 1.
    EXPECT_EQ(17.0f / 2.0f - 15.0f, back.x);

    // ClipRect subtracts the scroll of both clips, 5 + 3, but UnclipRect adds only the top clip's
    // 3, so a rectangle taken through both ends up 5 to the left. Neither applies the matrix: the
    // width of 4 stays 4 at a scale of 2.
    Push(Rectf(0.0f, 0.0f, 50.0f, 50.0f), Vector2f(3.0f, 0.0f));
    const Rectf clipped = m_Clip.ClipRect(Rectf(100.0f, 100.0f, 4.0f, 4.0f));
    EXPECT_EQ(100.0f - (5.0f + 3.0f) - m_Clip.GetTopmostPhysicalRect().x, clipped.x) << "global scroll";
    const Rectf unclippedRect = m_Clip.UnclipRect(Rectf(0.0f, 0.0f, 4.0f, 4.0f));
    EXPECT_EQ(3.0f + m_Clip.GetTopmostPhysicalRect().x, unclippedRect.x) << "local scroll";
    EXPECT_EQ(4.0f, unclippedRect.width);
}

TEST_F(GUIClipTest, ScrollWheelDeltasSurviveClipChangesAndMouseDeltasFollowTheClip)
{
    Begin(50.0f, 50.0f, InputEvent::kScrollWheel);
    // A wheel delta is an amount of scrolling, not a distance on the screen, so a push must not
    // convert it.
    m_Event.delta = Vector2f(0.0f, -3.0f);
    Push(Rectf(10.0f, 10.0f, 100.0f, 100.0f));
    EXPECT_EQ(-3.0f, m_Event.delta.y);

    Begin(50.0f, 50.0f, InputEvent::kMouseDrag);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
    m_Clip.SetMatrix(m_Event, scale);
    EXPECT_EQ(1.0f, m_Event.delta.x) << "the drag's 2 pixels are 1 unit under a 2x matrix";
    m_Clip.EndOnGUI(m_Event);
    EXPECT_EQ(50.0f, m_Event.mousePosition.x) << "back in screen space";
    EXPECT_EQ(2.0f, m_Event.delta.x);
}

TEST_F(GUIClipTest, AMatrixThatScalesZByZeroIsRefusedAndTheOldOneStays)
{
    Begin(0.0f, 0.0f);
    Matrix4x4f flat;
    // A zero on z makes the determinant 0, so the matrix has no inverse, which ClipPoint needs.
    flat.SetScale(Vector3f(2.0f, 2.0f, 0.0f));
    LogCapture capture;
    m_Clip.SetMatrix(m_Event, flat);
    EXPECT_EQ(1, capture.Count("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. "
                               "Did you scale by 0 on Z-axis?"));
    // The refused matrix has 2 in this element, so 1 shows that the earlier matrix is still set.
    EXPECT_EQ(1.0f, m_Clip.GetMatrix().Get(0, 0));
}

TEST_F(GUIClipTest, UnbalancedClipsAreReportedUnlessTheEventIsIgnoredOrUsed)
{
    const struct
    {
        int type;
        int pushes;
        int pops;
        const char* message;
    } cases[] = {
        {InputEvent::kRepaint, 1, 0, "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)"},
        {InputEvent::kRepaint, 0, 1, "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)"},
        {InputEvent::kIgnore, 1, 0, nullptr},
        {InputEvent::kUsed, 1, 0, nullptr},
        {InputEvent::kMouseDown, 1, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " pushes " << c.pushes << " pops " << c.pops);
        // One clip state serves all the rows, so an unbalanced row must not upset the pass that
        // the next row begins.
        Begin(0.0f, 0.0f, c.type);
        for (int i = 0; i < c.pushes; ++i)
            Push(Rectf(0.0f, 0.0f, 10.0f, 10.0f));
        LogCapture capture;
        for (int i = 0; i < c.pops; ++i)
            m_Clip.Pop(m_Event);
        if (c.pops > c.pushes)
        {
            // A pop of the base entry is refused; the stack loses it through the exception path.
            EXPECT_EQ(1, capture.Count("Invalid GUIClip stack popping"));
            // This takes the base entry away, so the EndOnGUI below finds too few entries and
            // reports the surplus pop.
            m_Clip.EndOnGUIFromException();
        }
        m_Clip.EndOnGUI(m_Event);
        // Counts all messages, so an unexpected one fails too. The refused pop logged one of its
        // own, which is taken off: in the second row 2 - 1 = 1.
        EXPECT_EQ(c.message ? 1 : 0, int(capture.Messages().size()) - (c.pops > c.pushes ? 1 : 0))
            << capture.AllText();
        if (c.message)
        {
            EXPECT_EQ(1, capture.Count(c.message));
        }
    }
}

TEST_F(GUIClipTest, APushOnAnEmptyStackIsRefused)
{
    LogCapture capture;
    // There was no Begin, so not even the base clip is there.
    Push(Rectf(0.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_EQ(1, capture.Count("GUIClip pushing empty stack not allowed."));
    EXPECT_TRUE(m_Clip.GetEntries().empty());
}

TEST(GUIClipTextureMatrixTest, TheRectangleMapsOntoTheOpaqueInsideAndAnEmptyOneIsInfinite)
{
    // Each axis maps onto 1/16 to 15/16. In x, 100 units cover 0.875, so the scale is 0.00875 and
    // x 10 lands on 0.0625.
    const Matrix4x4f m = CalculateGUIClipTextureMatrix(Rectf(10.0f, 20.0f, 100.0f, 50.0f));
    const Vector2f topLeft = MultiplyGUIPoint(m, Vector2f(10.0f, 20.0f));
    const Vector2f bottomRight = MultiplyGUIPoint(m, Vector2f(110.0f, 70.0f));
    EXPECT_FLOAT_EQ(0.0625f, topLeft.x);
    EXPECT_FLOAT_EQ(0.0625f, topLeft.y);
    EXPECT_FLOAT_EQ(0.9375f, bottomRight.x);
    EXPECT_FLOAT_EQ(0.9375f, bottomRight.y);
    // A width of 0 divides by zero, and the infinite scale is the expected result.
    EXPECT_TRUE(std::isinf(CalculateGUIClipTextureMatrix(Rectf(0.0f, 0.0f, 0.0f, 5.0f)).Get(0, 0)));
}
}  // namespace
