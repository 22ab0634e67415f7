using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class EventTests
{
    struct KeyCase
    {
        public string description;
        public EventModifiers modifiers;
        public int keyCode;
        public char character;

        public KeyCase(string description, EventModifiers modifiers, int keyCode, char character)
        {
            this.description = description;
            this.modifiers = modifiers;
            this.keyCode = keyCode;
            this.character = character;
        }
    }

    static readonly KeyCase[] kKeyCases = {
        new KeyCase("^a", EventModifiers.Control, 97, '\0'),
        new KeyCase("a", EventModifiers.None, 97, 'a'),
        new KeyCase("A", EventModifiers.None, 97, 'a'),
        new KeyCase("&%#^x", EventModifiers.Alt | EventModifiers.Command | EventModifiers.Shift | EventModifiers.Control,
                    120, '\0'),
        new KeyCase("$", EventModifiers.None, 36, '$'),
        new KeyCase("", EventModifiers.None, 0, '\0'),
        new KeyCase(null, EventModifiers.None, 0, '\0'),
        new KeyCase("#page up", EventModifiers.Shift | EventModifiers.FunctionKey, 280, '\0'),
        new KeyCase("PGDOWN", EventModifiers.FunctionKey, 281, '\0'),
        new KeyCase("[3]", EventModifiers.None, 259, '3'),
        new KeyCase("=", EventModifiers.None, 272, '='),
        new KeyCase("[enter]", EventModifiers.None, 271, '\n'),
        new KeyCase("return", EventModifiers.None, 13, '\n'),
        new KeyCase("space", EventModifiers.None, 32, ' '),
        new KeyCase("tab", EventModifiers.None, 9, '\0'),
        new KeyCase("backspace", EventModifiers.FunctionKey, 8, '\0'),
        new KeyCase("f15", EventModifiers.FunctionKey, 296, '\0'),
        new KeyCase("^home", EventModifiers.Control | EventModifiers.FunctionKey, 278, '\0'),
        // Not in the name table: a KeyCode member, found ignoring case.
        new KeyCase("^mouse1", EventModifiers.Control, 324, '\0'),
        new KeyCase("é", EventModifiers.None, 233, 'é'),
    };

    [Test]
    public void KeyboardEventsFollowTheirDescriptions()
    {
        foreach (KeyCase c in kKeyCases)
        {
            Event e = Event.KeyboardEvent(c.description);
            string what = "\"" + c.description + "\"";
            Assert.AreEqual(EventType.KeyDown, e.rawType, what);
            Assert.AreEqual(c.modifiers, e.modifiers, what);
            Assert.AreEqual(c.keyCode, (int)e.keyCode, what);
            Assert.AreEqual(c.character, e.character, what);
        }
        Assert.AreEqual(49, GUICall.Get(typeof(Event).Assembly.GetType("OrvunEngine.EventKeyNames"), "Count"));
    }

    [Test]
    public void UnknownKeyNamesAreReportedAndLeaveNoKey()
    {
        foreach (string description in new string[] { "^", "#nosuchkey", "12", "A, B", "Return, Tab" })
        {
            Natives.BeginLogCapture();
            Event e = Event.KeyboardEvent(description);
            string[] log = Natives.EndLogCapture();
            Assert.AreEqual(KeyCode.None, e.keyCode, description);
            Assert.AreEqual(1, log.Length, description);
            Assert.Contains("Unable to find key name that matches '" + description.TrimStart('#', '^').ToLowerInvariant() + "'",
                            log[0]);
        }
    }

    [Test]
    public void RandomDescriptionsNeverThrow()
    {
        System.Random random = new System.Random(1234);
        const string alphabet = "&^%#$abcxyzAZ019 []+-=./\u00e9\u4e2d\u0000\uffff\ud800";
        Natives.BeginLogCapture();
        for (int i = 0; i < 3000; ++i)
        {
            char[] text = new char[random.Next(0, 12)];
            for (int k = 0; k < text.Length; ++k)
                text[k] = alphabet[random.Next(alphabet.Length)];
            Event e = Event.KeyboardEvent(new string(text));
            Assert.AreEqual(EventType.KeyDown, e.rawType, new string(text));
        }
        Natives.EndLogCapture();
    }

    [Test]
    public void EqualDescriptionsGiveEqualEventsWithEqualHashes()
    {
        Event a = Event.KeyboardEvent("^a");
        Event b = Event.KeyboardEvent("^a");
        Assert.IsTrue(a.Equals(b), "equal");
        Assert.AreEqual(a.GetHashCode(), b.GetHashCode());
        Assert.AreEqual((97 * 37) | 2, a.GetHashCode());
        Assert.IsTrue(!a.Equals(Event.KeyboardEvent("^b")), "other key");
        Assert.IsTrue(!a.Equals(Event.KeyboardEvent("a")), "other modifiers");
        Assert.IsTrue(!a.Equals(null) && !a.Equals("^a"), "null and other classes");

        // Mouse types read as themselves only inside a clip pass.
        GUINatives.BeginClipPass();
        Event down = new Event();
        down.type = EventType.MouseDown;
        down.mousePosition = new Vector2(3, 4);
        Event up = new Event(down);
        up.type = EventType.MouseUp;
        Event downToo = new Event(down);
        bool downEqualsUp = down.Equals(up);
        bool downEqualsCopy = down.Equals(downToo);
        bool keyEqualsMouse = a.Equals(down) || down.Equals(a);
        int downHash = down.GetHashCode(), copyHash = downToo.GetHashCode();
        GUINatives.EndClipPass();
        Assert.IsTrue(!downEqualsUp, "down and up");
        Assert.IsTrue(downEqualsCopy, "two downs at one place");
        Assert.AreEqual(downHash, copyHash);
        Assert.IsTrue(!keyEqualsMouse, "key and mouse");

        Event repaint = new Event();
        repaint.type = EventType.Repaint;
        Assert.IsTrue(!repaint.Equals(new Event(repaint)), "repaints are never equal");
    }

    [Test]
    public void ModifierPropertiesSetAndClearTheirOwnBits()
    {
        Event e = Event.KeyboardEvent("#x");
        EventModifiers before = e.modifiers;
        e.numeric = true;
        Assert.AreEqual(before | EventModifiers.Numeric, e.modifiers);
        e.numeric = false;
        Assert.AreEqual(before, e.modifiers);
        e.shift = false;
        Assert.IsTrue(!e.numeric && !e.shift, "shift cleared, numeric untouched");
        e.capsLock = true;
        Assert.AreEqual(EventModifiers.CapsLock, e.modifiers);
        Assert.IsTrue(e.capsLock && !e.functionKey, "caps lock");
    }

    [Test]
    public void UseMakesBothTypesUsed()
    {
        foreach (EventType type in new EventType[] { EventType.KeyDown, EventType.MouseDown, EventType.Repaint })
        {
            Event e = new Event();
            e.type = type;
            e.Use();
            Assert.AreEqual(EventType.Used, e.rawType, type.ToString());
            Assert.AreEqual(EventType.Used, e.type, type.ToString());
        }
    }

    [Test]
    public void TheCopyConstructorRefusesNullAndCopiesTheRecord()
    {
        Assert.Throws<ArgumentException>(() => new Event(null));
        Event a = Event.KeyboardEvent("%q");
        a.commandName = "Copy";
        Event b = new Event(a);
        Assert.IsTrue(GUICall.Record(a) != GUICall.Record(b), "a record of its own");
        Assert.AreEqual(a.keyCode, b.keyCode);
        Assert.AreEqual("Copy", b.commandName);
    }

    [Test]
    public void CurrentNullIsTheMasterEventWhichMustExist()
    {
        FieldInfo master = typeof(Event).GetField("s_MasterEvent", BindingFlags.NonPublic | BindingFlags.Static);
        object saved = master.GetValue(null);
        master.SetValue(null, null);
        try
        {
            Assert.Throws<NullReferenceException>(() => Event.current = null);
        }
        finally
        {
            master.SetValue(null, saved);
        }
        GUICall.Call(typeof(Event), "Internal_MakeMasterEventCurrent");
        Event masterEvent = (Event)master.GetValue(null);
        Assert.IsTrue(masterEvent != null && Event.current == masterEvent, "made and current");
        Event other = new Event();
        Event.current = other;
        Assert.IsTrue(Event.current == other, "another event");
        Event.current = null;
        Assert.IsTrue(Event.current == masterEvent, "null is the master event");
        // The GUI delivers into the master event's own record.
        GUINatives.BeginGUIPass(EventType.MouseMove, new Vector2(7, 9));
        Vector2 delivered = Event.current.mousePosition;
        bool same = Event.current == masterEvent;
        GUINatives.EndGUIPass();
        Assert.IsTrue(same, "the master event is current in a pass");
        Assert.AreEqual(new Vector2(7, 9), delivered);
    }

    [Test]
    public void TheMouseRayIsFixed()
    {
        Event e = new Event();
        e.mousePosition = new Vector2(50, 60);
        Ray ray = e.mouseRay;
        Assert.AreEqual(new Vector3(0, 1, 0), ray.origin);
        Assert.AreEqual(new Vector3(0, 1, 0), ray.direction);
        e.mouseRay = new Ray(Vector3.zero, Vector3.one);
        Assert.AreEqual(new Vector3(0, 1, 0), e.mouseRay.origin);
    }

    [Test]
    public void EventsDescribeThemselves()
    {
        Assert.Contains("KeyCode:A", Event.KeyboardEvent("a").ToString());
        Assert.Contains("Character:\\0", Event.KeyboardEvent("^a").ToString());
        Event command = new Event();
        command.type = EventType.ExecuteCommand;
        command.commandName = "Paste";
        Assert.Contains("Paste", command.ToString());
        Event layout = new Event();
        layout.type = EventType.Layout;
        Assert.AreEqual("Layout", layout.ToString());
    }
}
}
