#pragma once
// The capture controller of a web-camera texture: one capture session on one of the host's
// cameras. Readable, frames arrive on the session's "cameraQueue" and are copied into the back
// half of a double buffer under a mutex; otherwise they arrive on the main queue. The texture
// takes the newest frame on the main thread (LockNewFrame); on the texture-cache road the
// controller puts it straight into the texture's own GL texture, top row first as the frame came.
// Made and used on the main thread.

#include <memory>
#include <mutex>

#include "Kits/Host/CameraService.h"
#include "Runtime/Audio/WebCamTexture.h"

// A capture size, tried by nearest width.
struct CapturePreset
{
    int width;
    int height;
    const char* name;
};

// The first preset the session can use, replaced by a later usable one only when its width is
// strictly nearer the requested width; null when none can be used.
const CapturePreset* ChooseCapturePreset(int requestedWidth, const CameraSession& session);

class MyAVController : public WebCamCapture
{
public:
    // A session on the camera at the request's index. Null, after the message, when the
    // camera's input cannot be made (missing or busy).
    static std::unique_ptr<MyAVController> initCapture(CameraService& cameras, const WebCamCaptureRequest& request);
    ~MyAVController() override;

    void Start() override { m_Session->StartRunning(); }
    void Pause() override { m_Session->StopRunning(); }
    bool IsFrontFacing() const override { return m_IsFrontFacing; }
    bool LockNewFrame(VideoPixelBuffer& frame) override;
    void ReleaseFrame() override {}
    void UpdateCacheTexture(TextureID texture, const VideoPixelBuffer& frame) override;
    bool HasFlippedCacheTexture() const override { return m_HasCacheTexture; }

    const CameraSession& GetSession() const { return *m_Session; }

private:
    MyAVController(std::shared_ptr<CameraSession> session, bool frontFacing);
    void captureOutput(const CameraFrame& frame);

    std::shared_ptr<CameraSession> m_Session;
    bool m_IsFrontFacing = false;
    std::mutex m_FrameMutex;
    CameraFrame m_Back;
    bool m_IsUpdated = false;
    CameraFrame m_Front;
    bool m_HasCacheTexture = false;
};
