/*
 * Covers the defaults of PlayerSettings, the corrections made to stored values, the answers it
 * derives and the exact layout of its stored form. Some tests serialize to memory and read back,
 * while the clamping test goes through a file on disk, as that correction belongs to loading an
 * object. The cursor tests follow the default cursor from the settings into the shared cursor
 * state, which is destroyed after each test. The layout tests depend on one another's subject: a
 * new stored field has to be added to the type tree list and to SetEveryField, and the byte
 * offsets used elsewhere may move.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/CursorState.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Stands for a texture of the graphics module: only its class ID matters here.
class TestTexture2D : public Object
{
public:
    explicit TestTexture2D(MemoryLabel label) : Object(label) {}
    int GetClassID() const override { return CursorTexture::kClassID; }
};

// Read by the hooks at each call, so a test can change the answer halfway through.
bool s_HasDevice = false;
bool s_HasSRGB = false;

class PlayerSettingsTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        s_HasDevice = true;
        s_HasSRGB = false;
        GetSettingsHooks().hasGfxDevice = [] { return s_HasDevice; };
        GetSettingsHooks().hasSRGBSupport = [] { return s_HasSRGB; };
    }
    void TearDown() override
    {
        // The cursor state is shared by the whole process; a default cursor left in it would break
        // the checks that none is installed.
        DestroyCursorState();
        PlayerTest::TearDown();
    }

    // The object needs an instance ID of its own before a setting can refer to it.
    Object* MakeObject(Object* object)
    {
        Object::AssignNewInstanceId(object);
        return object;
    }
    Object* MakeTexture() { return MakeObject(ProduceObject<TestTexture2D>(kMemTexture, kCreateObjectDefault)); }
};

TEST_F(PlayerSettingsTest, ANewManagerHasTheBuildDefaults)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    EXPECT_EQ(1024, settings->defaultScreenWidth);
    EXPECT_EQ(768, settings->defaultScreenHeight);
    EXPECT_EQ(960, settings->defaultScreenWidthWeb);
    EXPECT_EQ(600, settings->defaultScreenHeightWeb);
    // Orientations run from 0 to 3, and all of them are allowed by default.
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_TRUE(settings->GetAutoRotationAllowed(orientation)) << orientation;
    for (bool supported : settings->m_SupportedAspectRatios.supported)
        EXPECT_TRUE(supported);
    EXPECT_EQ("com.Company.ProductName", settings->iPhoneBundleIdentifier);
    EXPECT_EQ(2, settings->targetDevice);
    EXPECT_EQ(60, settings->accelerometerFrequency);
    EXPECT_EQ(-1, settings->iosShowActivityIndicatorOnLoading);
    EXPECT_EQ(ColorRGBA(1, 1, 1, 1), settings->wiiLoadingScreenBackground);
    EXPECT_EQ(1, settings->GetRenderingPath());
    EXPECT_TRUE(settings->GetAbsoluteURL().empty());
    EXPECT_TRUE(settings->GetSrcValue().empty());
    // Reset keeps the constructor defaults.
    settings->ResetDefaults();
    EXPECT_EQ(1024, settings->defaultScreenWidth);
}

struct ResolutionCase
{
    int stored;
    int expected;
};

TEST_F(PlayerSettingsTest, OlderTargetResolutionCodesAreReplaced)
{
    // Code 1 becomes 6 and 2 becomes 0; the rest stay. The new codes 6 and 0 are not replaced
    // themselves, so going through the replacement several times gives the same result.
    for (const ResolutionCase& c : {ResolutionCase{1, 6}, ResolutionCase{2, 0}, ResolutionCase{3, 3},
                                    ResolutionCase{0, 0}, ResolutionCase{6, 6}})
    {
        SCOPED_TRACE(c.stored);
        PlayerSettings* source = Create<PlayerSettings>();
        source->targetResolution = c.stored;
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(*source, bytes, 0);
        // Every visitor replaces it, the writer too; the bytes keep what was there.
        EXPECT_EQ(c.expected, source->targetResolution);
        SInt32 written;
        // The field starts at byte 16: the leading bool takes four bytes with its padding, and
        // three ints of four bytes follow it.
        memcpy(&written, bytes.data() + 16, sizeof(written));
        EXPECT_EQ(c.stored, written);

        PlayerSettings* loaded = Create<PlayerSettings>();
        ASSERT_TRUE(ReadObjectFromMemory(*loaded, bytes, 0));
        // The bytes still hold the old code, so this replacement must have happened while reading.
        EXPECT_EQ(c.expected, loaded->targetResolution);
    }
}

struct StoredClampCase
{
    // The first pair is what gets stored, the second what must be found after loading.
    int renderingPath, colorSpace;
    int expectedRenderingPath, expectedColorSpace;
};

TEST_F(PlayerSettingsTest, RenderingPathAndColourSpaceAreClampedAfterLoading)
{
    // The cases go beyond both ends: 7 becomes 2 and -3 becomes 0 for the rendering path, 5
    // becomes 1 and -1 becomes 0 for the colour space. The last case lies within both ranges and
    // stays as it is.
    for (const StoredClampCase& c : {StoredClampCase{7, 5, 2, 1}, StoredClampCase{-3, -1, 0, 0},
                                     StoredClampCase{1, 1, 1, 1}})
    {
        SCOPED_TRACE(c.renderingPath);
        // The rendering path is part of the name, so each case gets its own file:
        // settings7.assets, settings-3.assets and settings1.assets.
        const std::string path = PathOf("settings" + std::to_string(c.renderingPath) + ".assets");
        PlayerSettings* stored = MakeInFile<PlayerSettings>(path, 1);
        // Taken before the unload, after which the stored pointer must not be used.
        const int instanceID = stored->GetInstanceID();
        stored->m_RenderingPath = c.renderingPath;
        stored->m_ActiveColorSpace = c.colorSpace;
        ASSERT_TRUE(WriteToDisk(path, {stored}));
        UnloadAllObjects();

        // Read back through the persistent manager, as every stored object is.
        PlayerSettings* loaded = dynamic_cast<PlayerSettings*>(ReadObjectByInstanceId(instanceID));
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(c.expectedRenderingPath, loaded->m_RenderingPath);
        EXPECT_EQ(c.expectedColorSpace, loaded->m_ActiveColorSpace);
        UnloadAllObjects();
    }
}

TEST_F(PlayerSettingsTest, LinearColourSpaceNeedsSRGBSupport)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->m_ActiveColorSpace = 1;
    // Linear is wanted but not supported, so the effective answer falls back to 0 while the
    // desired one still reports the setting.
    EXPECT_EQ(0, settings->GetEffectiveColorSpace());
    EXPECT_EQ(1, settings->GetDesiredColorSpace());
    // The setting itself is not touched; only the hook's answer changes, which shows that support
    // is asked for on every call.
    s_HasSRGB = true;
    EXPECT_EQ(1, settings->GetEffectiveColorSpace());
    // A missing hook counts as no support.
    GetSettingsHooks().hasSRGBSupport = nullptr;
    EXPECT_EQ(0, settings->GetEffectiveColorSpace());
}

TEST_F(PlayerSettingsTest, AutoRotationIsAnsweredPerOrientation)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    // With these two flags off, exactly orientations 1 and 3 must be refused; 0 and 2 keep their
    // default.
    settings->allowedAutorotateToPortraitUpsideDown = false;
    settings->allowedAutorotateToLandscapeLeft = false;
    EXPECT_TRUE(settings->GetAutoRotationAllowed(0));
    EXPECT_FALSE(settings->GetAutoRotationAllowed(1));
    EXPECT_TRUE(settings->GetAutoRotationAllowed(2));
    EXPECT_FALSE(settings->GetAutoRotationAllowed(3));

    LogCapture capture;
    // Both values just outside 0 to 3 are refused, and each logs its own message.
    EXPECT_FALSE(settings->GetAutoRotationAllowed(4));
    EXPECT_FALSE(settings->GetAutoRotationAllowed(-1));
    EXPECT_EQ((std::vector<std::string>{"orientation out of range", "orientation out of range"}), capture.Messages());
}

TEST_F(PlayerSettingsTest, TheOlderWebScreenSizeNamesAreRecorded)
{
    const FieldNameConversionTable* table = GetFieldNameConversionTable();
    ASSERT_NE(nullptr, table);
    // The table is keyed by the type name together with the current field name, and each entry
    // holds the older names. The asserts on end() come before the iterators are used, since an end
    // iterator must not be dereferenced.
    const auto width = table->find(std::make_pair("PlayerSettings", "defaultScreenWidthWeb"));
    ASSERT_NE(table->end(), width);
    EXPECT_EQ(1u, width->second.count("defaultWebScreenWidth"));
    const auto height = table->find(std::make_pair("PlayerSettings", "defaultScreenHeightWeb"));
    ASSERT_NE(table->end(), height);
    EXPECT_EQ(1u, height->second.count("defaultWebScreenHeight"));
}

TEST_F(PlayerSettingsTest, LoadingInstallsTheDefaultCursorWhenADeviceExists)
{
    Object* texture = MakeTexture();
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->defaultCursor.SetInstanceID(texture->GetInstanceID());
    settings->cursorHotspot = Vector2f(3.0f, 7.5f);

    // Read on the loading thread and integrated: no cursor.
    settings->OnLoaded(3);
    // The device exists and the texture is valid here, so the argument alone must keep the cursor
    // from being installed.
    EXPECT_FALSE(GetCursorState().HasDefault());
    s_HasDevice = false;
    // Now only the device is missing. The settings are the same in all three calls, so each
    // refusal has a single cause.
    settings->OnLoaded(1);
    EXPECT_FALSE(GetCursorState().HasDefault());

    s_HasDevice = true;
    settings->OnLoaded(2);
    ASSERT_TRUE(GetCursorState().HasDefault());
    EXPECT_EQ(texture->GetInstanceID(), GetCursorState().GetDefault().textureID);
    EXPECT_EQ(3.0f, GetCursorState().GetDefault().hotspotX);
    EXPECT_EQ(7.5f, GetCursorState().GetDefault().hotspotY);
    // Installing the default also makes it the current cursor.
    EXPECT_EQ(texture->GetInstanceID(), GetCursorState().GetCurrent().textureID);
}

TEST_F(PlayerSettingsTest, AMissingOrWrongCursorTextureChangesNothing)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    // Three ways to have no usable texture: no reference set, an ID that belongs to no object, and
    // an object of another class. Each must leave the cursor state without a default.
    settings->OnLoaded(1);
    EXPECT_FALSE(GetCursorState().HasDefault());
    settings->defaultCursor.SetInstanceID(-4444);
    settings->OnLoaded(1);
    EXPECT_FALSE(GetCursorState().HasDefault());
    // This object exists, so only its class can be the reason for turning it away.
    settings->defaultCursor.SetInstanceID(Create<TimeManager>()->GetInstanceID());
    settings->OnLoaded(1);
    EXPECT_FALSE(GetCursorState().HasDefault());
}

TEST_F(PlayerSettingsTest, TheCursorIsInstalledAgainOnceGraphicsAreUp)
{
    Object* texture = MakeTexture();
    // No settings are in the slot yet, so the call has to cope with a missing manager.
    PlayerSettings::InitializeClassAfterGraphics();
    EXPECT_FALSE(GetCursorState().HasDefault());
    PlayerSettings& settings = Install<PlayerSettings>(kPlayerSettingsSlot);
    settings.defaultCursor.SetInstanceID(texture->GetInstanceID());
    // Goes through the class registry instead of calling the function directly, which also proves
    // that PlayerSettings registered it.
    ClassRegistry::CallInitializeAfterGraphicsCallbacks();
    ASSERT_TRUE(GetCursorState().HasDefault());
    EXPECT_EQ(texture->GetInstanceID(), GetCursorState().GetDefault().textureID);
}

class CountingFunctor : public GenerateIDFunctor
{
public:
    // Records every reference it is shown and returns an ID shifted by 100, so a test can see both
    // what was visited and whether the result was stored.
    SInt32 GenerateInstanceID(SInt32 instanceID, int) override
    {
        seen.push_back(instanceID);
        return instanceID + 100;
    }
    std::vector<SInt32> seen;
};

TEST_F(PlayerSettingsTest, OnlyTheCursorIsAReference)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    settings->defaultCursor.SetInstanceID(-20);
    CountingFunctor functor;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    settings->RemapReferences(transfer);
    EXPECT_EQ(std::vector<SInt32>{-20}, functor.seen);
    // -20 plus 100 gives 80, so the new ID was written back into the field.
    EXPECT_EQ(80, settings->defaultCursor.GetInstanceID());
}

TEST_F(PlayerSettingsTest, StoredFormListsEveryFieldInOrder)
{
    // Pins names, types, sizes, flags and order. Stored names may differ from the members:
    // overrideIPodMusic is stored as "Override IPod Music" and prepareIOSForRecording as "Prepare
    // IOS For Recording". Renaming a member must therefore not change the text here.
    const TypeTree tree = BuildTypeTreeOf(*Create<PlayerSettings>());
    const std::vector<std::string> fields = {
        "Base: PlayerSettings size=-1 flags=0x8000 version=2",
        "  AndroidProfiler: bool size=1 flags=0x4000",
        "  defaultScreenOrientation: int size=4",
        "  targetDevice: int size=4",
        "  targetGlesGraphics: int size=4",
        "  targetResolution: int size=4",
        "  accelerometerFrequency: int size=4 flags=0x4000",
        "  companyName: string size=-1 flags=0xC000",
        "  productName: string size=-1 flags=0xC000",
        "  defaultCursor: PPtr<Texture2D> size=8",
        "  cursorHotspot: Vector2f size=8 flags=0x200000",
        "  defaultScreenWidth: int size=4",
        "  defaultScreenHeight: int size=4",
        "  defaultScreenWidthWeb: int size=4",
        "  defaultScreenHeightWeb: int size=4",
        "  m_RenderingPath: int size=4",
        "  m_MobileRenderingPath: int size=4",
        "  m_ActiveColorSpace: int size=4",
        "  m_MTRendering: bool size=1",
        "  m_MobileMTRendering: bool size=1",
        "  m_UseDX11: bool size=1 flags=0x4000",
        "  iosShowActivityIndicatorOnLoading: int size=4",
        "  androidShowActivityIndicatorOnLoading: int size=4",
        "  displayResolutionDialog: int size=4",
        "  allowedAutorotateToPortrait: bool size=1",
        "  allowedAutorotateToPortraitUpsideDown: bool size=1",
        "  allowedAutorotateToLandscapeRight: bool size=1",
        "  allowedAutorotateToLandscapeLeft: bool size=1",
        "  useOSAutorotation: bool size=1",
        "  use32BitDisplayBuffer: bool size=1",
        "  use24BitDepthBuffer: bool size=1 flags=0x4000",
        "  defaultIsFullScreen: bool size=1",
        "  defaultIsNativeResolution: bool size=1",
        "  runInBackground: bool size=1",
        "  captureSingleScreen: bool size=1",
        "  Override IPod Music: bool size=1",
        "  Prepare IOS For Recording: bool size=1",
        "  enableHWStatistics: bool size=1",
        "  usePlayerLog: bool size=1",
        "  stripPhysics: bool size=1",
        "  forceSingleInstance: bool size=1",
        "  resizableWindow: bool size=1",
        "  reservedFlag: bool size=1",
        "  gpuSkinning: bool size=1",
        "  xboxPIXTextureCapture: bool size=1",
        "  xboxEnableAvatar: bool size=1",
        "  xboxEnableKinect: bool size=1",
        "  xboxEnableKinectAutoTracking: bool size=1",
        "  xboxEnableFitness: bool size=1 flags=0x4000",
        "  macFullscreenMode: int size=4",
        "  xboxSpeechDB: unsigned int size=4",
        "  xboxEnableHeadOrientation: bool size=1",
        "  xboxEnableGuest: bool size=1 flags=0x4000",
        "  wiiHio2Usage: int size=4",
        "  wiiLoadingScreenRectPlacement: int size=4",
        "  wiiLoadingScreenBackground: ColorRGBA size=16 flags=0x200000",
        "  wiiLoadingScreenPeriod: int size=4",
        "  wiiLoadingScreenFileName: string size=-1 flags=0xC000",
        "  wiiLoadingScreenRect: Rectf size=16 version=2",
        "  m_SupportedAspectRatios: AspectRatios size=5 flags=0x8000",
        "  iPhoneBundleIdentifier: string size=-1 flags=0xC000",
    };
    EXPECT_EQ(fields, DescribeTypeTreeNode(tree, ""));
    // The list above shows only the direct children, so nested records are described one by one.
    // The reference is 8 bytes, made of two ints.
    EXPECT_EQ((std::vector<std::string>{"defaultCursor: PPtr<Texture2D> size=8", "  m_FileID: int size=4 flags=0x1",
                                        "  m_PathID: int size=4 flags=0x1"}),
              DescribeTypeTreeNode(tree, "defaultCursor"));
    EXPECT_EQ((std::vector<std::string>{"wiiLoadingScreenBackground: ColorRGBA size=16 flags=0x200000",
                                        "  r: float size=4 flags=0x200001", "  g: float size=4 flags=0x200001",
                                        "  b: float size=4 flags=0x200001", "  a: float size=4 flags=0x200001"}),
              DescribeTypeTreeNode(tree, "wiiLoadingScreenBackground"));
    // Five one-byte bools give the size of 5. Padding is not counted in it, although the stored
    // record takes up 8 bytes.
    EXPECT_EQ((std::vector<std::string>{"m_SupportedAspectRatios: AspectRatios size=5 flags=0x8000",
                                        "  4:3: bool size=1", "  5:4: bool size=1", "  16:10: bool size=1",
                                        "  16:9: bool size=1", "  Others: bool size=1 flags=0x4000"}),
              DescribeTypeTreeNode(tree, "m_SupportedAspectRatios"));
}

// Every stored field away from its default.
void SetEveryField(PlayerSettings& s)
{
    s.AndroidProfiler = true;
    s.defaultScreenOrientation = 3;
    s.targetDevice = 1;
    s.targetGlesGraphics = 2;
    // Must not be 1 or 2: those are replaced when read, so the second write in the round-trip test
    // would give other bytes than the first.
    s.targetResolution = 5;
    s.accelerometerFrequency = 30;
    s.companyName = "Dance Company";
    s.productName = "Floor";
    // No object with this ID is needed, because the test only compares the number.
    s.defaultCursor.SetInstanceID(-88);
    s.cursorHotspot = Vector2f(1.5f, 2.5f);
    s.defaultScreenWidth = 640;
    s.defaultScreenHeight = 480;
    s.defaultScreenWidthWeb = 800;
    s.defaultScreenHeightWeb = 450;
    // This value and the colour space of 1 lie within the ranges that loading clamps to.
    s.m_RenderingPath = 2;
    s.m_MobileRenderingPath = 0;
    s.m_ActiveColorSpace = 1;
    s.m_MTRendering = false;
    s.m_MobileMTRendering = true;
    s.m_UseDX11 = true;
    s.iosShowActivityIndicatorOnLoading = 2;
    s.androidShowActivityIndicatorOnLoading = 3;
    s.displayResolutionDialog = 0;
    s.allowedAutorotateToPortrait = false;
    s.allowedAutorotateToPortraitUpsideDown = false;
    s.allowedAutorotateToLandscapeRight = false;
    s.allowedAutorotateToLandscapeLeft = false;
    s.useOSAutorotation = false;
    s.use32BitDisplayBuffer = false;
    s.use24BitDepthBuffer = false;
    s.defaultIsFullScreen = false;
    s.defaultIsNativeResolution = false;
    s.runInBackground = true;
    s.captureSingleScreen = true;
    s.overrideIPodMusic = true;
    s.prepareIOSForRecording = true;
    s.enableHWStatistics = false;
    s.usePlayerLog = false;
    s.stripPhysics = true;
    s.forceSingleInstance = true;
    s.resizableWindow = true;
    s.reservedFlag = true;
    s.gpuSkinning = true;
    s.xboxPIXTextureCapture = true;
    s.xboxEnableAvatar = true;
    s.xboxEnableKinect = true;
    s.xboxEnableKinectAutoTracking = true;
    s.xboxEnableFitness = true;
    s.macFullscreenMode = 1;
    s.xboxSpeechDB = 0xFEEDu;
    s.xboxEnableHeadOrientation = true;
    s.xboxEnableGuest = true;
    s.wiiHio2Usage = 4;
    s.wiiLoadingScreenRectPlacement = 2;
    s.wiiLoadingScreenBackground = ColorRGBA(0.25f, 0.5f, 0.75f, 0.125f);
    s.wiiLoadingScreenPeriod = 250;
    s.wiiLoadingScreenFileName = "loading.png";
    s.wiiLoadingScreenRect = Rectf(1, 2, 3, 4);
    // Clearing two of the five while the others stay set would reveal flags that are read back in
    // the wrong order.
    s.m_SupportedAspectRatios.supported[AspectRatios::kOthers] = false;
    s.m_SupportedAspectRatios.supported[AspectRatios::k16by10] = false;
    s.iPhoneBundleIdentifier = "com.example.floor";
}

TEST_F(PlayerSettingsTest, StoredFieldsReadBackExactly)
{
    PlayerSettings* source = Create<PlayerSettings>();
    SetEveryField(*source);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*source, bytes, 0);
    // Starts from the defaults. A field that is written but not read would keep its default, and
    // the second write would differ; this works only because SetEveryField chose other values.
    PlayerSettings* loaded = Create<PlayerSettings>();
    ASSERT_TRUE(ReadObjectFromMemory(*loaded, bytes, 0));

    // Writing the loaded object again gives the same bytes, so no field was left behind.
    dynamic_array<UInt8> again(kMemSerialization);
    WriteObjectToMemory(*loaded, again, 0);
    ASSERT_EQ(bytes.size(), again.size());
    // Equal bytes speak only for the fields that are written at all; which ones those are is
    // pinned by the type tree test.
    EXPECT_EQ(0, memcmp(bytes.data(), again.data(), bytes.size()));

    // These direct checks cover what a byte comparison cannot show: that each value ended up in
    // the right member.
    EXPECT_EQ("Dance Company", loaded->companyName);
    EXPECT_EQ(-88, loaded->defaultCursor.GetInstanceID());
    EXPECT_EQ(Vector2f(1.5f, 2.5f), loaded->cursorHotspot);
    EXPECT_EQ(800, loaded->defaultScreenWidthWeb);
    EXPECT_TRUE(loaded->overrideIPodMusic);
    EXPECT_TRUE(loaded->prepareIOSForRecording);
    EXPECT_EQ(0xFEEDu, loaded->xboxSpeechDB);
    EXPECT_EQ(ColorRGBA(0.25f, 0.5f, 0.75f, 0.125f), loaded->wiiLoadingScreenBackground);
    EXPECT_EQ(Rectf(1, 2, 3, 4), loaded->wiiLoadingScreenRect);
    EXPECT_FALSE(loaded->m_SupportedAspectRatios.supported[AspectRatios::kOthers]);
    EXPECT_TRUE(loaded->m_SupportedAspectRatios.supported[AspectRatios::k4by3]);
    EXPECT_FALSE(loaded->m_SupportedAspectRatios.supported[AspectRatios::k16by10]);
    EXPECT_EQ("com.example.floor", loaded->iPhoneBundleIdentifier);
}

TEST_F(PlayerSettingsTest, OthersIsStoredAfterTheFourRatios)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    // Only this flag is cleared, so the single zero among the five stored bools gives away its
    // position.
    settings->m_SupportedAspectRatios.supported[AspectRatios::kOthers] = false;
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*settings, bytes, 0);
    // The record sits before the bundle identifier: 23 characters padded to 24, after its length.
    const size_t ratios = bytes.size() - 4 - 24 - 8;
    // Four set ratios, then the cleared one, then three bytes of padding.
    const UInt8 expected[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(expected, bytes.data() + ratios, sizeof(expected)));
}
}  // namespace
