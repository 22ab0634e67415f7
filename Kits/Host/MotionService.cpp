/*
 * Passes accelerometer samples to a handler on a dedicated thread and keeps the newest gyroscope
 * and device-motion readings for polling. The mutex guards the sample deque and the stop flag, and
 * one condition variable serves both directions: it wakes the thread for a sample or a stop, and
 * wakes the deliverer once the deque is empty again.
 */
#include "Kits/Host/MotionService.h"

#include <utility>

namespace
{
MotionVector ToMotion(const HostVector3& v)
{
    return {v.x, v.y, v.z};
}
}  // namespace

MotionService::~MotionService()
{
    StopAccelerometerUpdates();
}

void MotionService::SetHardware(bool accelerometer, bool gyroscope, bool deviceMotion)
{
    m_HasAccelerometer = accelerometer;
    m_HasGyroscope = gyroscope;
    m_HasDeviceMotion = deviceMotion;
}

void MotionService::StartAccelerometerUpdates(double interval, AccelerometerHandler handler)
{
    // A restart first ends the old thread: assigning to a std::thread that is still joinable would
    // terminate the program.
    StopAccelerometerUpdates();
    if (!m_HasAccelerometer)
        return;
    m_AccelerometerInterval = interval;
    m_Handler = std::move(handler);
    m_Stopping = false;
    m_AccelerometerActive = true;
    m_Thread = std::thread([this] { SensorThread(); });
}

void MotionService::StopAccelerometerUpdates()
{
    if (!m_Thread.joinable())
        return;
    {
        // Set under the mutex so that the change cannot fall between the thread's check of the
        // flag and its sleep, which would lose the wake-up and hang the join.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    // The handler is cleared only after the join, since the thread may still be calling it.
    m_Thread.join();
    m_AccelerometerActive = false;
    m_Handler = nullptr;
    m_Samples.clear();
}

void MotionService::StopGyroUpdates()
{
    // Dropping the flag makes GetGyroData return null until a reading arrives after the next
    // start.
    m_GyroActive = false;
    m_HasGyroData = false;
}

void MotionService::StopDeviceMotionUpdates()
{
    m_DeviceMotionActive = false;
    m_HasDeviceMotionData = false;
}

void MotionService::DeliverAccelerometer(const AccelerometerSample& sample)
{
    if (!m_AccelerometerActive)
        return;
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Samples.push_back(sample);
    m_Changed.notify_all();
    m_Changed.wait(lock, [this] { return m_Samples.empty(); });
}

void MotionService::DeliverMotion(const MotionReading& reading)
{
    if (m_GyroActive)
    {
        m_GyroRate = ToMotion(reading.rotationRate);
        m_HasGyroData = true;
    }
    if (m_DeviceMotionActive)
    {
        m_DeviceMotion.rotationRate = ToMotion(reading.rotationRate);
        m_DeviceMotion.gravity = ToMotion(reading.gravity);
        m_DeviceMotion.userAcceleration = ToMotion(reading.userAcceleration);
        m_DeviceMotion.attitude[0] = reading.attitude.x;
        m_DeviceMotion.attitude[1] = reading.attitude.y;
        m_DeviceMotion.attitude[2] = reading.attitude.z;
        m_DeviceMotion.attitude[3] = reading.attitude.w;
        m_HasDeviceMotionData = true;
    }
}

void MotionService::SensorThread()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Samples.empty(); });
        if (m_Stopping)
            return;
        const AccelerometerSample sample = m_Samples.front();
        // The handler takes locks of its own; the main thread waits until the sample is gone.
        lock.unlock();
        m_Handler(sample);
        lock.lock();
        // Removed only after the handler returned, because an empty deque is what releases
        // DeliverAccelerometer.
        m_Samples.pop_front();
        m_Changed.notify_all();
    }
}
