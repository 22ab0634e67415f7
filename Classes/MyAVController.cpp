/*
 * Runs a camera session for a web-camera texture and passes its frames from the capture callback
 * to the reader. initCapture opens the session, sets its rate and size and installs the callback;
 * Start then sets it running. captureOutput fills the back frame under the mutex, and LockNewFrame
 * swaps it to the front, which the callback never touches. UpdateCacheTexture uploads such a frame
 * to the device.
 */
#include "Classes/MyAVController.h"

#include <cstdlib>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

namespace
{
const CapturePreset kCapturePresets[] = {
    {192, 144, "AVCaptureSessionPresetLow"},
    {480, 360, "AVCaptureSessionPresetMedium"},
    {640, 480, "AVCaptureSessionPreset640x480"},
    {1280, 720, "AVCaptureSessionPreset1280x720"},
};
}  // namespace

const CapturePreset* ChooseCapturePreset(int requestedWidth, const CameraSession& session)
{
    const CapturePreset* chosen = nullptr;
    for (const CapturePreset& preset : kCapturePresets)
    {
        if (!session.CanUsePreset(preset.width, preset.height))
            continue;
        // On a tie the earlier, smaller preset stays: for a width of 560, both 480 and 640 are 80
        // away, and 480 is kept if usable.
        if (!chosen || std::abs(preset.width - requestedWidth) < std::abs(chosen->width - requestedWidth))
            chosen = &preset;
    }
    return chosen;
}

MyAVController::MyAVController(std::shared_ptr<CameraSession> session, bool frontFacing)
    : m_Session(std::move(session)), m_IsFrontFacing(frontFacing)
{
}

std::unique_ptr<MyAVController> MyAVController::initCapture(CameraService& cameras,
                                                            const WebCamCaptureRequest& request)
{
    std::string error;
    std::shared_ptr<CameraSession> session = cameras.OpenSession(request.deviceIndex, error);
    if (!session)
    {
        ErrorString("The webcam could not be opened (it is missing or in use): " + error);
        return nullptr;
    }
    // The index is used on the list only after OpenSession has accepted it.
    const bool front = cameras.GetCameras()[size_t(request.deviceIndex)].front;
    std::unique_ptr<MyAVController> controller(new MyAVController(session, front));
    // A rate below 1 sets no limit: 1/0 is no duration.
    session->SetMinFrameDuration(request.frameRate >= 1 ? 1.0 / request.frameRate : 0.0);
    // With no usable preset the session keeps the frame size it already has.
    if (const CapturePreset* preset = ChooseCapturePreset(request.width, *session))
        session->SetFrameSize(preset->width, preset->height);
    MyAVController* self = controller.get();
    // The handler holds a bare pointer, which stays good when the unique_ptr is moved but not past
    // the controller's destruction.
    session->SetFrameHandler([self](const CameraFrame& frame) { self->captureOutput(frame); }, request.readable);
    return controller;
}

MyAVController::~MyAVController()
{
    m_Session->StopRunning();
    // Ends the camera queue before the buffers it writes go.
    m_Session.reset();
}

void MyAVController::captureOutput(const CameraFrame& frame)
{
    std::lock_guard<std::mutex> lock(m_FrameMutex);
    // An unread frame is overwritten, so a slow reader skips frames instead of queueing them.
    m_Back = frame;
    m_IsUpdated = true;
}

bool MyAVController::LockNewFrame(VideoPixelBuffer& frame)
{
    {
        std::lock_guard<std::mutex> lock(m_FrameMutex);
        if (!m_IsUpdated)
            return false;
        // Only the swap needs the lock. The base pointer handed out below stays valid until the
        // next successful call swaps the buffers again.
        std::swap(m_Front, m_Back);
        m_IsUpdated = false;
    }
    frame.width = m_Front.width;
    frame.height = m_Front.height;
    frame.bytesPerRow = m_Front.bytesPerRow;
    frame.base = m_Front.bgra.data();
    return true;
}

// The frame goes to the device as it came, top row first: the texture shows it mirrored.
void MyAVController::UpdateCacheTexture(TextureID texture, const VideoPixelBuffer& frame)
{
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    device->UploadTexture2D(texture, kTexDim2D, frame.base, frame.width, frame.height, kTexFormatBGRA32, 1,
                            m_HasCacheTexture ? 0u : 1u, 0, 0);
    device->SetTextureParams(texture, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false);
    // From the first upload on, HasFlippedCacheTexture reports true and later uploads pass 0 in
    // place of 1.
    m_HasCacheTexture = true;
}
