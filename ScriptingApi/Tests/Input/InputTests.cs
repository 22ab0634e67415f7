using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class InputTests
{
    static string ExceptionMessage(Action action)
    {
        return Assert.Throws<OrvunException>(action).Message;
    }

    [Test]
    public void KeyCodesOutsideTheTableRaiseAndNoKeyIsFalse()
    {
        Assert.AreEqual(false, Input.GetKey(KeyCode.None));
        Assert.AreEqual(false, Input.GetKeyDown(KeyCode.None));
        foreach (int code in new int[] { -1, 570 })
        {
            int key = code;
            Assert.AreEqual("Invalid KeyCode enum.", ExceptionMessage(delegate { Input.GetKey((KeyCode)key); }));
            Assert.AreEqual("Invalid KeyCode enum.", ExceptionMessage(delegate { Input.GetKeyUp((KeyCode)key); }));
            Assert.AreEqual("Invalid KeyCode enum.", ExceptionMessage(delegate { Input.GetKeyDown((KeyCode)key); }));
        }
        Assert.AreEqual("Input Key named: no such key is unknown",
                        ExceptionMessage(delegate { Input.GetKey("no such key"); }));
        Assert.AreEqual("Input Key named: x y is unknown", ExceptionMessage(delegate { Input.GetKeyDown("x y"); }));
        Assert.AreEqual(false, Input.GetKey("space"));
    }

    [Test]
    public void AnUnknownLongKeyNameIsNamedWholeAndLeavesNothingBehind()
    {
        string name = new string('k', 1000);
        Assert.AreEqual("Input Key named: " + name + " is unknown", ExceptionMessage(delegate { Input.GetKey(name); }));
        NativeHeap.RaisesLeavingNothing<OrvunException>(delegate { Input.GetKeyUp(name); });
    }

    [Test]
    public void MouseButtonsOutsideTheKeyTableReadFalse()
    {
        InputNatives.Touch(0, 0, 10, 10, 1);
        InputNatives.Frame();
        Assert.AreEqual(true, Input.GetMouseButton(0));
        Assert.AreEqual(true, Input.GetMouseButtonDown(0));
        foreach (int button in new int[] { -323, -400, 247, 1000, int.MaxValue, int.MinValue })
        {
            Assert.AreEqual(false, Input.GetMouseButton(button), "button " + button);
            Assert.AreEqual(false, Input.GetMouseButtonUp(button), "button " + button);
        }
    }

    [Test]
    public void TouchesOfAFrameAndIndexErrors()
    {
        Assert.AreEqual(0, Input.touches.Length);
        Assert.AreEqual("Index out of bounds.", ExceptionMessage(delegate { Input.GetTouch(0); }));
        InputNatives.Touch(0, 0, 80, 120, 1);
        InputNatives.Touch(0, 1, 160, 240, 2);
        InputNatives.Frame();
        Touch[] touches = Input.touches;
        Assert.AreEqual(2, touches.Length);
        Assert.AreEqual(Input.touchCount, touches.Length);
        Assert.AreEqual(1, touches[1].touchId);
        Assert.AreEqual(new Vector2(320, 480), touches[1].position);
        Assert.AreEqual(new Vector2(160, 240), touches[1].viewPosition);
        Assert.AreEqual(TouchPhase.Began, touches[1].phase);
        Assert.AreEqual(2, touches[1].tapCount);
        Assert.AreEqual("Index out of bounds.", ExceptionMessage(delegate { Input.GetTouch(Input.touchCount); }));
        Assert.AreEqual("Index out of bounds.", ExceptionMessage(delegate { Input.GetTouch(-1); }));
        Assert.AreEqual(new Vector3(240, 600, 0), Input.mousePosition);

        InputNatives.Touch(1, 0, 90, 120, 1);
        InputNatives.Frame();
        Touch moved = Input.GetTouch(0);
        Assert.AreEqual(TouchPhase.Moved, moved.phase);
        Assert.AreEqual(new Vector2(20, 0), moved.positionChange);
        Assert.AreEqual(TouchPhase.Stationary, Input.GetTouch(1).phase);
    }

    [Test]
    public void TheOlderClassAgreesWithInputFieldByField()
    {
        InputNatives.Touch(0, 0, 10, 20, 1);
        InputNatives.Frame();
        InputNatives.Touch(1, 0, 30, 25, 3);
        InputNatives.Touch(0, 1, 100, 200, 1);
        InputNatives.Frame();
        Touch[] touches = Input.touches;
        iPhoneTouch[] older = iPhoneInput.touches;
        Assert.AreEqual(touches.Length, older.Length);
        Assert.AreEqual(Input.touchCount, iPhoneInput.touchCount);
        for (int i = 0; i < touches.Length; ++i)
        {
            Assert.AreEqual(touches[i].touchId, older[i].touchId);
            Assert.AreEqual(touches[i].position, older[i].position);
            Assert.AreEqual(touches[i].positionChange, older[i].positionChange);
            Assert.AreEqual(touches[i].elapsedTime, older[i].elapsedTime);
            Assert.AreEqual(touches[i].tapCount, older[i].tapCount);
            Assert.AreEqual(touches[i].phase, older[i].phase);
            Assert.AreEqual(older[i].positionChange, older[i].movement);
            Assert.AreEqual(older[i].elapsedTime, older[i].interval);
        }
        Assert.AreEqual(new Vector2(40, -10), older[0].movement);
        Assert.AreEqual("Index out of bounds.", ExceptionMessage(delegate { iPhoneInput.GetTouch(2); }));
        Assert.AreEqual((int)Input.deviceOrientation, iPhoneInput.orientation);
    }

    // The shell's keys, typed text and wheel and the controller's stick reach scripts at the next
    // frame and last one frame; a key down and up between two frames reads as both.
    [Test]
    public void TheShellsKeysTextWheelAndTheControllerReachScriptsForOneFrame()
    {
        InputNatives.Key((int)KeyCode.Tab, true);
        InputNatives.Key((int)KeyCode.Return, true);
        InputNatives.Key((int)KeyCode.Return, false);
        InputNatives.Type("hi");
        InputNatives.Wheel(2f);
        InputNatives.Gamepad(0f, 1f);
        Assert.AreEqual(false, Input.GetKey(KeyCode.Tab), "nothing before the frame");
        InputNatives.Frame();
        Assert.AreEqual(true, Input.GetKeyDown(KeyCode.Tab) && Input.GetKey(KeyCode.Tab), "tab down");
        Assert.AreEqual(true, Input.GetKeyDown(KeyCode.Return) && Input.GetKeyUp(KeyCode.Return), "return down and up");
        Assert.AreEqual("hi", Input.inputString);
        Assert.AreNear(0.2f, Input.GetAxis("Mouse ScrollWheel"), 1e-6f, "the wheel times its sensitivity");
        Assert.AreEqual(1f, Input.GetAxis("Vertical"), "the stick up");
        InputNatives.Frame();
        Assert.AreEqual(false, Input.GetKeyDown(KeyCode.Tab), "no second edge");
        Assert.AreEqual(true, Input.GetKey(KeyCode.Tab), "still held");
        Assert.AreEqual(false, Input.GetKey(KeyCode.Return), "released");
        Assert.AreEqual("", Input.inputString);
        Assert.AreEqual(0f, Input.GetAxis("Mouse ScrollWheel"), "the wheel rests");
        InputNatives.PressPause();
        InputNatives.Frame();
        Assert.AreEqual(true, Input.GetKeyDown(KeyCode.JoystickButton0), "the pause button is button 0");
        InputNatives.Frame();
        Assert.AreEqual(true, Input.GetKeyUp(KeyCode.JoystickButton0), "and lets go at the next frame");
    }

    [Test]
    public void AxesOfOneNameGiveTheLargerMagnitudeAndUnknownNamesZero()
    {
        InputNatives.AddAxes("Twin", 0.25f, -0.75f);
        Assert.AreEqual(-0.75f, Input.GetAxis("Twin"));
        Assert.AreEqual(-0.75f, Input.GetAxisRaw("Twin"));
        Assert.AreEqual(0f, Input.GetAxis("Nothing"));
        Assert.AreEqual(false, Input.GetButton("Nothing"));
    }

    [Test]
    public void LastLocationBeforeTheServiceRunsPrintsEachTimeAndReturnsZeros()
    {
        const string line = "Location service updates are not enabled. Check Zuvarova.locationServiceStatus before querying last location.";
        Natives.BeginLogCapture();
        LocationInfo first = Input.location.lastData;
        LocationInfo second = iPhoneInput.lastLocation;
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(2, messages.Length);
        foreach (string message in messages)
            Assert.Contains(line, message);
        Assert.AreEqual(0f, first.latitude);
        Assert.AreEqual(0.0, first.timestamp);
        Assert.AreEqual(0f, second.verticalAccuracy);
        Assert.AreEqual(32, System.Runtime.InteropServices.Marshal.SizeOf(typeof(LocationInfo)));
    }

    [Test]
    public void LocationStartUsesTenMetresByDefaultAndAFixIsRead()
    {
        LocationService service = Input.location;
        Assert.IsTrue(object.ReferenceEquals(service, Input.location), "one location service");
        Assert.AreEqual(LocationServiceState.Stopped, service.status);
        service.Start();
        Assert.AreEqual(10f, InputNatives.DesiredAccuracy());
        Assert.AreEqual(10f, InputNatives.DistanceFilter());
        Assert.AreEqual(LocationServiceState.Initializing, service.status);
        service.Stop();
        Assert.AreEqual(LocationServiceState.Initializing, service.status);
        service.Start(5);
        Assert.AreEqual(5f, InputNatives.DesiredAccuracy());
        Assert.AreEqual(10f, InputNatives.DistanceFilter());

        InputNatives.LocationFix(38.5f, -9.25f);
        Assert.AreEqual(LocationServiceState.Running, service.status);
        Natives.BeginLogCapture();
        LocationInfo fix = service.lastData;
        Assert.AreEqual(0, Natives.EndLogCapture().Length);
        Assert.AreEqual(38.5f, fix.latitude);
        Assert.AreEqual(-9.25f, fix.longitude);
        Assert.AreEqual(1.7e9, fix.timestamp);
        service.Start(1, 1);
        Assert.AreEqual(5f, InputNatives.DesiredAccuracy());
    }

    [Test]
    public void GyroscopeReadsZerosWithoutSensorsAndClampsItsInterval()
    {
        Gyroscope gyro = Input.gyro;
        Assert.IsTrue(object.ReferenceEquals(gyro, Input.gyro), "one gyroscope");
        Assert.AreEqual(Vector3.zero, gyro.rotationRate);
        Assert.AreEqual(Vector3.zero, gyro.rotationRateUnbiased);
        Assert.AreEqual(Vector3.zero, gyro.gravity);
        Assert.AreEqual(Vector3.zero, gyro.userAcceleration);
        Assert.AreEqual(false, gyro.enabled);
        Assert.AreEqual(false, Input.isGyroAvailable);
        gyro.updateInterval = 0.5f;
        Assert.AreEqual(0f, gyro.updateInterval);

        // The engine's start leaves the gyroscope off until a script turns it on.
        InputNatives.StartSensors(60);
        Assert.AreEqual(true, Input.isGyroAvailable);
        Assert.AreEqual(false, gyro.enabled);
        gyro.enabled = true;
        Assert.AreEqual(true, gyro.enabled);
        gyro.updateInterval = 0.001f;
        Assert.AreEqual(0.016666668f, gyro.updateInterval);
        gyro.updateInterval = 5f;
        Assert.AreEqual(1f, gyro.updateInterval);
        gyro.enabled = false;
        Assert.AreEqual(false, gyro.enabled);
        gyro.enabled = true;
        Assert.AreEqual(true, gyro.enabled);
    }

    [Test]
    public void AccelerationEventsOfAFrameWithCompensation()
    {
        InputNatives.StartSensors(60);
        InputNatives.SetScreenOrientation(3);
        Assert.AreEqual(true, Input.compensateSensors);
        InputNatives.Accelerate(1, 0, 0, 5.0);
        InputNatives.Accelerate(0, 1, 0, 5.0 + 1.0 / 60);
        AccelerationEvent[] events = Input.accelerationEvents;
        Assert.AreEqual(2, events.Length);
        Assert.AreEqual(new Vector3(0, 1, 0), events[0].acceleration);
        Assert.AreNear(0.0167f, events[1].elapsedTime, 1e-4f, "second sample's interval");
        Assert.AreEqual(new Vector3(-1, 0, 0), Input.acceleration);
        Assert.AreEqual(Input.acceleration, iPhoneInput.acceleration);
        iPhoneAccelerationEvent older = iPhoneInput.GetAccelerationEvent(1);
        Assert.AreEqual(events[1].acceleration, older.acceleration);
        Assert.AreEqual(older.elapsedTime, older.interval);
        Assert.AreEqual("Index out of bounds.", ExceptionMessage(delegate { Input.GetAccelerationEvent(2); }));
        Assert.AreEqual("Index out of bounds.", ExceptionMessage(delegate { iPhoneInput.GetAccelerationEvent(-1); }));

        Input.compensateSensors = false;
        InputNatives.Frame();
        InputNatives.Accelerate(1, 0, 0, 5.05);
        Assert.AreEqual(1, Input.accelerationEventCount);
        Assert.AreEqual(new Vector3(1, 0, 0), Input.acceleration);
    }

    [Test]
    public void CompassAndTheFixedAnswers()
    {
        Compass compass = Input.compass;
        Assert.IsTrue(object.ReferenceEquals(compass, Input.compass), "one compass");
        Assert.AreEqual(false, compass.enabled);
        compass.enabled = true;
        Assert.AreEqual(false, compass.enabled);
        Assert.AreEqual(0f, compass.magneticHeading);
        Assert.AreEqual(0.0, compass.timestamp);
        Assert.AreEqual(true, Input.mousePresent);
        Assert.AreEqual(true, Input.simulateMouseWithTouches);
        Input.simulateMouseWithTouches = false;
        Assert.AreEqual(false, Input.simulateMouseWithTouches);
        Assert.AreEqual(Quaternion.identity, Input.GetDeviceRotation(7));
        Assert.AreEqual(Vector3.zero, Input.GetDevicePosition(-1));
        Assert.AreEqual(0, Input.GetJoystickNames().Length);
        Input.compositionCursorPos = new Vector2(3, 4);
        Assert.AreEqual(new Vector2(3, 4), Input.compositionCursorPos);
        Input.imeCompositionMode = IMECompositionMode.On;
        Assert.AreEqual(IMECompositionMode.On, Input.imeCompositionMode);
        Assert.AreEqual("", Input.compositionString);
        Assert.AreEqual(false, Input.multiTouchEnabled);
        Input.multiTouchEnabled = true;
        Assert.AreEqual(true, Input.multiTouchEnabled);
        Assert.AreEqual(true, iPhoneInput.multiTouchEnabled);
    }
}
}
