#include <gtest/gtest.h>

#include "RenderingFixture.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/SceneSettings.h"

namespace
{
typedef RenderingTest StoredFormTest;

// Pinned because files written by other tools store these names, types, flags and alignments.
TEST_F(StoredFormTest, TheCameraStoresItsViewSettingsInTheirOrder)
{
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
}  // namespace
