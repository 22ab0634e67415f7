using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class NavMeshAgentTests
{
    const string NotPlaced = "\" can only be called on an active agent that has been placed on a NavMesh.";

    // A 10 x 10 floor; the agent placed on it at (2, 0, 2) unless it stands elsewhere.
    static NavMeshAgent Agent(Vector3 position)
    {
        GameObject gameObject = new GameObject("Agent");
        gameObject.transform.position = position;
        NavMeshAgent agent = gameObject.AddComponent<NavMeshAgent>();
        NavigationNatives.Frames(1);
        return agent;
    }

    static NavMeshAgent PlacedAgent()
    {
        NavigationNatives.BindFloor(10, -1, 0);
        return Agent(new Vector3(2, 0, 2));
    }

    // Walking from (2, 0, 2) to (8, 0, 2) for the frames.
    static NavMeshAgent WalkingAgent(int frames)
    {
        NavMeshAgent agent = PlacedAgent();
        agent.SetDestination(new Vector3(8, 0, 2));
        NavigationNatives.Frames(frames);
        return agent;
    }

    static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    [Test]
    public void ADestroyedAgentRaisesAnEmptyMessageButANullPathIsReportedFirst()
    {
        NavMeshAgent agent = PlacedAgent();
        OrvunEngine.Object.DestroyImmediate(agent);
        NullReferenceException speed = Assert.Throws<NullReferenceException>(delegate { float unused = agent.speed; });
        Assert.AreEqual("", speed.Message);
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { agent.SetDestination(Vector3.one); }).Message);
        Assert.AreEqual("", Assert.Throws<NullReferenceException>(delegate { agent.SetPath(new NavMeshPath()); }).Message);
        Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(delegate { agent.SetPath(null); }).Message);
        Assert.AreEqual("(null)", Assert.Throws<NullReferenceException>(delegate { agent.CopyPathTo(null); }).Message);
        NavMeshAgent made = new NavMeshAgent();
        Assert.Throws<NullReferenceException>(delegate { made.Stop(); });
    }

    [Test]
    public void SettersAreClampedWhenTheAgentRefreshesItsParameters()
    {
        NavMeshAgent agent = PlacedAgent();
        agent.speed = -1;
        Assert.AreEqual(0.0f, agent.speed);
        agent.speed = 1e20f;
        Assert.AreEqual(1e15f, agent.speed);
        agent.radius = 0;
        Assert.AreEqual(1e-5f, agent.radius);
        agent.height = 0;
        Assert.AreEqual(1e-5f, agent.height);
        agent.avoidancePriority = 150;
        Assert.AreEqual(99, agent.avoidancePriority);
        agent.avoidancePriority = -5;
        Assert.AreEqual(0, agent.avoidancePriority);
        agent.angularSpeed = -1;
        Assert.AreEqual(0.0f, agent.angularSpeed);
        // Stored as given until the next refresh.
        agent.stoppingDistance = -1;
        Assert.AreEqual(-1.0f, agent.stoppingDistance);
        agent.autoRepath = false;
        Assert.AreEqual(-1.0f, agent.stoppingDistance, "autoRepath does not refresh");
        Assert.IsTrue(!agent.autoRepath, "stored");
        agent.autoBraking = false;
        Assert.AreEqual(0.0f, agent.stoppingDistance, "autoBraking refreshes");
        agent.stoppingDistance = -1;
        agent.autoTraverseOffMeshLink = false;
        Assert.AreEqual(0.0f, agent.stoppingDistance, "autoTraverseOffMeshLink refreshes");
        agent.obstacleAvoidanceType = ObstacleAvoidanceType.NoObstacleAvoidance;
        Assert.AreEqual(ObstacleAvoidanceType.NoObstacleAvoidance, agent.obstacleAvoidanceType);
        agent.walkableMask = 5;
        Assert.AreEqual(5, agent.walkableMask);
    }

    [Test]
    public void UpdatePositionAndUpdateRotationAreIndependentFlags()
    {
        NavMeshAgent agent = PlacedAgent();
        Assert.IsTrue(agent.updatePosition && agent.updateRotation, "both on by default");
        agent.updateRotation = false;
        Assert.IsTrue(agent.updatePosition && !agent.updateRotation, "only rotation off");
        agent.updatePosition = false;
        agent.updateRotation = true;
        Assert.IsTrue(!agent.updatePosition && agent.updateRotation, "only position off");
    }

    [Test]
    public void LayerCostsOutOfBoundsAndOnAnAgentNotPlacedLogTheirMessage()
    {
        NavMeshAgent agent = PlacedAgent();
        agent.SetLayerCost(3, 4.5f);
        Assert.AreEqual(4.5f, agent.GetLayerCost(3));
        foreach (int layer in new int[] { 32, -1 })
        {
            float cost = 1;
            string[] logged = Logged(delegate { cost = agent.GetLayerCost(layer); });
            Assert.AreEqual(0.0f, cost);
            Assert.AreEqual(1, logged.Length);
            Assert.Contains("Index out of bounds", logged[0]);
        }
        Assert.AreEqual(1, Logged(delegate { agent.SetLayerCost(32, 1); }).Length);

        NavMeshAgent off = Agent(new Vector3(40, 0, 40));
        float offCost = 1;
        string[] offLogged = Logged(delegate { offCost = off.GetLayerCost(32); });
        Assert.AreEqual(0.0f, offCost);
        Assert.AreEqual(1, offLogged.Length);
        Assert.Contains("\"GetLayerCost" + NotPlaced, offLogged[0]);
    }

    [Test]
    public void AnAgentNotPlacedLogsEachOperationOnceAndAnswersItsFallback()
    {
        NavigationNatives.BindFloor(10, -1, 0);
        NavMeshAgent off = Agent(new Vector3(40, 0, 40));
        string[] logged = Logged(delegate { off.destination = new Vector3(5, 0, 5); });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("\"SetDestination" + NotPlaced, logged[0]);
        Assert.AreEqual(float.PositiveInfinity, off.destination.x);
        Assert.IsTrue(!off.SetDestination(new Vector3(5, 0, 5)), "SetDestination false");

        float remaining = 0;
        logged = Logged(delegate { remaining = off.remainingDistance; });
        Assert.AreEqual(float.PositiveInfinity, remaining);
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("\"GetRemainingDistance" + NotPlaced, logged[0]);

        Assert.AreEqual(NavMeshPathStatus.PathInvalid, off.pathStatus);
        Assert.AreEqual(Vector3.zero, off.velocity);
        Assert.AreEqual(new Vector3(40, 0, 40), off.nextPosition);
        NavMeshPath path = off.path;
        Assert.AreEqual(NavMeshPathStatus.PathInvalid, path.status);
        Assert.AreEqual(0, path.corners.Length);
        NavMeshHit hit = new NavMeshHit();
        hit.distance = 7;
        logged = Logged(delegate { Assert.IsTrue(!off.FindClosestEdge(out hit), "no edge"); });
        Assert.AreEqual(7.0f, hit.distance, "the caller's hit is left alone");
        Assert.Contains("\"DistanceToEdge" + NotPlaced, logged[0]);
    }

    [Test]
    public void DestinationIsTheAgentsOwnMeshPositionUntilOneIsSet()
    {
        NavMeshAgent agent = PlacedAgent();
        Vector3 destination = agent.destination;
        Assert.AreNear(2.0f, destination.x, 1e-4f, "x");
        Assert.AreNear(2.0f, destination.z, 1e-4f, "z");
        Assert.IsTrue(agent.SetDestination(new Vector3(8, 0, 7)), "a destination on the floor");
        NavigationNatives.Frames(1);
        Assert.AreNear(8.0f, agent.destination.x, 1e-4f, "the new destination");
        Assert.AreEqual(NavMeshPathStatus.PathComplete, agent.pathStatus);
        Assert.IsTrue(agent.remainingDistance > 5, "the way to go");
    }

    [Test]
    public void StopKeepsVelocityAndUpdatePositionAndSetDestinationResumesAStoppedAgent()
    {
        NavMeshAgent agent = WalkingAgent(20);
        Vector3 velocity = agent.velocity;
        Assert.IsTrue(velocity.magnitude > 0.1f, "walking");
        agent.Stop();
        Assert.AreEqual(velocity, agent.velocity);
        Assert.IsTrue(agent.updatePosition, "Stop() keeps updatePosition");
        agent.Stop(true);
        Assert.IsTrue(!agent.updatePosition, "Stop(true) switches updatePosition off");
        Assert.IsTrue(agent.SetDestination(new Vector3(8, 0, 8)), "a new destination");
        Assert.IsTrue(agent.updatePosition, "resumed");
    }

    [Test]
    public void AWalkingAgentReportsItsSteeringAndIsMovedByHand()
    {
        NavMeshAgent agent = WalkingAgent(10);
        Vector3 steering = agent.steeringTarget;
        Assert.IsTrue(steering.x > agent.transform.position.x && steering.x <= 8.001f, "steers on ahead");
        Assert.AreNear(2.0f, steering.z, 1e-3f, "along the straight way");
        Assert.AreNear(8.0f, agent.pathEndPosition.x, 1e-3f, "the path's end");
        Assert.IsTrue(agent.desiredVelocity.x > 0.5f, "wants to go +x");
        Assert.IsTrue(!agent.isPathStale && !agent.pathPending, "a fresh path");
        NavMeshHit hit;
        Assert.IsTrue(!agent.SamplePathPosition(-1, 1.0f, out hit), "nothing blocks the first metre");
        Assert.AreNear(1.0f, hit.distance, 1e-3f, "a metre along the path");
        agent.ResetPath();
        Assert.IsTrue(!agent.hasPath, "no path after ResetPath");
        Vector3 before = agent.transform.position;
        agent.Move(new Vector3(1, 0, 0));
        Assert.AreNear(before.x + 1, agent.transform.position.x, 1e-3f, "moved by hand");
        agent.baseOffset = 0.5f;
        Assert.AreEqual(0.5f, agent.baseOffset);
        Assert.AreNear(0.5f, agent.transform.position.y, 1e-3f, "raised by the offset");
        Assert.AreNear(0.5f, agent.nextPosition.y, 1e-3f, "with the offset");
        float z = agent.transform.position.z;
        agent.velocity = new Vector3(0, 0, 2);
        NavigationNatives.Frames(1);
        Assert.IsTrue(agent.transform.position.z > z + 0.01f, "pushed along +z");
        Natives.BeginLogCapture();
        agent.ActivateCurrentOffMeshLink(false);
        agent.CompleteOffMeshLink();
        Assert.AreEqual(0, Natives.EndLogCapture().Length);
    }

    [Test]
    public void PathsReadFromTheAgentAreNewObjectsAndAnInvalidPathIsRefused()
    {
        NavMeshAgent agent = PlacedAgent();
        agent.SetDestination(new Vector3(8, 0, 8));
        NavigationNatives.Frames(1);
        NavMeshPath first = agent.path;
        NavMeshPath second = agent.path;
        Assert.IsTrue(!ReferenceEquals(first, second), "two objects");
        Assert.AreEqual(NavMeshPathStatus.PathComplete, first.status);
        Vector3[] corners = first.corners;
        Assert.IsTrue(corners.Length >= 2, "from the agent to its goal");
        Assert.AreNear(8.0f, corners[corners.Length - 1].x, 1e-3f, "ends at the goal");
        Assert.IsTrue(agent.hasPath, "walking");

        Assert.IsTrue(!agent.SetPath(new NavMeshPath()), "an invalid path");
        Assert.IsTrue(!agent.hasPath, "and none left");
        Assert.IsTrue(agent.SetPath(first), "the copied path");
        Assert.IsTrue(agent.hasPath, "again");
        Assert.Throws<NullReferenceException>(delegate { agent.path = null; });
    }

    [Test]
    public void CalculatePathClearsTheCornersAndLeavesTheAgentsPath()
    {
        NavigationNatives.BindFloor(10, 5, 8);
        NavMeshAgent agent = Agent(new Vector3(2, 0, 2));
        NavMeshPath path = new NavMeshPath();
        Assert.IsTrue(agent.CalculatePath(new Vector3(8, 0, 2), path), "round the wall");
        Vector3[] round = path.corners;
        Assert.IsTrue(round.Length > 2, "it turns at the wall's end");
        Assert.IsTrue(agent.CalculatePath(new Vector3(2, 0, 8), path), "straight");
        Assert.AreEqual(2, path.corners.Length);
        Assert.IsTrue(!agent.hasPath, "the agent's own path is untouched");
        Assert.Throws<NullReferenceException>(delegate { agent.CalculatePath(Vector3.zero, null); });
    }

    [Test]
    public void WithoutALinkAheadTheLinkRecordsAreAllZero()
    {
        NavMeshAgent agent = PlacedAgent();
        agent.SetDestination(new Vector3(8, 0, 8));
        NavigationNatives.Frames(1);
        foreach (OffMeshLinkData link in new OffMeshLinkData[] { agent.nextOffMeshLinkData, agent.currentOffMeshLinkData })
        {
            Assert.IsTrue(!link.valid && !link.activated, "no link");
            Assert.AreEqual(0, link.linkType);
            Assert.AreEqual(Vector3.zero, link.startPosition);
            Assert.AreEqual(Vector3.zero, link.endPosition);
            Assert.IsTrue(link.offMeshLink == null, "no component");
        }
        Assert.IsTrue(!agent.isOnOffMeshLink, "on the floor");
    }

    [Test]
    public void WarpMovesAndRaycastStopsAtTheWall()
    {
        NavigationNatives.BindFloor(10, 5, 8);
        NavMeshAgent agent = Agent(new Vector3(2, 0, 2));
        NavMeshHit hit;
        Assert.IsTrue(agent.Raycast(new Vector3(8, 0, 2), out hit), "blocked");
        Assert.AreNear(5.0f, hit.position.x, 1e-3f, "at the wall");
        Assert.IsTrue(hit.hit, "hit");
        Assert.IsTrue(agent.Warp(new Vector3(7, 0, 2)), "onto the far side");
        Assert.AreNear(7.0f, agent.transform.position.x, 1e-4f, "moved");
        Assert.IsTrue(!agent.Warp(new Vector3(40, 0, 40)), "off the mesh");
    }
}
}
