#pragma once
// The device's cameras, from the device profile, and their capture sessions. A session plays its
// camera's video (CameraSource) while it runs: once a tick the host hands it the frame clock's time
// and it delivers the frame due then, at the session's size and no faster than its minimum frame
// duration, to its handler on the main queue or on a serial queue of its own named "cameraQueue".
// On the virtual clock the host waits for both the decoder and that queue, so a headless run's
// frames land in the same ticks every time. Sessions are made and driven on the main thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/Host/CameraSource.h"
#include "Kits/Host/DeviceProfile.h"

class MainQueue;

class CameraSession
{
public:
    using FrameHandler = std::function<void(const CameraFrame& frame)>;

    CameraSession(MainQueue& mainQueue, std::unique_ptr<CameraSource> source);
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    int GetVideoWidth() const { return m_Source->GetVideoWidth(); }
    int GetVideoHeight() const { return m_Source->GetVideoHeight(); }
    // A capture preset fits when the video is at least that large.
    bool CanUsePreset(int width, int height) const;
    // The frames' size; the video's until set.
    void SetFrameSize(int width, int height);
    int GetFrameWidth() const { return m_Width; }
    int GetFrameHeight() const { return m_Height; }
    // 0: every new frame of the video.
    void SetMinFrameDuration(double seconds) { m_MinFrameDuration = seconds; }
    // On "cameraQueue" when `onCameraQueue`, else on the main queue.
    void SetFrameHandler(FrameHandler handler, bool onCameraQueue);

    void StartRunning() { m_Running = true; }
    void StopRunning() { m_Running = false; }
    bool IsRunning() const { return m_Running; }

    // The tick at `now` (seconds on the frame clock).
    void Advance(double now, bool wait);
    // Waits until the camera queue has handed over every frame given to it.
    void Drain();

private:
    void RunCameraQueue();
    void Deliver(const std::shared_ptr<CameraFrame>& frame);

    MainQueue& m_MainQueue;
    std::unique_ptr<CameraSource> m_Source;
    int m_Width = 0;
    int m_Height = 0;
    double m_MinFrameDuration = 0.0;
    bool m_Running = false;
    bool m_Started = false;
    double m_StartTime = 0.0;
    double m_LastFrameTime = -1.0;
    // Shared with the main queue's deliveries, so that one posted before the session ended finds no handler.
    struct Target
    {
        std::mutex mutex;
        FrameHandler handler;
    };
    std::shared_ptr<Target> m_Target = std::make_shared<Target>();
    bool m_OnCameraQueue = false;
    std::thread m_CameraQueue;
    std::mutex m_QueueMutex;
    std::condition_variable m_QueueChanged;
    std::deque<std::shared_ptr<CameraFrame>> m_Queued;
    bool m_Delivering = false;
    bool m_Closing = false;
};

class CameraService
{
public:
    CameraService(MainQueue& mainQueue, const DeviceProfile& profile) : m_MainQueue(mainQueue), m_Profile(profile) {}

    // The profile's, as it stands now.
    const std::vector<CameraDescription>& GetCameras() const { return m_Profile.GetCameras(); }
    // A session on the camera at `index`; null, with the reason, when there is no such camera or
    // its video cannot be played (the camera is missing or busy).
    std::shared_ptr<CameraSession> OpenSession(int index, std::string& error);
    // Every live session's tick.
    void Advance(double now, bool wait);

private:
    MainQueue& m_MainQueue;
    const DeviceProfile& m_Profile;
    std::vector<std::weak_ptr<CameraSession>> m_Sessions;
};
