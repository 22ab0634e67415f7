#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "Classes/ComputeMD5.h"
#include "Classes/CrashReports.h"
#include "Classes/DeviceInfo.h"
#include "Classes/SystemVersion.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Testing/TempFolder.h"

namespace
{
TEST(DeviceInfoTest, GenerationAndDensityFollowTheModel)
{
    const struct
    {
        const char* model;
        int generation;
        float dpiAtScaleTwo;
    } cases[] = {
        {"iPad2,5", 15, 334.0f},   {"iPad2,4", 10, 260.0f},   {"iPhone7,2", 10001, 320.0f}, {"AppleTV2,1", 0, 320.0f},
        {"iPhone2,1", 3, 320.0f},  {"iPhone3,3", 8, 320.0f},  {"iPhone5,2", 13, 320.0f},    {"iPhone5,3", 17, 320.0f},
        {"iPad3,3", 12, 260.0f},   {"iPad3,4", 16, 260.0f},   {"iPad1,1", 7, 260.0f},       {"iPod5,1", 14, 320.0f},
        {"iPod7,1", 10003, 320.0f}, {"iPad9,9", 10002, 260.0f}, {"iPhone2,2", 10001, 320.0f}, {"", 0, 320.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(c.generation, DeviceGenerationForModel(c.model));
        EXPECT_EQ(c.dpiAtScaleTwo, ScreenDPIForModel(c.model, 2.0f));
    }
}

TEST(DeviceInfoTest, LanguagesAndReachabilityMapToTheirCodes)
{
    const std::pair<const char*, int> languages[] = {{"pt-BR", 28}, {"hr", 31}, {"sr", 31}, {"EN", 10}, {"nb-NO", 26},
                                                      {"iw", 17},    {"x", 40},  {"", 40},   {"vi", 39}, {"zz", 40}};
    for (const auto& language : languages)
        EXPECT_EQ(language.second, SystemLanguageForCode(language.first)) << language.first;

    const std::pair<unsigned, int> reachability[] = {
        {0, 0}, {0x1, 0}, {0x2, 2}, {0x2 | 0x4, 0}, {0x2 | 0x40000, 1}, {0x2 | 0x4 | 0x40000, 1}, {0x40000, 0}};
    for (const auto& r : reachability)
        EXPECT_EQ(r.second, ReachabilityForFlags(r.first)) << r.first;
}

TEST(DeviceInfoTest, TargetResolutionScalesTheScreenByGeneration)
{
    const struct
    {
        int target, generation, width, height;
    } cases[] = {
        {3, 7, 384, 512}, {3, 8, 460, 614}, {3, 15, 576, 768}, {4, 8, 614, 819},  {4, 7, 576, 768},
        {4, 16, 768, 1024}, {5, 7, 320, 480}, {6, 7, 640, 960},  {7, 15, 768, 1024}, {0, 7, 768, 1024},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "target " << c.target << " generation " << c.generation);
        int width = 0;
        int height = 0;
        TargetResolutionSizeFor(c.target, c.generation, 768, 1024, width, height);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
    }
}

class DeviceInfoHostTest : public testing::Test
{
protected:
    void SetUp() override { SetDeviceInfoHost(&m_Host); }
    void TearDown() override
    {
        SetDeviceInfoHost(nullptr);
        SetOSVersionFlags("7.1");
    }

