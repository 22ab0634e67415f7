using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class Physics2DQueryTests
{
    // A unit box on the ground (no body) at the point and depth.
    static BoxCollider2D Box(string name, float x, float y, float z)
    {
        GameObject gameObject = new GameObject(name);
        gameObject.transform.position = new Vector3(x, y, z);
        return gameObject.AddComponent<BoxCollider2D>();
    }

    // Boxes at x = 10, 12, ... along the x axis, far from everything else the tests make.
    static BoxCollider2D[] Row(float y, int count)
    {
        BoxCollider2D[] boxes = new BoxCollider2D[count];
        for (int i = 0; i < count; ++i)
            boxes[i] = Box("Row " + i, 10 + 2 * i, y, 0);
        return boxes;
    }

    [Test]
    public void AMissIsAnEmptyRecordAndDistancesFollowTheRaysLength()
    {
        RaycastHit2D miss = Physics2D.Linecast(new Vector2(0, -50), new Vector2(1, -50));
        Assert.IsTrue(!miss, "a miss converts to false");
        Assert.IsTrue(miss.collider == null && miss.fraction == 0 && miss.point == Vector2.zero, "all zero");
        BoxCollider2D box = Box("Seven Away", 7.5f, 100, 0);
        RaycastHit2D far = Physics2D.Raycast(new Vector2(0, 100), new Vector2(1, 0));
        Assert.IsTrue(far && far.collider == box, "the box");
        Assert.AreNear(7.0f, far.fraction, 1e-3f, "the distance on an infinite ray");
        Assert.AreNear(0.7f, Physics2D.Raycast(new Vector2(0, 100), new Vector2(1, 0), 10).fraction, 1e-5f, "of 10");
        Assert.AreEqual(new Vector2(-1, 0), far.normal);
        Assert.IsTrue(far.transform == box.transform && far.rigidbody == null, "the ground collider's own transform");
    }

    [Test]
    public void NonAllocatingCastsFillWhatFitsAndLeaveTheRest()
    {
        BoxCollider2D[] row = Row(200, 5);
        RaycastHit2D[] two = new RaycastHit2D[2];
        Assert.AreEqual(2, Physics2D.RaycastNonAlloc(new Vector2(0, 200), new Vector2(1, 0), two));
        Assert.IsTrue(two[0].collider == row[0] && two[1].collider == row[1], "the two nearest");
        Assert.AreEqual(0, Physics2D.RaycastNonAlloc(new Vector2(0, 200), new Vector2(1, 0), null));
        RaycastHit2D[] five = new RaycastHit2D[5];
        five[3].fraction = 42;
        five[4].point = new Vector2(4, 2);
        Assert.AreEqual(3, Physics2D.LinecastNonAlloc(new Vector2(0, 200), new Vector2(14.2f, 200), five));
        for (int i = 0; i < 3; ++i)
            Assert.IsTrue(five[i].collider == row[i], "hit " + i);
        Assert.IsTrue(five[3].collider == null && five[3].fraction == 42 && five[4].point == new Vector2(4, 2),
                      "the elements from 3 on untouched");
        Assert.AreEqual(5, Physics2D.LinecastAll(new Vector2(0, 200), new Vector2(30, 200)).Length);
    }

    [Test]
    public void EmptyResultsAreNewEmptyArrays()
    {
        Collider2D[] none = Physics2D.OverlapCircleAll(new Vector2(-500, -500), 1);
        RaycastHit2D[] missed = Physics2D.RaycastAll(new Vector2(-500, -500), new Vector2(0, 1), 5);
        Assert.IsTrue(none != null && none.Length == 0, "no colliders");
        Assert.IsTrue(missed != null && missed.Length == 0, "no hits");
        Assert.IsTrue(!ReferenceEquals(none, Physics2D.OverlapCircleAll(new Vector2(-500, -500), 1)), "new each time");
    }

    [Test]
    public void OverlapsComeByDepthWithinTheRangeAndMask()
    {
        BoxCollider2D top = Box("Top", 300, 0, 3);
        BoxCollider2D bottom = Box("Bottom", 300, 0, -1);
        BoxCollider2D middle = Box("Middle", 300, 0, 2);
        Collider2D[] stacked = Physics2D.OverlapPointAll(new Vector2(300, 0));
        Assert.AreEqual(3, stacked.Length);
        Assert.IsTrue(stacked[0] == bottom && stacked[1] == middle && stacked[2] == top, "by increasing z");
        Collider2D[] ranged = Physics2D.OverlapPointAll(new Vector2(300, 0), Physics2D.kDefaultRaycastLayers, 5, 1);
        Assert.IsTrue(ranged.Length == 2 && ranged[0] == middle && ranged[1] == top, "5..1 as [1, 5]");
        Collider2D[] results = new Collider2D[2];
        Assert.AreEqual(2, Physics2D.OverlapPointNonAlloc(new Vector2(300, 0), results));
        Assert.IsTrue(results[0] == bottom && results[1] == middle, "the first two");
        middle.gameObject.layer = 2;
        Assert.AreEqual(2, Physics2D.OverlapPointAll(new Vector2(300, 0)).Length);
        Assert.IsTrue(Physics2D.OverlapCircle(new Vector2(300, 0), 0.2f) == bottom, "the first of the rest");
        Assert.AreEqual(1, Physics2D.OverlapAreaAll(new Vector2(299, -1), new Vector2(301, 1), 1 << 2).Length);
        Assert.AreEqual(2, Physics2D.OverlapAreaAll(new Vector2(301, 1), new Vector2(299, -1)).Length);
        Assert.IsTrue(Physics2D.OverlapArea(new Vector2(301, 1), new Vector2(299, -1)) == bottom, "either corner order");
    }

    [Test]
    public void TriggersAreLeftOutWithTheSwitchOff()
    {
        BoxCollider2D zone = Box("Zone", 400, 0, 0);
        zone.isTrigger = true;
        Assert.IsTrue(Physics2D.OverlapPoint(new Vector2(400, 0)) == zone, "seen by default");
        Physics2D.raycastsHitTriggers = false;
        Assert.IsTrue(!Physics2D.raycastsHitTriggers, "stored");
        Assert.IsTrue(Physics2D.OverlapPoint(new Vector2(400, 0)) == null, "not with the switch off");
        Assert.IsTrue(!Physics2D.Raycast(new Vector2(398, 0), new Vector2(1, 0)), "nor by rays");
        Physics2D.raycastsHitTriggers = true;
    }

    [Test]
    public void RaysFromInsideOrWithoutADirectionReportWhatHoldsTheOrigin()
    {
        BoxCollider2D box = Box("Holder", 500, 0, 0);
        Box("Beyond", 503, 0, 0);
        RaycastHit2D[] still = Physics2D.RaycastAll(new Vector2(500, 0), Vector2.zero, 10);
        Assert.AreEqual(1, still.Length);
        Assert.IsTrue(still[0].collider == box && still[0].fraction == 0 && still[0].normal == Vector2.zero,
                      "the box holding the origin, normal (0, 0)");
        RaycastHit2D inside = Physics2D.Raycast(new Vector2(500, 0), new Vector2(1, 0));
        Assert.IsTrue(inside.collider == box && inside.fraction == 0, "fraction 0 from inside");
        Assert.AreEqual(new Vector2(-1, 0), inside.normal);
    }

    [Test]
    public void RayIntersectionsMeetCollidersAtTheirDepth()
    {
        BoxCollider2D near = Box("Near", 600, 0, 2);
        BoxCollider2D far = Box("Far", 600, 0, 6);
        RaycastHit2D[] hits = Physics2D.GetRayIntersectionAll(new Ray(new Vector3(600, 0, -10), Vector3.forward));
        Assert.IsTrue(hits.Length == 2 && hits[0].collider == near && hits[1].collider == far, "by increasing z");
        Assert.AreNear(12.0f, hits[0].fraction, 1e-4f, "the distance along the ray");
        Assert.IsTrue(Physics2D.GetRayIntersection(new Ray(new Vector3(600, 0, -10), Vector3.forward)).collider == near,
                      "the first");
        Assert.IsTrue(!Physics2D.GetRayIntersection(new Ray(new Vector3(590, 0, 2), Vector3.right)), "parallel: none");
    }

    [Test]
    public void CompareToPutsEmptyRecordsLastAndTheRestByFraction()
    {
        Row(700, 3);
        RaycastHit2D[] hits = new RaycastHit2D[5];
        RaycastHit2D[] found = Physics2D.RaycastAll(new Vector2(0, 700), new Vector2(1, 0));
        hits[0] = found[2];
        hits[2] = found[0];
        hits[4] = found[1];
        Array.Sort(hits, delegate(RaycastHit2D a, RaycastHit2D b) { return a.CompareTo(b); });
        Assert.IsTrue(hits[0].collider == found[0].collider && hits[1].collider == found[1].collider &&
                      hits[2].collider == found[2].collider, "by fraction");
        Assert.IsTrue(hits[3].collider == null && hits[4].collider == null, "empty ones last");
    }

    [Test]
    public void SettingsReachTheWorldAndLayerPairsReadBackEitherWay()
    {
        Physics2D.gravity = new Vector2(1, -3);
        Assert.AreEqual(new Vector2(1, -3), Physics2D.gravity);
        Physics2D.velocityIterations = 0;
        Assert.AreEqual(1, Physics2D.velocityIterations);
        Physics2D.positionIterations = 5;
        Assert.AreEqual(5, Physics2D.positionIterations);
        Physics2D.IgnoreLayerCollision(3, 4);
        Assert.IsTrue(Physics2D.GetIgnoreLayerCollision(3, 4) && Physics2D.GetIgnoreLayerCollision(4, 3), "both ways");
        Physics2D.IgnoreLayerCollision(4, 3, false);
        Assert.IsTrue(!Physics2D.GetIgnoreLayerCollision(3, 4), "again");
        Natives.BeginLogCapture();
        Physics2D.IgnoreLayerCollision(3, 32);
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.Contains("layer numbers must be between 0 and 32", log[0]);
    }
}
}
