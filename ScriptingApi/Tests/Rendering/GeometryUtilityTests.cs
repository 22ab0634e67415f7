using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GeometryUtilityTests
{
    [Test]
    public void ScreenSizeIsTheHostDisplays()
    {
        Assert.AreEqual(16, Screen.width, "width");
        Assert.AreEqual(16, Screen.height, "height");
    }

    [Test]
    public void TheIdentityGivesSixUnitPlanesAtDistanceOne()
    {
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
        Assert.AreEqual(6, planes.Length, "six planes");
        Vector3[] normals = { new Vector3(1, 0, 0), new Vector3(-1, 0, 0), new Vector3(0, 1, 0),
                              new Vector3(0, -1, 0), new Vector3(0, 0, 1), new Vector3(0, 0, -1) };
        for (int i = 0; i < 6; ++i)
        {
            Assert.AreEqual(normals[i], planes[i].normal, "normal " + i);
            Assert.AreNear(1, planes[i].distance, 1e-6f, "distance " + i);
        }
    }

    [Test]
    public void ABoxPassesUnlessWhollyOutsideOnePlane()
    {
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Matrix4x4.identity);
        Vector3 behindNear = new Vector3(0, 0, -1.1f);
        Assert.IsTrue(GeometryUtility.TestPlanesAABB(planes, new Bounds(behindNear, Vector3.one * 0.4f)),
                      "extent 0.2 reaches inside");
        Assert.IsTrue(!GeometryUtility.TestPlanesAABB(planes, new Bounds(behindNear, Vector3.one * 0.1f)),
                      "extent 0.05 stays outside");
        Bounds far = new Bounds(new Vector3(50, 0, 0), Vector3.one);
        Assert.IsTrue(GeometryUtility.TestPlanesAABB(null, far), "no planes");
        Assert.IsTrue(GeometryUtility.TestPlanesAABB(new Plane[0], far), "empty planes");
    }

    [Test]
    public void ACamerasPlanesComeFromItsMatrices()
    {
        Camera camera = (Camera)new GameObject("eye").AddComponent(typeof(Camera));
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
        Assert.IsTrue(GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, 10), Vector3.one)), "ahead");
        Assert.IsTrue(!GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, -10), Vector3.one)), "behind");
        OrvunEngine.Object.DestroyImmediate(camera.gameObject);
    }
}
}
