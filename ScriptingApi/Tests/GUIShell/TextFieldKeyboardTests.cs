using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// A text or password field of a GUI script, with what its last repaint returned and changed.
public class KeyboardFieldProbe : MonoBehaviour
{
    public static readonly Rect kField = new Rect(10, 10, 200, 30);
    public static string text = "";
    public static bool password;
    public static bool changedOnRepaint;

    void OnGUI()
    {
        GUI.changed = false;
        text = password ? GUI.PasswordField(kField, text, '*') : GUI.TextField(kField, text);
        if (Event.current.type == EventType.Repaint)
            changedOnRepaint = GUI.changed;
    }
}

// A press on a text field opens the shell's on-screen keyboard; on each repaint the field takes what
// is typed there, and the keyboard's Done hands the text over once, with GUI.changed, and lets the
// keyboard go. A password changes only then.
public class TextFieldKeyboardTests
{
    // Presses the field, types, and returns the texts and changes of the repaints after the typing,
    // after Done and after more typing.
    static void Edit(bool password, string initial, string typed, string[] texts, bool[] changes)
    {
        GameObject holder = new GameObject("Keyboard field");
        SceneNatives.AddScript(holder, typeof(KeyboardFieldProbe));
        KeyboardFieldProbe.text = initial;
        KeyboardFieldProbe.password = password;
        try
        {
            GameNatives.SendMouse((int)EventType.MouseDown, 50, 20);
            KeyboardNatives.NextTurn();
            Assert.IsTrue(KeyboardNatives.KeyboardUp(), "the press brings the keyboard up");
            KeyboardNatives.Type(typed);
            GameNatives.RepaintGUI();
            texts[0] = KeyboardFieldProbe.text;
            changes[0] = KeyboardFieldProbe.changedOnRepaint;
            KeyboardNatives.PressDone();
            GameNatives.RepaintGUI();
            texts[1] = KeyboardFieldProbe.text;
            changes[1] = KeyboardFieldProbe.changedOnRepaint;
            Assert.IsTrue(!KeyboardNatives.KeyboardUp(), "Done takes the keyboard down");
            KeyboardNatives.Type("zz");
            GameNatives.RepaintGUI();
            texts[2] = KeyboardFieldProbe.text;
            changes[2] = KeyboardFieldProbe.changedOnRepaint;
        }
        finally
        {
            GUIUtility.hotControl = 0;
            GUIUtility.keyboardControl = 0;
            OrvunEngine.Object.DestroyImmediate(holder);
        }
    }

    [Test]
    public void DoneHandsTheTypedTextOverOnceWithAChange()
    {
        var cases = new[] {
            new { password = false, texts = new[] { "Annie", "Annie", "Annie" }, what = "a text field follows the typing" },
            new { password = true, texts = new[] { "Ann", "Annie", "Annie" }, what = "a password waits for Done" },
        };
        foreach (var c in cases)
        {
            string[] texts = new string[3];
            bool[] changes = new bool[3];
            Edit(c.password, "Ann", "ie", texts, changes);
            for (int i = 0; i < 3; ++i)
                Assert.AreEqual(c.texts[i], texts[i], c.what + ", repaint " + i);
            Assert.IsTrue(!changes[0], c.what + ": typing alone is no change");
            Assert.IsTrue(changes[1], c.what + ": Done is a change");
            Assert.IsTrue(!changes[2], c.what + ": the field let the keyboard go");
        }
    }
}
}
