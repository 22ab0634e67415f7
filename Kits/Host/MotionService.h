#pragma once
// The device's motion sensors: the accelerometer, whose samples reach their handler on a sensor
// thread of its own, and the gyroscope and device motion, whose latest readings are kept for
// polling on the main thread. Readings come from the scenario; a sensor that is not started
// receives none. Start, stop and the readings' getters belong to the main thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "Kits/Host/ScenarioEvent.h"

struct AccelerometerSample
{
    // In g.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Seconds since boot.
    double timestamp = 0.0;
};

struct MotionVector
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct DeviceMotion
{
    MotionVector rotationRate;
    MotionVector gravity;
    MotionVector userAcceleration;
    double attitude[4] = {0.0, 0.0, 0.0, 1.0};
};

class MotionService
{
public:
    using AccelerometerHandler = std::function<void(const AccelerometerSample&)>;

    MotionService() = default;
    ~MotionService();
    MotionService(const MotionService&) = delete;
    MotionService& operator=(const MotionService&) = delete;

    // What the device has; all three by default.
    void SetHardware(bool accelerometer, bool gyroscope, bool deviceMotion);
    bool IsAccelerometerAvailable() const { return m_HasAccelerometer; }
    bool IsGyroAvailable() const { return m_HasGyroscope; }
    bool IsDeviceMotionAvailable() const { return m_HasDeviceMotion; }

    // Starts the sensor thread; the handler runs there for every sample until the stop.
    void StartAccelerometerUpdates(double interval, AccelerometerHandler handler);
    void StopAccelerometerUpdates();
    bool IsAccelerometerActive() const { return m_AccelerometerActive; }
    double GetAccelerometerUpdateInterval() const { return m_AccelerometerInterval; }

    void StartGyroUpdates() { m_GyroActive = m_HasGyroscope; }
    void StopGyroUpdates();
    bool IsGyroActive() const { return m_GyroActive; }
    void StartDeviceMotionUpdates() { m_DeviceMotionActive = m_HasDeviceMotion; }
    void StopDeviceMotionUpdates();
    bool IsDeviceMotionActive() const { return m_DeviceMotionActive; }
    void SetGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    double GetGyroUpdateInterval() const { return m_GyroInterval; }
    void SetDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }
    double GetDeviceMotionUpdateInterval() const { return m_DeviceMotionInterval; }

    // The latest readings since the start; null while stopped or before the first one.
    const MotionVector* GetGyroData() const { return m_HasGyroData ? &m_GyroRate : nullptr; }
    const DeviceMotion* GetDeviceMotion() const { return m_HasDeviceMotionData ? &m_DeviceMotion : nullptr; }

    // A sample handed to the sensor thread; returns once its handler ran, so a frame sees every
    // sample it was given. Ignored while the accelerometer is stopped.
    void DeliverAccelerometer(const AccelerometerSample& sample);
    // A gyroscope line: its rotation rate for the gyroscope, the whole reading for device motion.
    void DeliverMotion(const MotionReading& reading);

private:
    void SensorThread();

    bool m_HasAccelerometer = true;
    bool m_HasGyroscope = true;
    bool m_HasDeviceMotion = true;
    bool m_AccelerometerActive = false;
    bool m_GyroActive = false;
    bool m_DeviceMotionActive = false;
    double m_AccelerometerInterval = 0.0;
    double m_GyroInterval = 0.0;
    double m_DeviceMotionInterval = 0.0;
    bool m_HasGyroData = false;
    bool m_HasDeviceMotionData = false;
    MotionVector m_GyroRate;
    DeviceMotion m_DeviceMotion;

    AccelerometerHandler m_Handler;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<AccelerometerSample> m_Samples;
    bool m_Stopping = false;
};
