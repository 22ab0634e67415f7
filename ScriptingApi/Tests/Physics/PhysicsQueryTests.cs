using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class PhysicsQueryTests
{
    // A static unit box collider at the position.
    static Collider Box(Vector3 position)
    {
        GameObject gameObject = new GameObject("Box");
        gameObject.transform.position = position;
        return (Collider)gameObject.AddComponent("BoxCollider");
    }

    [Test]
    public void HitRecordsAndContactPointsHaveTheirSixtyFourBitSizes()
    {
        Assert.AreEqual(48, PhysicsNatives.RaycastHitSize());
        Assert.AreEqual(40, PhysicsNatives.RaycastHitColliderOffset());
        Assert.AreEqual(40, PhysicsNatives.ContactPointSize());
    }

    [Test]
    public void RaysNeedADirectionAndAnyLengthOfItWillDo()
    {
        Collider box = Box(new Vector3(0, 0, 5));
        RaycastHit hit;
        Assert.IsTrue(!Physics.Raycast(Vector3.zero, Vector3.zero, out hit), "no direction");
        Assert.IsTrue(hit.collider == null, "no collider");
        Assert.AreEqual(0, Physics.RaycastAll(Vector3.zero, Vector3.zero).Length);
        Assert.IsTrue(Physics.Raycast(Vector3.zero, new Vector3(0, 0, 7), out hit), "a long direction");
        Assert.AreNear(4.5f, hit.distance, 1e-4f, "world distance");
        Assert.AreNear(-1.0f, hit.normal.z, 1e-5f, "unit normal");
        Assert.IsTrue(hit.collider == box, "the box");
        Assert.IsTrue(hit.transform == box.transform, "a static collider's own transform");
        Assert.IsTrue(hit.rigidbody == null, "no body");
        Assert.IsTrue(Physics.Raycast(new Ray(Vector3.zero, new Vector3(0, 0, 0.1f)), 10.0f), "a short direction");
        Assert.IsTrue(!Physics.Raycast(Vector3.zero, Vector3.forward, 4.0f), "too short a distance");
        Assert.IsTrue(!Physics.Linecast(Vector3.one, Vector3.one), "a point is no segment");
        Assert.IsTrue(Physics.Linecast(Vector3.zero, new Vector3(0, 0, 10), out hit), "through the box");
        Assert.AreNear(4.5f, hit.distance, 1e-4f, "segment distance");
        RaycastHit empty = new RaycastHit();
        Assert.IsTrue(empty.transform == null && empty.rigidbody == null, "an empty record names nothing");
    }

    [Test]
    public void StackedBoxesGiveARecordEachWithItsOwnCollider()
    {
        Collider[] boxes = { Box(new Vector3(0, 0, 10)), Box(new Vector3(0, 0, 12)), Box(new Vector3(0, 0, 14)) };
        RaycastHit[] hits = Physics.RaycastAll(new Vector3(0, 0, 8), Vector3.forward, 100.0f);
        Assert.AreEqual(3, hits.Length);
        for (int i = 0; i < 3; ++i)
        {
            int found = Array.IndexOf(boxes, hits[i].collider);
            Assert.IsTrue(found >= 0, "a box's own collider");
            Assert.AreNear(1.5f + 2.0f * found, hits[i].distance, 1e-4f, "its distance");
        }
    }

    [Test]
    public void ManyHitsSurviveCollectionsBetweenQueryAndRead()
    {
        Collider[] boxes = new Collider[1000];
        for (int i = 0; i < boxes.Length; ++i)
            boxes[i] = Box(new Vector3(0, 100, 20 + 2 * i));
        RaycastHit[] hits = Physics.RaycastAll(new Vector3(0, 100, 18), Vector3.forward, 10000.0f);
        for (int round = 0; round < 3; ++round)
        {
            object[] garbage = new object[10000];
            for (int i = 0; i < garbage.Length; ++i)
                garbage[i] = new byte[64];
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        Assert.AreEqual(1000, hits.Length);
        for (int i = 0; i < hits.Length; ++i)
        {
            int index = (int)Math.Round((hits[i].point.z + 0.5f - 20.0f) / 2.0f);
            Assert.IsTrue(index >= 0 && index < boxes.Length && hits[i].collider == boxes[index], "the box at the point");
        }
    }

    [Test]
    public void BarycentricWeightsAndTextureCoordinatesOfMeshHits()
    {
        RaycastHit record = new RaycastHit();
        record.barycentricCoordinate = new Vector3(0.2f, 0.3f, 0.9f);
        Vector3 weights = record.barycentricCoordinate;
        Assert.AreNear(0.5f, weights.x, 1e-6f, "1 - (a + b)");
        Assert.AreNear(0.2f, weights.y, 1e-6f, "a");
        Assert.AreNear(0.3f, weights.z, 1e-6f, "b");
        Assert.AreEqual(new Vector2(0, 0), record.textureCoord);

        Mesh square = new Mesh();
        square.vertices = new Vector3[] { new Vector3(-1, 0, -1), new Vector3(1, 0, -1), new Vector3(1, 0, 1), new Vector3(-1, 0, 1) };
        square.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) };
        square.triangles = new int[] { 0, 2, 1, 0, 3, 2 };
        GameObject ground = new GameObject("Ground");
        ground.transform.position = new Vector3(0, -20, 0);
        MeshCollider collider = ground.AddComponent<MeshCollider>();
        collider.sharedMesh = square;
        Assert.IsTrue(collider.sharedMesh == square, "its mesh");
        Assert.IsTrue(!collider.convex && !collider.smoothSphereCollisions, "triangles, not smooth");
        RaycastHit hit;
        Assert.IsTrue(Physics.Raycast(new Vector3(0.5f, -10, -0.25f), Vector3.down, out hit), "the square");
        Assert.IsTrue(hit.collider == collider, "the mesh collider");
        Assert.AreEqual(0, hit.triangleIndex);
        Assert.AreNear(0.75f, hit.textureCoord.x, 1e-5f, "u");
        Assert.AreNear(0.375f, hit.textureCoord.y, 1e-5f, "v");
        Assert.AreNear(0.75f, hit.textureCoord2.x, 1e-5f, "set 1 falls back to set 0");
        collider.convex = true;
        Assert.IsTrue(collider.convex, "a hull now");
        collider.sharedMeshAlias = null;
        Assert.IsTrue(collider.sharedMesh == null, "the alias sets the mesh");
        Assert.IsTrue(!Physics.Raycast(new Vector3(0.5f, -10, -0.25f), Vector3.down, 50.0f), "no mesh, no shape");
        collider.sharedMesh = square;
        Assert.IsTrue(collider.sharedMeshAlias == square, "and reads it");
    }

    [Test]
    public void GravityReadsBackAndCollidersSwitch()
    {
        Vector3 before = Physics.gravity;
        Physics.gravity = new Vector3(0, -3, 0);
        Assert.AreEqual(new Vector3(0, -3, 0), Physics.gravity);
        Physics.gravity = before;
        Collider box = Box(new Vector3(0, 50, 5));
        Ray ray = new Ray(new Vector3(0, 50, 0), Vector3.forward);
        box.enabled = false;
        Assert.IsTrue(!box.enabled && !Physics.Raycast(ray, 10.0f), "disabled: missed");
        box.enabled = true;
        Assert.IsTrue(Physics.Raycast(ray, 10.0f), "enabled again in the same frame: hit");
        RaycastHit hit;
        Assert.IsTrue(box.Raycast(ray, out hit, float.PositiveInfinity), "its own ray test");
        Assert.IsTrue(!box.Raycast(ray, out hit, 2.0f), "too short");
        box.isTrigger = true;
        Assert.IsTrue(box.isTrigger, "a trigger");
        Assert.AreEqual(new Vector3(0, 50, 5), box.bounds.center);
        Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), box.bounds.extents);
        Assert.AreEqual(new Vector3(0, 50.2f, 5), box.ClosestPointOnBounds(new Vector3(0, 50.2f, 5)));
        Assert.AreEqual(new Vector3(0.5f, 50, 5), box.ClosestPointOnBounds(new Vector3(3, 50, 5)));
        box.enabled = false;
        Assert.AreEqual(new Vector3(0, 50, 5), box.bounds.center);
        Assert.AreEqual(Vector3.zero, box.bounds.extents);
        box.enabled = true;
        Object.DestroyImmediate(box);
        Assert.Throws<NullReferenceException>(delegate { bool unused = box.enabled; });
    }

    [Test]
    public void SweepsReportWhatTheBodyWouldHit()
    {
        Box(new Vector3(0, 200, 5));
        GameObject mover = new GameObject("Mover");
        mover.transform.position = new Vector3(0, 200, 0);
        Rigidbody body = mover.AddComponent<Rigidbody>();
        mover.AddComponent("BoxCollider");
        RaycastHit hit;
        Assert.IsTrue(!body.SweepTest(Vector3.zero, out hit), "no direction");
        Assert.IsTrue(hit.collider == null, "nothing named");
        Assert.IsTrue(body.SweepTest(new Vector3(0, 0, 3), out hit, 20.0f), "the box ahead");
        Assert.AreNear(4.0f, hit.distance, 0.05f, "the gap between their faces");
        Assert.AreEqual(1, body.SweepTestAll(Vector3.forward).Length);
        Assert.AreEqual(0, body.SweepTestAll(Vector3.back, 20.0f).Length);
    }
}
}
