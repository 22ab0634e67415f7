using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Requests;

namespace OrvunGameTests
{
public class ServerRequestsTests
{
    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static ServerRequests NewRequests(string baseUrl)
    {
        ServerRequests requests = new GameObject("requests").AddComponent<ServerRequests>();
        requests.baseUrl = baseUrl;
        return requests;
    }

    [Test]
    public void TheResultCodeIsTheRepliesIntegerStatusMemberAndNothingElse()
    {
        var cases = new[] {
            new { reply = "{\"status\":0,\"text\":\"x\"}", code = 0, fails = false },
            new { reply = "{\"status\":46}", code = 46, fails = false },
            new { reply = "{\"text\":\"a notice holding tus\\\":46,\",\"status\":0}", code = 0, fails = false },
            new { reply = "{\"entries\":[{\"status\":46}],\"status\":20}", code = 20, fails = false },
            new { reply = "{\"status\":\"46\"}", code = 0, fails = true },
            new { reply = "{\"status\":4.6}", code = 0, fails = true },
            new { reply = "{\"status\":null}", code = 0, fails = true },
            new { reply = "null", code = 0, fails = true },
            new { reply = "{\"text\":\"tus\\\":46}\"}", code = 0, fails = true },
            new { reply = "[{\"status\":0}]", code = 0, fails = true },
            new { reply = "tus\":46}", code = 0, fails = true },
            new { reply = "<html>502</html>", code = 0, fails = true },
        };
        foreach (var c in cases)
        {
            if (c.fails)
                Assert.Throws<FormatException>(() => ServerRequests.ParseResultCode(c.reply));
            else
                Assert.AreEqual(c.code, ServerRequests.ParseResultCode(c.reply), c.reply);
        }
    }

    [Test]
    public void OnlyEncryptedOrLoopbackAddressesMayCarryTheBodies()
    {
        var cases = new[] {
            new { address = "https://game.example.org", allowed = true },
            new { address = "http://127.0.0.1:8080", allowed = true },
            new { address = "http://127.3.4.5:1", allowed = true },
            new { address = "http://localhost:9", allowed = true },
            new { address = "http://[::1]:9", allowed = true },
            new { address = "http://game.example.org", allowed = false },
            new { address = "http://192.168.1.4:8080", allowed = false },
            new { address = "http://127.0.0.1.example.org", allowed = false },
            new { address = "ftp://127.0.0.1", allowed = false },
            new { address = "file:///tmp/x", allowed = false },
            new { address = "not an address", allowed = false },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.allowed, ServerRequests.CheckAddress(c.address) == null, c.address);
    }

    [Test]
    public void AnEmptyListOfRequest06SendsNothing()
    {
        ServerRequests requests = NewRequests("http://127.0.0.1:9");
        bool called = false;
        string log = Logged(() => {
            requests.Request06(7, new List<int>(), reply => called = true);
            SceneNatives.RunFrame(0.02f, 0);
        });
        Assert.IsTrue(log.IndexOf("posting to", StringComparison.Ordinal) < 0, "nothing posted: " + log);
        Assert.IsTrue(!called, "no callback");
    }

    [Test]
    public void TheServerAddressComesFromTheEnvironmentWhenSet()
    {
        string configured = Environment.GetEnvironmentVariable(ServerRequests.ServerUrlVariable);
        ServerRequests requests = new GameObject("requests").AddComponent<ServerRequests>();
        Assert.AreEqual(string.IsNullOrEmpty(configured) ? "http://127.0.0.1:8080" : configured, requests.baseUrl);
        Assert.IsTrue(ServerRequests.Instance == requests, "registered when it wakes");
        OrvunEngine.Object.DestroyImmediate(requests.gameObject);
        Assert.IsTrue(ServerRequests.Instance == null, "cleared when it goes");
    }
}
}
