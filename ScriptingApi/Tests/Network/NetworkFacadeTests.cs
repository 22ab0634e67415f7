using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The Network class over the manager: its refusals, its defaults and its server.
public class NetworkFacadeTests
{
    static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    [Test]
    public void ASendRateThatIsNotPositiveIsRefusedAndKept()
    {
        Network.sendRate = 30;
        foreach (float rate in new[] { 0.0f, -4.0f, float.NaN, float.PositiveInfinity })
        {
            string[] messages = Logged(() => Network.sendRate = rate);
            Assert.AreEqual(1, messages.Length, "one error for " + rate);
            Assert.Contains("must be a positive number", messages[0]);
            Assert.AreEqual(30.0f, Network.sendRate, "kept after " + rate);
        }
        Network.sendRate = 0.5f;
        Assert.AreEqual(0.5f, Network.sendRate, "a small positive rate is taken");
        Network.sendRate = 15;
    }

    [Test]
    public void PortsOutside16BitsAndANegativeViewIDMinimumAreRefused()
    {
        Network.natFacilitatorPort = 50005;
        Network.connectionTesterPort = 10737;
        Network.proxyPort = 10746;
        Func<int>[] reads = { () => Network.natFacilitatorPort, () => Network.connectionTesterPort,
                              () => Network.proxyPort };
        Action<int>[] writes = { p => Network.natFacilitatorPort = p, p => Network.connectionTesterPort = p,
                                 p => Network.proxyPort = p };
        int[] defaults = { 50005, 10737, 10746 };
        for (int i = 0; i < reads.Length; ++i)
        {
            foreach (int port in new[] { 70000, -1, 65536 })
            {
                string[] messages = Logged(() => writes[i](port));
                Assert.AreEqual(1, messages.Length, "one error for " + port);
                Assert.Contains(port + " is outside 0 to 65535", messages[0]);
                Assert.AreEqual(defaults[i], reads[i](), "kept after " + port);
            }
            writes[i](65535);
            Assert.AreEqual(65535, reads[i](), "the top port is taken");
            writes[i](defaults[i]);
        }
        Network.minimumAllocatableViewIDs = 100;
        string[] refused = Logged(() => Network.minimumAllocatableViewIDs = -1);
        Assert.AreEqual(1, refused.Length, "one error for -1");
        Assert.AreEqual(100, Network.minimumAllocatableViewIDs);
        Network.minimumAllocatableViewIDs = 0;
        Assert.AreEqual(0, Network.minimumAllocatableViewIDs, "0 is taken");
        Network.minimumAllocatableViewIDs = 100;
    }

