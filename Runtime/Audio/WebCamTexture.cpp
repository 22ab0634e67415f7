/*
 * Runs a camera session for a texture through function slots that may be empty. Play finds the
 * device by name and opens a session, UpdateFrame pulls a frame from it when a new one is there,
 * and Stop drops it. Pausing keeps the session, so a later Play starts the same one again. The
 * remaining queries depend on the session, the readable flag and the screen orientation.
 */
#include "Runtime/Audio/WebCamTexture.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Objects/ObjectSerialize.h"

// One table for the whole process, built on the first call, so whoever fills the slots and whoever
// reads them share it.
WebCamServices& GetWebCamServices()
{
    static WebCamServices s_Services;
    return s_Services;
}

ORVUN_LIST_SLOTS(WebCamServices, &GetWebCamServices(), ORVUN_WEBCAM_SERVICES_SLOTS)

std::vector<WebCamDeviceInfo> ListWebCamDevices()
{
    std::vector<WebCamDeviceInfo> cameras;
    std::vector<WebCamDeviceInfo> found;
    WebCamServices& services = GetWebCamServices();
    // An unfilled slot and a listing that fails are treated alike.
    if (!services.listCameras || !services.listCameras(found))
    {
        ErrorString("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer");
        return cameras;
    }
    for (WebCamDeviceInfo& camera : found)
    {
        auto taken = [&cameras](const std::string& name) {
            return std::any_of(cameras.begin(), cameras.end(),
                               [&name](const WebCamDeviceInfo& other) { return other.name == name; });
        };
        std::string name = camera.name;
        // The number is added to the camera's own name, not to the last try: three cameras called
        // Cam become Cam, Cam 1 and Cam 2. Order and count stay as listed, so an index here is
        // also the index passed to startCapture.
        for (int suffix = 1; taken(name); ++suffix)
            name = camera.name + " " + std::to_string(suffix);
        cameras.push_back({name, camera.frontFacing});
    }
    return cameras;
}

WebCamTexture::WebCamTexture(MemoryLabel label) : Super(label)
{
}

WebCamTexture::~WebCamTexture()
{
    // Ends the session while the base part still exists, since Stop also calls into the base.
    WebCamTexture::Stop();
}

template <class TransferFunction>
void WebCamTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

// An empty name picks the first camera. The list is fetched anew on each call, and its names are
// unique, so at most one entry can match.
int WebCamTexture::FindDevice(const std::string& name)
{
    const std::vector<WebCamDeviceInfo> cameras = ListWebCamDevices();
    if (name.empty())
    {
        if (!cameras.empty())
            return 0;
        ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                    "other applications (like Skype).");
        return -1;
    }
    for (size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i].name == name)
            return static_cast<int>(i);
    ErrorString("Cannot find webcam device " + name + ".");
    return -1;
}

void WebCamTexture::Play()
{
    if (!m_Capture)
    {
        const int index = FindDevice(m_DeviceName);
        WebCamServices& services = GetWebCamServices();
        // The frame rate loses its fraction, 29.97 becoming 29. The readable flag is handed over
        // only here, so a running session keeps the road it was opened with.
        if (index >= 0 && services.startCapture)
            m_Capture = services.startCapture(
                {index, m_RequestedWidth, m_RequestedHeight, static_cast<int>(m_RequestedFPS), IsReadable()});
    }
    if (m_Capture)
        m_Capture->Start();
    Super::Play();
}

void WebCamTexture::Pause()
{
    if (m_Capture)
        m_Capture->Pause();
    Super::Pause();
}

void WebCamTexture::Stop()
{
    // Without a session, as on a second Stop, the video memory is left alone and only the base is
    // stopped.
    if (m_Capture)
    {
        m_Capture.reset();
        ReleaseVideoMemory();
    }
    Super::Stop();
}

void WebCamTexture::UpdateFrame()
{
    VideoPixelBuffer frame;
    // A false answer means no frame is held, so returning without ReleaseFrame is right.
    if (!m_Capture || !m_Capture->LockNewFrame(frame))
        return;
    // The first frame, and any frame of another size, remake the video memory here on the main
    // thread; the capture side only ever fills its own buffers.
    const bool sized = IsReadable() ? GetImageBuffer() != nullptr : GetRowLength() > 0;
    if (!sized || frame.width != GetVideoWidth() || frame.height != GetVideoHeight())
        InitVideoMemory(frame.width, frame.height);
    if (IsReadable())
    {
        int width = 0;
        int height = 0;
        if (CopyPixelBuffer(frame, width, height, GetImageBuffer()))
            UploadFrame();
    }
    else
    {
        m_Capture->UpdateCacheTexture(GetTextureID(), frame);
        UploadFrame();
    }
    // Comes after both roads, because each reads the locked frame; a refused copy skips the upload
    // but still gets here.
    m_Capture->ReleaseFrame();
}

int WebCamTexture::GetVideoRotationAngle() const
{
    const ScreenManager* screen = GetScreenManagerPtr();
    const bool front = m_Capture && m_Capture->IsFrontFacing();
    // Without a screen manager the angle is 0. Front and back cameras differ by half a turn in
    // orientations 3 and 4 only, and having no session counts as a back camera.
    switch (screen ? screen->GetScreenOrientation() : 0)
    {
        case 1:
            return 90;
        case 2:
            return 270;
        case 3:
            return front ? 180 : 0;
        case 4:
            return front ? 0 : 180;
        default:
            return 0;
    }
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    // Only the cache road can be flipped, since CopyPixelBuffer already puts the bottom row first.
    return m_Capture && !IsReadable() && m_Capture->HasFlippedCacheTexture();
}

bool WebCamTexture::CanSetReadable(bool readable) const
{
    // Refused for either value while playing, even when nothing would change.
    if (IsPlaying())
    {
        ErrorString("Can't change readable state while already playing.");
        return false;
    }
    if (readable)
        return true;
    WebCamServices& services = GetWebCamServices();
    if (!services.hasTextureCache || !services.hasTextureCache())
    {
        WarningString("Can't change readable state because CVOpenGLESTextureCache is not supported.");
        return false;
    }
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(WebCamTexture)
