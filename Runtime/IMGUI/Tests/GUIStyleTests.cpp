// The style operations that decide what is drawn where: the state block shown, the drawn
// rectangle, and where image and text go inside the padding.

#include "GUIScriptFixture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/Objects/ClassRegistration.h"

namespace
{
// Supplies one small texture whose only role is to exist: a state counts as having a background
// when its ID leads to a live object, and the pixels don't matter.
class GUIStyleTest : public GUIScriptTest
{
protected:
    void SetUp() override
    {
        GUIScriptTest::SetUp();
        m_Texture = static_cast<Texture2D*>(
            CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Texture);
        m_Texture->ResetDefaults();
        m_Texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0);
    }
    void TearDown() override
    {
        DestroyObjectLocked(m_Texture);
        GUIScriptTest::TearDown();
    }

    // Gives the named states a background; the others have none.
    void WithBackgrounds(GUIStyle& style, std::initializer_list<int> states)
    {
        for (int state : states)
            style.m_States[state].background.SetInstanceID(m_Texture->GetInstanceID());
    }

    Texture2D* m_Texture = nullptr;
};

// Indices into GUIStyle::m_States, so the order must match that array. The "on" states repeat the
// first four at a distance of 4: kHover is 1 and kOnHover 5.
enum
{
    kNormal,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused,
};

TEST_F(GUIStyleTest, TheStateShownFollowsTheFlagsAndFallsBackToAStateWithABackground)
{
    // Each case lists the states that have a background, then the flags in the order declared
    // here, and the index expected. In the third case, for example, focus is set without a focused
    // background, so the hover state is shown although the mouse is elsewhere; the fourth adds
    // that background and gets the focused state.
    const struct
    {
        std::initializer_list<int> backgrounds;
        bool hover, active, on, focus, enabled;
        int expected;
    } cases[] = {
        {{kNormal}, true, false, false, false, true, kNormal},            // hover without background
        {{kNormal, kHover}, true, false, false, false, true, kHover},
        {{kNormal, kHover}, false, false, false, true, true, kHover},     // focused shows hover, unhovered
        {{kNormal, kHover, kFocused}, false, false, false, true, true, kFocused},
        {{kNormal, kHover, kActive}, true, true, false, false, true, kActive},
        {{kNormal, kHover, kActive}, false, true, false, false, true, kNormal}, // active needs hover
        {{kNormal, kHover}, true, false, false, false, false, kNormal},   // disabled
        {{kNormal}, false, false, true, false, true, kNormal},            // on without onNormal background
        {{kNormal, kOnNormal}, false, false, true, false, true, kOnNormal},
        {{kNormal, kOnNormal, kOnHover}, true, false, true, false, true, kOnHover},
        {{kNormal, kOnNormal, kOnHover}, true, false, true, false, false, kOnNormal},
    };
    GUIState& state = GetGUIState();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(testing::Message() << "case " << i);
        GUIStyle style;
        WithBackgrounds(style, cases[i].backgrounds);
        state.enabled = cases[i].enabled ? 1 : 0;
        const GUIStyleState& shown =
            style.GetStyleState(state, cases[i].hover, cases[i].active, cases[i].on, cases[i].focus);
        // Compared by address: the call returns a reference to one of the style's own states, and
        // several of them hold equal values.
        EXPECT_EQ(&style.m_States[cases[i].expected], &shown);
    }
    // The last case leaves the shared state disabled, so it is enabled again for whatever uses it
    // next.
    state.enabled = 1;
}

TEST_F(GUIStyleTest, ADestroyedBackgroundCountsAsNone)
{
    GUIStyle style;
    WithBackgrounds(style, {kNormal, kHover});
    // The ID is set but no object is found under it. The hover state is asked for and normal comes
    // back, so the fallback depends on the texture being there and not on the ID being filled in.
    style.m_States[kHover].background.SetInstanceID(123456789);
    EXPECT_EQ(&style.m_States[kNormal], &style.GetStyleState(GetGUIState(), true, false, false, false));
}