    [Test]
    public void AGuidThatIsNoNumberBelowTwoToTheSixtyFourStartsNothing()
    {
        foreach (string guid in new[] { "12x", "", "18446744073709551616", "-5" })
        {
            NetworkConnectionError result = NetworkConnectionError.NoError;
            string[] messages = Logged(() => result = Network.Connect(guid));
            Assert.AreEqual(NetworkConnectionError.IncorrectParameters, result, "refused: '" + guid + "'");
            Assert.AreEqual(1, messages.Length, "one error for '" + guid + "'");
            Assert.Contains("'" + guid + "'", messages[0]);
            Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType);
            Assert.IsTrue(!Network.useNat, "NAT is not switched on");
            Assert.AreEqual(0, new NetworkPlayer().port, "no peer was started");
        }
    }

    [Test]
    public void RemovingCallsOfAGroupOutsideTheMaskRemovesNothing()
    {
        Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false));
        NetworkView view = new GameObject("Buffered").AddComponent<NetworkView>();
        view.gameObject.AddComponent<CallCounter>();
        view.group = 1;
        try
        {
            view.viewID = Network.AllocateViewID();
            view.RPC("Nothing", RPCMode.AllBuffered);
            Assert.AreEqual(1, NetworkNatives.BufferedCount(), "the call is kept");
            foreach (int group in new[] { 33, -1, 32 })
            {
                string[] messages = Logged(() => Network.RemoveRPCs(Network.player, group));
                Assert.AreEqual(1, messages.Length, "one error for group " + group);
                Assert.Contains("group " + group + " is outside 0 to 31", messages[0]);
                Assert.AreEqual(1, NetworkNatives.BufferedCount(), "nothing removed for " + group);
            }
            Logged(() => Network.RemoveRPCsInGroup(33));
            Assert.AreEqual(1, NetworkNatives.BufferedCount(), "nor in group 33");
            Network.RemoveRPCs(Network.player, 0);
            Assert.AreEqual(1, NetworkNatives.BufferedCount(), "group 0 holds none of them");
            Network.RemoveRPCs(Network.player, 1);
            Assert.AreEqual(0, NetworkNatives.BufferedCount(), "group 1 does");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(view.gameObject);
            Network.Disconnect();
        }
    }

    [Test]
    public void AServerKnowsItselfAndItsEmptyPlayerList()
    {
        Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType);
        Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0));
        try
        {
            Assert.IsTrue(Network.isServer && !Network.isClient, "a server");
            Assert.AreEqual(NetworkPeerType.Server, Network.peerType);
            Assert.IsTrue(Network.player == new NetworkPlayer(), "player 0");
            Assert.AreEqual(0, Network.connections.Length);
            Assert.AreEqual(4, Network.maxConnections);
            Network.maxConnections = -1;
            Assert.AreEqual(0, Network.maxConnections, "-1 takes the number of players");
            Assert.AreEqual(Network.GetLastPing(NetworkPlayer.unassigned), Network.GetAveragePing(NetworkPlayer.unassigned));
            double before = Network.time;
            Assert.IsTrue(before > 0, "the network clock runs: " + before);
            NetworkViewID first = Network.AllocateViewID();
            NetworkViewID second = Network.AllocateViewID();
            Assert.IsTrue(first != second && first.isMine && second.isMine, "IDs of the server's own batch");
        }
        finally
        {
            Network.Disconnect();
        }
        Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType);
    }

    [Test]
    public void DestroyingAnObjectWithoutAViewLogsAndKeepsIt()
    {
        Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false));
        GameObject plain = new GameObject("Plain");
        GameObject viewed = new GameObject("Viewed");
        NetworkView view = viewed.AddComponent<NetworkView>();
        try
        {
            string[] messages = Logged(() => Network.Destroy(plain));
            Assert.AreEqual(1, messages.Length, "one error");
            Assert.Contains("no network view", messages[0]);
            Assert.IsTrue(plain != null && plain.activeSelf, "kept");
            view.viewID = Network.AllocateViewID();
            NetworkViewID id = view.viewID;
            Network.Destroy(viewed);
            Assert.IsTrue(!view.enabled, "the view is off at once, its object goes with the delayed calls");
            Assert.AreEqual(1, Logged(() => Network.Destroy(id)).Length, "its view is no longer found");
            Logged(() => Network.Destroy((GameObject)null));
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(plain);
            if (viewed != null)
                OrvunEngine.Object.DestroyImmediate(viewed);
            Network.Disconnect();
        }
    }

    [Test]
    public void InstantiatingWithoutAConnectionMakesNothing()
    {
        GameObject prefab = new GameObject("Prefab");
        OrvunEngine.Object made = null;
        string[] messages = Logged(() => made = Network.Instantiate(prefab, Vector3.zero, Quaternion.identity, 0));
        Assert.IsTrue(made == null, "nothing made");
        Assert.AreEqual("Failed Network.Instantiate because we are not connected.", string.Join(" | ", messages));
        OrvunEngine.Object.DestroyImmediate(prefab);
    }

    [Test]
    public void AHostRecordIsReachedByGuidOnlyWhenItIsBehindNat()
    {
        Assert.IsTrue(Network.InitializeServer(4, 0, false) == NetworkConnectionError.NoError, "a server to reach");
        int port = new NetworkPlayer().port;
        Network.Disconnect();
        var cases = new[] {
            new { guid = "12345", nat = false, byGuid = false },
            new { guid = "", nat = true, byGuid = false },
            new { guid = "12345", nat = true, byGuid = true },
        };
        foreach (var c in cases)
        {
            HostData host = new HostData();
            host.guid = c.guid;
            host.useNat = c.nat;
            host.ip = new[] { "127.0.0.1" };
            host.port = port;
            Network.useNat = false;
            Natives.BeginLogCapture();
            Network.Connect(host);
            Natives.EndLogCapture();
            // Only the punch-through switches NAT on.
            Assert.AreEqual(c.byGuid, Network.useNat, "by GUID: guid '" + c.guid + "', NAT " + c.nat);
            Network.Disconnect(0);
            Network.useNat = false;
        }
        bool raised = false;
        try
        {
            Network.Connect((HostData)null, "");
        }
        catch (NullReferenceException)
        {
            raised = true;
        }
        Assert.IsTrue(raised, "a missing record raises");
    }
}
}
