using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class KeyboardTests
{
    static string Shows(int type, int autocorrection, int appearance, int secure, int multiline, string placeholder)
    {
        return "type " + type + " autocorrection " + autocorrection + " appearance " + appearance + " secure " + secure +
               " multiline " + multiline + " placeholder " + placeholder;
    }

    [Test]
    public void EachOpenOverloadShowsItsOptionsAndTheDefaultsForTheRest()
    {
        var cases = new[] {
            new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("")), shows = Shows(0, 0, 0, 0, 0, "") },
            new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("a", KeyboardType.URL)),
                  shows = Shows(3, 0, 0, 0, 0, "") },
            new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("a", KeyboardType.NumberPad, false)),
                  shows = Shows(4, 1, 0, 0, 0, "") },
            new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("a", KeyboardType.PhonePad, true, true)),
                  shows = Shows(5, 0, 0, 0, 1, "") },
            new { open = (Func<TouchScreenKeyboard>)(() =>
                      TouchScreenKeyboard.Open("a", KeyboardType.NamePhonePad, true, false, true)),
                  shows = Shows(6, 0, 0, 1, 0, "") },
            new { open = (Func<TouchScreenKeyboard>)(() =>
                      TouchScreenKeyboard.Open("a", KeyboardType.EmailAddress, false, false, false, true)),
                  shows = Shows(7, 1, 1, 0, 0, "") },
            new { open = (Func<TouchScreenKeyboard>)(() =>
                      TouchScreenKeyboard.Open("a", KeyboardType.ASCIICapable, true, false, true, true, "hint")),
                  shows = Shows(1, 0, 1, 1, 0, "hint") },
            // Layouts the platform does not have show the default one.
            new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("a", (KeyboardType)8)),
                  shows = Shows(0, 0, 0, 0, 0, "") },
            new { open = (Func<TouchScreenKeyboard>)(() => TouchScreenKeyboard.Open("a", (KeyboardType)(-1))),
                  shows = Shows(0, 0, 0, 0, 0, "") },
        };
        foreach (var c in cases)
        {
            TouchScreenKeyboard keyboard = c.open();
            Assert.AreEqual(c.shows, KeyboardNatives.Shown());
            Assert.IsTrue(keyboard.active, c.shows);
            Assert.IsTrue(TouchScreenKeyboard.visible, c.shows);
        }
    }

    [Test]
    public void NullTextsOpenAnEmptyKeyboard()
    {
        TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open(null, KeyboardType.Default, true, false, false, false, null);
        Assert.AreEqual(Shows(0, 0, 0, 0, 0, ""), KeyboardNatives.Shown());
        Assert.AreEqual("", keyboard.text);
        keyboard.text = null;
        Assert.AreEqual("", keyboard.text);
        iPhoneKeyboard old = iPhoneKeyboard.Open(null, KeyboardType.URL, true, false, false, false, null);
        Assert.AreEqual(Shows(3, 0, 0, 0, 0, ""), KeyboardNatives.Shown());
        Assert.AreEqual("", old.text);
    }

    [Test]
    public void TheTextFollowsTheTypingAndDoneFinishesIt()
    {
        TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("Ann");
        Assert.AreEqual("Ann", keyboard.text);
        Assert.AreEqual(false, KeyboardNatives.KeyboardUp());
        KeyboardNatives.NextTurn();
        Assert.AreEqual(true, KeyboardNatives.KeyboardUp());
        Assert.AreEqual(new Rect(0, 352, 320, 216), TouchScreenKeyboard.area);
        KeyboardNatives.Type("e");
        Assert.AreEqual("Anne", keyboard.text);
        keyboard.text = "Bo";
        KeyboardNatives.Type("b");
        Assert.AreEqual("Bob", keyboard.text);
        Assert.AreEqual(false, keyboard.done);
        KeyboardNatives.PressDone();
        Assert.AreEqual(true, keyboard.done);
        Assert.AreEqual(false, keyboard.wasCanceled);
        Assert.AreEqual(false, keyboard.active);
        Assert.AreEqual(false, TouchScreenKeyboard.visible);
        Assert.AreEqual("Bob", keyboard.text);
        Assert.AreEqual(new Rect(0, 0, 0, 0), TouchScreenKeyboard.area);
    }

    // The caret is an index into the script's text, whose letters of four UTF-8 bytes count two; it
    // stands at the end of a text the keyboard opens with or a script writes, and of the initial
    // text after Cancel.
    [Test]
    public void TheCaretIsAnIndexIntoTheTextAndStandsAtTheEndOfATextWritten()
    {
        TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("a\u00e9\U0001F600b");
        KeyboardNatives.NextTurn();
        Assert.AreEqual(5, keyboard.caret);
        var moves = new[] { new { by = -1, at = 4 }, new { by = -1, at = 2 }, new { by = -1, at = 1 }, new { by = -5, at = 0 },
                            new { by = 2, at = 2 }, new { by = 1, at = 4 } };
        foreach (var move in moves)
        {
            KeyboardNatives.MoveCaret(move.by);
            Assert.AreEqual(move.at, keyboard.caret, "moved by " + move.by);
        }
        KeyboardNatives.Type("x");
        Assert.AreEqual("a\u00e9\U0001F600xb", keyboard.text);
        Assert.AreEqual(5, keyboard.caret);
        keyboard.text = "Bo";
        Assert.AreEqual(2, keyboard.caret);
        KeyboardNatives.MoveCaret(-2);
        KeyboardNatives.PressCancel();
        Assert.AreEqual(keyboard.text.Length, keyboard.caret);
    }

    [Test]
    public void AfterCancelTheTextIsTheInitialOne()
    {
        TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("initial");
        KeyboardNatives.NextTurn();
        KeyboardNatives.Type(" and more");
        Assert.AreEqual("initial and more", keyboard.text);
        KeyboardNatives.PressCancel();
        Assert.AreEqual("initial", keyboard.text);
        Assert.AreEqual(true, keyboard.wasCanceled);
        Assert.AreEqual(false, keyboard.active);
    }

    [Test]
    public void TwoKeyboardsReportTheOneSharedKeyboard()
    {
        TouchScreenKeyboard first = TouchScreenKeyboard.Open("one");
        TouchScreenKeyboard second = TouchScreenKeyboard.Open("two", KeyboardType.NumberPad, true, false, false, false, "n");
        Assert.AreEqual(Shows(4, 0, 0, 0, 0, "n"), KeyboardNatives.Shown());
        KeyboardNatives.NextTurn();
        KeyboardNatives.Type("3");
        Assert.AreEqual("two3", first.text);
        Assert.AreEqual("two3", second.text);
        Assert.AreEqual(true, first.active);
        Assert.AreEqual(true, second.active);
        KeyboardNatives.PressDone();
        Assert.AreEqual(true, first.done);
        Assert.AreEqual(true, second.done);
        Assert.AreEqual(false, first.active);
        Assert.AreEqual(false, second.active);
    }

    [Test]
    public void ADestroyedKeyboardStaysOnScreenAndItsObjectReadsEmpty()
    {
        TouchScreenKeyboard keyboard = TouchScreenKeyboard.Open("kept");
        KeyboardNatives.NextTurn();
        keyboard.Destroy();
        Assert.AreEqual(true, KeyboardNatives.KeyboardUp());
        Assert.AreEqual(true, TouchScreenKeyboard.visible);
        Assert.AreEqual("", keyboard.text);
        Assert.AreEqual(false, keyboard.active);
        Assert.AreEqual(false, keyboard.done);
        Assert.AreEqual(false, keyboard.wasCanceled);
        // Nothing reaches the shared keyboard through the destroyed object.
        keyboard.text = "lost";
        keyboard.active = false;
        keyboard.Destroy();
        Assert.AreEqual(true, TouchScreenKeyboard.visible);
        Assert.AreEqual("kept", TouchScreenKeyboard.Open("kept").text);
    }

    static void OpenAndForget(string text) { TouchScreenKeyboard.Open(text); }

    [Test]
    public void ACollectedKeyboardObjectLeavesTheKeyboardOnScreen()
    {
        TouchScreenKeyboard destroyed = TouchScreenKeyboard.Open("first");
        destroyed.Destroy();
        destroyed = null;
        OpenAndForget("second");
        KeyboardNatives.NextTurn();
        // Both finalisers run Destroy, the first on an object destroyed already.
        GC.Collect();
        GC.WaitForPendingFinalizers();
        Assert.AreEqual(true, TouchScreenKeyboard.visible);
        Assert.AreEqual(true, KeyboardNatives.KeyboardUp());
    }

    [Test]
    public void ActiveAgainReopensWithTheOpeningOptionsAndNoText()
    {
        TouchScreenKeyboard keyboard =
            TouchScreenKeyboard.Open("start", KeyboardType.URL, false, false, true, true, "address");
        KeyboardNatives.NextTurn();
        keyboard.active = false;
        Assert.AreEqual(false, keyboard.active);
        Assert.AreEqual(false, TouchScreenKeyboard.visible);
        Assert.AreEqual(false, KeyboardNatives.KeyboardUp());
        // Another keyboard's options were shown meanwhile.
        TouchScreenKeyboard.Open("other", KeyboardType.PhonePad, true, true).active = false;
        keyboard.active = true;
        Assert.AreEqual(true, keyboard.active);
        Assert.AreEqual(Shows(3, 1, 1, 1, 0, "address"), KeyboardNatives.Shown());
        Assert.AreEqual("", keyboard.text);
        KeyboardNatives.NextTurn();
        Assert.AreEqual(true, KeyboardNatives.KeyboardUp());
    }

    [Test]
    public void HideInputIsOneSettingForBothClasses()
    {
        Assert.AreEqual(false, TouchScreenKeyboard.hideInput);
        TouchScreenKeyboard.hideInput = true;
        Assert.AreEqual(true, TouchScreenKeyboard.hideInput);
        Assert.AreEqual(true, iPhoneKeyboard.hideInput);
        iPhoneKeyboard.hideInput = false;
        Assert.AreEqual(false, TouchScreenKeyboard.hideInput);
    }

    [Test]
    public void MembersOfANullKeyboardRaise()
    {
        TouchScreenKeyboard keyboard = null;
        Assert.Throws<NullReferenceException>(() => { string text = keyboard.text; });
        Assert.Throws<NullReferenceException>(() => { bool active = keyboard.active; });
        Assert.Throws<NullReferenceException>(() => keyboard.Destroy());
        iPhoneKeyboard old = null;
        Assert.Throws<NullReferenceException>(() => { bool done = old.done; });
    }

    [Test]
    public void TheOlderKeyboardOpensFromItsRecordAndSharesTheKeyboard()
    {
        iPhoneKeyboard keyboard = iPhoneKeyboard.Open("phone", KeyboardType.EmailAddress, false, false, true, true, "who");
        Assert.AreEqual(Shows(7, 1, 1, 1, 0, "who"), KeyboardNatives.Shown());
        Assert.AreEqual("phone", keyboard.text);
        iPhoneKeyboard multiline = iPhoneKeyboard.Open("lines", KeyboardType.NumberPad, true, true);
        Assert.AreEqual(Shows(4, 0, 0, 0, 1, ""), KeyboardNatives.Shown());
        Assert.AreEqual("lines", keyboard.text);
        KeyboardNatives.NextTurn();
        Assert.AreEqual(true, iPhoneKeyboard.visible);
        Assert.AreEqual(new Rect(0, 352, 320, 216), iPhoneKeyboard.area);
        KeyboardNatives.Type("!");
        KeyboardNatives.PressDone();
        Assert.AreEqual("lines!", multiline.text);
        Assert.AreEqual(true, multiline.done);
        keyboard.active = true;
        Assert.AreEqual(Shows(7, 1, 1, 1, 0, "who"), KeyboardNatives.Shown());
        Assert.AreEqual("", keyboard.text);
        keyboard.Destroy();
        Assert.AreEqual("", keyboard.text);
        Assert.AreEqual(true, iPhoneKeyboard.visible);
    }
}
}
