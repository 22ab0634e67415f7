using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The device test host's cameras: the device profile's list, each camera playing the host's
// 640 x 480 fixture video (30 frames a second, one colour per half second); ticks of the host.
public static class WebCamNatives
{
    // A flag per camera: 1 front, 2 a camera whose video is missing (busy).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void UseCameras(string[] names, int[] flags);
    // Host ticks: the cameras' frames, the main queue, the video textures' step.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrames(int count);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void SetOrientation(int orientation);
    // The fixture's colours as "r g b" bytes, in order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] Colours();
}

public class WebCamTests
{
    static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    static void ExpectLogged(string message, Action action, string what)
    {
        string[] logged = Logged(action);
        Assert.AreEqual(1, logged.Length, what + ": " + string.Join(" | ", logged));
        Assert.Contains(message, logged[0]);
    }

    static void OneCamera()
    {
        WebCamNatives.UseCameras(new string[] { "Back Camera" }, new int[] { 0 });
    }

    static void ExpectColour(string rgb, Color colour, string what)
    {
        string[] bytes = rgb.Split(' ');
        Assert.AreNear(int.Parse(bytes[0]) / 255f, colour.r, 8 / 255f, what + " red");
        Assert.AreNear(int.Parse(bytes[1]) / 255f, colour.g, 8 / 255f, what + " green");
        Assert.AreNear(int.Parse(bytes[2]) / 255f, colour.b, 8 / 255f, what + " blue");
    }

    [Test]
    public void TheConstructorsPassTheirDefaults()
    {
        WebCamNatives.UseCameras(new string[0], new int[0]);
        object[] cases = {
            new WebCamTexture("Front", 640, 480, 30), "Front", 640, 480, 30f,
            new WebCamTexture("Front", 640, 480), "Front", 640, 480, 0f,
            new WebCamTexture("Front"), "Front", 0, 0, 0f,
            new WebCamTexture(320, 240, 15), "no camera available.", 320, 240, 15f,
            new WebCamTexture(320, 240), "no camera available.", 320, 240, 0f,
            new WebCamTexture(), "no camera available.", 0, 0, 0f,
        };
        for (int i = 0; i < cases.Length; i += 5)
        {
            WebCamTexture texture = (WebCamTexture)cases[i];
            string what = "case " + i / 5;
            Assert.AreEqual(cases[i + 1], texture.deviceName, what);
            Assert.AreEqual(cases[i + 2], texture.requestedWidth, what);
            Assert.AreEqual(cases[i + 3], texture.requestedHeight, what);
            Assert.AreEqual(cases[i + 4], texture.requestedFPS, what);
            Assert.AreEqual(false, texture.isPlaying, what);
            Assert.AreEqual(true, texture.isReadable, what);
            Assert.AreEqual(16, texture.width, what);
        }
        OneCamera();
        Assert.AreEqual("Back Camera", new WebCamTexture().deviceName);
        WebCamTexture named = new WebCamTexture();
        named.deviceName = "Other";
        named.requestedFPS = 12.5f;
        Assert.AreEqual("Other", named.deviceName);
        Assert.AreEqual(12.5f, named.requestedFPS);
    }

    [Test]
    public void CamerasOfOneNameAreToldApartAndKeepTheirFacing()
    {
        WebCamNatives.UseCameras(new string[] { "Cam", "Cam", "Front", "Cam" }, new int[] { 0, 0, 1, 0 });
        WebCamDevice[] devices = WebCamTexture.devices;
        Assert.AreEqual(4, devices.Length);
        string[] names = new string[devices.Length];
        for (int i = 0; i < devices.Length; ++i)
            names[i] = devices[i].name + (devices[i].isFrontFacing ? "+" : "-");
        Assert.AreEqual("Cam-,Cam 1-,Front+,Cam 2-", string.Join(",", names));
        WebCamNatives.UseCameras(new string[0], new int[0]);
        Assert.AreEqual(0, WebCamTexture.devices.Length);
    }

