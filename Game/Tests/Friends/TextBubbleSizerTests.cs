using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.FriendsFlow;

namespace OrvunGameTests
{
// The friend chat's text bubble follows its label's length frame by frame.
public class TextBubbleSizerTests
{
    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static GameObject Child(GameObject parent, string name, Vector3 at)
    {
        GameObject child = new GameObject(name);
        child.transform.parent = parent.transform;
        child.transform.localPosition = at;
        return child;
    }

    [Test]
    public void TheBackgroundTakesTwentyUnitsACharacterAtTheLabel()
    {
        GameObject bubble = new GameObject("Bubble");
        try
        {
            UITextBlock label = Child(bubble, TextBubbleSizer.LabelChildName, new Vector3(30, -12, -1)).AddComponent<UITextBlock>();
            GameObject off = Child(bubble, TextBubbleSizer.OffChildName, Vector3.zero);
            UIAtlasImage back = Child(bubble, "Back", new Vector3(5, 5, 3)).AddComponent<UIAtlasImage>();
            TextBubbleSizer sizer = bubble.AddComponent<TextBubbleSizer>();
            sizer.background = back;
            var cases = new[] {
                new { text = "Seven!!", scale = new Vector3(140, 54, 1) },
                new { text = "", scale = new Vector3(0, 54, 1) },
                new { text = "Hi", scale = new Vector3(40, 54, 1) },
            };
            foreach (var c in cases)
            {
                label.text = c.text;
                Frame();
                Assert.AreEqual(c.text.Length, sizer.textLength, c.text);
                Assert.AreEqual(c.scale, back.transform.localScale, c.text);
                Assert.AreEqual(new Vector3(30, -12, 0), back.transform.localPosition, c.text);
            }
            Assert.IsTrue(!off.activeSelf, "the off child is hidden");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(bubble);
        }
    }

    [Test]
    public void WithoutALabelChildNothingIsSizedAndWithoutABackgroundItSaysSoOnce()
    {
        GameObject plain = new GameObject("Plain");
        GameObject bare = new GameObject("Bare");
        try
        {
            UIAtlasImage back = Child(plain, "Back", new Vector3(5, 5, 3)).AddComponent<UIAtlasImage>();
            back.transform.localScale = new Vector3(7, 8, 1);
            plain.AddComponent<TextBubbleSizer>().background = back;
            Child(bare, TextBubbleSizer.LabelChildName, Vector3.zero).AddComponent<UITextBlock>().text = "abc";
            TextBubbleSizer unbacked = bare.AddComponent<TextBubbleSizer>();
            Natives.BeginLogCapture();
            Frame();
            Frame();
            string[] log = Natives.EndLogCapture();
            Assert.AreEqual(new Vector3(7, 8, 1), back.transform.localScale, "no label child, no sizing");
            Assert.IsTrue(!plain.GetComponent<TextBubbleSizer>().sizing, "a sizer without its label rests");
            Assert.IsTrue(!unbacked.sizing, "a sizer without its background rests");
            Assert.AreEqual(1, Array.FindAll(log, line => line.Contains("TextBubbleSizer: Bare needs a background")).Length,
                            string.Join("\n", log));
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(plain);
            OrvunEngine.Object.DestroyImmediate(bare);
        }
    }
}
}
