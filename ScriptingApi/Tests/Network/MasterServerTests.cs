using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The master server client, its host records and pings, against a master server on loopback.
public class MasterServerTests
{
    static HostData[] WaitForHosts(int count)
    {
        HostData[] hosts = MasterServer.PollHostList();
        for (int i = 0; i < 100 && hosts.Length < count; ++i)
        {
            NetworkNatives.Pump(50);
            hosts = MasterServer.PollHostList();
        }
        return hosts;
    }

    [Test]
    public void ARegisteredServerIsListedWithItsTenFields()
    {
        Assert.IsTrue(NetworkNatives.StartMasterService() > 0, "the master server runs");
        MasterServer.ClearHostList();
        Assert.AreEqual(0, MasterServer.PollHostList().Length, "nothing before an answer");
        Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false));
        try
        {
            MasterServer.RegisterHost("dance", "Room one");
            NetworkNatives.Pump(300);
            MasterServer.RequestHostList("dance");
            Assert.AreEqual(0, MasterServer.PollHostList().Length, "the answer comes later");
            HostData[] hosts = WaitForHosts(1);
            Assert.AreEqual(1, hosts.Length, "the one server");
            HostData host = hosts[0];
            Assert.IsTrue(!host.useNat, "no NAT");
            Assert.AreEqual("dance", host.gameType);
            Assert.AreEqual("Room one", host.gameName);
            Assert.AreEqual(1, host.connectedPlayers, "the server counts itself");
            Assert.AreEqual(5, host.playerLimit, "the connections and the server");
            Assert.IsTrue(host.ip.Length > 0, "its addresses");
            Assert.AreEqual(new NetworkPlayer().port, host.port);
            Assert.IsTrue(!host.passwordProtected, "no password");
            Assert.AreEqual("", host.comment, "the two-argument form registers no comment");
            Assert.AreEqual(new NetworkPlayer().guid, host.guid);
            MasterServer.ClearHostList();
            Assert.AreEqual(0, MasterServer.PollHostList().Length, "cleared");
        }
        finally
        {
            MasterServer.UnregisterHost();
            Network.Disconnect();
        }
    }

    [Test]
    public void SettingsOfTheMasterServerClientAreKeptAndPortsChecked()
    {
        MasterServer.ipAddress = "10.1.2.3";
        Assert.AreEqual("10.1.2.3", MasterServer.ipAddress);
        MasterServer.port = 23466;
        Natives.BeginLogCapture();
        MasterServer.port = 70000;
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length, "one error");
        Assert.AreEqual(23466, MasterServer.port, "70000 is refused");
        MasterServer.updateRate = 3;
        Assert.AreEqual(3, MasterServer.updateRate);
        MasterServer.dedicatedServer = true;
        Assert.IsTrue(MasterServer.dedicatedServer, "dedicated");
        MasterServer.dedicatedServer = false;
        MasterServer.updateRate = 10;
    }

    [Test]
    public void HostDataFlagsStoreOneAndReadAnyOtherNumberAsTrue()
    {
        HostData host = new HostData();
        FieldInfo nat = typeof(HostData).GetField("m_Nat", BindingFlags.NonPublic | BindingFlags.Instance);
        FieldInfo password = typeof(HostData).GetField("m_PasswordProtected", BindingFlags.NonPublic | BindingFlags.Instance);
        host.useNat = true;
        host.passwordProtected = true;
        Assert.AreEqual(1, nat.GetValue(host));
        Assert.AreEqual(1, password.GetValue(host));
        nat.SetValue(host, 7);
        Assert.IsTrue(host.useNat, "7 reads true");
        host.useNat = false;
        Assert.AreEqual(0, nat.GetValue(host));
        Assert.AreEqual("", host.comment, "no comment is the empty text");
    }

    [Test]
    public void APingStartsUnmeasuredEndsAndReadsAsNothingOnceDestroyed()
    {
        Ping ping = new Ping("127.0.0.1");
        Assert.AreEqual(-1, ping.time, "not measured yet");
        Assert.AreEqual("127.0.0.1", ping.ip);
        for (int i = 0; i < 100 && !ping.isDone; ++i)
            NetworkNatives.Pump(50);
        Assert.IsTrue(ping.isDone, "the worker finishes it");
        // Raw sockets are not this process's here: the echo cannot be sent, and the time stays -1.
        Assert.AreEqual(-1, ping.time);
        MethodInfo destroy = typeof(Ping).GetMethod("DestroyPing", BindingFlags.NonPublic | BindingFlags.Instance);
        destroy.Invoke(ping, null);
        destroy.Invoke(ping, null);
        Assert.AreEqual(-1, ping.time, "a destroyed ping has no time");
        Assert.AreEqual("", ping.ip, "nor an address");
        Assert.IsTrue(!ping.isDone, "nor is it done");
    }
}
}
