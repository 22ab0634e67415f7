using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Counts its OnRenderObject calls.
public class RenderObjectCounter : MonoBehaviour
{
    public static int calls;

    void OnRenderObject() { ++calls; }
}

// Destroys an object from its first OnRenderObject.
public class RenderObjectDestroyer : MonoBehaviour
{
    public static Object doomed;

    void OnRenderObject()
    {
        if (doomed != null)
            Object.DestroyImmediate(doomed);
        doomed = null;
    }
}

public class CameraApiTests
{
    static Camera NewCamera(string name)
    {
        return (Camera)new GameObject(name).AddComponent(typeof(Camera));
    }

    static void Destroy(params Camera[] cameras)
    {
        foreach (Camera camera in cameras)
            Object.DestroyImmediate(camera.gameObject);
    }

    static void AssertNear(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Assert.AreNear(expected.x, actual.x, tolerance, what + " x");
        Assert.AreNear(expected.y, actual.y, tolerance, what + " y");
        Assert.AreNear(expected.z, actual.z, tolerance, what + " z");
    }

    [Test]
    public void MainIsTheFirstEnabledTaggedCamera()
    {
        Camera untagged = NewCamera("side");
        Camera tagged = NewCamera("eye");
        tagged.gameObject.tag = "MainCamera";
        Assert.AreEqual(tagged, Camera.main, "the tagged camera");
        Assert.AreEqual(tagged, Camera.mainAlias, "the alias");
        tagged.enabled = false;
        Assert.IsTrue(Camera.main == null, "no enabled tagged camera although another exists");
        Destroy(untagged, tagged);
    }

    [Test]
    public void AllCamerasListsScreenCamerasBeforeTextureCamerasEachByDepth()
    {
        Camera texture = NewCamera("texture");
        texture.targetTexture = new RenderTexture(16, 16, 0);
        texture.depth = 0;
        Camera screen = NewCamera("screen");
        screen.depth = 1;
        Camera first = NewCamera("first");
        Camera second = NewCamera("second");
        first.depth = 0.5f;
        second.depth = 0.5f;
        Camera[] all = Camera.allCameras;
        Assert.IsTrue(Array.IndexOf(all, screen) < Array.IndexOf(all, texture), "screen camera first");
        Assert.IsTrue(Array.IndexOf(all, first) < Array.IndexOf(all, screen), "depth order among screen cameras");
        Assert.IsTrue(Array.IndexOf(all, first) < Array.IndexOf(all, second), "equal depths in enabling order");
        Assert.IsTrue(!object.ReferenceEquals(all, Camera.allCameras), "a new array on every call");
        Destroy(texture, screen, first, second);
    }

    [Test]
    public void CurrentIsTheCameraSetUpUntilSetupCurrentOfNull()
    {
        Camera camera = NewCamera("eye");
        Camera.SetupCurrent(camera);
        Assert.AreEqual(camera, Camera.current, "set up");
        Camera.SetupCurrent(null);
        Assert.IsTrue(Camera.current == null, "cleared");
        Destroy(camera);
    }

    [Test]
    public void PointConversionsAgreeWithEachOther()
    {
        Camera camera = NewCamera("eye");
        camera.transform.position = new Vector3(1, 2, -10);
        Ray near = camera.ScreenPointToRay(new Vector3(4, 6, 0));
        foreach (float z in new float[] { 5, 100 })
        {
            Ray other = camera.ScreenPointToRay(new Vector3(4, 6, z));
            AssertNear(near.origin, other.origin, 1e-5f, "origin at z " + z);
            AssertNear(near.direction, other.direction, 1e-5f, "direction at z " + z);
        }
        Vector3 viewport = new Vector3(0.25f, 0.75f, 3);
        AssertNear(viewport, camera.ScreenToViewportPoint(camera.ViewportToScreenPoint(viewport)), 1e-5f,
                   "viewport round trip");
        // A point in the camera's own plane cannot be projected.
        AssertNear(Vector3.zero, camera.WorldToScreenPoint(new Vector3(3, 2, -10)), 0, "point in the camera plane");
        Vector3 pixel = new Vector3(3.5f, 9.5f, 7);
        AssertNear(pixel, camera.WorldToScreenPoint(camera.ScreenToWorldPoint(pixel)), 1e-3f, "pixel centre");
        Destroy(camera);
    }

