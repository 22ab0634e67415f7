using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunEngineTests
{
// The host's key states, as the device reports presses and releases.
public static class KeyStateNatives
{
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static void SetKey(int keyCode, int down);
    [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
    public extern static void EndFrame();
}
}

namespace OrvunGameUiTests
{
// Writes the field's change and submit messages, and who was submitting then, into one log.
public class UIFieldRecorder : MonoBehaviour
{
    public static List<string> log = new List<string>();

    public static string Take()
    {
        string all = string.Join(" ", log.ToArray());
        log.Clear();
        return all;
    }

    void OnInputChanged(UITextField field)
    {
        log.Add("changed(" + field.value + ")");
    }

    void OnSubmit(string text)
    {
        log.Add("submit(" + text + (UITextField.submitting != null ? ",submitting" : "") + ")");
    }
}

// Text fields on the block-glyph font: a label of scale 20 and line width 120 holds ten glyphs of
// 12 px. The keyboard is the host's, typed into as a scenario's "keyboard" lines do.
public class UITextFieldTests
{
    const int kLayer = 9;
    const string Glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789|* ";
    static readonly Color Grey = new Color(0.5f, 0.5f, 0.5f, 1f);
    static readonly Color Gold = new Color(1f, 0.8f, 0f, 1f);

    static UICamera events;

    static T NewField<T>(int platform, string placeholder) where T : UITextField
    {
        UIToolkitPlatform.platformCode = platform;
        UIToolkitPlatform.isPlaying = true;
        GameObject eye = new GameObject("Events");
        Camera camera = eye.AddComponent<Camera>();
        camera.orthographic = true;
        camera.orthographicSize = 320f;
        camera.cullingMask = 1 << kLayer;
        camera.transform.position = new Vector3(0f, 0f, -10f);
        events = eye.AddComponent<UICamera>();
        GameObject root = new GameObject("Field");
        root.layer = kLayer;
        root.AddComponent<UIFieldRecorder>();
        GameObject labelObject = new GameObject("Label");
        labelObject.layer = kLayer;
        labelObject.transform.parent = root.transform;
        labelObject.transform.localPosition = new Vector3(5f, 0f, 0f);
        labelObject.transform.localScale = new Vector3(20f, 20f, 1f);
        UITextBlock label = labelObject.AddComponent<UITextBlock>();
        label.typeface = UIBlockGlyphs.Face(Glyphs);
        label.pivot = UIPivot.Left;
        labelObject.transform.localPosition = new Vector3(5f, 0f, 0f);
        label.wrapWidth = 120;
        label.maxLines = 1;
        label.text = placeholder;
        label.color = Grey;
        T field = root.AddComponent<T>();
        field.activeColor = Gold;
        return field;
    }

    static void CleanUp(UITextField field)
    {
        UICamera.selection = null;
        OrvunEngine.Object.DestroyImmediate(field.gameObject);
        OrvunEngine.Object.DestroyImmediate(events.gameObject);
        UIFieldRecorder.log.Clear();
        UIToolkitPlatform.platformCode = (int)Application.platform;
    }

    static void Frame()
    {
        SceneNatives.RunFrame(1f / 30f, 0);
    }

    static char NoDigits(string current, char c)
    {
        return char.IsDigit(c) ? '\0' : c;
    }

    static char Upper(string current, char c)
    {
        return char.ToUpperInvariant(c);
    }

    static char NoReturn(string current, char c)
    {
        return c == '\r' ? '\0' : c;
    }

    [Test]
    public void KeyboardTextIsFilteredCutToTheLimitAndWrittenBack()
    {
        var cases = new[] {
            new { limit = 4, filter = (UITextField.CharFilter)null, typed = "abcdef", value = "abcd" },
            new { limit = 0, filter = (UITextField.CharFilter)NoDigits, typed = "a1b2c3", value = "abc" },
            new { limit = 4, filter = (UITextField.CharFilter)Upper, typed = "abcdef", value = "ABCD" },
            // A limit below 0 is no limit.
            new { limit = -3, filter = (UITextField.CharFilter)null, typed = "abcdef", value = "abcdef" },
        };
        foreach (var c in cases)
        {
            UITextField field = NewField<UITextField>(8, "Name");
            field.charLimit = c.limit;
            field.charFilter = c.filter;
            field.selected = true;
            Assert.IsTrue(field.keyboard != null, "a keyboard opens on code 8, limit " + c.limit);
            KeyboardNatives.NextTurn();
            KeyboardNatives.Type(c.typed);
            Frame();
            Assert.AreEqual(c.value, field.value, "value of " + c.typed);
            Assert.AreEqual(c.value, field.keyboard.text, "written back for " + c.typed);
            Assert.AreEqual("changed(" + c.value + ")", UIFieldRecorder.Take(), "one change for " + c.typed);
            Frame();
            Assert.AreEqual("", UIFieldRecorder.Take(), "nothing more while the keyboard agrees");
            CleanUp(field);
        }
    }

    // The limit holds whatever the value comes from: a script, the label's text, typed text that is
    // submitted before the label is refreshed.
    [Test]
    public void EveryValueIsCutToTheLimit()
    {
        UITextField field = NewField<UITextField>(2, "Name!");
        field.charLimit = 3;
        field.value = "abcdef";
        Assert.AreEqual("abc", field.value, "a script's value");
        CleanUp(field);

        field = NewField<UITextField>(2, "Name!");
        field.charLimit = 3;
        field.takeLabelText = true;
        Assert.AreEqual("Nam", field.value, "the label's text taken at initialisation");
        field.selected = true;
        Assert.AreEqual("Nam", field.value, "and at selection");
        CleanUp(field);

        field = NewField<UITextField>(2, "Name");
        field.charLimit = 2;
        string submitted = null;
        field.submitHandler = text => submitted = text;
        field.selected = true;
        field.AppendTyped("abc\r");
        Assert.AreEqual("ab", submitted, "typed past the limit and submitted at once");
        CleanUp(field);
    }

    [Test]
    public void DoneRunsTheHandlerThenTheMessageThenDeselects()
    {
        UITextField field = NewField<UITextField>(8, "Name");
        GameObject receiver = new GameObject("Receiver");
        receiver.AddComponent<UIFieldRecorder>();
        field.submitTarget = receiver;
        field.submitHandler = text =>
            UIFieldRecorder.log.Add("handler(" + text + (UITextField.submitting == field ? ",submitting" : "") + ")");
        field.selected = true;
        KeyboardNatives.NextTurn();
        KeyboardNatives.Type("Ann");
        Frame();
        UIFieldRecorder.Take();
        KeyboardNatives.PressDone();
        Frame();
        Assert.AreEqual("handler(Ann,submitting) submit(Ann,submitting)", UIFieldRecorder.Take(), "handler first");
        Assert.IsTrue(UITextField.submitting == null, "nobody submitting afterwards");
        Assert.IsTrue(!field.selected && field.keyboard == null, "deselected, keyboard gone");
        Assert.AreEqual("Ann", field.textBlock.text, "the value without caret");
        Assert.AreEqual(UIPivot.Left, field.textBlock.pivot, "left anchored");
        OrvunEngine.Object.DestroyImmediate(receiver);
        CleanUp(field);
    }

    [Test]
    public void TheKeyboardFollowsTheFieldsSecurityLayoutAndCorrection()
    {
        var cases = new[] {
            new { secure = true, kind = KeyboardType.Default, correct = true,
                  shown = "type 0 autocorrection 1 appearance 0 secure 1 multiline 0 placeholder " },
            new { secure = false, kind = KeyboardType.URL, correct = true,
                  shown = "type 3 autocorrection 0 appearance 0 secure 0 multiline 0 placeholder " },
            // A secure field of another layout still gets a secure keyboard, so the password never shows.
            new { secure = true, kind = KeyboardType.URL, correct = true,
                  shown = "type 3 autocorrection 0 appearance 0 secure 1 multiline 0 placeholder " },
            new { secure = false, kind = KeyboardType.Default, correct = false,
                  shown = "type 0 autocorrection 1 appearance 0 secure 0 multiline 0 placeholder " },
        };
        foreach (var c in cases)
        {
            UITextField field = NewField<UITextField>(8, "Secret");
            field.secureEntry = c.secure;
            field.keyboardKind = c.kind;
            field.autoCorrect = c.correct;
            field.selected = true;
            KeyboardNatives.NextTurn();
            Assert.AreEqual(c.shown, KeyboardNatives.Shown(), "keyboard of " + c.kind + " secure " + c.secure);
            Assert.AreEqual(c.secure, field.textBlock.maskInput, "label masks when secure");
            CleanUp(field);
        }
    }

    struct Typing
    {
        public bool multiLine;
        public bool control;
        public bool rightControl;
        public UITextField.CharFilter filter;
        public string typed;
        public string value;
        public string log;
    }

    [Test]
    public void TypedTextEditsAndReturnSubmitsOrBreaksTheLine()
    {
        Typing[] cases = {
            // Backspace on an empty value sends nothing; a second one after a character removes it.
            new Typing { typed = "\b", value = "", log = "" },
            new Typing { typed = "a\b\b", value = "", log = "changed(a) changed()" },
            new Typing { typed = "ab\u0001c", value = "abc", log = "changed(a) changed(ab) changed(abc)" },
            new Typing { typed = "ab\rcd", value = "ab", log = "changed(a) changed(ab) submit(ab,submitting)" },
            new Typing { multiLine = true, typed = "ab\rcd", value = "ab",
                         log = "changed(a) changed(ab) submit(ab,submitting)" },
            new Typing { multiLine = true, control = true, typed = "ab\rc", value = "ab\nc",
                         log = "changed(a) changed(ab) changed(ab\n) changed(ab\nc)" },
            new Typing { multiLine = true, control = true, rightControl = true, typed = "a\nb", value = "a\nb",
                         log = "changed(a) changed(a\n) changed(a\nb)" },
            new Typing { multiLine = true, control = true, filter = NoReturn, typed = "ab\rc", value = "abc",
                         log = "changed(a) changed(ab) changed(abc)" },
            // Control held does not stop a single-line field from submitting.
            new Typing { control = true, typed = "a\n", value = "a", log = "changed(a) submit(a,submitting)" },
        };
        foreach (Typing c in cases)
        {
            UITextField field = NewField<UITextField>(2, "Name");
            if (c.multiLine)
                field.GetComponentInSubtree<UITextBlock>().maxLines = 0;
            field.charFilter = c.filter;
            field.selected = true;
            int controlKey = c.rightControl ? 305 : 306;
            if (c.control)
                KeyStateNatives.SetKey(controlKey, 1);
            field.gameObject.SendMessage("OnInput", c.typed);
            KeyStateNatives.SetKey(controlKey, 0);
            KeyStateNatives.EndFrame();
            string what = "typing " + c.typed.Replace("\r", "\\r").Replace("\b", "\\b") + " multi " + c.multiLine;
            Assert.AreEqual(c.value, field.value, what);
            Assert.AreEqual(c.log, UIFieldRecorder.Take().Replace("\r", ""), what);
            CleanUp(field);
        }
    }

    // An input filter installs its rule as the field's filter when it starts, replacing another; without a
    // field it warns once and turns itself off.
    [Test]
    public void AnInputFilterOnTheFieldsObjectFiltersItsTyping()
    {
        UITextField field = NewField<UITextField>(2, "Count");
        field.charFilter = Upper;
        field.gameObject.AddComponent<UIInputFilter>().rule = UIInputFilter.Rule.Integer;
        Frame();
        field.selected = true;
        field.AppendTyped("-a1-2");
        Assert.AreEqual("-12", field.value, "digits, and a minus only first");
        CleanUp(field);

        GameObject bare = new GameObject("Bare");
        UIInputFilter alone = bare.AddComponent<UIInputFilter>();
        Natives.BeginLogCapture();
        Frame();
        Frame();
        string[] logged = Natives.EndLogCapture();
        Assert.IsTrue(logged.Length == 1 && logged[0].Contains("Bare") && logged[0].Contains("UITextField"),
                      "one warning naming the object: " + string.Join("|", logged));
        Assert.IsTrue(!alone.enabled, "a filter without a field turns itself off");
        OrvunEngine.Object.DestroyImmediate(bare);
    }

    [Test]
    public void OnHandheldsTypedTextIsTheKeyboardsAlone()
    {
        UITextField field = NewField<UITextField>(8, "Name");
        field.selected = true;
        field.gameObject.SendMessage("OnInput", "abc");
        Assert.AreEqual("", field.value, "the input message is ignored on code 8");
        CleanUp(field);
    }

    [Test]
    public void ThePlaceholderShowsInItsColourAndSelectingClearsToTheCaret()
    {
        UITextField field = NewField<UITextField>(2, "Name");
        Assert.AreEqual("", field.value, "no value");
        Assert.AreEqual("Name", field.placeholderText, "taken from the label");
        Assert.IsTrue(field.textBlock.color.Equals(Grey) && field.placeholderColor.Equals(Grey), "placeholder colour");
        field.selected = true;
        Assert.AreEqual("|", field.textBlock.text, "only the caret");
        Assert.IsTrue(field.textBlock.color.Equals(Gold), "active colour while selected");
        field.selected = false;
        Assert.AreEqual("Name", field.textBlock.text, "placeholder again");
        Assert.IsTrue(field.textBlock.color.Equals(Grey), "in its colour");
        field.placeholderText = "Who";
        Assert.AreEqual("Who", field.textBlock.text, "a new placeholder replaces the shown one");
        field.value = "Bo";
        Assert.IsTrue(field.textBlock.text == "Bo" && field.textBlock.color.Equals(Gold), "a value in the active colour");
        CleanUp(field);

        field = NewField<UITextField>(2, "Name");
        field.takeLabelText = true;
        field.selected = true;
        Assert.AreEqual("Name", field.value, "the label's text becomes the value");
        Assert.AreEqual("Name|", field.textBlock.text, "shown with the caret");
        CleanUp(field);
    }

    [Test]
    public void AWideValueShowsItsTailAnchoredRightUntilItFitsAgain()
    {
        UITextField field = NewField<UITextField>(2, "Name");
        UITextBlock label = field.GetComponentInSubtree<UITextBlock>();
        label.pivot = UIPivot.TopLeft;
        label.transform.localPosition = new Vector3(5f, 0f, 0f);
        field.selected = true;
        Assert.AreEqual(5f, field.initialX, "left edge taken");
        field.AppendTyped("ABCDEFGHIJKL");
        Assert.AreEqual("DEFGHIJKL|", field.textBlock.text, "the ten glyphs at the end");
        Assert.AreEqual(UIPivot.TopRight, field.textBlock.pivot, "anchored at its right edge");
        Assert.AreEqual(125f, field.textBlock.transform.localPosition.x, "x at the line's end");
        field.AppendTyped("\b\b\b");
        Assert.AreEqual("ABCDEFGHI|", field.textBlock.text, "ten glyphs fit");
        Assert.AreEqual(UIPivot.TopLeft, field.textBlock.pivot, "left anchor back");
        Assert.AreEqual(5f, field.textBlock.transform.localPosition.x, "x back");
        field.AppendTyped("JKL");
        field.selected = false;
        Assert.AreEqual("ABCDEFGHIJKL", field.textBlock.text, "the whole value when deselected");
        Assert.IsTrue(field.textBlock.pivot == UIPivot.TopLeft && field.textBlock.transform.localPosition.x == 5f,
                      "pivot and x restored");
        CleanUp(field);
    }

    // On a handheld the label draws the caret where the keyboard's caret stands; a caret left of a
    // wide value's tail stands at the right edge after what fits before it. A secure field draws its
    // masks around it, and a value written puts it at the end.
    [Test]
    public void OnAHandheldTheLabelDrawsTheCaretWhereTheKeyboardHasIt()
    {
        UITextField field = NewField<UITextField>(8, "Name");
        field.selected = true;
        KeyboardNatives.NextTurn();
        var steps = new[] {
            new { move = 0, typed = "ABC", shown = "ABC|", anchoredRight = false },
            new { move = -1, typed = "", shown = "AB|C", anchoredRight = false },
            new { move = 0, typed = "x", shown = "ABx|C", anchoredRight = false },
            new { move = -9, typed = "", shown = "|ABxC", anchoredRight = false },
            new { move = 9, typed = "DEFGHIJ", shown = "xCDEFGHIJ|", anchoredRight = true },
            new { move = -10, typed = "", shown = "A|", anchoredRight = true },
            new { move = 9, typed = "", shown = "xCDEFGHI|J", anchoredRight = true },
        };
        foreach (var step in steps)
        {
            KeyboardNatives.MoveCaret(step.move);
            KeyboardNatives.Type(step.typed);
            Frame();
            Assert.AreEqual(step.shown, field.textBlock.text, "moved " + step.move + ", typed " + step.typed);
            Assert.AreEqual(step.anchoredRight, field.textBlock.pivot == UIPivot.Right, "the anchor of " + step.shown);
        }
        field.value = "Bo";
        Frame();
        Assert.AreEqual("Bo|", field.textBlock.text, "a value written has the caret at its end");
        CleanUp(field);

        field = NewField<UITextField>(8, "Password");
        field.secureEntry = true;
        field.selected = true;
        KeyboardNatives.NextTurn();
        KeyboardNatives.Type("abc");
        KeyboardNatives.MoveCaret(-1);
        Frame();
        Assert.AreEqual("**|*", field.textBlock.text, "masks around the caret");
        CleanUp(field);
    }

    [Test]
    public void CompositionIsOnWhileSelectedAtTheLabelsTopLeft()
    {
        UITextField field = NewField<UITextField>(2, "Name");
        field.selected = true;
        Assert.AreEqual(IMECompositionMode.On, Input.imeCompositionMode, "composition on");
        // The left pivot's shift (0, 0.5) raised by the one line's height, at scale 20 from (5, 0):
        // the world point (5, 30), a line above the label's top edge.
        Camera camera = events.ownCamera;
        Vector3 expected = camera.WorldToScreenPoint(new Vector3(5f, 30f, 0f));
        Vector2 cursor = Input.compositionCursorPos;
        Assert.AreNear(expected.x, cursor.x, 0.01f, "cursor x");
        Assert.AreNear(expected.y, cursor.y, 0.01f, "cursor y");
        field.selected = false;
        Assert.AreEqual(IMECompositionMode.Off, Input.imeCompositionMode, "composition off");
        CleanUp(field);
    }

    [Test]
    public void ASavedFieldRestoresSavesOnSetAndAtDestroyButNeverASecureOne()
    {
        PlayerPrefs.SetString("Tests.Field", "Ann");
        UISavedTextField field = NewField<UISavedTextField>(2, "Name");
        field.prefsKey = "Tests.Field";
        Frame();
        Assert.AreEqual("Ann", field.value, "restored at start");
        field.charLimit = 3;
        field.value = "Bobby";
        Assert.AreEqual("Bob", PlayerPrefs.GetString("Tests.Field"), "saved on set, as cut to the limit");
        field.charLimit = 0;
        field.selected = true;
        field.AppendTyped("c");
        Assert.AreEqual("Bob", PlayerPrefs.GetString("Tests.Field"), "typing alone saves nothing");
        CleanUp(field);
        Assert.AreEqual("Bobc", PlayerPrefs.GetString("Tests.Field"), "saved at destroy");

        PlayerPrefs.SetString("Tests.Secret", "old");
        field = NewField<UISavedTextField>(2, "Password");
        field.prefsKey = "Tests.Secret";
        field.secureEntry = true;
        Frame();
        Assert.AreEqual("", field.value, "a secure field restores nothing");
        field.value = "pw";
        field.selected = true;
        field.AppendTyped("x\r");
        CleanUp(field);
        Assert.AreEqual("old", PlayerPrefs.GetString("Tests.Secret"), "nothing saved, the existing key left alone");
        PlayerPrefs.DeleteKey("Tests.Field");
        PlayerPrefs.DeleteKey("Tests.Secret");
    }
}
}
