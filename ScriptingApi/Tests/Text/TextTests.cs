using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The host's fonts: dynamic fonts over DejaVu Sans, and the frame counter glyphs are stamped with.
public static class TextNatives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Font DejaVuFont(int size);
    // The text classes' binding table, in registration order.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string[] RegisteredNames();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void NextFrame();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Material PlainMaterial();
}

public class FontTests
{
    [Test]
    public void AFontMadeByAScriptHasNoNamesAndNoCharacters()
    {
        Font font = new Font();
        Assert.AreEqual(0, font.fontNames.Length);
        Assert.IsTrue(!font.HasCharacter('a'), "no glyphs");
        Natives.BeginLogCapture();
        font.fontNames = new string[] { "Arial" };
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("Font.names can only be set for dynamic fonts.", messages[0]);
        Assert.AreEqual(0, font.fontNames.Length);
    }

    [Test]
    public void AFontKeepsTheMaterialReferenceItIsGiven()
    {
        Font font = new Font();
        Assert.IsTrue(font.material == null, "none at first");
        Material material = TextNatives.PlainMaterial();
        font.material = material;
        Assert.AreEqual(material, font.material);
        OrvunEngine.Object.DestroyImmediate(material);
        Assert.IsTrue(font.material == null, "a destroyed material reads as none");
        font.material = null;
        Assert.IsTrue(font.material == null, "cleared");
        Font none = null;
        Assert.Throws<NullReferenceException>(() => { Material m = none.material; });
    }

    [Test]
    public void CharactersExistOnceRequested()
    {
        Font font = TextNatives.DejaVuFont(16);
        CharacterInfo info;
        Assert.IsTrue(!font.GetCharacterInfo('H', out info), "not requested yet");
        font.RequestCharactersInTexture("Hello");
        Assert.IsTrue(font.GetCharacterInfo('H', out info), "requested");
        Assert.AreEqual((int)'H', info.index);
        Assert.IsTrue(info.width > 0, "advances");
        Assert.IsTrue(info.uv.x >= 0 && info.uv.x + info.uv.width <= 1, "on the texture");
        Assert.IsTrue(font.GetCharacterInfo('H', out info, 16), "the font's own size is the default size");
        Assert.IsTrue(font.HasCharacter('\u4e00'), "a dynamic font can give any character");
        Assert.IsTrue(Array.IndexOf(font.fontNames, "DejaVu Sans") == 0, "the face's family first");
    }

    [Test]
    public void AMissingCharacterLeavesTheRecordAlone()
    {
        Font font = TextNatives.DejaVuFont(16);
        CharacterInfo info = new CharacterInfo();
        info.index = 77;
        Assert.IsTrue(!font.GetCharacterInfo('q', out info, 30), "never requested at that size");
        Assert.AreEqual(77, info.index);
    }

    [Test]
    public void TheRecordIsFiftyTwoBytes()
    {
        Assert.AreEqual(52, Marshal.SizeOf(typeof(CharacterInfo)));
    }

    [Test]
    public void RecordsGoInAndOut()
    {
        Font font = new Font("Bitmap");
        CharacterInfo a = new CharacterInfo();
        a.index = 'a';
        a.width = 7;
        a.flipped = true;
        CharacterInfo positional = new CharacterInfo();
        positional.index = -1;
        positional.width = 3;
        font.characterInfo = new CharacterInfo[] { a, positional };
        CharacterInfo[] records = font.characterInfo;
        Assert.AreEqual(2, records.Length);
        Assert.AreEqual(7.0f, records[0].width);
        Assert.IsTrue(records[0].flipped, "flipped kept");
        Assert.AreEqual(1, records[1].index);
        Assert.IsTrue(font.HasCharacter('a'), "filed");
        Assert.AreEqual("Bitmap", font.name);
    }

    [Test]
    public void RebuildCallbacksRunAsAddedAndRemoved()
    {
        // Every printable ASCII character at a size larger than the texture holds forces a rebuild.
        string printable = "";
        for (char c = '!'; c <= '~'; ++c)
            printable += c;
        Font font = TextNatives.DejaVuFont(64);
        int calls = 0;
        Font.FontRebuildCallback count = delegate { ++calls; };
        font.textureRebuilt += count;
        font.textureRebuilt += count;
        font.RequestCharactersInTexture(printable, 64);
        Assert.AreEqual(2, calls);
        font.textureRebuilt -= count;
        TextNatives.NextFrame();
        font.RequestCharactersInTexture(printable, 128);
        Assert.AreEqual(3, calls);
        font.rebuildCallback = null;
        TextNatives.NextFrame();
        font.RequestCharactersInTexture(printable, 192);
        Assert.AreEqual(3, calls);
    }
}

