using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Players, view IDs and message infos as scripts see them.
public class NetworkIdentifierTests
{
    [Test]
    public void EachClassRegistersItsDeclaredCallsOnceAsOneRun()
    {
        object[][] classes = {
            new object[] { typeof(NetworkPlayer), 9 }, new object[] { typeof(NetworkViewID), 5 },
            new object[] { typeof(Ping), 5 }, new object[] { typeof(NetworkView), 12 },
            new object[] { typeof(Network), 58 }, new object[] { typeof(BitStream), 11 },
            new object[] { typeof(MasterServer), 13 }, new object[] { typeof(NetworkMessageInfo), 1 },
        };
        BindingRuns.Check(NetworkNatives.RegisteredNames(), classes, new HashSet<string>());
    }

    [Test]
    public void TheUnassignedPlayerIsMinusOneAndEqualsOnlyPlayers()
    {
        NetworkPlayer none = NetworkPlayer.unassigned;
        Assert.AreEqual("-1", none.ToString());
        Assert.IsTrue(none == NetworkPlayer.unassigned, "== compares the indices");
        Assert.IsTrue(none != new NetworkPlayer(), "the server is 0");
        Assert.AreEqual(-1, none.GetHashCode());
        Assert.IsTrue(!none.Equals(-1), "a boxed int of the same value is not equal");
        Assert.IsTrue(none.Equals((object)NetworkPlayer.unassigned), "a boxed player of the same index is");
    }

    [Test]
    public void AnUnknownPlayerHasNoAddressAndTheLocalOneIsTheServer()
    {
        NetworkPlayer stranger = NetworkPlayer.unassigned;
        // Disconnected, the local index is -1 too: the unassigned player is this peer.
        Assert.AreEqual(0, stranger.port, "no peer, no port");
        Assert.AreEqual(0, NetworkNatives.StartServer());
        try
        {
            Assert.AreEqual("", stranger.ipAddress, "no record for -1 on a server");
            Assert.AreEqual(0, stranger.port);
            Assert.AreEqual("0", stranger.guid);
            NetworkPlayer server = new NetworkPlayer();
            Assert.IsTrue(server.port > 0, "the server's own port: " + server.port);
            Assert.IsTrue(server.guid != "0" && server.guid.Length > 0, "the server's own GUID: " + server.guid);
        }
        finally
        {
            NetworkNatives.StopServer();
        }
    }

    [Test]
    public void ViewIDsAreEqualInAllThreeWordsAndPrintTheirKind()
    {
        NetworkViewID scene = NetworkNatives.MakeViewID(5, 12, 1);
        NetworkViewID allocated = NetworkNatives.MakeViewID(0, 12, 0);
        Assert.AreEqual("SceneID: 12 Level Prefix: 5", scene.ToString());
        Assert.AreEqual("AllocatedID: 12", allocated.ToString());
        Assert.IsTrue(NetworkNatives.MakeViewID(0, 12, 1) != allocated, "differing only in kind");
        Assert.IsTrue(!NetworkNatives.MakeViewID(0, 12, 1).Equals((object)allocated), "boxed, likewise");
        Assert.IsTrue(NetworkNatives.MakeViewID(5, 12, 1) == scene, "all three equal");
        Assert.IsTrue(!scene.Equals(12), "an int is never a view ID");
        Assert.AreEqual(5 ^ 12 ^ 1, scene.GetHashCode());
        Assert.IsTrue(NetworkViewID.unassigned == NetworkNatives.MakeViewID(0, 0, 0), "unassigned is all zero");
        Assert.IsTrue(NetworkViewID.unassigned == default(NetworkViewID), "as a new view ID is");
        // Printed as 32-bit words on a 64-bit machine.
        Assert.AreEqual("AllocatedID: -1", NetworkNatives.MakeViewID(0, -1, 0).ToString());
        Assert.AreEqual("SceneID: 4294967295 Level Prefix: 7", NetworkNatives.MakeViewID(7, -1, 1).ToString());
    }

    [Test]
    public void TheViewOfAnUnassignedInfoIsLoggedWithoutALookup()
    {
        NetworkMessageInfo info = default(NetworkMessageInfo);
        Natives.BeginLogCapture();
        NetworkView view = info.networkView;
        string[] messages = Natives.EndLogCapture();
        Assert.IsTrue(view == null, "no view");
        Assert.AreEqual(1, messages.Length, "one message: " + string.Join(" | ", messages));
        Assert.Contains("No NetworkView is assigned to this NetworkMessageInfo", messages[0]);
    }
}
}