TEST_F(GUIStyleTest, TheDrawnRectangleTakesFixedSizesAndSnapsToPixels)
{
    GUIStyle style;
    // The edges are rounded, not the size. The top goes from 10.4 to 10 and the bottom from 30.6
    // to 31, so the height is 21, where rounding 20.2 by itself would give 20. Rectangles that
    // share an edge therefore still meet after snapping.
    const Rectf snapped = style.SnapRect(Rectf(3.0f, 10.4f, 80.0f, 20.2f));
    EXPECT_EQ(10.0f, snapped.y);
    EXPECT_EQ(21.0f, snapped.height) << "floor(30.6 + 0.5) = 31";
    // The fixed width replaces the 300 passed in.
    style.m_FixedWidth = 50.0f;
    EXPECT_EQ(50.0f, style.SnapRect(Rectf(0.0f, 0.0f, 300.0f, 10.0f)).width);
}

TEST_F(GUIStyleTest, AnImageLeftOfTextIsScaledToTheContentHeightAndTheTextStartsOnePixelRight)
{
    // The arguments are the area inside the padding, the image's size, the text's size, the image
    // position, the alignment and the content offset. The 64 × 64 image is halved to fit the
    // height of 32 and keeps its proportions.
    const GUIContentRects rects = GUIStyle::CalcContentRects(Rectf(10.0f, 0.0f, 200.0f, 32.0f), 64.0f, 64.0f, 40.0f,
                                                             16.0f, 0, 0, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(32.0f, rects.imageRect.width);
    EXPECT_EQ(32.0f, rects.imageRect.height);
    EXPECT_EQ(10.0f, rects.imageRect.x);
    // The area's left edge at 10, the image's 32 and the one extra pixel make 43. The total counts
    // only 32 + 40 = 72.
    EXPECT_EQ(10.0f + 33.0f, rects.textRect.x);
    // (32 - 16) / 2 = 8.
    EXPECT_EQ(8.0f, rects.textRect.y) << "centred in the 32-pixel total";
    EXPECT_EQ(72.0f, rects.total.x) << "the extra pixel is not in the total";
}

TEST_F(GUIStyleTest, ContentIsPlacedByTheAlignmentAndItsOffset)
{
    // The area is 200 × 100, the text 40 × 16 and the image 16 × 16. Centred text starts at (200 -
    // 40) / 2 = 80 and (100 - 16) / 2 = 42, and lower right at 160 and 84. With the image above,
    // both share a column 40 wide: the image is centred in it at (40 - 16) / 2 = 12 and the text
    // follows at y = 16. The image alone at the top centre starts at (200 - 16) / 2 = 92.
    const struct
    {
        int imagePosition, alignment;
        Rectf image, text;
    } cases[] = {
        {3, 4, Rectf(), Rectf(80.0f, 42.0f, 40.0f, 16.0f)},                          // text only, centred
        {3, 8, Rectf(), Rectf(160.0f, 84.0f, 40.0f, 16.0f)},                         // lower right
        {1, 0, Rectf(12.0f, 0.0f, 16.0f, 16.0f), Rectf(0.0f, 16.0f, 40.0f, 16.0f)},  // image above
        {2, 1, Rectf(92.0f, 0.0f, 16.0f, 16.0f), Rectf()},                           // image only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "image position " << c.imagePosition << " alignment " << c.alignment);
        // The part that an image position leaves out is passed with size 0, and its rectangle is
        // expected to come back empty.
        const GUIContentRects rects = GUIStyle::CalcContentRects(Rectf(0.0f, 0.0f, 200.0f, 100.0f),
                                                                 c.imagePosition == 3 ? 0.0f : 16.0f,
                                                                 c.imagePosition == 3 ? 0.0f : 16.0f,
                                                                 c.imagePosition == 2 ? 0.0f : 40.0f,
                                                                 c.imagePosition == 2 ? 0.0f : 16.0f,
                                                                 c.imagePosition, c.alignment, Vector2f(0.0f, 0.0f));
        EXPECT_EQ(c.image, rects.imageRect);
        EXPECT_EQ(c.text, rects.textRect);
    }
    // Aligned to the upper left of an area at the origin, the text's position is the offset
    // itself, rounded to whole pixels: 5.4 gives 5 and 2.6 gives 3.
    const GUIContentRects moved =
        GUIStyle::CalcContentRects(Rectf(0.0f, 0.0f, 200.0f, 100.0f), 0, 0, 40, 16, 3, 0, Vector2f(5.4f, 2.6f));
    EXPECT_EQ(5.0f, moved.textRect.x);
    EXPECT_EQ(3.0f, moved.textRect.y);
}

}  // namespace
