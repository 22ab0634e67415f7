#pragma once
// A texture whose picture comes from one of the device's cameras. The camera itself is the
// shell's: the texture reaches it through the capture slots the shell fills when it connects
// (the camera list, and a capture controller per started texture). Frames reach the GPU by one of
// two roads chosen by the readable flag: readable, each frame is copied into the image buffer and
// uploaded by the base (scripts can read pixels); not readable, the controller puts the frame
// into a texture of its own that the texture ID is mapped to. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Audio/BaseVideoTexture.h"
#include "Runtime/Core/Utilities/SlotTable.h"

struct WebCamDeviceInfo
{
    std::string name;
    bool frontFacing = false;
};

// One capture session on one camera, made by the shell.
class WebCamCapture
{
public:
    virtual ~WebCamCapture() = default;
    virtual void Start() = 0;
    virtual void Pause() = 0;
    virtual bool IsFrontFacing() const = 0;
    // The newest frame when one arrived since the last call (true), held until ReleaseFrame.
    virtual bool LockNewFrame(VideoPixelBuffer& frame) = 0;
    virtual void ReleaseFrame() = 0;
    // The texture-cache road: the locked frame into the controller's texture, mapped to `texture`.
    virtual void UpdateCacheTexture(TextureID texture, const VideoPixelBuffer& frame) = 0;
    // The cache texture holds the picture top row first.
    virtual bool HasFlippedCacheTexture() const = 0;
};

struct WebCamCaptureRequest
{
    int deviceIndex = 0;
    int width = 0;
    int height = 0;
    int frameRate = 0;
    bool readable = true;
};

#define ORVUN_WEBCAM_SERVICES_SLOTS(SLOT)                                                  \
    SLOT(Shell, bool (*)(std::vector<WebCamDeviceInfo>& cameras), listCameras)             \
    SLOT(Shell, std::unique_ptr<WebCamCapture> (*)(const WebCamCaptureRequest&), startCapture) \
    SLOT(Shell, bool (*)(), hasTextureCache)

struct WebCamServices
{
    ORVUN_WEBCAM_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

WebCamServices& GetWebCamServices();

// The cameras with unique names; logs and gives none when the device cannot capture video.
std::vector<WebCamDeviceInfo> ListWebCamDevices();

class WebCamTexture : public BaseVideoTexture
{
public:
    typedef BaseVideoTexture Super;
    static constexpr int kClassID = ClassID::WebCamTexture;

    explicit WebCamTexture(MemoryLabel label);
    ~WebCamTexture() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(WebCamTexture)

    void UpdateFrame() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    bool CanSetReadable(bool readable) const override;

    const std::string& GetDeviceName() const { return m_DeviceName; }
    void SetDeviceName(const std::string& name) { m_DeviceName = name; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    bool IsCaptureReady() const { return m_Capture != nullptr; }

    // The camera list's index for the device name; -1 after its message.
    static int FindDevice(const std::string& name);

private:
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    std::string m_DeviceName;
    std::unique_ptr<WebCamCapture> m_Capture;
};
