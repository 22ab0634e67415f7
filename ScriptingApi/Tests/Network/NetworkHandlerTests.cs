using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Ends this server when a player leaves, after reading the leaving player's address.
public class DisconnectOnPlayerLeaving : MonoBehaviour
{
    public static string heardAddress;

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        heardAddress = player.ipAddress;
        Network.Disconnect();
    }
}

// Once armed, starts a server of its own, once, when the connection to its server ends.
public class ServeOnDisconnection : MonoBehaviour
{
    public static NetworkConnectionError started = NetworkConnectionError.NoError;
    public static bool armed;
    public static bool heard;

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        if (!armed || heard)
            return;
        heard = true;
        started = Network.InitializeServer(4, 0, false);
    }
}

// Takes its own view out of the send pass the first time it is serialized.
public class LeavingSerializer : MonoBehaviour
{
    public static int serialized;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        ++serialized;
        GetComponent<NetworkView>().enabled = false;
    }
}

// Scripts that change the manager's state from within its own messages: disconnection messages and
// the send pass.
public class NetworkHandlerTests
{
    static void PumpUntil(Func<bool> done)
    {
        for (int i = 0; i < 150 && !done(); ++i)
            NetworkNatives.Pump(20);
    }

    [Test]
    public void AServerEndedByAScriptWhenAPlayerLeavesStaysEnded()
    {
        Assert.AreEqual(0, NetworkNatives.StartServer());
        DisconnectOnPlayerLeaving.heardAddress = null;
        GameObject holder = new GameObject("Handler");
        holder.AddComponent<DisconnectOnPlayerLeaving>();
        try
        {
            Assert.AreEqual(0, NetworkNatives.ConnectOtherPeer());
            PumpUntil(() => Network.connections.Length == 1);
            Assert.AreEqual(1, Network.connections.Length, "the other peer joined");
            NetworkNatives.DisconnectOtherPeer();
            PumpUntil(() => DisconnectOnPlayerLeaving.heardAddress != null);
            Assert.AreEqual("127.0.0.1", DisconnectOnPlayerLeaving.heardAddress, "the record is kept for the message");
            Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType);
            Assert.AreEqual(0, Network.connections.Length);
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(holder);
            Network.Disconnect();
        }
    }

    [Test]
    public void ViewsLeavingTheSendPassDoNotEndItForTheOthers()
    {
        Assert.AreEqual(0, NetworkNatives.StartServer());
        LeavingSerializer.serialized = 0;
        float rate = Network.sendRate;
        // A pass each 100 ms, at most one in each short pump.
        Network.sendRate = 10;
        GameObject[] objects = new GameObject[3];
        try
        {
            Assert.AreEqual(0, NetworkNatives.ConnectOtherPeer());
            PumpUntil(() => Network.connections.Length == 1);
            Assert.AreEqual(1, Network.connections.Length, "the other peer joined");
            for (int i = 0; i < objects.Length; ++i)
            {
                objects[i] = new GameObject("Leaving" + i);
                NetworkView view = objects[i].AddComponent<NetworkView>();
                view.observed = objects[i].AddComponent<LeavingSerializer>();
                view.stateSynchronization = NetworkStateSynchronization.Unreliable;
                view.viewID = Network.AllocateViewID();
            }
            PumpUntil(() => LeavingSerializer.serialized > 0);
            Assert.AreEqual(objects.Length, LeavingSerializer.serialized, "every view was serialized in the one pass");
        }
        finally
        {
            foreach (GameObject gameObject in objects)
            {
                if (gameObject != null)
                    OrvunEngine.Object.DestroyImmediate(gameObject);
            }
            Network.sendRate = rate;
            Network.Disconnect();
            NetworkNatives.DisconnectOtherPeer();
        }
    }

    [Test]
    public void AServerAScriptStartsWhenItsServerLeavesKeepsRunning()
    {
        int port = NetworkNatives.StartOtherServer();
        Assert.IsTrue(port > 0, "the other peer serves");
        ServeOnDisconnection.heard = false;
        ServeOnDisconnection.armed = false;
        GameObject holder = new GameObject("Handler");
        holder.AddComponent<ServeOnDisconnection>();
        try
        {
            Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port));
            PumpUntil(() => Network.isClient);
            Assert.IsTrue(Network.isClient, "connected to the other peer");
            // The other peer's own message reaches every script too; only this manager's counts.
            NetworkNatives.DisconnectOtherPeer();
            ServeOnDisconnection.armed = true;
            PumpUntil(() => ServeOnDisconnection.heard);
            Assert.IsTrue(ServeOnDisconnection.heard, "the disconnection was heard");
            Assert.AreEqual(NetworkConnectionError.NoError, ServeOnDisconnection.started);
            Assert.IsTrue(Network.peerType == NetworkPeerType.Server, "the script's server is kept: " + (int)Network.peerType);
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(holder);
            Network.Disconnect();
        }
    }
}
}