    [Test]
    public void BeforePlayReadsGiveZerosAndOnlyGetPixelsComplains()
    {
        OneCamera();
        WebCamTexture texture = new WebCamTexture();
        Color[] colours = null;
        ExpectLogged("Cannot get pixels when webcam is not running", delegate { colours = texture.GetPixels(); },
                     "GetPixels");
        Assert.AreEqual(256, colours.Length);
        Assert.AreEqual(new Color(0, 0, 0, 0), colours[255]);
        Color32[] pixels = null;
        Assert.AreEqual(0, Logged(delegate { pixels = texture.GetPixels32(); }).Length, "GetPixels32 is quiet");
        Assert.AreEqual(256, pixels.Length);
        Assert.AreEqual(0, pixels[17].r + pixels[17].a);
        Assert.AreEqual(0, Logged(delegate { colours = texture.GetPixels(0, 0, 0, 10); }).Length, "an empty block");
        Assert.AreEqual(0, colours.Length);
        Assert.AreEqual(0, Logged(delegate { colours = texture.GetPixels(0, 0, -4, 10); }).Length, "a negative block");
        Assert.AreEqual(0, colours.Length);
        ExpectLogged("Cannot get pixels when webcam is not running",
                     delegate { Assert.AreEqual(new Color(0, 0, 0, 0), texture.GetPixel(1, 1)); }, "GetPixel");
        Color32[] given = new Color32[5];
        object result = "not called";
        ExpectLogged("Input color array length needs to match width * height, but 5 != 16 * 16",
                     delegate { result = texture.GetPixels32(given); }, "a wrong length");
        Assert.AreEqual(null, result);
        Assert.IsTrue(texture.GetPixels32() != texture.GetPixels32(), "a new array each time");
    }

    [Test]
    public void APlayingCameraShowsItsVideoAndPausedItStillReads()
    {
        OneCamera();
        string[] colours = WebCamNatives.Colours();
        WebCamTexture texture = new WebCamTexture(640, 480);
        texture.Play();
        Assert.AreEqual(true, texture.isPlaying);
        ExpectLogged("Cannot get pixels: the webcam has sent no frame yet (read after didUpdateThisFrame)",
                     delegate { texture.GetPixel(0, 0); }, "before the first frame");
        WebCamNatives.RunFrames(1);
        Assert.AreEqual(true, texture.didUpdateThisFrame, "the first frame");
        Assert.AreEqual(640, texture.width);
        Assert.AreEqual(480, texture.height);
        ExpectColour(colours[0], texture.GetPixel(320, 240), "first colour");
        // Half a second later the video shows its second colour.
        WebCamNatives.RunFrames(31);
        ExpectColour(colours[1], texture.GetPixel(10, 10), "second colour");
        Color[] block = texture.GetPixels(638, 478, 4, 4);
        ExpectColour(colours[1], block[0], "inside the video");
        Assert.AreEqual(new Color(0, 0, 0, 0), block[2], "past the right edge");
        Assert.AreEqual(new Color(0, 0, 0, 0), block[15], "past the corner");
        Color32 centre = texture.GetPixels32()[240 * 640 + 320];
        ExpectColour(colours[1], centre, "GetPixels32");

        texture.Pause();
        Assert.AreEqual(false, texture.isPlaying);
        WebCamNatives.RunFrames(40);
        Assert.AreEqual(false, texture.didUpdateThisFrame, "paused");
        ExpectColour(colours[1], texture.GetPixel(10, 10), "paused: the last frame stays");
        texture.Play();
        WebCamNatives.RunFrames(2);
        ExpectColour(colours[2], texture.GetPixel(10, 10), "the camera went on meanwhile");

        texture.Stop();
        Assert.AreEqual(false, texture.isPlaying);
        ExpectLogged("Cannot get pixels when webcam is not running", delegate { texture.GetPixels(); }, "stopped");
    }