    Host m_Host;
    DeviceProfile& m_Profile = m_Host.GetDeviceProfile();
};

TEST_F(DeviceInfoHostTest, TheUniqueIdentifierDependsOnTheSystemVersion)
{
    m_Profile.SetInterfaceAddress("00:1B:63:84:45:E6");
    m_Profile.SetVendorIdentifier("VENDOR");
    m_Profile.SetAdvertisingIdentifier("ADVERT");
    const std::string address = "00:1B:63:84:45:E6";
    const std::string addressDigest =
        ComputeMD5Hex(reinterpret_cast<const unsigned char*>(address.data()), address.size());
    const struct
    {
        const char* version;
        const char* vendor;
        bool hasAddress;
        std::string identifier;
    } cases[] = {
        {"6.1", "VENDOR", true, addressDigest},
        {"6.1", "VENDOR", false, "VENDOR"},
        {"7.0", "VENDOR", true, "VENDOR"},
        {"7.0", "", true, "ADVERT"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.identifier);
        SetOSVersionFlags(c.version);
        m_Profile.SetVendorIdentifier(c.vendor);
        m_Profile.SetInterfaceAddress(c.hasAddress ? address : "");
        SetDeviceInfoHost(&m_Host);
        EXPECT_EQ(c.identifier, GetDeviceUniqueIdentifier());
    }
    EXPECT_EQ(32u, addressDigest.size());
    // Cached for the process: a later change of the device is not seen.
    m_Profile.SetAdvertisingIdentifier("OTHER");
    EXPECT_EQ("ADVERT", GetDeviceUniqueIdentifier());
}

TEST_F(DeviceInfoHostTest, QueriesAreCachedAndTheLanguageComesFromThePreferredOne)
{
    m_Profile.SetModel("iPad2,5");
    m_Profile.SetScreen(1536, 2048, 2.0f);
    ASSERT_TRUE(m_Profile.SetLanguages({"pt-BR", "en"}));
    EXPECT_EQ(15, GetDeviceGeneration());
    EXPECT_FLOAT_EQ(334.0f, GetScreenDPI());
    EXPECT_FALSE(IsIPhoneModel());
    EXPECT_EQ(28, GetSystemLanguage());
    m_Profile.SetModel("iPhone5,2");
    m_Profile.SetPreferredLanguage("hr");
    EXPECT_EQ("iPad2,5", GetDeviceModel());
    EXPECT_EQ(28, GetSystemLanguage());
    SetDeviceInfoHost(&m_Host);
    EXPECT_EQ(13, GetDeviceGeneration());
    EXPECT_EQ(31, GetSystemLanguage());
    EXPECT_TRUE(IsIPhoneModel());
}

TEST_F(DeviceInfoHostTest, TrackingIdleTimerVibrationAndReachability)
{
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
    m_Profile.SetAdvertisingIdentifier("ADVERT");
    m_Profile.SetAdvertisingTracking(true);
    EXPECT_TRUE(IsAdvertisingTrackingEnabled());
    // Without the advertising framework the last value obtained stands.
    m_Profile.SetAdvertisingIdentifier("");
    m_Profile.SetAdvertisingTracking(false);
    EXPECT_TRUE(IsAdvertisingTrackingEnabled());

    EXPECT_TRUE(GetScreenCanDarken());
    SetScreenCanDarken(false);
    EXPECT_TRUE(m_Host.GetApplication().IsIdleTimerDisabled());
    EXPECT_FALSE(GetScreenCanDarken());
    Vibrate();
    EXPECT_EQ(1, m_Host.GetApplication().GetVibrationCount());
    EXPECT_EQ(2, GetInternetReachability());
    m_Profile.SetReachabilityFlags(0x40002);
    EXPECT_EQ(1, GetInternetReachability());
}

TEST(NoBackupFlagTest, TheAttributeIsOneByteOneAndCanBeRemoved)
{
    TempFolder folder("nobackup");
    ASSERT_TRUE(folder.Write("save.dat", "x"));
    const std::string path = folder / "save.dat";
    ASSERT_EQ(0, SetNoBackupFlag(path.c_str()));
    unsigned char value[4] = {};
    ASSERT_EQ(1, getxattr(path.c_str(), kNoBackupAttribute, value, sizeof value));
    EXPECT_EQ(1, value[0]);
    EXPECT_EQ(0, ResetNoBackupFlag(path.c_str()));
    EXPECT_EQ(-1, getxattr(path.c_str(), kNoBackupAttribute, value, sizeof value));
    // The platform call's result: a missing file fails.
    EXPECT_EQ(ENOENT, SetNoBackupFlag((folder / "missing").c_str()));
}

TEST(ComputeMD5Test, GivesTheStandardDigest)
{
    const unsigned char abc[] = {'a', 'b', 'c'};
    unsigned char digest[16];
    EXPECT_TRUE(ComputeMD5(abc, 3, digest));
    EXPECT_EQ(0x90, digest[0]);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", ComputeMD5Hex(abc, 3));
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", ComputeMD5Hex(nullptr, 0));
}
}  // namespace

