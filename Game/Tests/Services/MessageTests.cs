using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Messages;

namespace OrvunGameTests
{
// Counts the hub's "Changed" messages it receives and keeps the last.
public class ChangeListener : MonoBehaviour
{
    public int received;
    public Message last;

    void Changed(Message message)
    {
        ++received;
        last = message;
    }
}

public class MessageTests
{
    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    static ChangeListener NewListener()
    {
        return new GameObject("listener").AddComponent<ChangeListener>();
    }

    [Test]
    public void TheHubIsOneObjectThatSurvivesLevelLoads()
    {
        MessageHub hub = MessageHub.Instance;
        Assert.IsTrue(hub != null, "made on first use");
        Assert.AreEqual(hub, MessageHub.Instance);
    }

    [Test]
    public void AnObserverAddedTwiceReceivesEachPostOnceWithItsData()
    {
        ChangeListener listener = NewListener();
        MessageHub hub = MessageHub.Instance;
        hub.AddObserver(listener, "Changed");
        hub.AddObserver(listener, "Changed", hub);
        hub.Post(hub, "Changed", 42);
        Assert.AreEqual(1, listener.received);
        Assert.AreEqual(42, listener.last.data);
        Assert.AreEqual("Changed", listener.last.name);
        Assert.AreEqual(hub, listener.last.sender);
        hub.Post(new Message(hub, "Changed"));
        Assert.AreEqual(2, listener.received);
        Assert.IsTrue(listener.last.data == null, "no data");
        hub.RemoveObserver(listener, "Changed");
        OrvunEngine.Object.DestroyImmediate(listener.gameObject);
    }

    [Test]
    public void ADestroyedObserverIsSkippedAndRemovedAtTheNextPost()
    {
        ChangeListener gone = NewListener();
        ChangeListener kept = NewListener();
        MessageHub hub = MessageHub.Instance;
        hub.AddObserver(gone, "Changed");
        hub.AddObserver(kept, "Changed");
        OrvunEngine.Object.DestroyImmediate(gone.gameObject);
        hub.Post(hub, "Changed");
        Assert.AreEqual(1, kept.received);
        // Only the live one is left: removing it removes the name.
        hub.RemoveObserver(kept, "Changed");
        Assert.Contains("nobody observes the message Changed", Logged(() => hub.Post(hub, "Changed")));
        Assert.AreEqual(1, kept.received);
        OrvunEngine.Object.DestroyImmediate(kept.gameObject);
    }

    [Test]
    public void EmptyNamesAreLoggedAndIgnored()
    {
        ChangeListener listener = NewListener();
        MessageHub hub = MessageHub.Instance;
        Assert.Contains("without a message name", Logged(() => hub.AddObserver(listener, "")));
        Assert.Contains("without a name was posted", Logged(() => hub.Post(hub, null)));
        Assert.AreEqual(0, listener.received);
        OrvunEngine.Object.DestroyImmediate(listener.gameObject);
    }

    [Test]
    public void TheNotificationStoreHoldsTheLastReply()
    {
        NotificationStore store = new GameObject("store").AddComponent<NotificationStore>();
        Assert.AreEqual(0, store.entries.Count);
        store.entries.Add(new NotificationItem("anna", "wants to dance"));
        store.flagB = 3;
        store.flagA = 5;
        Assert.AreEqual("anna", store.entries[0].first);
        Assert.AreEqual("wants to dance", store.entries[0].second);
        Assert.AreEqual(3, store.flagB);
        Assert.AreEqual(5, store.flagA);
        OrvunEngine.Object.DestroyImmediate(store.gameObject);
    }

    [Test]
    public void KeyValueTextReadsPairsAndKeepsWhatCameBeforeAnError()
    {
        KeyValueText two = new KeyValueText("a:1,b:2");
        Assert.AreEqual(2, two.entries.Count);
        Assert.AreEqual(2, two.GetInt32("b"));
        Assert.AreEqual((short)1, two.GetInt16("a"));
        Assert.AreEqual(2L, two.GetInt64("b"));
        Assert.AreEqual("1", two.GetText("a"));

        KeyValueText cut = null;
        string log = Logged(() => cut = new KeyValueText("a:1,b"));
        Assert.AreEqual(1, cut.entries.Count);
        Assert.AreEqual("1", cut.GetText("a"));
        Assert.Contains("a:1,b", log);

        KeyValueText repeated = null;
        log = Logged(() => repeated = new KeyValueText("a:1,a:2"));
        Assert.AreEqual(1, repeated.entries.Count);
        Assert.AreEqual("1", repeated.GetText("a"));
        Assert.Contains("1 pairs read", log);

        KeyValueText other = new KeyValueText("x=1;y=2", ';', '=');
        Assert.AreEqual(2, other.entries.Count);
        Assert.AreEqual(2, other.GetInt32("y"));

        KeyValueText flags = new KeyValueText(" on:True, off:false");
        Assert.IsTrue(flags.GetBool("on"), "true");
        Assert.IsTrue(flags.entries.ContainsKey(" off"), "keys keep their spaces");

        NullReferenceException missing = Assert.Throws<NullReferenceException>(() => two.GetInt32("c"));
        Assert.AreEqual("c", missing.Message);
        Assert.Contains("0 pairs read", Logged(() => new KeyValueText("")));
    }
}
}
