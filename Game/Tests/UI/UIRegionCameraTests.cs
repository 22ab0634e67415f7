using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A 1000 x 1000 screen seen by a pixel camera: a marker at world (x, y) is at pixel (x + 500, y + 500).
public class UIRegionCameraTests
{
    static Transform Marker(string name, float pixelX, float pixelY)
    {
        GameObject go = new GameObject(name);
        go.transform.position = new Vector3(pixelX - 500f, pixelY - 500f, 0f);
        return go.transform;
    }

    // The region camera with its own camera, the reference being the main camera.
    static UIRegionCamera NewRegion(out Camera reference)
    {
        LayoutHostNatives.SetScreenSize(1000, 1000);
        reference = UILayout.PixelCamera(1000);
        reference.gameObject.tag = "MainCamera";
        GameObject go = new GameObject("Preview");
        Camera own = go.AddComponent<Camera>();
        own.orthographic = true;
        own.orthographicSize = 5f;
        UIRegionCamera region = go.AddComponent<UIRegionCamera>();
        region.topLeftMarker = Marker("Top left", 100f, 500f);
        region.bottomRightMarker = Marker("Bottom right", 300f, 200f);
        return region;
    }

    static void ExpectRect(Rect expected, Rect actual, string what)
    {
        bool near = Mathf.Abs(expected.x - actual.x) < 1e-5f && Mathf.Abs(expected.y - actual.y) < 1e-5f &&
                    Mathf.Abs(expected.width - actual.width) < 1e-5f && Mathf.Abs(expected.height - actual.height) < 1e-5f;
        Assert.IsTrue(near, what + ": expected " + expected + ", got " + actual);
    }

    [Test]
    public void TheMarkersGiveTheViewportAndTheSize()
    {
        Camera reference;
        UIRegionCamera region = NewRegion(out reference);
        UILayout.Frame();
        Assert.IsTrue(region.referenceCamera == reference, "the main camera is the reference");
        Assert.IsTrue(region.ownCamera == region.GetComponent<Camera>(), "its own camera");
        ExpectRect(new Rect(0.1f, 0.2f, 0.2f, 0.3f), region.ownCamera.rect, "viewport");
        Assert.AreNear(0.3f, region.ownCamera.orthographicSize, 1e-5f, "orthographic size");
        region.sizeFactor = 4f;
        region.bottomRightMarker.position = new Vector3(400f - 500f, 100f - 500f, 0f);
        UILayout.Frame();
        ExpectRect(new Rect(0.1f, 0.1f, 0.3f, 0.4f), region.ownCamera.rect, "after the marker moved");
        Assert.AreNear(1.6f, region.ownCamera.orthographicSize, 1e-5f, "four times the height");
    }

    [Test]
    public void AMissingMarkerChangesNothing()
    {
        Camera reference;
        UIRegionCamera region = NewRegion(out reference);
        Object.DestroyImmediate(region.bottomRightMarker.gameObject);
        UILayout.Frame();
        ExpectRect(new Rect(0f, 0f, 1f, 1f), region.ownCamera.rect, "viewport");
        Assert.AreEqual(5f, region.ownCamera.orthographicSize, "orthographic size");
    }

    // A rectangle written to a camera takes its aspect anew from its pixels. The camera here draws into a
    // texture, which is then swapped for one twice as wide: only a new write of the rectangle would
    // bring the aspect to the new pixels.
    [Test]
    public void AnUnchangedRectangleAndSizeAreNotWrittenAgain()
    {
        Camera reference;
        UIRegionCamera region = NewRegion(out reference);
        Camera own = region.GetComponent<Camera>();
        own.targetTexture = new RenderTexture(1000, 1000, 16);
        UILayout.Frame();
        Assert.AreNear(200f / 300f, own.aspect, 1e-4f, "the aspect of the first rectangle");
        own.targetTexture = new RenderTexture(2000, 1000, 16);
        UILayout.Frame();
        ExpectRect(new Rect(0.1f, 0.2f, 0.2f, 0.3f), own.rect, "the same rectangle");
        Assert.AreNear(200f / 300f, own.aspect, 1e-4f, "not written again, so the aspect is as it was");
        own.rect = own.rect;
        Assert.AreNear(400f / 300f, own.aspect, 1e-4f, "a write of the same rectangle takes the new aspect");
    }

    // Crossed or coincident markers, or no size, would give the camera an empty viewport or a singular
    // projection: the last good values stay.
    [Test]
    public void CrossedMarkersOrNoSizeWriteNothing()
    {
        Camera reference;
        UIRegionCamera region = NewRegion(out reference);
        UILayout.Frame();
        Rect good = region.ownCamera.rect;
        Vector3[] bottomRights = { new Vector3(50f, 200f, 0f), new Vector3(300f, 600f, 0f), new Vector3(100f, 500f, 0f),
                                   new Vector3(300f, 200f, 0f) };
        float[] factors = { 1f, 1f, 1f, 0f };
        for (int i = 0; i < bottomRights.Length; ++i)
        {
            region.sizeFactor = factors[i];
            region.bottomRightMarker.position = bottomRights[i] - new Vector3(500f, 500f, 0f);
            UILayout.Frame();
            string what = "bottom right at pixel " + bottomRights[i] + ", size factor " + factors[i];
            ExpectRect(good, region.ownCamera.rect, what);
            Assert.AreNear(0.3f, region.ownCamera.orthographicSize, 1e-5f, what);
        }
    }
}
}