    [Test]
    public void AspectStaysFixedUntilReset()
    {
        Camera camera = NewCamera("eye");
        camera.aspect = 2;
        camera.rect = new Rect(0, 0, 0.5f, 1);
        Assert.AreEqual(2.0f, camera.aspect, "fixed aspect");
        camera.ResetAspect();
        Assert.AreNear(camera.pixelWidth / camera.pixelHeight, camera.aspect, 1e-5f, "follows the pixel rectangle");
        camera.rect = new Rect(0, 0, 1, 0.25f);
        Assert.AreNear(camera.pixelWidth / camera.pixelHeight, camera.aspect, 1e-5f, "recomputed for a new rect");
        Destroy(camera);
    }

    [Test]
    public void RenderingPathReadsThePathReallyUsed()
    {
        Camera camera = NewCamera("eye");
        camera.renderingPath = RenderingPath.UsePlayerSettings;
        Assert.IsTrue(camera.actualRenderingPath != RenderingPath.UsePlayerSettings, "a real path");
        Destroy(camera);
    }

    [Test]
    public void LayerCullDistancesTakeExactly32Floats()
    {
        Camera camera = NewCamera("eye");
        float[] distances = camera.layerCullDistances;
        Assert.AreEqual(32, distances.Length, "length");
        distances[3] = 40;
        Assert.AreEqual(0.0f, camera.layerCullDistances[3], "a copy");
        camera.layerCullDistances = distances;
        Assert.AreEqual(40.0f, camera.layerCullDistances[3], "stored");
        foreach (int length in new int[] { 31, 33 })
        {
            OrvunException thrown = Assert.Throws<OrvunException>(() => camera.layerCullDistances = new float[length]);
            Assert.AreEqual(" Array needs to contain exactly 32 floats for layerCullDistances.", thrown.Message);
        }
        NullReferenceException nullThrown = Assert.Throws<NullReferenceException>(() => camera.layerCullDistances = null);
        Assert.AreEqual("(null)", nullThrown.Message);
        Assert.AreEqual(40.0f, camera.layerCullDistances[3], "unchanged after the refusals");
        Destroy(camera);
    }

    [Test]
    public void TargetBuffersTakeOneToFourLiveBuffers()
    {
        Camera camera = NewCamera("eye");
        RenderTexture texture = new RenderTexture(16, 16, 16);
        Assert.IsTrue(texture.Create(), "created");
        RenderBuffer color = texture.colorBuffer;
        RenderBuffer depth = texture.depthBuffer;
        foreach (int count in new int[] { 0, 5 })
        {
            string[] logged = Rendering.Logged(() => camera.SetTargetBuffers(new RenderBuffer[count], depth));
            Assert.AreEqual(1, logged.Length, count + " buffers: one error");
            Assert.Contains("Invalid color buffer count for SetTargetBuffers", logged[0]);
        }
        RenderBuffer[] four = { color, color, color, color };
        Assert.AreEqual(0, Rendering.Logged(() => camera.SetTargetBuffers(four, depth)).Length, "four accepted");
        Assert.AreEqual(0, Rendering.Logged(() => camera.SetTargetBuffers(color, depth)).Length, "one accepted");
        // The kept buffers outlive the surfaces they named.
        texture.Release();
        string[] stale = Rendering.Logged(() => camera.SetTargetBuffers(color, depth));
        Assert.AreEqual(1, stale.Length, "a stale buffer is refused");
        Assert.Contains("not a live surface", stale[0]);
        Assert.AreEqual(1, Rendering.Logged(() => camera.SetTargetBuffers(four, depth)).Length, "stale buffers refused");
        Destroy(camera);
    }