    [Test]
    public void ACameraThatIsNotThereLogsPlaysAndNeverUpdates()
    {
        WebCamNatives.UseCameras(new string[] { "Back Camera", "Busy" }, new int[] { 0, 2 });
        object[] cases = {
            "Nobody", "Cannot find webcam device Nobody.",
            "Busy", "The webcam could not be opened (it is missing or in use)",
        };
        for (int i = 0; i < cases.Length; i += 2)
        {
            WebCamTexture texture = new WebCamTexture((string)cases[i]);
            ExpectLogged((string)cases[i + 1], delegate { texture.Play(); }, (string)cases[i]);
            Assert.AreEqual(true, texture.isPlaying, "playing");
            WebCamNatives.RunFrames(5);
            Assert.AreEqual(false, texture.didUpdateThisFrame, "no frame");
            Assert.AreEqual(16, texture.width);
            ExpectLogged("Cannot get pixels when webcam is not running", delegate { texture.GetPixels(); }, "no session");
            texture.Stop();
        }
        WebCamNatives.UseCameras(new string[0], new int[0]);
        WebCamTexture none = new WebCamTexture();
        ExpectLogged("No available webcams are found. Either there is no webcam connected, or they are all in use by " +
                     "other applications (like Skype).", delegate { none.Play(); }, "no camera");
        Assert.AreEqual(true, none.isPlaying);
        Assert.AreEqual("no camera available.", none.deviceName);
    }

    [Test]
    public void ANonReadableCameraUsesTheTextureCacheAndCannotBeRead()
    {
        OneCamera();
        WebCamTexture texture = new WebCamTexture(640, 480);
        texture.Play();
        ExpectLogged("Can't change readable state while already playing.", delegate { texture.MarkNonReadable(); },
                     "while playing");
        Assert.AreEqual(true, texture.isReadable);
        texture.Stop();
        texture.MarkNonReadable();
        Assert.AreEqual(false, texture.isReadable);
        texture.Play();
        WebCamNatives.RunFrames(1);
        Assert.AreEqual(true, texture.didUpdateThisFrame, "a frame on the main queue");
        Assert.AreEqual(640, texture.width);
        ExpectLogged("Cannot get pixels when webcam is non-readable", delegate { texture.GetPixel(0, 0); }, "GetPixel");
        texture.Stop();
    }

    [Test]
    public void TheRotationFollowsTheScreenAndTheFacing()
    {
        WebCamNatives.UseCameras(new string[] { "Back", "Front" }, new int[] { 0, 1 });
        WebCamTexture back = new WebCamTexture("Back");
        WebCamTexture front = new WebCamTexture("Front");
        back.Play();
        front.Play();
        int[] expected = { 0, 0, 90, 90, 270, 270, 0, 180, 180, 0, 0, 0 };
        for (int orientation = 0; orientation <= 5; ++orientation)
        {
            WebCamNatives.SetOrientation(orientation);
            Assert.AreEqual(expected[orientation * 2], back.videoRotationAngle, "back camera, orientation " + orientation);
            Assert.AreEqual(expected[orientation * 2 + 1], front.videoRotationAngle, "front camera, orientation " + orientation);
        }
        WebCamNatives.SetOrientation(1);
        back.Stop();
        front.Stop();
        Assert.AreEqual(false, back.videoVerticallyMirrored);
    }

    [Test]
    public void TheRequestedRateLimitsTheUpdatesFromOneFrameASecondUp()
    {
        OneCamera();
        // The video has 30 frames a second; the host ticks 60 times.
        object[] cases = { 0, 30, 15, 15, 1, 1, 60, 30 };
        for (int i = 0; i < cases.Length; i += 2)
        {
            WebCamTexture texture = new WebCamTexture("", 192, 144, (int)cases[i]);
            texture.Play();
            int updates = 0;
            for (int tick = 0; tick < 60; ++tick)
            {
                WebCamNatives.RunFrames(1);
                if (texture.didUpdateThisFrame)
                    ++updates;
            }
            Assert.AreEqual(cases[i + 1], updates, "rate " + cases[i]);
            Assert.AreEqual(192, texture.width, "the low preset");
            texture.Stop();
        }
    }
}
}
