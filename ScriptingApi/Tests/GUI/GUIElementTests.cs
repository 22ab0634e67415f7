using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIElementTests
{
    [Test]
    public void AGUITextsColourIsStoredAsBytes()
    {
        GameObject owner = new GameObject("text", typeof(GUIText));
        GUIText text = owner.guiText;
        text.color = new Color(1.2f, -0.5f, 0.5f, 1f);
        Assert.AreEqual(new Color(1f, 0f, 128f / 255f, 1f), text.color);
        text.color = new Color(float.NaN, 0.25f, 1f, 1f);
        Assert.AreEqual(0f, text.color.r, "a NaN channel counts as 0");
        OrvunEngine.Object.DestroyImmediate(owner);
    }

    [Test]
    public void AGUITextsSettersStoreTheirFields()
    {
        GameObject owner = new GameObject("text", typeof(GUIText));
        GUIText text = owner.guiText;
        text.text = "Zeit 1:05";
        text.pixelOffset = new Vector2(3f, -4f);
        text.alignment = (TextAlignment)65537;
        text.anchor = (TextAnchor)4;
        text.lineSpacing = 1.5f;
        text.tabSize = 8f;
        text.fontSize = 21;
        text.fontStyle = (FontStyle)2;
        text.richText = false;
        Assert.AreEqual("Zeit 1:05", text.text);
        Assert.AreEqual(new Vector2(3f, -4f), text.pixelOffset);
        Assert.AreEqual(1, (int)text.alignment, "the low 16 bits");
        Assert.AreEqual(4, (int)text.anchor);
        Assert.AreEqual(1.5f, text.lineSpacing);
        Assert.AreEqual(8f, text.tabSize);
        Assert.AreEqual(21, text.fontSize);
        Assert.AreEqual(2, (int)text.fontStyle);
        Assert.AreEqual(false, text.richText);
        OrvunEngine.Object.DestroyImmediate(owner);
    }

    [Test]
    public void AGUITextWithoutAFontShowsTheBuiltinOneAndOwnsACopyOfItsMaterial()
    {
        GameObject owner = new GameObject("text", typeof(GUIText));
        GUIText text = owner.guiText;
        Assert.AreEqual("Arial", text.font.name);
        Material first = text.material;
        Assert.IsTrue(first != null, "a material");
        Assert.AreEqual(first, text.material);
        Assert.IsTrue(first != text.font.material, "a copy of the font's");
        Material other = new Material(first);
        text.material = other;
        Material third = text.material;
        Assert.IsTrue(third != other && third != first, "a material it does not own is copied again");
        text.material = third;
        Assert.AreEqual(third, text.material);
        OrvunEngine.Object.DestroyImmediate(owner);
    }

    [Test]
    public void AGUITexturesBorderIsADetachedCopy()
    {
        GameObject owner = new GameObject("texture", typeof(GUITexture));
        GUITexture texture = owner.guiTexture;
        RectOffset border = texture.border;
        border.left = 9;
        Assert.AreEqual(0, texture.border.left, "unchanged until assigned");
        texture.border = border;
        Assert.AreEqual(9, texture.border.left);
        NullReferenceException e = Assert.Throws<NullReferenceException>(() => texture.border = null);
        Assert.AreEqual("", e.Message);
        texture.pixelInset = new Rect(1, 2, 3, 4);
        Assert.AreEqual(new Rect(1, 2, 3, 4), texture.pixelInset);
        texture.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
        Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), texture.color);
        Assert.IsTrue(texture.texture == null, "no texture");
        OrvunEngine.Object.DestroyImmediate(owner);
    }

    [Test]
    public void WithoutACameraAnElementIsTestedOnTheWholeWindow()
    {
        // The left half of the 200 × 100 window.
        GameObject owner = new GameObject("texture", typeof(GUITexture));
        owner.transform.position = new Vector3(0.25f, 0.5f, 0f);
        owner.transform.localScale = new Vector3(0.5f, 1f, 1f);
        GUITexture element = owner.guiTexture;
        Assert.AreEqual(new Rect(0, 0, 100, 100), element.GetScreenRect());
        Assert.AreEqual(element.GetScreenRect(null), element.GetScreenRect());
        Assert.IsTrue(element.HitTest(new Vector3(0f, 1f, 5f)), "the left edge is in");
        Assert.IsTrue(!element.HitTest(new Vector3(100f, 1f, 0f)), "the right edge is out");
        OrvunEngine.Object.DestroyImmediate(owner);
        Assert.Throws<NullReferenceException>(() => element.GetScreenRect());
    }

    [Test]
    public void ALayersHitTestMissesWhereNoElementIs()
    {
        GameObject owner = new GameObject("camera", typeof(Camera), typeof(GUILayer));
        GUILayer layer = owner.GetComponent<GUILayer>();
        Assert.IsTrue(layer.HitTest(new Vector3(-50f, -50f, 0f)) == null, "outside the viewport");
        Assert.IsTrue(layer.HitTest(new Vector3(50f, 50f, 0f)) == null, "no element");
        OrvunEngine.Object.DestroyImmediate(owner);
    }
}
}