    [Test]
    public void BuffersTheirTextureReleasedOrWhoseTextureIsGoneLeaveTheCameraOnTheScreen()
    {
        Camera camera = NewCamera("eye");
        float screenWidth = camera.pixelWidth;
        RenderTexture texture = new RenderTexture(8, 4, 16);
        Assert.IsTrue(texture.Create(), "created");
        camera.SetTargetBuffers(texture.colorBuffer, texture.depthBuffer);
        Assert.AreEqual(8.0f, camera.pixelWidth, "the texture's width");
        texture.Release();
        Assert.AreEqual(screenWidth, camera.pixelWidth, "released: the screen's width");
        string[] logged = Rendering.Logged(() => camera.Render());
        Assert.AreEqual(1, logged.Length, "released: one error");
        Assert.Contains("released them or is gone", logged[0]);

        camera.SetTargetBuffers(texture.colorBuffer, texture.depthBuffer);
        Assert.AreEqual(8.0f, camera.pixelWidth, "made again: the texture's width");
        Object.DestroyImmediate(texture);
        Assert.AreEqual(screenWidth, camera.pixelWidth, "destroyed: the screen's width");
        logged = Rendering.Logged(() => camera.Render());
        Assert.AreEqual(1, logged.Length, "destroyed: one error");
        Destroy(camera);
    }

    [Test]
    public void RenderToCubemapRefusesANullTarget()
    {
        Camera camera = NewCamera("eye");
        foreach (bool asTexture in new bool[] { false, true })
        {
            bool rendered = true;
            string[] logged = Rendering.Logged(() => rendered = asTexture ? camera.RenderToCubemap((RenderTexture)null)
                                                                         : camera.RenderToCubemap((Cubemap)null));
            Assert.IsTrue(!rendered, "not rendered");
            Assert.AreEqual(1, logged.Length, "one error");
            Assert.Contains("Cubemap must not be null", logged[0]);
        }
        Destroy(camera);
    }

    // A camera drawing into a 16 x 16 texture, and a game object with a script that destroys an
    // object from its OnRenderObject.
    static Camera TextureCameraAndDestroyer(string name, out GameObject scripts)
    {
        Camera camera = NewCamera(name);
        camera.targetTexture = new RenderTexture(16, 16, 16);
        scripts = new GameObject("scripts");
        SceneNatives.AddScript(scripts, typeof(RenderObjectDestroyer));
        return camera;
    }

    [Test]
    public void ACameraDestroyedFromOnRenderObjectEndsItsRender()
    {
        GameObject scripts;
        Camera camera = TextureCameraAndDestroyer("doomed", out scripts);
        RenderObjectDestroyer.doomed = camera.gameObject;
        camera.Render();
        Assert.IsTrue(camera == null, "destroyed by the script");
        Assert.IsTrue(RenderObjectDestroyer.doomed == null, "the script ran");
        Object.DestroyImmediate(scripts);
    }

    [Test]
    public void AScriptAnotherDestroysFromOnRenderObjectIsNotCalled()
    {
        GameObject scripts;
        Camera camera = TextureCameraAndDestroyer("eye", out scripts);
        RenderObjectDestroyer.doomed = SceneNatives.AddScript(scripts, typeof(RenderObjectCounter));
        SceneNatives.AddScript(scripts, typeof(RenderObjectCounter));
        RenderObjectCounter.calls = 0;
        camera.Render();
        Assert.AreEqual(1, RenderObjectCounter.calls, "only the counter left was called");
        camera.Render();
        Assert.AreEqual(2, RenderObjectCounter.calls, "and is called again");
        Object.DestroyImmediate(scripts);
        Destroy(camera);
    }

    [Test]
    public void RenderOfASolidColourCameraFillsItsTexture()
    {
        Camera camera = NewCamera("eye");
        RenderTexture texture = new RenderTexture(16, 16, 16);
        camera.targetTexture = texture;
        camera.clearFlags = CameraClearFlags.SolidColor;
        camera.backgroundColor = new Color(0, 1, 0, 1);
        camera.Render();
        RenderTexture.active = texture;
        Texture2D read = new Texture2D(16, 16, TextureFormat.ARGB32, false);
        read.ReadPixels(new Rect(0, 0, 16, 16), 0, 0, false);
        Color32 pixel = read.GetPixels32(0)[8 * 16 + 8];
        RenderTexture.active = null;
        Assert.AreEqual("0 255 0 255", pixel.r + " " + pixel.g + " " + pixel.b + " " + pixel.a, "background colour");
        Destroy(camera);
    }
}
}
