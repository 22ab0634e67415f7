/*
 * Checks how a cursor is chosen: the one set last, the default when asked for, or an empty cursor
 * when there is no default. Entries are cached under the texture key passed as the second argument
 * of SetCursor. Most tests use a local CursorState, and the last one covers the shared global one.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/CursorState.h"

namespace
{
void ExpectCursor(const CursorInfo& info, int textureID, float x, float y)
{
    EXPECT_EQ(0, info.kind);
    EXPECT_EQ(textureID, info.textureID);
    EXPECT_EQ(x, info.hotspotX);
    EXPECT_EQ(y, info.hotspotY);
}

TEST(CursorStateTest, NoTextureBeforeAnyDefaultGivesAnEmptyCursor)
{
    CursorState state;
    state.SetCursor(-20, 3, 4.0f, 4.0f);
    // With no default to return to, the current cursor falls back to texture 0 and hotspot (0, 0).
    state.SetCursorToDefault();
    ExpectCursor(state.GetCurrent(), 0, 0.0f, 0.0f);
    EXPECT_FALSE(state.HasDefault());
}

TEST(CursorStateTest, DefaultCursorBecomesCurrentAndIsReturnedTo)
{
    CursorState state;
    state.SetDefaultCursor(-12, 1.0f, 2.0f);
    EXPECT_TRUE(state.HasDefault());
    ExpectCursor(state.GetCurrent(), -12, 1.0f, 2.0f);
    state.SetCursor(-20, 3, 5.0f, 5.0f);
    ExpectCursor(state.GetCurrent(), -20, 5.0f, 5.0f);
    state.SetCursorToDefault();
    ExpectCursor(state.GetCurrent(), -12, 1.0f, 2.0f);
}

TEST(CursorStateTest, NearlyEqualHotspotReusesTheCachedEntry)
{
    CursorState state;
    state.SetCursor(-20, 3, 1.0f, 2.0f);
    // The value rounds to the float just above 1. ExpectCursor compares exactly, so reading back
    // 1.0f proves that the old entry was kept.
    state.SetCursor(-20, 3, 1.0000001f, 2.0f);
    ASSERT_EQ(1u, state.GetCursorsByTexture().size());
    ExpectCursor(state.GetCursorsByTexture().at(3), -20, 1.0f, 2.0f);
    ExpectCursor(state.GetCurrent(), -20, 1.0f, 2.0f);
}

TEST(CursorStateTest, OtherHotspotReplacesTheEntry)
{
    CursorState state;
    state.SetCursor(-20, 3, 1.0f, 2.0f);
    state.SetCursor(-22, 4, 0.0f, 0.0f);
    // Key 3 is overwritten and not added again, so the map stays at two entries.
    state.SetCursor(-20, 3, 5.0f, 5.0f);
    ASSERT_EQ(2u, state.GetCursorsByTexture().size());
    ExpectCursor(state.GetCursorsByTexture().at(3), -20, 5.0f, 5.0f);
    ExpectCursor(state.GetCurrent(), -20, 5.0f, 5.0f);
}

TEST(CursorStateTest, GlobalStateIsMadeOnFirstUseAndDestroyed)
{
    CursorState& state = GetCursorState();
    state.SetDefaultCursor(-12, 1.0f, 1.0f);
    EXPECT_EQ(&state, &GetCursorState());
    // The reference state is invalid from here on. The next GetCursorState call builds a fresh
    // object without a default.
    DestroyCursorState();
    EXPECT_FALSE(GetCursorState().HasDefault());
    DestroyCursorState();
}
}  // namespace
