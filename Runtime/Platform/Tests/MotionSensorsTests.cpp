/*
 * Tests how readings from the host's motion, location and controller objects reach the sensor
 * getters and the input manager. A test picks the settings and the screen orientation, starts the
 * sensors, delivers a reading by hand and reads the result back. The orientation decides how a
 * vector, heading or attitude is turned, so the expected numbers depend on what the test wrote to
 * the shared s_ScreenOrientation. Gyroscope readings and joysticks are polled, so they need an
 * update call between the delivery and the check. The sensor state is global, and the fixture
 * therefore resets it around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Kits/Host/GameControllers.h"
#include "Kits/Host/LocationService.h"
#include "Kits/Host/MotionService.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/TouchTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
// Kept outside the fixture because the lambda in SetUp captures nothing and must still see it. A
// test may change it at any moment, and the next query returns the new value.
int s_ScreenOrientation = 1;

// The host's motion, location and controller services behind the sensors, a player settings
// manager for the accelerometer frequency and an input manager for the joysticks.
class MotionSensorsTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        m_Settings = &Install<PlayerSettings>(kPlayerSettingsSlot);
        m_Input = &Install<InputManager>(kInputManagerSlot);
        s_ScreenOrientation = 1;
        PlatformServices& services = GetPlatformServices();
        services.screenOrientation = [] { return s_ScreenOrientation; };
        services.deviceOrientation = [] { return 5; };
        services.motion = &m_Motion;
        services.location = &m_Location;
        services.controllers = &m_Controllers;
        // One test leaves compensation switched off, and that switch is global, so it is turned on
        // again before each test.
        SetCompensateSensors(true);
        InitTouches();
    }

    void TearDown() override
    {
        // The sensors are shut down while the service table still points at the members below. The
        // table is emptied afterwards, since it holds their bare addresses and they die with the
        // fixture.
        ShutdownMotionSensors();
        SetGyroscopeUsed(false);
        SetAccelerometerPaused(false);
        GetPlatformServices() = PlatformServices();
        PlayerTest::TearDown();
    }

    PlayerSettings* m_Settings = nullptr;
    InputManager* m_Input = nullptr;
    MotionService m_Motion;
    LocationService m_Location;
    GameControllers m_Controllers;
};

// Orientation 3 turns x into y and adds 90 degrees to a heading, 2 adds 180 and 4 adds 270, so 10
// becomes 100, 190 and 280. A heading of -1 means unknown and must come back unchanged, not as 89.
TEST_F(MotionSensorsTest, LandscapeLeftTurnsSamplesAndHeadingsButNotAnUnknownHeading)
{
    s_ScreenOrientation = 3;
    const Vector3f turned = CompensateVector(Vector3f(1, 0, 0), 3);
    EXPECT_EQ(0.0f, turned.x);
    EXPECT_EQ(1.0f, turned.y);
    EXPECT_EQ(100.0f, CompensateHeading(10.0f, 3));
    EXPECT_EQ(190.0f, CompensateHeading(10.0f, 2));
    EXPECT_EQ(280.0f, CompensateHeading(10.0f, 4));
    EXPECT_EQ(-1.0f, CompensateHeading(-1.0f, 3));
    // 0.7071 is the sine and cosine of 45 degrees, so this is a quarter turn about z. A quaternion
    // and its negation are the same rotation, but the test fixes the signs too.
    const Quaternionf q = CompensateAttitude(Quaternionf::identity, 3);
    EXPECT_FLOAT_EQ(0.70710677f, q.z);
    EXPECT_FLOAT_EQ(-0.70710677f, q.w);

    SetCompensateSensors(false);
    EXPECT_EQ(1.0f, CompensateVector(Vector3f(1, 0, 0), 3).x);
    EXPECT_EQ(10.0f, CompensateHeading(10.0f, 3));
}

TEST_F(MotionSensorsTest, FrequencyZeroStartsNoAccelerometer)
{
    // Zero must keep the accelerometer off altogether: the sample delivered below leaves neither
    // an event nor a current value.
    m_Settings->accelerometerFrequency = 0;
    StartMotionSensors();
    EXPECT_FALSE(m_Motion.IsAccelerometerActive());
    m_Motion.DeliverAccelerometer({1, 2, 3, 1.0});
    EXPECT_EQ(0, GetAccelerationEventCount());
    EXPECT_EQ(0.0f, GetCurrentAcceleration().x);
}

TEST_F(MotionSensorsTest, SamplesOfAFrameArriveOnTheSensorThreadAndTheNextFrameStartsAfresh)
{
    s_ScreenOrientation = 3;
    m_Settings->accelerometerFrequency = 60;
    StartMotionSensors();
    ASSERT_TRUE(m_Motion.IsAccelerometerActive());
    EXPECT_DOUBLE_EQ(1.0 / 60, m_Motion.GetAccelerometerUpdateInterval());
    // At orientation 3 the sample (1, 0, 0) is stored as (0, 1, 0), and (0, 1, 0) as (-1, 0, 0).
    m_Motion.DeliverAccelerometer({1, 0, 0, 10.0});
    m_Motion.DeliverAccelerometer({0, 1, 0, 10.0 + 1.0 / 60});
    ASSERT_EQ(2, GetAccelerationEventCount());
    // The first sample has no predecessor, so its time step is 0; the second gets 1/60 of a
    // second, about 0.0167.
    EXPECT_EQ(0.0f, GetAccelerationEvent(0).deltaTime);
    EXPECT_EQ(1.0f, GetAccelerationEvent(0).acceleration.y);
    EXPECT_NEAR(0.0167f, GetAccelerationEvent(1).deltaTime, 1e-4f);
    EXPECT_EQ(-1.0f, GetCurrentAcceleration().x);
    // Index 2 is one past the end of the list and reads as zeros.
    EXPECT_EQ(0.0f, GetAccelerationEvent(2).acceleration.x);

    // The frame step separates the lists: the count after the next sample is 1, not 3.
    UpdateTouchesForFrame();
    m_Motion.DeliverAccelerometer({0, 0, 1, 10.05});
    ASSERT_EQ(1, GetAccelerationEventCount());
    EXPECT_EQ(1.0f, GetAccelerationEvent(0).acceleration.z);
}

// Pausing empties the event list and keeps new samples out of it, but the current acceleration
// still follows them. After the pause the count starts from the first new sample, with none of the
// hundred made up for.
TEST_F(MotionSensorsTest, WhilePausedTheListIsEmptyAndStaysEmpty)
{
    AddAccelerometerEvent(1, 0, 0, 1.0);
    SetAccelerometerPaused(true);
    EXPECT_EQ(0, GetAccelerationEventCount());
    for (int i = 0; i < 100; ++i)
        AddAccelerometerEvent(0, 1, 0, 1.0 + i);
    EXPECT_EQ(0, GetAccelerationEventCount());
    EXPECT_EQ(1.0f, GetCurrentAcceleration().y);
    SetAccelerometerPaused(false);
    AddAccelerometerEvent(0, 0, 1, 200.0);
    EXPECT_EQ(1, GetAccelerationEventCount());
}

TEST_F(MotionSensorsTest, GyroscopeIntervalIsClampedOnlyWithAMotionManager)
{
    const float before = GetGyroUpdateInterval();
    // Before the sensors are started with the gyroscope in use, a new interval is ignored and the
    // old one stays.
    SetGyroUpdateInterval(0.5f);
    EXPECT_EQ(before, GetGyroUpdateInterval());
    EXPECT_FALSE(IsGyroAvailable());
    SetGyroscopeUsed(true);
    StartMotionSensors();
    EXPECT_TRUE(IsGyroEnabled());
    // The interval is held between 1/60 of a second and 1 second: 0.001 is raised to 0.016666668,
    // the float nearest to 1/60, and 5 is lowered to 1. The motion service receives the clamped
    // value as well.
    SetGyroUpdateInterval(0.001f);
    EXPECT_EQ(0.016666668f, GetGyroUpdateInterval());
    EXPECT_EQ(0.016666668f, static_cast<float>(m_Motion.GetGyroUpdateInterval()));
    SetGyroUpdateInterval(5.0f);
    EXPECT_EQ(1.0f, GetGyroUpdateInterval());
    // Stopping the updates disables the gyroscope but leaves it available.
    StopGyroUpdates();
    EXPECT_FALSE(IsGyroEnabled());
    EXPECT_TRUE(IsGyroAvailable());
}

TEST_F(MotionSensorsTest, ThePollReadsZerosWithoutAManagerAndTurnsTheReadings)
{
    // With no gyroscope in use the poll gives zero vectors and an identity attitude, whose w is 1.
    UpdateMotionSensors();
    EXPECT_EQ(0.0f, GetGravity().z);
    EXPECT_EQ(1.0f, GetAttitude().w);

    SetGyroscopeUsed(true);
    StartMotionSensors();
    MotionReading reading;
    reading.rotationRate = {1, 0, 0};
    reading.gravity = {0, 0, -1};
    reading.userAcceleration = {0, 2, 0};
    m_Motion.DeliverMotion(reading);
    // The screen turns after the delivery, so the poll has to apply the orientation of its own
    // moment. Orientation 4 maps (x, y) to (y, -x): the rate (1, 0, 0) gets y = -1 and the
    // acceleration (0, 2, 0) gets x = 2, while z is untouched.
    s_ScreenOrientation = 4;
    UpdateMotionSensors();
    EXPECT_EQ(-1.0f, GetGyroRotationRate().y);
    EXPECT_EQ(-1.0f, GetGyroRotationRateUnbiased().y);
    EXPECT_EQ(-1.0f, GetGravity().z);
    EXPECT_EQ(2.0f, GetUserAcceleration().x);
    EXPECT_FLOAT_EQ(-0.70710677f, GetAttitude().z);
}

TEST_F(MotionSensorsTest, LocationAndHeadingFollowTheServiceAndItsFailure)
{
    EXPECT_TRUE(IsLocationServiceEnabledByUser());
    StartLocationUpdates();
    EXPECT_EQ(kLocationServiceInitializing, GetLocationStatus());
    // Stopping before a first fix does not take the status back from initializing.
    StopLocationUpdates();
    EXPECT_EQ(kLocationServiceInitializing, GetLocationStatus());
    EXPECT_EQ(1000.0f, m_Location.GetDesiredAccuracy());
    EXPECT_EQ(500.0f, m_Location.GetDistanceFilter());

    ScenarioEvent fix;
    fix.kind = ScenarioEventKind::kLocation;
    fix.location.latitude = 38.7;
    fix.location.longitude = -9.1;
    fix.location.timestamp = 1.7e9;
    m_Location.Deliver(fix);
    EXPECT_EQ(kLocationServiceRunning, GetLocationStatus());
    EXPECT_FLOAT_EQ(38.7f, GetLastLocation().latitude);
    EXPECT_DOUBLE_EQ(1.7e9, GetLastLocation().timestamp);

    s_ScreenOrientation = 3;
    SetHeadingUpdates(true);
    EXPECT_EQ(kLocationServiceInitializing, GetHeadingStatus());
    ScenarioEvent heading;
    heading.kind = ScenarioEventKind::kHeading;
    heading.heading.magneticHeading = 10;
    // -1 marks the true heading as unknown, so it passes through while the magnetic 10 becomes
    // 100.
    heading.heading.trueHeading = -1;
    heading.heading.raw = {1, 0, 0};
    m_Location.Deliver(heading);
    EXPECT_EQ(kLocationServiceRunning, GetHeadingStatus());
    EXPECT_EQ(100.0f, GetLastMagneticHeading());
    EXPECT_EQ(-1.0f, GetLastTrueHeading());
    EXPECT_EQ(1.0f, GetLastHeadingRaw().y);

    // One failed location event fails the heading status too, and stopping both afterwards does
    // not clear the failure.
    ScenarioEvent failure;
    failure.kind = ScenarioEventKind::kLocation;
    failure.location.failed = true;
    m_Location.Deliver(failure);
    EXPECT_EQ(kLocationServiceFailed, GetLocationStatus());
    EXPECT_EQ(kLocationServiceFailed, GetHeadingStatus());
    StopLocationUpdates();
    SetHeadingUpdates(false);
    EXPECT_EQ(kLocationServiceFailed, GetLocationStatus());
}

TEST_F(MotionSensorsTest, JoysticksSetTheirButtonsAxesAndPauseAndNameThemselvesInOneHundredTwentyEightBytes)
{
    GameController& pad = m_Controllers.Add();
    pad.extended = true;
    pad.vendorName = std::string(200, 'v');
    pad.pad.buttonA = true;
    pad.pad.leftY = 0.5f;
    UpdateJoysticks();
    // Button A is number 14, set both for joystick 1 and for the joystick names without a number.
    // The stick's y axis changes sign on the way.
    EXPECT_TRUE(m_Input->GetKey(StringToKey("joystick 1 button 14")));
    EXPECT_TRUE(m_Input->GetKey(StringToKey("joystick button 14")));
    EXPECT_FALSE(m_Input->GetKey(StringToKey("joystick 1 button 0")));
    EXPECT_EQ(-0.5f, m_Input->GetJoystickPosition(1, 1));

    // A pause press shows as button 0 for a single update and is released by the next one without
    // any further call on the pad.
    pad.PressPause();
    UpdateJoysticks();
    EXPECT_TRUE(m_Input->GetKey(StringToKey("joystick 1 button 0")));
    m_Input->InputEndFrame();
    UpdateJoysticks();
    EXPECT_FALSE(m_Input->GetKey(StringToKey("joystick 1 button 0")));

    // The buffer takes 127 characters and the terminating null. The prefix up to "by " is 31 long,
    // so 96 of the 200 letters fit. This index counts from 0, while the key names count from 1.
    char name[128];
    GetJoystickName(0, name, sizeof(name));
    const std::string expected = "[extended,wired] joystick 1 by " + std::string(200, 'v');
    EXPECT_EQ(expected.substr(0, 127), std::string(name));
    GetJoystickName(1, name, sizeof(name));
    EXPECT_STREQ("unknown", name);
    std::vector<std::string> names;
    GetJoystickNames(names);
    ASSERT_EQ(1u, names.size());
    EXPECT_EQ(127u, names[0].size());
}

// Merely asking for the device orientation starts its notifications; ResetTouches is what stops
// them.
TEST_F(MotionSensorsTest, DeviceOrientationStartsNotificationsAndTheTouchResetStopsThem)
{
    EXPECT_EQ(5, GetDeviceOrientation());
    EXPECT_TRUE(AreDeviceOrientationNotificationsRunning());
    ResetTouches();
    EXPECT_FALSE(AreDeviceOrientationNotificationsRunning());
}
}  // namespace
