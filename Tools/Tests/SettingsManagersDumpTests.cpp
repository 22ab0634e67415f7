/*
 * Checks the text dump of a serialized file that holds the five settings managers. The fixture
 * builds the managers, changes a few values, writes them to disk and unloads them, leaving the
 * path in m_Path. One test then calls the dump function inside this process, and the other runs
 * the separate dump program on the same file. Both compare the complete text with kExpectedDump,
 * so a changed default, field name, field order or string length in a manager fails both.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"
#include "Tools/Dump/SerializedFileDump.h"
#include "Tools/Tests/ToolPrograms.h"

namespace
{
// Each test gets a fresh fixture object from gtest and has to call WriteManagers first, because
// m_Path is empty and no file is written until then.
class SettingsManagersDumpTest : public PlayerTest
{
protected:
    // The five settings managers in one file, as the main data file holds them.
    void WriteManagers()
    {
        // Set before the managers are made, since the path is passed to each MakeInFile call below
        // as well as to the write.
        m_Path = PathOf("mainData");
        // The second argument is the path ID under which the dump lists the object: 1 here gives
        // "path ID 1: PlayerSettings". Renumbering these calls means changing both the object list
        // and the headings in kExpectedDump.
        PlayerSettings* player = MakeInFile<PlayerSettings>(m_Path, 1);
        InputManager* input = MakeInFile<InputManager>(m_Path, 2);
        TimeManager* time = MakeInFile<TimeManager>(m_Path, 3);
        BuildSettings* build = MakeInFile<BuildSettings>(m_Path, 4);
        QualitySettings* quality = MakeInFile<QualitySettings>(m_Path, 5);
        // The length of this name is part of the expected sizes. A string takes 4 bytes of length
        // plus its characters, padded to a multiple of 4, so "Floor" takes 4 + 5 = 9, padded to
        // 12, of the 224 bytes. A nine-letter name would take 16, making the object 228 bytes and
        // moving the four after it.
        player->productName = "Floor";
        // Shrinking keeps the front of the list, so the one axis left is the "Horizontal" one in
        // the expected text. It accounts for 88 of the manager's 92 bytes; the other 4 are the
        // element count.
        input->GetAxes().resize(1);
        // One half is exact in binary and prints as 0.5, while the neighbouring time steps show
        // their rounding to a float, such as 0.0199999996.
        time->SetTimeScale(0.5f);
        build->levels = {"Assets/Menu.scene"};
        // Has to come before the two calls below, which trim and select from the levels it sets
        // up.
        quality->ResetDefaults();
        // Keeps the first two levels, "Fastest" and "Fast". They take 72 and 68 bytes, the
        // difference being their padded names, and with three 4-byte integers (current index,
        // count, stripped LOD level) that makes 152.
        quality->GetLevels().resize(2);
        // With two levels left, 1 is the highest valid index, and being nonzero it shows that the
        // stored selection reaches the dump.
        quality->SetCurrentIndex(1, false);
        // ASSERT_TRUE compiles only in a function returning void, so the helper hands its path
        // over through m_Path. The objects lie back to back in the file: 152 + 224 = 376 is where
        // the second starts, and the last ends at 544 + 152 = 696, the file size.
        ASSERT_TRUE(WriteToDisk(m_Path, {player, input, time, build, quality}));
        // The pointers above must not be used after this. With the live objects gone, the dump has
        // to work from what was written.
        UnloadAllObjects();
    }

    // Also needed for the first line of the expected text, which names the file.
    std::string m_Path;
};

// After the line naming the file: every stored field by its stored name, in stored order, valued
// from the file's bytes.
const char kExpectedDump[] =
    "Format version 9, metadata 129 bytes, file 696 bytes, data at 152, little-endian\n"
    "Engine version \"4.3.1f1\", target platform 9\n"
    "Objects: 5\n"
    "  path ID 1: PlayerSettings (class 129, type 129), 224 bytes at 152\n"
    "  path ID 2: InputManager (class 13, type 13), 92 bytes at 376\n"
    "  path ID 3: TimeManager (class 5, type 5), 12 bytes at 468\n"
    "  path ID 4: BuildSettings (class 141, type 141), 64 bytes at 480\n"
    "  path ID 5: QualitySettings (class 47, type 47), 152 bytes at 544\n"
    "External references: 0\n"
    "\n"
    "Object path ID 1: PlayerSettings\n"
    "  AndroidProfiler (bool) = false\n"
    "  defaultScreenOrientation (int) = 0\n"
    "  targetDevice (int) = 2\n"
    "  targetGlesGraphics (int) = 1\n"
    "  targetResolution (int) = 0\n"
    "  accelerometerFrequency (int) = 60\n"
    "  companyName (string) = \"\"\n"
    "  productName (string) = \"Floor\"\n"
    "  defaultCursor (PPtr<Texture2D>)\n"
    "    m_FileID (int) = 0\n"
    "    m_PathID (int) = 0\n"
    "  cursorHotspot (Vector2f)\n"
    "    x (float) = 0\n"
    "    y (float) = 0\n"
    "  defaultScreenWidth (int) = 1024\n"
    "  defaultScreenHeight (int) = 768\n"
    "  defaultScreenWidthWeb (int) = 960\n"
    "  defaultScreenHeightWeb (int) = 600\n"
    "  m_RenderingPath (int) = 1\n"
    "  m_MobileRenderingPath (int) = 1\n"
    "  m_ActiveColorSpace (int) = 0\n"
    "  m_MTRendering (bool) = true\n"
    "  m_MobileMTRendering (bool) = false\n"
    "  m_UseDX11 (bool) = false\n"
    "  iosShowActivityIndicatorOnLoading (int) = -1\n"
    "  androidShowActivityIndicatorOnLoading (int) = -1\n"
    "  displayResolutionDialog (int) = 1\n"
    "  allowedAutorotateToPortrait (bool) = true\n"
    "  allowedAutorotateToPortraitUpsideDown (bool) = true\n"
    "  allowedAutorotateToLandscapeRight (bool) = true\n"
    "  allowedAutorotateToLandscapeLeft (bool) = true\n"
    "  useOSAutorotation (bool) = true\n"
    "  use32BitDisplayBuffer (bool) = true\n"
    "  use24BitDepthBuffer (bool) = true\n"
    "  defaultIsFullScreen (bool) = true\n"
    "  defaultIsNativeResolution (bool) = true\n"
    "  runInBackground (bool) = false\n"
    "  captureSingleScreen (bool) = false\n"
    "  Override IPod Music (bool) = false\n"
    "  Prepare IOS For Recording (bool) = false\n"
    "  enableHWStatistics (bool) = true\n"
    "  usePlayerLog (bool) = true\n"
    "  stripPhysics (bool) = false\n"
    "  forceSingleInstance (bool) = false\n"
    "  resizableWindow (bool) = false\n"
    "  reservedFlag (bool) = false\n"
    "  gpuSkinning (bool) = false\n"
    "  xboxPIXTextureCapture (bool) = false\n"
    "  xboxEnableAvatar (bool) = false\n"
    "  xboxEnableKinect (bool) = false\n"
    "  xboxEnableKinectAutoTracking (bool) = false\n"
    "  xboxEnableFitness (bool) = false\n"
    "  macFullscreenMode (int) = 2\n"
    "  xboxSpeechDB (unsigned int) = 0\n"
    "  xboxEnableHeadOrientation (bool) = false\n"
    "  xboxEnableGuest (bool) = false\n"
    "  wiiHio2Usage (int) = -1\n"
    "  wiiLoadingScreenRectPlacement (int) = 0\n"
    "  wiiLoadingScreenBackground (ColorRGBA)\n"
    "    r (float) = 1\n"
    "    g (float) = 1\n"
    "    b (float) = 1\n"
    "    a (float) = 1\n"
    "  wiiLoadingScreenPeriod (int) = 1000\n"
    "  wiiLoadingScreenFileName (string) = \"\"\n"
    "  wiiLoadingScreenRect (Rectf)\n"
    "    x (float) = 0\n"
    "    y (float) = 0\n"
    "    width (float) = 0\n"
    "    height (float) = 0\n"
    "  m_SupportedAspectRatios (AspectRatios)\n"
    "    4:3 (bool) = true\n"
    "    5:4 (bool) = true\n"
    "    16:10 (bool) = true\n"
    "    16:9 (bool) = true\n"
    "    Others (bool) = true\n"
    "  iPhoneBundleIdentifier (string) = \"com.Company.ProductName\"\n"
    "\n"
    "Object path ID 2: InputManager\n"
    "  m_Axes (vector) size 1\n"
    "    [0] (InputAxis)\n"
    "      m_Name (string) = \"Horizontal\"\n"
    "      descriptiveName (string) = \"\"\n"
    "      descriptiveNegativeName (string) = \"\"\n"
    "      negativeButton (string) = \"left\"\n"
    "      positiveButton (string) = \"right\"\n"
    "      altNegativeButton (string) = \"a\"\n"
    "      altPositiveButton (string) = \"d\"\n"
    "      gravity (float) = 3\n"
    "      dead (float) = 0.00100000005\n"
    "      sensitivity (float) = 3\n"
    "      snap (bool) = true\n"
    "      invert (bool) = false\n"
    "      type (int) = 0\n"
    "      axis (int) = 0\n"
    "      joyNum (int) = 0\n"
    "\n"
    "Object path ID 3: TimeManager\n"
    "  Fixed Timestep (float) = 0.0199999996\n"
    "  Maximum Allowed Timestep (float) = 0.333333343\n"
    "  m_TimeScale (float) = 0.5\n"
    "\n"
    "Object path ID 4: BuildSettings\n"
    "  levels (vector) size 1\n"
    "    [0] (string) = \"Assets/Menu.scene\"\n"
    "  hasRenderTexture (bool) = true\n"
    "  reservedFlag0 (bool) = false\n"
    "  reservedFlag1 (bool) = false\n"
    "  reservedFlag2 (bool) = false\n"
    "  reservedFlag3 (bool) = false\n"
    "  isEmbedded (bool) = false\n"
    "  reservedFlag4 (bool) = false\n"
    "  hasShadows (bool) = true\n"
    "  hasSoftShadows (bool) = true\n"
    "  hasLocalLightShadows (bool) = true\n"
    "  reservedFlag5 (bool) = false\n"
    "  enableDynamicBatching (bool) = true\n"
    "  isDebugBuild (bool) = true\n"
    "  usesOnMouseEvents (bool) = true\n"
    "  m_Version (string) = \"1.6.0\"\n"
    "  reservedString (string) = \"\"\n"
    "  runtimeClassHashes (map) size 0\n"
    "\n"
    "Object path ID 5: QualitySettings\n"
    "  m_CurrentQuality (int) = 1\n"
    "  m_QualitySettings (vector) size 2\n"
    "    [0] (QualitySetting)\n"
    "      name (string) = \"Fastest\"\n"
    "      pixelLightCount (int) = 0\n"
    "      shadows (int) = 0\n"
    "      shadowResolution (int) = 0\n"
    "      shadowProjection (int) = 1\n"
    "      shadowCascades (int) = 1\n"
    "      shadowDistance (float) = 15\n"
    "      blendWeights (int) = 1\n"
    "      textureQuality (int) = 1\n"
    "      anisotropicTextures (int) = 0\n"
    "      antiAliasing (int) = 0\n"
    "      softParticles (bool) = false\n"
    "      softVegetation (bool) = false\n"
    "      vSyncCount (int) = 0\n"
    "      lodBias (float) = 0.300000012\n"
    "      maximumLODLevel (int) = 0\n"
    "      particleRaycastBudget (int) = 4\n"
    "    [1] (QualitySetting)\n"
    "      name (string) = \"Fast\"\n"
    "      pixelLightCount (int) = 0\n"
    "      shadows (int) = 0\n"
    "      shadowResolution (int) = 0\n"
    "      shadowProjection (int) = 1\n"
    "      shadowCascades (int) = 1\n"
    "      shadowDistance (float) = 20\n"
    "      blendWeights (int) = 2\n"
    "      textureQuality (int) = 0\n"
    "      anisotropicTextures (int) = 0\n"
    "      antiAliasing (int) = 0\n"
    "      softParticles (bool) = false\n"
    "      softVegetation (bool) = false\n"
    "      vSyncCount (int) = 0\n"
    "      lodBias (float) = 0.400000006\n"
    "      maximumLODLevel (int) = 0\n"
    "      particleRaycastBudget (int) = 16\n"
    "  m_StrippedMaximumLODLevel (int) = 0\n";

// Covers the dump function directly, using this process's own persistent manager after the objects
// have been unloaded.
TEST_F(SettingsManagersDumpTest, PrintsEveryManagersFieldsByName)
{
    WriteManagers();
    std::string text;
    // Fatal on failure, as there would be no complete text to compare.
    ASSERT_TRUE(DumpSerializedFile(*GetPersistentManager(), m_Path, text));
    // The path is known only at run time, so the line naming it is put together here and
    // kExpectedDump starts at the line after it.
    EXPECT_EQ("Serialized file '" + m_Path + "'\n" + kExpectedDump, text);
}

// Covers the path through the command line: the program sees only the file, with none of this
// process's state, and must print the identical text.
TEST_F(SettingsManagersDumpTest, TheProgramPrintsTheSameFields)
{
    WriteManagers();
    // RunDump puts the path in single quotes, so spaces in it do not split the argument. Standard
    // error is merged into the output, so a stray warning would also break the comparison below.
    const ProgramRun run = RunDump(m_Path);
    // Not fatal, so the text is compared even after a bad status, and the output is added to the
    // failure message to show what the program said.
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ("Serialized file '" + m_Path + "'\n" + kExpectedDump, run.output);
}
}  // namespace
