#pragma once
// What the engine and scripts learn about the device: identifiers, names, the model and the
// engine's generation code for it, screen density, the render size of the target resolution,
// the system language, reachability, the idle timer, vibration, the no-backup attribute, the
// standard folders. Answers come from the host of the run and are cached for the process as
// the platform's were; SetDeviceInfoHost empties the caches. Main thread only.

#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include <string>

class Host;

// The host the answers come from; set by the player before the engine starts.
void SetDeviceInfoHost(Host* host);

// Below system 7.0 the MD5 of the "en0" address; otherwise (or without one) the vendor
// identifier, then the advertising identifier. Empty when none exists.
const std::string& GetDeviceUniqueIdentifier();
// Empty when the device has none.
const std::string& GetVendorIdentifier();
const std::string& GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
const std::string& GetDeviceName();
const std::string& GetSystemName();
const std::string& GetSystemVersion();
const std::string& GetDeviceModel();
int GetDeviceGeneration();
// The generation as the scripts' enumeration has it: the engine's codes for unlisted models of a
// known family (10001 to 10003) are its "any other model", 0.
int GetScriptDeviceGeneration();
// What the graphics device is told of this machine when it is created.
GLES20PlatformInfo GetGLES20PlatformInfo();
bool IsIPhoneModel();
// Whether the device's interface idiom is the tablet's (an iPad model). Read from the shell host's
// profile, uncached, so that it holds from launch on.
bool IsTabletIdiom();
float GetScreenDPI();
// The player settings' target resolution applied to the main display's size.
void GetTargetResolutionSize(int& width, int& height);
int GetSystemLanguage();
// 0 not reachable, 1 over the carrier's data network, 2 over a local network.
int GetInternetReachability();
bool GetScreenCanDarken();
void SetScreenCanDarken(bool canDarken);
void Vibrate();
// The platform call's result (0 on success); callers ignore it.
int SetNoBackupFlag(const char* path);
int ResetNoBackupFlag(const char* path);
const std::string& GetBundlePath();
std::string GetDocumentsDirectory();
std::string GetLibraryDirectory();
std::string GetCachesDirectory();

// The rules behind the cached answers, for the callers above and the tests.
int DeviceGenerationForModel(const std::string& model);
float ScreenDPIForModel(const std::string& model, float screenScale);
int SystemLanguageForCode(const std::string& language);
int ReachabilityForFlags(unsigned flags);
void TargetResolutionSizeFor(int targetResolution, int generation, int screenWidth, int screenHeight, int& width,
                             int& height);

// The extended attribute that keeps a file out of device backups ("user." is the namespace
// Linux gives applications).
constexpr const char* kNoBackupAttribute = "user.com.apple.MobileBackup";
