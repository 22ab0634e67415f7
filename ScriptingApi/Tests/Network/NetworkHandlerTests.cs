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

// Scripts that connect, disconnect or start a server in the manager's own disconnection messages.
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
