#pragma once
// The options chosen when the player was built: names, the default cursor, screen sizes and
// orientation, allowed auto-rotations, rendering path and colour space, display-buffer depths, the
// bundle identifier, and a long tail of options for other platforms that are stored but not used.
// Other subsystems read the fields directly.

#include <string>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/PPtr.h"

// The class of the default cursor's texture. Texture2D lives in the graphics module above this one;
// a reference to it needs only the class ID and the stored name.
struct CursorTexture
{
    static constexpr int kClassID = ClassID::Texture2D;
    static const char* GetTypeString() { return "Texture2D"; }
};

// The supported aspect ratios. In memory "Others" comes first; the stored form lists it last.
struct AspectRatios
{
    enum Ratio
    {
        kOthers = 0,
        k4by3,
        k5by4,
        k16by10,
        k16by9,
        kRatioCount
    };
    bool supported[kRatioCount] = {true, true, true, true, true};

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(supported[k4by3], "4:3");
        transfer.Transfer(supported[k5by4], "5:4");
        transfer.Transfer(supported[k16by10], "16:10");
        transfer.Transfer(supported[k16by9], "16:9");
        transfer.Transfer(supported[kOthers], "Others");
        transfer.Align();
    }
};

class PlayerSettings : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    static constexpr int kClassID = ClassID::PlayerSettings;

    explicit PlayerSettings(MemoryLabel label) : GlobalGameManager(label) {}
    ~PlayerSettings() override = default;

    // Read on the main thread or made by the bundle cache, with a graphics device: installs the
    // default cursor.
    void OnLoaded(int mode) override;
    // Clamps the rendering path to 0..2 and the colour space to 0..1.
    void CheckConsistency() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(PlayerSettings)

    // Records the two older names of the web screen sizes.
    static void InitializeClass();
    static void InitializeClassAfterGraphics();

    // Orientation 0 portrait, 1 portrait upside down, 2 landscape right, 3 landscape left; any
    // other value is reported and not allowed.
    bool GetAutoRotationAllowed(int orientation) const;
    // The stored colour space where the device reads and writes sRGB, else 0 (gamma).
    int GetEffectiveColorSpace() const;
    int GetDesiredColorSpace() const { return m_ActiveColorSpace; }
    // The path of cameras that leave theirs to the player settings.
    int GetRenderingPath() const { return m_MobileRenderingPath; }
    // The resolved default cursor texture becomes the default cursor; a missing one changes nothing.
    void InstallDefaultCursor() const;

    const std::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const std::string& GetSrcValue() const { return m_SrcValue; }

    bool AndroidProfiler = false;
    int defaultScreenOrientation = 0;
    int targetDevice = 2;
    int targetGlesGraphics = 1;
    int targetResolution = 0;
    int accelerometerFrequency = 60;
    std::string companyName;
    std::string productName;
    PPtr<CursorTexture> defaultCursor;
    Vector2f cursorHotspot;
    int defaultScreenWidth = 1024;
    int defaultScreenHeight = 768;
    int defaultScreenWidthWeb = 960;
    int defaultScreenHeightWeb = 600;
    int m_RenderingPath = 1;
    int m_MobileRenderingPath = 1;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    bool m_MobileMTRendering = false;
    bool m_UseDX11 = false;
    int iosShowActivityIndicatorOnLoading = -1;
    int androidShowActivityIndicatorOnLoading = -1;
    int displayResolutionDialog = 1;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    bool defaultIsFullScreen = true;
    bool defaultIsNativeResolution = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    // With prepareIOSForRecording these choose the audio category at audio start-up.
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool enableHWStatistics = true;
    bool usePlayerLog = true;
    bool stripPhysics = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool reservedFlag = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    int macFullscreenMode = 2;
    UInt32 xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    int wiiHio2Usage = -1;
    int wiiLoadingScreenRectPlacement = 0;
    ColorRGBA wiiLoadingScreenBackground = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    int wiiLoadingScreenPeriod = 1000;
    std::string wiiLoadingScreenFileName;
    Rectf wiiLoadingScreenRect;
    AspectRatios m_SupportedAspectRatios;
    std::string iPhoneBundleIdentifier = "com.Company.ProductName";

private:
    // Answered to scripts; nothing in this player sets them.
    std::string m_AbsoluteURL;
    std::string m_SrcValue;
};


PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