namespace
{
TEST(CrashReportsTest, ReportsAreListedReadAndRemovedOnlyInsideTheirFolder)
{
    TempFolder folder("crashreports");
    folder.Write("Game.app/Info.json", "{\"CFBundleIdentifier\":\"com.orvun.crash\"}");
    folder.MakeFolder("Game.app/Data");
    folder.Write("device.json", "{\"screenWidth\":8,\"screenHeight\":8}");
    HostOptions options;
    options.bundlePath = folder / "Game.app";
    options.home = folder / "home";
    options.devicePath = folder / "device.json";
    Host host;
    std::string error;
    ASSERT_TRUE(host.Start(options, error)) << error;
    SetDeviceInfoHost(&host);
    EXPECT_TRUE(ListCrashReports().empty());
    folder.Write("home/Library/Caches/CrashReports/a.report",
                 "OrvunCrashReport 1\ntime 1700000000\nsignal 11\nframe 0x10\nend\n");
    folder.Write("home/Library/Caches/CrashReports/cut.report", "OrvunCrashReport 1\ntime 1700000000\n");
    folder.Write("home/Documents/save.dat", "kept");
    EXPECT_EQ(2u, ListCrashReports().size());

    double time = -1.0;
    std::string text;
    ASSERT_TRUE(ReadCrashReport("a.report", time, text));
    EXPECT_EQ(1700000000.0, time);
    EXPECT_NE(std::string::npos, text.find("with signal 11")) << text;

    LogCapture log;
    time = -1.0;
    EXPECT_FALSE(ReadCrashReport("cut.report", time, text));
    EXPECT_EQ(-1.0, time);
    EXPECT_EQ(1, log.Count("CrashReporter: failed to init crash report"));
    // A name from a script never reaches outside the folder.
    for (const char* name : {"../../Documents/save.dat", "..", "", "/etc/passwd"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(RemoveCrashReport(name));
        EXPECT_FALSE(ReadCrashReport(name, time, text));
    }
    EXPECT_TRUE(std::ifstream(folder / "home/Documents/save.dat").good());
    EXPECT_TRUE(RemoveCrashReport("a.report"));
    EXPECT_FALSE(RemoveCrashReport("a.report"));
    EXPECT_EQ(std::vector<std::string>{"cut.report"}, ListCrashReports());
    SetDeviceInfoHost(nullptr);
}
}  // namespace

namespace
{
// The device creation reads the model's generation and the system version from here, which
// decides the vendor rules that depend on both.
TEST_F(DeviceInfoHostTest, TheGraphicsDeviceIsToldTheModelsGenerationAndTheSystemVersion)
{
    const struct
    {
        const char* model;
        const char* version;
        int generation;
        bool inRange;
    } cases[] = {
        {"iPad2,4", "4.3.5", 10, true},
        {"iPad2,4", "5.0", 10, false},
        {"iPhone7,2", "4.3", 10001, true},
        {"Unknown9,9", "4.3", 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.model);
        m_Profile.SetModel(c.model);
        SetOSVersionFlags(c.version);
        SetDeviceInfoHost(&m_Host);
        const GLES20PlatformInfo platform = GetGLES20PlatformInfo();
        EXPECT_EQ(c.generation, platform.deviceGeneration);
        ASSERT_NE(nullptr, platform.isSystemVersionInRange);
        EXPECT_EQ(c.inRange, platform.isSystemVersionInRange("4.3", "5.0"));
    }
}
}  // namespace

