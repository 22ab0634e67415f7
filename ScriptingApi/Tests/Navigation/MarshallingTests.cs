using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class NavigationMarshallingTests
{
    static readonly FieldInfo PathPointer = typeof(NavMeshPath).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance);
    static readonly MethodInfo Destroy =
        typeof(NavMeshPath).GetMethod("DestroyNavMeshPath", BindingFlags.NonPublic | BindingFlags.Instance);

    [Test]
    public void RecordsKeepTheNativeLayouts()
    {
        Assert.AreEqual(36, NavigationNatives.ValueSize(typeof(NavMeshHit)));
        Assert.AreEqual(40, NavigationNatives.ValueSize(typeof(OffMeshLinkData)));
        Assert.AreEqual(IntPtr.Size, NavigationNatives.ValueSize(PathPointer.FieldType));
        FieldInfo[] fields = typeof(NavMeshPath).GetFields(BindingFlags.NonPublic | BindingFlags.Instance);
        Assert.AreEqual("m_Ptr", fields[0].Name);
        Assert.IsTrue((IntPtr)PathPointer.GetValue(new NavMeshPath()) != IntPtr.Zero, "a record from the start");
        Assert.IsTrue(Destroy != null && Destroy.IsPrivate, "scripts cannot free the record");
    }

    // Every extern the classes declare is registered, once, in the tables' order.
    [Test]
    public void EachClassRegistersItsDeclaredCallsOnce()
    {
        BindingRuns.Check(NavigationNatives.RegisteredNames(),
                          new object[][] { new object[] { typeof(NavMeshAgent), 63 }, new object[] { typeof(NavMesh), 11 },
                                           new object[] { typeof(NavMeshPath), 5 },
                                           new object[] { typeof(OffMeshLinkData), 1 },
                                           new object[] { typeof(OffMeshLink), 16 },
                                           new object[] { typeof(NavMeshObstacle), 10 } },
                          new string[0]);
        Assert.AreEqual("OrvunEngine.NavMeshAgent::INTERNAL_CALL_SetDestination", NavigationNatives.RegisteredNames()[0]);
    }

    [Test]
    public void ADestroyedPathRaisesAndItsFinaliserFreesNothingMore()
    {
        NavigationNatives.BindFloor(10, -1, 0);
        NavMeshPath path = new NavMeshPath();
        NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 8), -1, path);
        Destroy.Invoke(path, null);
        Assert.IsTrue((IntPtr)PathPointer.GetValue(path) == IntPtr.Zero, "the pointer is cleared");
        Destroy.Invoke(path, null);
        Assert.Throws<NullReferenceException>(delegate { NavMeshPathStatus unused = path.status; });
        Assert.Throws<NullReferenceException>(delegate { path.ClearCorners(); });
        Assert.Throws<NullReferenceException>(delegate { Vector3[] unused = path.corners; });
        Assert.Throws<NullReferenceException>(delegate { NavMesh.CalculatePath(Vector3.zero, Vector3.one, -1, path); });
        NavMeshAgent agent = new GameObject("Agent").AddComponent<NavMeshAgent>();
        Assert.Throws<NullReferenceException>(delegate { agent.SetPath(path); });
        Assert.Throws<NullReferenceException>(delegate { agent.CopyPathTo(path); });
        NativeHeap.RaisesLeavingNothing<NullReferenceException>(delegate { NavMeshPathStatus unused = path.status; });
        // Destroyed twice off the main thread, then finalised: one release, queued by the first.
        Assert.AreEqual(1, SceneNatives.FinaliseAbandoned(delegate
        {
            NavMeshPath dropped = new NavMeshPath();
            Destroy.Invoke(dropped, null);
            Destroy.Invoke(dropped, null);
        }));
    }

    // One release per record, off the main thread each queued: by the finaliser, or by the direct
    // call for the paths destroyed first, whose finaliser then finds nothing.
    [Test]
    public void TenThousandDroppedPathsAreEachFreedOnce()
    {
        NavigationNatives.BindFloor(10, -1, 0);
        int queued = SceneNatives.FinaliseAbandoned(delegate
        {
            for (int i = 0; i < 10000; ++i)
            {
                NavMeshPath path = new NavMeshPath();
                if (i % 100 == 0)
                {
                    NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(8, 0, 8), -1, path);
                    Destroy.Invoke(path, null);
                }
            }
        });
        Assert.AreEqual(10000, queued);
        SceneNatives.ReleaseFinalizedRecords();
        Assert.AreEqual(0, SceneNatives.QueuedReleases());
    }
}
}
