using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class NavMeshQueryTests
{
    const int AllLayers = -1;

    static void AssertEmptyHit(NavMeshHit hit)
    {
        Assert.AreEqual(new Vector3(float.PositiveInfinity, float.PositiveInfinity, float.PositiveInfinity), hit.position);
        Assert.AreEqual(Vector3.zero, hit.normal);
        Assert.AreEqual(float.PositiveInfinity, hit.distance);
        Assert.AreEqual(0, hit.mask);
        Assert.IsTrue(!hit.hit, "no hit");
    }

    static void AssertNoMesh()
    {
        NavMeshTriangulation triangulation = NavMesh.CalculateTriangulation();
        Assert.AreEqual(0, triangulation.vertices.Length);
        Assert.AreEqual(0, triangulation.indices.Length);
        Assert.AreEqual(0, triangulation.layers.Length);
        NavMeshHit hit;
        Assert.IsTrue(!NavMesh.SamplePosition(Vector3.zero, out hit, 100, AllLayers), "nothing to sample");
        AssertEmptyHit(hit);
        Assert.IsTrue(!NavMesh.Raycast(Vector3.zero, Vector3.one, out hit, AllLayers), "nothing to walk");
        AssertEmptyHit(hit);
        Assert.IsTrue(!NavMesh.FindClosestEdge(Vector3.zero, out hit, AllLayers), "no edge");
        AssertEmptyHit(hit);
        NavMeshPath path = new NavMeshPath();
        Assert.IsTrue(!NavMesh.CalculatePath(Vector3.zero, Vector3.one, AllLayers, path), "no path");
        Assert.AreEqual(NavMeshPathStatus.PathInvalid, path.status);
        Assert.AreEqual(0, path.corners.Length);
        Vector3[] vertices = new Vector3[1];
        int[] indices = new int[2];
        NavMesh.Triangulate(out vertices, out indices);
        Assert.AreEqual(1, vertices.Length);
        Assert.AreEqual(2, indices.Length);
    }

    [Test]
    public void WithoutAMeshQueriesAnswerTheEmptyHitAndEmptyArrays()
    {
        AssertNoMesh();
    }

    [Test]
    public void SettingsNamingAnObjectOfAnotherClassCountAsNoMesh()
    {
        GameObject other = new GameObject("Not a mesh");
        NavigationNatives.BindSceneToObjectOfOtherClass(other.transform);
        AssertNoMesh();
    }

    [Test]
    public void OneQuadTriangulatesAsAFanAndTwoTrianglesKeepTheirOwnVertices()
    {
        NavigationNatives.BindFloor(1, -1, 0);
        NavMeshTriangulation quad = NavMesh.CalculateTriangulation();
        Assert.AreEqual(4, quad.vertices.Length);
        Assert.AreEqual("0 1 2 0 2 3", string.Join(" ", Array.ConvertAll(quad.indices, i => i.ToString())));
        Assert.AreEqual(2, quad.layers.Length);
        Assert.AreEqual(0, quad.layers[0]);
        Vector3[] vertices;
        int[] indices;
        NavMesh.Triangulate(out vertices, out indices);
        Assert.AreEqual(4, vertices.Length);
        Assert.AreEqual(6, indices.Length);
    }

    [Test]
    public void TwoTrianglesSharingAnEdgeTriangulateToSixVertices()
    {
        NavigationNatives.BindTwoTriangles();
        NavMeshTriangulation triangles = NavMesh.CalculateTriangulation();
        Assert.AreEqual(6, triangles.vertices.Length);
        Assert.AreEqual("0 1 2 3 4 5", string.Join(" ", Array.ConvertAll(triangles.indices, i => i.ToString())));
        Assert.AreEqual(2, triangles.layers.Length);
    }

    [Test]
    public void SamplePositionAcceptsOnlyPointsWithinTheDistance()
    {
        NavigationNatives.BindFloor(10, -1, 0);
        NavMeshHit hit;
        Assert.IsTrue(NavMesh.SamplePosition(new Vector3(3, 0.5f, 4), out hit, 1, AllLayers), "above the floor");
        Assert.AreNear(3.0f, hit.position.x, 1e-4f, "x");
        Assert.AreNear(0.0f, hit.position.y, 1e-4f, "on the floor");
        Assert.AreNear(0.5f, hit.distance, 1e-4f, "distance");
        Assert.AreEqual(1, hit.mask);
        Assert.IsTrue(hit.hit, "hit");
        Assert.IsTrue(!NavMesh.SamplePosition(new Vector3(3, 0.5f, 4), out hit, 0.4f, AllLayers), "too far");
        AssertEmptyHit(hit);
        Assert.IsTrue(!NavMesh.SamplePosition(new Vector3(3, 0, 4), out hit, 1, 2), "layer 0 left out");
    }

    [Test]
    public void APathRoundAWallHasCornersCachedUntilCleared()
    {
        NavigationNatives.BindFloor(10, 5, 8);
        NavMeshPath path = new NavMeshPath();
        Assert.AreEqual(NavMeshPathStatus.PathInvalid, path.status);
        Assert.AreEqual(0, path.corners.Length);
        Assert.IsTrue(NavMesh.CalculatePath(new Vector3(2, 0, 2), new Vector3(8, 0, 2), AllLayers, path), "found");
        Assert.AreEqual(NavMeshPathStatus.PathComplete, path.status);
        Vector3[] corners = path.corners;
        Assert.IsTrue(ReferenceEquals(corners, path.corners), "the same array");
        Assert.IsTrue(corners.Length >= 4, "round the wall's end");
        Assert.AreNear(2.0f, corners[0].x, 1e-4f, "starts at the source");
        Assert.IsTrue(Array.Exists(corners, c => c.z > 7.99f), "round the wall's end");
        Assert.AreNear(8.0f, corners[corners.Length - 1].x, 1e-4f, "ends at the target");
        corners[0] = new Vector3(-1, -1, -1);
        Assert.AreEqual(new Vector3(-1, -1, -1), path.corners[0]);
        path.ClearCorners();
        Assert.AreEqual(NavMeshPathStatus.PathComplete, path.status);
        Assert.AreEqual(0, path.corners.Length);
        // The blocked way without the wall's open end: only partial.
        NavigationNatives.BindFloor(10, 5, 10);
        Assert.IsTrue(NavMesh.CalculatePath(new Vector3(2, 0, 2), new Vector3(8, 0, 2), AllLayers, path), "partial");
        Assert.AreEqual(NavMeshPathStatus.PathPartial, path.status);
    }

    [Test]
    public void LayersAreFoundByTheirExactNameAndCostsOutOfBoundsAreLogged()
    {
        Assert.AreEqual(0, NavMesh.GetNavMeshLayerFromName("Default"));
        Assert.AreEqual(1, NavMesh.GetNavMeshLayerFromName("Not Walkable"));
        Assert.AreEqual(-1, NavMesh.GetNavMeshLayerFromName("default"));
        Assert.AreEqual(3, NavMesh.GetNavMeshLayerFromName(""));
        Assert.AreEqual(3, NavMesh.GetNavMeshLayerFromName(null));
        NavMesh.SetLayerCost(2, 4);
        Assert.AreEqual(4.0f, NavMesh.GetLayerCost(2));
        Natives.BeginLogCapture();
        float cost = NavMesh.GetLayerCost(-1);
        NavMesh.SetLayerCost(32, 1);
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(0.0f, cost);
        Assert.AreEqual(2, logged.Length);
        Assert.Contains("Index out of bounds", logged[0]);
        Assert.Contains("Index out of bounds", logged[1]);
    }

    [Test]
    public void TheTwoLinkCallsKeptForOldScriptsChangeNothing()
    {
        NavigationNatives.BindFloor(2, -1, 0);
        Natives.BeginLogCapture();
        NavMesh.AddOffMeshLinks();
        NavMesh.RestoreNavMesh();
        Assert.AreEqual(0, Natives.EndLogCapture().Length);
        Assert.AreEqual(16, NavMesh.CalculateTriangulation().vertices.Length);
    }
}
}