public class TextMeshTests
{
    [Test]
    public void TextMeshesRebuiltInsideARebuildDoNotCallBackAgain()
    {
        string printable = "";
        for (char c = '!'; c <= '~'; ++c)
            printable += c;
        Font font = TextNatives.DejaVuFont(64);
        TextMesh first = new GameObject("First", typeof(TextMesh)).GetComponent<TextMesh>();
        TextMesh second = new GameObject("Second", typeof(TextMesh)).GetComponent<TextMesh>();
        first.font = font;
        second.font = font;
        first.text = printable;
        TextNatives.NextFrame();
        int calls = 0;
        font.textureRebuilt += delegate { ++calls; };
        // The texture holds one set of glyphs: the bold set drops the plain one, unused this
        // frame, and rebuilding the first text mesh overflows the texture again inside the rebuild.
        second.fontStyle = FontStyle.Bold;
        second.text = printable;
        Assert.AreEqual(1, calls);
        CharacterInfo info;
        Assert.IsTrue(font.GetCharacterInfo('~', out info), "the first text's glyphs are back");
        Assert.IsTrue(font.GetCharacterInfo('~', out info, 0, FontStyle.Bold), "beside the second's");
    }

    [Test]
    public void TextMeshesAndFontsDestroyedByTheRebuildCallbackAreLeftAlone()
    {
        string printable = "";
        for (char c = '!'; c <= '~'; ++c)
            printable += c;
        foreach (bool destroyFont in new bool[] { false, true })
        {
            Font font = TextNatives.DejaVuFont(64);
            TextMesh first = new GameObject("First", typeof(TextMesh)).GetComponent<TextMesh>();
            first.font = font;
            first.text = printable;
            TextNatives.NextFrame();
            GameObject holder = new GameObject("Second", typeof(TextMesh));
            TextMesh second = holder.GetComponent<TextMesh>();
            second.font = font;
            // The callback comes while the second text's own rebuild is under way.
            font.textureRebuilt += delegate
            {
                if (destroyFont)
                    OrvunEngine.Object.DestroyImmediate(font, true);
                else
                    OrvunEngine.Object.DestroyImmediate(holder);
            };
            second.fontStyle = FontStyle.Bold;
            second.text = printable;
            if (destroyFont)
            {
                Assert.IsTrue(font == null, "the font is gone");
                Assert.AreEqual(printable, second.text);
            }
            else
            {
                Assert.IsTrue(holder == null, "the text mesh's object is gone");
            }
            OrvunEngine.Object.DestroyImmediate(first.gameObject);
            if (holder != null)
                OrvunEngine.Object.DestroyImmediate(holder);
        }
    }

    [Test]
    public void ColourIsStoredAsBytes()
    {
        TextMesh text = new GameObject("Label", typeof(TextMesh)).GetComponent<TextMesh>();
        text.color = new Color(1, 0, 0, 0.5f);
        Color read = text.color;
        Assert.AreEqual(1.0f, read.r);
        Assert.AreEqual(0.0f, read.g);
        Assert.AreEqual(128.0f / 255.0f, read.a);
        text.color = new Color(1.2f, 0.5f, -0.1f, 1);
        read = text.color;
        Assert.AreEqual(1.0f, read.r);
        Assert.AreEqual(128.0f / 255.0f, read.g);
        Assert.AreEqual(0.0f, read.b);
    }

    [Test]
    public void PropertiesReadBackAsSet()
    {
        TextMesh text = new GameObject("Label", typeof(TextMesh)).GetComponent<TextMesh>();
        Font font = TextNatives.DejaVuFont(16);
        text.font = font;
        text.text = "Hello";
        text.anchor = TextAnchor.MiddleCenter;
        text.alignment = (TextAlignment)65537;
        text.fontSize = 20;
        text.fontStyle = FontStyle.Bold;
        text.characterSize = 0.5f;
        text.richText = false;
        Assert.AreEqual("Hello", text.text);
        Assert.IsTrue(text.font == font, "the font set");
        Assert.AreEqual(TextAnchor.MiddleCenter, text.anchor);
        Assert.AreEqual(TextAlignment.Center, text.alignment);
        Assert.AreEqual(20, text.fontSize);
        Assert.AreEqual(FontStyle.Bold, text.fontStyle);
        Assert.AreEqual(0.5f, text.characterSize);
        Assert.IsTrue(!text.richText, "rich text off");
        text.text = null;
        Assert.AreEqual("", text.text);
    }
}
}
