/*
 * Pins the stored form of cameras, scene settings, LOD groups and the two occlusion components.
 * The layout tests flatten an object's type tree into one string a node, indented two spaces a
 * level, and compare the whole list with a literal one, so a field that is added, moved, renamed
 * or given other flags fails the test. The last two tests look at values instead: one sends
 * objects through their stored form and reads them back, the other compares a new area with one
 * that was given its defaults.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/OcclusionArea.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/SceneSettings.h"

namespace
{
// An alias, not a subclass: TEST_F takes the suite name from this token, so the tests report as
// StoredFormTest while they run on the RenderingTest fixture with no setup of their own.
typedef RenderingTest StoredFormTest;

// Pinned because files written by other tools store these names, types, flags and alignments.
TEST_F(StoredFormTest, TheCameraStoresItsViewSettingsInTheirOrder)
{
    // The root's size is the plain sum of its direct fields, with no padding counted for
    // alignment: 8+1+4+16+16+4+4+4+1+4+4+4+4+8+1+1 = 84. A new field therefore changes the root
    // line as well as adding its own. Names with spaces, such as "near clip plane", are part of
    // the format too.
    const std::vector<std::string> expected = {
        "Base: Camera size=84 flags=0x8000 version=2",
        "  m_GameObject: PPtr<GameObject> size=8 flags=0x10041",
        "    m_FileID: int size=4 flags=0x10041",
        "    m_PathID: int size=4 flags=0x10041",
        "  m_Enabled: UInt8 size=1 flags=0x4101",
        "  m_ClearFlags: unsigned int size=4 flags=0x800",
        "  m_BackGroundColor: ColorRGBA size=16 flags=0x800",
        "    r: float size=4 flags=0x801",
        "    g: float size=4 flags=0x801",
        "    b: float size=4 flags=0x801",
        "    a: float size=4 flags=0x801",
        "  m_NormalizedViewPortRect: Rectf size=16 version=2",
        "    x: float size=4",
        "    y: float size=4",
        "    width: float size=4",
        "    height: float size=4",
        "  near clip plane: float size=4",
        "  far clip plane: float size=4",
        "  field of view: float size=4 flags=0x800",
        "  orthographic: bool size=1 flags=0x4000",
        "  orthographic size: float size=4",
        "  m_Depth: float size=4",
        "  m_CullingMask: BitField size=4 version=2",
        "    m_Bits: unsigned int size=4",
        "  m_RenderingPath: int size=4",
        "  m_TargetTexture: PPtr<RenderTexture> size=8",
        "    m_FileID: int size=4 flags=0x1",
        "    m_PathID: int size=4 flags=0x1",
        "  m_HDR: bool size=1",
        "  m_OcclusionCulling: bool size=1",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(NewCamera("camera"))));
}

TEST_F(StoredFormTest, SceneSettingsStoreTheTomeBytesAlignedThenTheReferences)
{
    // A size of -1 marks a node whose byte count depends on its content, and each parent up to the
    // root takes it over. The tome bytes carry the alignment flag 0x4000 because single bytes can
    // end anywhere: five of them would leave the next vector's count off its boundary. The
    // reference vectors hold 8-byte elements and go without it.
    const std::vector<std::string> expected = {
        "Base: SceneSettings size=-1 flags=0x8000",
        "  m_PVSData: vector size=-1 flags=0x4000",
        "    Array: Array size=-1",
        "      size: int size=4",
        "      data: UInt8 size=1",
        "  m_PVSObjectsArray: vector size=-1",
        "    Array: Array size=-1",
        "      size: int size=4",
        "      data: PPtr<Renderer> size=8",
        "        m_FileID: int size=4 flags=0x1",
        "        m_PathID: int size=4 flags=0x1",
        "  m_PVSPortalsArray: vector size=-1",
        "    Array: Array size=-1",
        "      size: int size=4",
        "      data: PPtr<OcclusionPortal> size=8",
        "        m_FileID: int size=4 flags=0x1",
        "        m_PathID: int size=4 flags=0x1",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(*Create<SceneSettings>())));
}

TEST_F(StoredFormTest, LODGroupsStoreTheirLevelsAndTheEnabledSwitchLast)
{
    // Unlike the camera, which stores m_Enabled as an aligned UInt8 straight after m_GameObject,
    // this type stores it as a bool after the levels. LODRenderer wraps a single reference, so it
    // has the same 8 bytes but still adds a level to the tree.
    const std::vector<std::string> expected = {
        "Base: LODGroup size=-1",
        "  m_GameObject: PPtr<GameObject> size=8 flags=0x10041",
        "    m_FileID: int size=4 flags=0x10041",
        "    m_PathID: int size=4 flags=0x10041",
        "  m_LocalReferencePoint: Vector3f size=12 flags=0x200000",
        "    x: float size=4 flags=0x200000",
        "    y: float size=4 flags=0x200000",
        "    z: float size=4 flags=0x200000",
        "  m_Size: float size=4",
        "  m_ScreenRelativeTransitionHeight: float size=4",
        "  m_LODs: vector size=-1",
        "    Array: Array size=-1",
        "      size: int size=4",
        "      data: LOD size=-1",
        "        screenRelativeHeight: float size=4",
        "        renderers: vector size=-1",
        "          Array: Array size=-1",
        "            size: int size=4",
        "            data: LODRenderer size=8",
        "              renderer: PPtr<Renderer> size=8",
        "                m_FileID: int size=4 flags=0x1",
        "                m_PathID: int size=4 flags=0x1",
        "  m_Enabled: bool size=1 flags=0x1",
    };
    EXPECT_EQ(expected, DescribeTypeTree(BuildTypeTreeOf(*Create<LODGroup>())));
}

TEST_F(StoredFormTest, OcclusionAreasAndPortalsStoreTheirBoxesWithTheFlagAligned)
{
    // The size is 8+12+12+1 = 33: the alignment after the last flag is not counted.
    const std::vector<std::string> area = {
        "Base: OcclusionArea size=33 flags=0x8000 version=2",
        "  m_GameObject: PPtr<GameObject> size=8 flags=0x10041",
        "    m_FileID: int size=4 flags=0x10041",
        "    m_PathID: int size=4 flags=0x10041",
        "  m_Size: Vector3f size=12",
        "    x: float size=4",
        "    y: float size=4",
        "    z: float size=4",
        "  m_Center: Vector3f size=12",
        "    x: float size=4",
        "    y: float size=4",
        "    z: float size=4",
        "  m_IsViewVolume: bool size=1 flags=0x4000",
    };
    // The portal has the same 33 bytes in another order: its flag comes before the vectors, and
    // its centre before its size, where the area stores size first. The two lists can't be merged.
    const std::vector<std::string> portal = {
        "Base: OcclusionPortal size=33 flags=0x8000",
        "  m_GameObject: PPtr<GameObject> size=8 flags=0x10041",
        "    m_FileID: int size=4 flags=0x10041",
        "    m_PathID: int size=4 flags=0x10041",
        "  m_Open: bool size=1 flags=0x4000",
        "  m_Center: Vector3f size=12",
        "    x: float size=4",
        "    y: float size=4",
        "    z: float size=4",
        "  m_Size: Vector3f size=12",
        "    x: float size=4",
        "    y: float size=4",
        "    z: float size=4",
    };
    EXPECT_EQ(area, DescribeTypeTree(BuildTypeTreeOf(*Create<OcclusionArea>())));
    EXPECT_EQ(portal, DescribeTypeTree(BuildTypeTreeOf(*Create<OcclusionPortal>())));
}

TEST_F(StoredFormTest, OcclusionAreasAndPortalsReadBackWhatTheyStored)
{
    OcclusionArea& area = *Create<OcclusionArea>();
    area.SetCenter(Vector3f(1, 2, 3));
    area.SetSize(Vector3f(4, 5, 6));
    OcclusionArea& areaCopy = *Create<OcclusionArea>();
    // The copy first gets the defaults, centre zero and size one, so the values expected below can
    // only have come from the stored bytes.
    areaCopy.ResetDefaults();
    ASSERT_TRUE(CopyThroughStoredForm(area, areaCopy));
    EXPECT_EQ(Vector3f(1, 2, 3), areaCopy.GetCenter());
    EXPECT_EQ(Vector3f(4, 5, 6), areaCopy.GetSize());
    EXPECT_TRUE(areaCopy.GetIsViewVolume());

    OcclusionPortal& portal = *Create<OcclusionPortal>();
    // Only the open flag is set; centre and size keep the values a new portal has, zero and one.
    portal.SetOpen(false);
    OcclusionPortal& portalCopy = *Create<OcclusionPortal>();
    ASSERT_TRUE(CopyThroughStoredForm(portal, portalCopy));
    EXPECT_FALSE(portalCopy.GetOpen());
    EXPECT_EQ(Vector3f::zero, portalCopy.GetCenter());
    EXPECT_EQ(Vector3f::one, portalCopy.GetSize());
    // The portal index has no line in the layout pinned above, so this -1 is the copy's own value
    // and not something it read.
    EXPECT_EQ(-1, portalCopy.GetPortalIndex());
}

TEST_F(StoredFormTest, ANewOcclusionAreaIsEmptyUntilGivenItsDefaults)
{
    OcclusionArea& area = *Create<OcclusionArea>();
    EXPECT_EQ(Vector3f::zero, area.GetSize());
    // A centre away from zero shows that ResetDefaults overwrites what was set before, and doesn't
    // merely fill in the size.
    area.SetCenter(Vector3f(7, 7, 7));
    area.ResetDefaults();
    EXPECT_EQ(Vector3f::one, area.GetSize());
    EXPECT_EQ(Vector3f::zero, area.GetCenter());
    EXPECT_TRUE(area.GetIsViewVolume());
}
}  // namespace
