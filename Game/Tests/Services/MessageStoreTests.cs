using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.Dancers;

namespace OrvunGameTests
{
// The chat store's filing and its poll replies, with a local player named "Me".
public class MessageStoreTests
{
    static MessageStore NewStore()
    {
        GameObject root = ServiceRoot.New();
        GameObject utility = new GameObject(PanelAccess.UtilityName);
        utility.transform.parent = root.transform;
        GameUtil util = utility.AddComponent<GameUtil>();
        GameUtil.userId = 9;
        util.GetOrCreateDancer(9, false, "Me", 1);
        GameObject store = new GameObject(MessageStore.ObjectName);
        store.transform.parent = root.transform;
        return store.AddComponent<MessageStore>();
    }

    static string Reply(int status, int channel, int mark, int entries)
    {
        var rows = new List<string>();
        for (int i = 0; i < entries; ++i)
            rows.Add("{\"senderName\":\"Sam\",\"content\":\"line " + i + "\",\"voiceId\":\"v" + i + "\",\"value\":" + i +
                     ",\"kind\":1}");
        return "{\"status\":" + status + ",\"entries\":[" + string.Join(",", rows.ToArray()) + "],\"channel\":" + channel +
               ",\"mark\":" + mark + "}";
    }

    [Test]
    public void TheSharedListKeepsTheLatestHundred()
    {
        MessageStore store = NewStore();
        Assert.IsTrue(MessageStore.instance == store, "the store registered itself");
        for (int i = 0; i < 101; ++i)
            store.Add(1, new ChatMessage { senderName = "Sam", content = "m" + i });
        Assert.AreEqual(MessageStore.SharedLimit, store.shared.Count);
        Assert.AreEqual("m1", store.shared[0].content);
        Assert.AreEqual("m100", store.shared[99].content);
    }

    [Test]
    public void BothDirectionsOfAPrivateTalkEndInThePeersList()
    {
        MessageStore store = NewStore();
        store.Add(0, new ChatMessage { senderName = "Me", receiverName = "Ana", content = "hi" });
        store.Add(0, new ChatMessage { senderName = "Ana", receiverName = "Me", content = "hello" });
        store.Add(0, new ChatMessage { senderName = "me", receiverName = "Ana", content = "case counts" });
        Assert.AreEqual(2, store.conversations.Count);
        Assert.AreEqual(2, store.conversations["Ana"].Count);
        Assert.AreEqual("hello", store.conversations["Ana"][1].content);
        Assert.AreEqual(1, store.conversations["me"].Count);
        Assert.AreEqual(0, store.shared.Count);
    }

    [Test]
    public void PollRepliesFileTheirEntriesInTheSharedListAndMoveTheirChannelsMark()
    {
        var cases = new[] {
            new { name = "channel 0 entries", status = 0, channel = 0, mark = 7, entries = 2, shared = 2, marks = new[] { 7, 0, 0 } },
            new { name = "no entries", status = 0, channel = 2, mark = 4, entries = 0, shared = 0, marks = new[] { 0, 0, 4 } },
            new { name = "refused", status = 28, channel = 1, mark = 9, entries = 2, shared = 0, marks = new[] { 0, 0, 0 } },
            new { name = "channel 3", status = 0, channel = 3, mark = 9, entries = 2, shared = 0, marks = new[] { 0, 0, 0 } },
            new { name = "channel -1", status = 0, channel = -1, mark = 9, entries = 2, shared = 0, marks = new[] { 0, 0, 0 } },
        };
        foreach (var c in cases)
        {
            MessageStore store = NewStore();
            Natives.BeginLogCapture();
            store.OnPollReply(Reply(c.status, c.channel, c.mark, c.entries));
            string log = string.Join("\n", Natives.EndLogCapture());
            Assert.AreEqual(c.shared, store.shared.Count, c.name);
            for (int channel = 0; channel < 3; ++channel)
                Assert.AreEqual(c.marks[channel], store.lastSeen[channel], c.name + ", mark " + channel);
            if (c.channel > 2 || c.channel < 0)
                Assert.Contains("channel " + c.channel + ", which is none of 0 to 2", log);
            if (c.shared > 0)
            {
                ChatMessage first = store.shared[0];
                Assert.AreEqual("Sam", first.senderName, c.name);
                Assert.AreEqual("v0", first.extraText, c.name);
                Assert.AreEqual((short)1, first.kind, c.name);
                Assert.AreEqual(c.channel, first.channel, c.name);
                Assert.AreEqual("", first.receiverName, c.name);
            }
        }
    }

    [Test]
    public void ResettingAMarkTakesOnlyTheThreeChannels()
    {
        MessageStore store = NewStore();
        for (int channel = 0; channel < 3; ++channel)
            store.OnPollReply(Reply(0, channel, 5 + channel, 0));
        store.ResetLastSeen(3);
        store.ResetLastSeen(-1);
        Assert.AreEqual(5, store.lastSeen[0]);
        Assert.AreEqual(6, store.lastSeen[1]);
        Assert.AreEqual(7, store.lastSeen[2]);
        store.ResetLastSeen(1);
        Assert.AreEqual(0, store.lastSeen[1]);
        Assert.AreEqual(5, store.lastSeen[0]);
    }

    [Test]
    public void WithoutALocalPlayerAddingRaisesAndPollingDoesNothing()
    {
        MessageStore store = NewStore();
        GameUtil.userId = 0;
        bool raised = false;
        try
        {
            store.Add(1, new ChatMessage { content = "x" });
        }
        catch (NullReferenceException)
        {
            raised = true;
        }
        Assert.IsTrue(raised, "no local player, no message");
        store.Poll(1);
        Assert.AreEqual(0, store.shared.Count);
    }
}
}
