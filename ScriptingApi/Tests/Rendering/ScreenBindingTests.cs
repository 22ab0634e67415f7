using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class ScreenBindingTests
{
    [Test]
    public void SleepTimeoutIsTheIdleTimer()
    {
        int[][] cases = { new int[] { -1, -1 }, new int[] { 30, 15 }, new int[] { 0, 15 }, new int[] { -2, 15 } };
        foreach (int[] row in cases)
        {
            Screen.sleepTimeout = row[0];
            Assert.AreEqual(row[1], Screen.sleepTimeout, "after " + row[0]);
        }
    }

    [Test]
    public void EachAutorotateFlagIsItsOwnBit()
    {
        Screen.autorotateToPortrait = true;
        Screen.autorotateToPortraitUpsideDown = true;
        Screen.autorotateToLandscapeLeft = true;
        Screen.autorotateToLandscapeRight = true;
        Screen.autorotateToLandscapeLeft = false;
        Assert.IsTrue(!Screen.autorotateToLandscapeLeft, "bit 4 cleared");
        Assert.IsTrue(Screen.autorotateToPortrait && Screen.autorotateToPortraitUpsideDown &&
                          Screen.autorotateToLandscapeRight,
                      "the other bits kept");
    }

    static Resolution TakeResolutionRequest(out int fullScreen)
    {
        Resolution requested;
        RenderingNatives.TakeScreenRequests(out requested, out fullScreen);
        return requested;
    }

    [Test]
    public void SetResolutionRecordsTheRequestWithNoPreferredRate()
    {
        int fullScreen;
        TakeResolutionRequest(out fullScreen);
        Screen.SetResolution(1024, 768, true);
        Resolution requested = TakeResolutionRequest(out fullScreen);
        Assert.AreEqual(1024, requested.width, "width");
        Assert.AreEqual(768, requested.height, "height");
        Assert.AreEqual(0, requested.refreshRate, "no preferred rate");
        Assert.AreEqual(1, fullScreen, "full screen");
        Assert.AreEqual(16, Screen.width, "applied between frames, not now");
        Assert.AreEqual(-1, TakeResolutionRequest(out fullScreen).width, "nothing more pending");
    }

    [Test]
    public void FullScreenAsksOnlyForAChange()
    {
        int fullScreen;
        TakeResolutionRequest(out fullScreen);
        bool current = Screen.fullScreen;
        Screen.fullScreen = current;
        TakeResolutionRequest(out fullScreen);
        Assert.AreEqual(-1, fullScreen, "an equal value records no request");
        Screen.fullScreen = !current;
        TakeResolutionRequest(out fullScreen);
        Assert.AreEqual(current ? 0 : 1, fullScreen, "a change is requested");
        Assert.AreEqual(current, Screen.fullScreen, "and applied between frames");
    }

    [Test]
    public void OrientationReadsTheCurrentOneAndAsksTheShellForTheNew()
    {
        ScreenOrientation current = Screen.orientation;
        Assert.AreEqual(ScreenOrientation.Portrait, current, "the screen starts upright");
        object[][] cases = {
            new object[] { ScreenOrientation.Portrait, 1 },
            new object[] { ScreenOrientation.PortraitUpsideDown, 2 },
            new object[] { ScreenOrientation.LandscapeLeft, 3 },
            new object[] { ScreenOrientation.LandscapeRight, 4 },
            new object[] { ScreenOrientation.AutoRotation, 5 },
        };
        foreach (object[] row in cases)
        {
            Screen.orientation = (ScreenOrientation)row[0];
            Assert.AreEqual(row[1], RenderingNatives.RequestedOrientation(), row[0] + " requested");
            Assert.AreEqual(current, Screen.orientation, row[0] + ": the shell turns the screen later");
        }
        Screen.orientation = ScreenOrientation.Portrait;
    }

    [Test]
    public void TheScreenReportsItsSizeAndNoResolutions()
    {
        Assert.AreEqual(0, Screen.resolutions.Length, "no resolutions offered");
        Assert.AreEqual(0, Screen.offeredResolutions.Length, "nor through the second getter");
        Assert.AreEqual(16, Screen.width, "width");
        Assert.AreEqual(16, Screen.height, "height");
        Resolution current = Screen.currentResolution;
        Assert.AreEqual(16, current.width, "current width");
        Assert.AreEqual(16, current.height, "current height");
        Assert.AreEqual(60, current.refreshRate, "refresh rate");
        Assert.IsTrue(Screen.showCursor && !Screen.lockCursor, "cursor shown, not locked");
        Screen.orientation = ScreenOrientation.LandscapeLeft;
        Screen.SetResolution(8, 8, true, 60);
        Assert.AreEqual(16, Screen.width, "a resolution request waits for the end of the frame");
    }
}

public class GeometryUtilityBindingTests
{
    [Test]
    public void ExtractPlanesNeedsSixPlanes()
    {
        foreach (int length in new int[] { 0, 5 })
        {
            Plane[] planes = new Plane[length];
            Assert.Throws<ArgumentException>(delegate {
                Rendering.Call(typeof(GeometryUtility), "INTERNAL_CALL_Internal_ExtractPlanes", null, planes,
                               Matrix4x4.identity);
            });
        }
        Assert.Throws<ArgumentException>(delegate {
            Rendering.Call(typeof(GeometryUtility), "INTERNAL_CALL_Internal_ExtractPlanes", null, null,
                           Matrix4x4.identity);
        });
    }

    [Test]
    public void TheUnitCubeFrustumHoldsBoxesInsideIt()
    {
        Plane[] planes = new Plane[6];
        Rendering.Call(typeof(GeometryUtility), "INTERNAL_CALL_Internal_ExtractPlanes", null, planes,
                       Matrix4x4.identity);
        Assert.AreEqual(new Vector3(1, 0, 0), planes[0].normal, "left");
        Assert.AreEqual(1.0f, planes[0].distance, "left distance");
        object[][] cases = {
            new object[] { new Bounds(Vector3.zero, Vector3.one), true },
            new object[] { new Bounds(new Vector3(5, 0, 0), Vector3.one), false },
            new object[] { new Bounds(new Vector3(1.2f, 0, 0), Vector3.one), true },
        };
        foreach (object[] row in cases)
            Assert.AreEqual(row[1],
                            Rendering.Call(typeof(GeometryUtility), "INTERNAL_CALL_TestPlanesAABB", null, planes, row[0]),
                            row[0].ToString());
    }
}
}
