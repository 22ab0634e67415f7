#pragma once
// What the device says about itself: model, names and system version, the preferred languages,
// memory, processors and the screen, its identifiers and network. The defaults are a phone of
// 640 x 1136 pixels at scale 2 on a local network, with a vendor identifier and no advertising one;
// a JSON file (--device FILE) or the setters change any of them, for example
//   {"model":"iPad3,4","screenWidth":1536,"screenHeight":2048,"languages":["pt-BR","en"],
//    "vendorIdentifier":"","advertisingIdentifier":"0F1E2D3C-...","advertisingTracking":true,
//    "interfaceAddress":"00:1B:63:84:45:E6","reachabilityFlags":262146,
//    "cameras":[{"name":"Back Camera","front":false,"video":"Camera.mp4"}],
//    "advertLoadSeconds":0.5,"advertError":"no network"}
// Each camera plays its video file (a relative path is taken from the profile file's folder) as
// what it sees; the default device has none.

#include <cstdint>
#include <string>
#include <vector>

struct CameraDescription
{
    std::string name;
    bool front = false;
    std::string video;
};

class DeviceProfile
{
public:
    // Applies the file's keys over the current values. False, with the reason in `error` (the
    // file and the key), when the file cannot be read, a key is unknown or a value is invalid;
    // nothing changes then.
    bool LoadFile(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, std::string& error) { return LoadText(text, "", error); }

    const std::string& GetModel() const { return m_Model; }
    const std::string& GetDeviceName() const { return m_DeviceName; }
    const std::string& GetSystemName() const { return m_SystemName; }
    const std::string& GetSystemVersion() const { return m_SystemVersion; }
    // Most preferred first; never empty.
    const std::vector<std::string>& GetLanguages() const { return m_Languages; }
    int GetSystemMemoryMB() const { return m_SystemMemoryMB; }
    int GetProcessorCount() const { return m_ProcessorCount; }
    // The screen in pixels, and the pixels per point.
    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }
    float GetScreenScale() const { return m_ScreenScale; }
    // Uppercase UUID texts; empty when the device has none.
    const std::string& GetVendorIdentifier() const { return m_VendorIdentifier; }
    const std::string& GetAdvertisingIdentifier() const { return m_AdvertisingIdentifier; }
    bool IsAdvertisingTrackingEnabled() const { return m_AdvertisingTracking; }
    // The link-layer address of the interface "en0"; false when the device has none.
    bool GetInterfaceAddress(unsigned char address[6]) const;
    // The reachability flags of the default route (bit 2 reachable, bit 4 connection required,
    // 0x40000 over the carrier's data network); 0 when there is no network.
    uint32_t GetReachabilityFlags() const { return m_ReachabilityFlags; }
    // In the system's order.
    const std::vector<CameraDescription>& GetCameras() const { return m_Cameras; }
    // How long the advertising network takes to answer a request, and the error it answers with
    // (empty: it sends an advert).
    double GetAdvertLoadSeconds() const { return m_AdvertLoadSeconds; }
    const std::string& GetAdvertError() const { return m_AdvertError; }

    void SetModel(const std::string& model) { m_Model = model; }
    void SetDeviceName(const std::string& name) { m_DeviceName = name; }
    void SetSystemName(const std::string& name) { m_SystemName = name; }
    void SetSystemVersion(const std::string& version) { m_SystemVersion = version; }
    // An empty list is refused (false); the device always has a language.
    bool SetLanguages(const std::vector<std::string>& languages);
    // The user chose a language: it moves to the front of the list.
    void SetPreferredLanguage(const std::string& language);
    void SetSystemMemoryMB(int megabytes) { m_SystemMemoryMB = megabytes; }
    void SetProcessorCount(int count) { m_ProcessorCount = count; }
    void SetScreen(int width, int height, float scale);
    void SetVendorIdentifier(const std::string& id) { m_VendorIdentifier = id; }
    void SetAdvertisingIdentifier(const std::string& id) { m_AdvertisingIdentifier = id; }
    void SetAdvertisingTracking(bool enabled) { m_AdvertisingTracking = enabled; }
    // "00:1B:63:84:45:E6"; false, nothing changed, for another form. The empty text removes it.
    bool SetInterfaceAddress(const std::string& address);
    void SetReachabilityFlags(uint32_t flags) { m_ReachabilityFlags = flags; }
    void SetCameras(std::vector<CameraDescription> cameras) { m_Cameras = std::move(cameras); }
    void SetAdvertLoadSeconds(double seconds) { m_AdvertLoadSeconds = seconds; }
    void SetAdvertError(const std::string& error) { m_AdvertError = error; }

private:
    // Relative camera videos are taken from `folder` (empty: as they stand).
    bool LoadText(const std::string& text, const std::string& folder, std::string& error);

    std::string m_Model = "iPhone5,2";
    std::string m_DeviceName = "Orvun Phone";
    std::string m_SystemName = "iPhone OS";
    std::string m_SystemVersion = "7.1";
    std::vector<std::string> m_Languages = {"en"};
    int m_SystemMemoryMB = 1024;
    int m_ProcessorCount = 2;
    int m_ScreenWidth = 640;
    int m_ScreenHeight = 1136;
    float m_ScreenScale = 2.0f;
    std::string m_VendorIdentifier = "5D0C9A44-8E3B-4F21-9C6A-1B2E3F405162";
    std::string m_AdvertisingIdentifier;
    bool m_AdvertisingTracking = false;
    bool m_HasInterfaceAddress = false;
    unsigned char m_InterfaceAddress[6] = {};
    // Reachable, directly: a local network.
    uint32_t m_ReachabilityFlags = 0x2;
    std::vector<CameraDescription> m_Cameras;
    double m_AdvertLoadSeconds = 1.0;
    std::string m_AdvertError;
};
