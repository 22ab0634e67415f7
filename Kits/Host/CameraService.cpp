/*
 * Plays cameras into handlers, one tick at a time. The main thread asks the source for the frame
 * due and either posts it to the main queue or pushes it to the session's own thread. Two mutexes
 * split the shared state: the target's guards the handler and is held while it runs, the queue's
 * guards the waiting frames and the delivering and closing flags. The service keeps weak
 * references, so a session lives as long as its users hold it.
 */
#include "Kits/Host/CameraService.h"

#include <pthread.h>

#include <algorithm>

#include "Kits/Host/MainQueue.h"

namespace
{
// Tick and frame times are each rounded on their own: a frame due at the tick's time, give or take
// a rounding, is due at that tick, and a rate limit of the video's own rate skips no frame.
constexpr double kTimeSlack = 1e-4;
}  // namespace

// The size is read from m_Source, as the parameter has been moved from by then; this needs
// m_Source declared before the size members.
CameraSession::CameraSession(MainQueue& mainQueue, std::unique_ptr<CameraSource> source)
    : m_MainQueue(mainQueue), m_Source(std::move(source)), m_Width(m_Source->GetVideoWidth()),
      m_Height(m_Source->GetVideoHeight())
{
}

// The handler goes first: taking the target's mutex waits for a delivery in progress, and later
// ones find none. The thread must be joined before the members it uses are destroyed.
CameraSession::~CameraSession()
{
    {
        std::lock_guard<std::mutex> lock(m_Target->mutex);
        m_Target->handler = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        // Set under the mutex so that the thread cannot miss it between testing its condition and
        // going to sleep.
        m_Closing = true;
    }
    m_QueueChanged.notify_all();
    if (m_CameraQueue.joinable())
        m_CameraQueue.join();
}

bool CameraSession::CanUsePreset(int width, int height) const
{
    return width <= GetVideoWidth() && height <= GetVideoHeight();
}

void CameraSession::SetFrameSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

void CameraSession::SetFrameHandler(FrameHandler handler, bool onCameraQueue)
{
    {
        std::lock_guard<std::mutex> lock(m_Target->mutex);
        m_Target->handler = std::move(handler);
    }
    m_OnCameraQueue = onCameraQueue;
    // The thread starts at first need and stays until the session ends; switching back to the main
    // queue leaves it idle.
    if (onCameraQueue && !m_CameraQueue.joinable())
        m_CameraQueue = std::thread(&CameraSession::RunCameraQueue, this);
}

void CameraSession::Advance(double now, bool wait)
{
    if (!m_Running)
        return;
    // Time zero is the first tick while running. Stopping does not reset it, so the video's time
    // moves on during a stop.
    if (!m_Started)
    {
        m_Started = true;
        m_StartTime = now;
    }
    const double seconds = now - m_StartTime;
    // With a minimum of 1/30 s and ticks 1/60 s apart, the tick at 0.0167 is skipped and the one
    // at 0.0333 passes, as the limit compared is 0.0332.
    if (m_LastFrameTime >= 0.0 && seconds - m_LastFrameTime < m_MinFrameDuration - kTimeSlack)
        return;
    auto frame = std::make_shared<CameraFrame>();
    // Without a new frame the last time stays as it was, so the next tick may try again.
    if (!m_Source->FrameAt(seconds + kTimeSlack, wait, m_Width, m_Height, *frame))
        return;
    m_LastFrameTime = seconds;
    Deliver(frame);
    if (wait)
        Drain();
}

void CameraSession::Deliver(const std::shared_ptr<CameraFrame>& frame)
{
    if (!m_OnCameraQueue)
    {
        // A weak pointer, so a waiting delivery does not keep the target alive. The handler is
        // looked up when the delivery runs, so one set in the meantime gets the frame.
        std::weak_ptr<Target> target = m_Target;
        m_MainQueue.Post([target, frame] {
            if (std::shared_ptr<Target> alive = target.lock())
            {
                std::lock_guard<std::mutex> lock(alive->mutex);
                if (alive->handler)
                    alive->handler(*frame);
            }
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        m_Queued.push_back(frame);
    }
    m_QueueChanged.notify_all();
}

void CameraSession::Drain()
{
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    // An empty queue is not enough: the last frame may have been popped while its handler still
    // runs.
    m_QueueChanged.wait(lock, [this] { return m_Queued.empty() && !m_Delivering; });
}

void CameraSession::RunCameraQueue()
{
    pthread_setname_np(pthread_self(), "cameraQueue");
    std::unique_lock<std::mutex> lock(m_QueueMutex);
    for (;;)
    {
        m_QueueChanged.wait(lock, [this] { return m_Closing || !m_Queued.empty(); });
        // Tested before taking a frame, so frames still queued at closing are dropped.
        if (m_Closing)
            return;
        std::shared_ptr<CameraFrame> frame = std::move(m_Queued.front());
        m_Queued.pop_front();
        // Raised before the unlock, so Drain cannot see an empty queue and return early. The
        // handler then runs without the queue's mutex, and new frames can be pushed meanwhile.
        m_Delivering = true;
        lock.unlock();
        {
            std::lock_guard<std::mutex> target(m_Target->mutex);
            if (m_Target->handler)
                m_Target->handler(*frame);
        }
        lock.lock();
        m_Delivering = false;
        m_QueueChanged.notify_all();
    }
}

std::shared_ptr<CameraSession> CameraService::OpenSession(int index, std::string& error)
{
    const std::vector<CameraDescription>& cameras = GetCameras();
    if (index < 0 || index >= static_cast<int>(cameras.size()))
    {
        error = "there is no camera " + std::to_string(index);
        return nullptr;
    }
    auto source = std::make_unique<CameraSource>();
    if (!source->Open(cameras[size_t(index)].video, error))
        return nullptr;
    auto session = std::make_shared<CameraSession>(m_MainQueue, std::move(source));
    m_Sessions.push_back(session);
    return session;
}

void CameraService::Advance(double now, bool wait)
{
    // Sessions whose last user has let go are dropped here.
    m_Sessions.erase(std::remove_if(m_Sessions.begin(), m_Sessions.end(),
                                    [](const std::weak_ptr<CameraSession>& session) { return session.expired(); }),
                     m_Sessions.end());
    for (const std::weak_ptr<CameraSession>& weak : m_Sessions)
        if (std::shared_ptr<CameraSession> session = weak.lock())
            session->Advance(now, wait);
}
