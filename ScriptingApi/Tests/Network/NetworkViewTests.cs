using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The network view component through its managed class, on the manager's server.
public class NetworkViewTests
{
    static NetworkView NewView(string name)
    {
        GameObject gameObject = new GameObject(name);
        return gameObject.AddComponent<NetworkView>();
    }

    [Test]
    public void OwnershipOfAViewIsItsViewIDsAndChangesWithIt()
    {
        Assert.AreEqual(0, NetworkNatives.StartServer());
        NetworkView view = NewView("Owned");
        try
        {
            // The server's first batch starts at 1; 900000 is in no batch yet.
            foreach (int id in new[] { 1, 900000 })
            {
                view.viewID = NetworkNatives.MakeViewID(0, id, 0);
                Assert.AreEqual(view.viewID.isMine, view.isMine, "isMine of " + id);
                Assert.IsTrue(view.viewID.owner == view.owner, "owner of " + id);
            }
            view.viewID = NetworkNatives.MakeViewID(0, 1, 0);
            Assert.IsTrue(view.isMine, "an ID of the server's batch");
            Assert.IsTrue(view.owner == new NetworkPlayer(), "owned by the server");
            view.viewID = NetworkNatives.MakeViewID(0, 900000, 0);
            Assert.IsTrue(!view.isMine, "an ID of no batch");
            Assert.IsTrue(view.owner != new NetworkPlayer(), "not the server's: " + view.owner);
        }
        finally
        {
            Object.DestroyImmediate(view.gameObject);
            NetworkNatives.StopServer();
        }
    }

    [Test]
    public void AViewIDCopiedBetweenViewsIsFoundOnTheLaterView()
    {
        NetworkView first = NewView("First");
        NetworkView second = NewView("Second");
        first.viewID = NetworkNatives.MakeViewID(0, 77, 0);
        second.viewID = first.viewID;
        Assert.AreEqual(first.viewID.ToString(), second.viewID.ToString());
        Assert.AreEqual("AllocatedID: 77", second.viewID.ToString());
        Object.DestroyImmediate(first.gameObject);
        Assert.IsTrue(NetworkView.Find(NetworkNatives.MakeViewID(0, 77, 0)) == second, "the copy is found");
        Natives.BeginLogCapture();
        NetworkView missing = NetworkView.Find(NetworkNatives.MakeViewID(0, 78, 0));
        string[] messages = Natives.EndLogCapture();
        Assert.IsTrue(missing == null, "no view has 78");
        Assert.AreEqual("View ID AllocatedID: 78 not found during lookup. Strange behaviour may occur",
                        string.Join(" | ", messages));
        Object.DestroyImmediate(second.gameObject);
    }

    [Test]
    public void ModeGroupAndObservedGoToTheNativeView()
    {
        NetworkView view = NewView("Settings");
        Assert.AreEqual(NetworkStateSynchronization.ReliableDeltaCompressed, view.stateSynchronization);
        view.stateSynchronization = NetworkStateSynchronization.Unreliable;
        Assert.AreEqual(NetworkStateSynchronization.Unreliable, view.stateSynchronization);
        Assert.IsTrue(view.observed == view.transform, "a new view observes its transform");
        view.observed = null;
        Assert.IsTrue(view.observed == null, "null clears");
        view.observed = view.transform;
        Assert.IsTrue(view.observed == view.transform, "and back");
        view.group = 31;
        Natives.BeginLogCapture();
        view.group = 32;
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(31, view.group, "32 is refused");
        Assert.AreEqual("Groups must be between 0 and 31.", string.Join(" | ", messages));
        Object.DestroyImmediate(view.gameObject);
    }

    [Test]
    public void ACallWithoutArgumentsRunsOnTheSenderAndAnUnstartedOneIsRefused()
    {
        NetworkView view = NewView("Caller");
        CallCounter counter = view.gameObject.AddComponent<CallCounter>();
        Natives.BeginLogCapture();
        view.RPC("Nothing", RPCMode.All);
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual("Can't send RPC function since no connection was started.", string.Join(" | ", messages));
        Assert.AreEqual(0, counter.calls, "nothing ran");
        Assert.AreEqual(0, NetworkNatives.StartServer());
        try
        {
            view.viewID = NetworkNatives.MakeViewID(0, 1, 0);
            view.RPC("Nothing", RPCMode.All);
            Assert.AreEqual(1, counter.calls, "mode All runs on the sender at once, with no arguments");
            view.RPC("Hear", RPCMode.AllBuffered, 5, "five");
            Assert.AreEqual("5:five:-1;", counter.heard);
            view.RPC("Hear", RPCMode.Others, 6, "six");
            Assert.AreEqual(2, counter.calls, "Others does not run here");
            Natives.BeginLogCapture();
            view.RPC("Hear", new NetworkPlayer(), 7, "seven");
            view.RPC("Hear", NetworkPlayer.unassigned, 8, "eight");
            messages = Natives.EndLogCapture();
            Assert.AreEqual(2, counter.calls, "a target call does not run here");
            Assert.AreEqual("Can't send RPC function because the target is not connected to the server.",
                            messages[messages.Length - 1]);
        }
        finally
        {
            Object.DestroyImmediate(view.gameObject);
            NetworkNatives.StopServer();
        }
    }

    [Test]
    public void ScopeOfAnUnknownPlayerIsRefused()
    {
        Assert.AreEqual(0, NetworkNatives.StartServer());
        NetworkView view = NewView("Scoped");
        try
        {
            Natives.BeginLogCapture();
            bool result = view.SetScope(new NetworkPlayer(), false);
            string[] messages = Natives.EndLogCapture();
            Assert.IsTrue(!result, "nothing changed");
            Assert.Contains("Player index 0 not found when setting scope in network view", string.Join(" | ", messages));
        }
        finally
        {
            Object.DestroyImmediate(view.gameObject);
            NetworkNatives.StopServer();
        }
    }
}
}
