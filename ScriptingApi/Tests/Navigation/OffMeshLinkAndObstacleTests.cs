using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class OffMeshLinkAndObstacleTests
{
    static Transform End(string name, Vector3 position)
    {
        GameObject gameObject = new GameObject(name);
        gameObject.transform.position = position;
        return gameObject.transform;
    }

    // A link from (1, 0, 1) to (8, 0, 8) on a 10 x 10 floor.
    static OffMeshLink Link(out Transform start, out Transform end)
    {
        NavigationNatives.BindFloor(10, -1, 0);
        start = End("Start", new Vector3(1, 0, 1));
        end = End("End", new Vector3(8, 0, 8));
        GameObject gameObject = new GameObject("Link");
        OffMeshLink link = gameObject.AddComponent<OffMeshLink>();
        link.startTransform = start;
        link.endTransform = end;
        link.UpdatePositions();
        NavigationNatives.Frames(1);
        return link;
    }

    [Test]
    public void LinkEndsChangeOnlyTheirReferenceAndNullClearsIt()
    {
        Transform start, end;
        OffMeshLink link = Link(out start, out end);
        Assert.IsTrue(link.startTransform == start && link.endTransform == end, "the two ends");
        link.startTransform = start;
        Assert.IsTrue(link.startTransform == start, "the same transform again");
        link.startTransform = null;
        Assert.IsTrue(link.startTransform == null, "cleared");
        link.startTransform = end;
        Assert.IsTrue(link.startTransform == end, "another transform");
        link.autoUpdatePositions = true;
        Assert.IsTrue(link.autoUpdatePositions, "the flag alone");
        link.biDirectional = false;
        Assert.IsTrue(!link.biDirectional, "stored");
        link.costOverride = 3;
        Assert.AreEqual(3.0f, link.costOverride);
        link.navMeshLayer = 2;
        Assert.AreEqual(2, link.navMeshLayer);
        Assert.IsTrue(!link.occupied, "no agent on it");
        NavigationNatives.SetLinkStartToObjectOfOtherClass(link, start.gameObject);
        Assert.IsTrue(link.startTransform == null, "an end of another class is no transform");
        link.startTransform = start;
        Assert.IsTrue(link.startTransform == start, "replaced");
    }

    [Test]
    public void SettingActivatedToItsValueChangesNothingAndOffRemovesTheLink()
    {
        Transform start, end;
        OffMeshLink link = Link(out start, out end);
        NavMeshPath path = new NavMeshPath();
        Assert.IsTrue(link.activated, "on by default");
        link.activated = true;
        NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 8), -1, path);
        Assert.AreEqual(2, path.corners.Length);
        link.activated = false;
        Assert.IsTrue(!link.activated, "off");
        Assert.IsTrue(NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 8), -1, path), "over the floor");
        Assert.AreEqual(2, path.corners.Length);
    }

    [Test]
    public void AnAgentTakesTheLinkAndItsRecordNamesTheComponent()
    {
        NavigationNatives.BindFloor(10, 5, 10);
        Transform start = End("Start", new Vector3(4, 0, 5));
        Transform end = End("End", new Vector3(6.5f, 0, 5));
        OffMeshLink link = new GameObject("Link").AddComponent<OffMeshLink>();
        link.startTransform = start;
        link.endTransform = end;
        link.UpdatePositions();
        GameObject walker = new GameObject("Agent");
        walker.transform.position = new Vector3(2, 0, 5);
        NavMeshAgent agent = walker.AddComponent<NavMeshAgent>();
        NavigationNatives.Frames(1);
        Assert.IsTrue(agent.SetDestination(new Vector3(8, 0, 5)), "over the wall by the link");
        NavigationNatives.Frames(1);
        OffMeshLinkData ahead = agent.nextOffMeshLinkData;
        Assert.IsTrue(ahead.valid && ahead.activated, "the link ahead");
        Assert.IsTrue(ahead.offMeshLink == link, "made by the component");
        Assert.AreNear(4.0f, ahead.startPosition.x, 0.6f, "its start");
        bool onLink = false;
        for (int frame = 0; frame < 300 && !onLink; ++frame)
        {
            NavigationNatives.Frames(1);
            onLink = agent.isOnOffMeshLink;
        }
        Assert.IsTrue(onLink, "on the link");
        Assert.IsTrue(agent.currentOffMeshLinkData.offMeshLink == link, "the current link");
    }

    [Test]
    public void ObstacleSizesAreKeptAboveZeroAndTheThresholdAsGiven()
    {
        NavigationNatives.BindFloor(10, -1, 0);
        NavMeshObstacle obstacle = new GameObject("Obstacle").AddComponent<NavMeshObstacle>();
        obstacle.radius = 0;
        Assert.AreEqual(1e-5f, obstacle.radius);
        obstacle.height = 0;
        Assert.AreEqual(1e-5f, obstacle.height);
        obstacle.carvingMoveThreshold = -1;
        Assert.AreEqual(-1.0f, obstacle.carvingMoveThreshold);
        obstacle.velocity = new Vector3(1, 0, 2);
        Assert.AreEqual(new Vector3(1, 0, 2), obstacle.velocity);
        obstacle.carving = true;
        Assert.IsTrue(obstacle.carving, "carving");
        OrvunEngine.Object.DestroyImmediate(obstacle);
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { float unused = obstacle.radius; }).Message);
    }

    [Test]
    public void ACarvingObstacleCutsTheMeshThatPathsThenGoRound()
    {
        NavigationNatives.BindFloor(10, -1, 0);
        NavMeshPath path = new NavMeshPath();
        NavMesh.CalculatePath(new Vector3(5, 0, 1), new Vector3(5, 0, 9), -1, path);
        Assert.AreEqual(2, path.corners.Length);
        GameObject crate = new GameObject("Crate");
        crate.transform.position = new Vector3(5, 0, 5);
        crate.transform.localScale = new Vector3(6, 1, 1);
        NavMeshObstacle obstacle = crate.AddComponent<NavMeshObstacle>();
        obstacle.radius = 0.5f;
        obstacle.carving = true;
        NavigationNatives.Frames(1);
        Assert.IsTrue(NavMesh.CalculatePath(new Vector3(5, 0, 1), new Vector3(5, 0, 9), -1, path), "round the crate");
        Assert.IsTrue(path.corners.Length > 2, "it turns");
    }

    [Test]
    public void AnAllZeroLinkRecordDescribesNoLink()
    {
        OffMeshLinkData none = new OffMeshLinkData();
        Assert.IsTrue(!none.valid && !none.activated, "not valid");
        Assert.AreEqual(0, none.linkType);
        Assert.AreEqual(Vector3.zero, none.startPosition);
        Assert.AreEqual(Vector3.zero, none.endPosition);
        Assert.IsTrue(none.offMeshLink == null, "no component");
    }
}
}
