using System;
using OrvunEngine;

namespace IMGUITests
{
// The screen-space GUI elements' members on real components, answered for the native test.
public static class ElementChecks
{
    public static string TextColour()
    {
        GameObject owner = new GameObject("text", typeof(GUIText));
        GUIText text = owner.guiText;
        text.color = new Color(1.2f, -0.5f, 0.5f, 1f);
        Color c = text.color;
        string seen = c.r + " " + c.g + " " + Math.Round(c.b * 255f, 3) + " " + c.a;
        text.color = new Color(float.NaN, 0.25f, 1f, 1f);
        seen += " " + text.color.r;
        OrvunEngine.Object.DestroyImmediate(owner);
        return seen;
    }

    public static string TextFields()
    {
        GameObject owner = new GameObject("text", typeof(GUIText));
        GUIText text = owner.guiText;
        text.text = "Zeit 1:05";
        text.pixelOffset = new Vector2(3f, -4f);
        text.alignment = (TextAlignment)1;
        text.anchor = (TextAnchor)4;
        text.lineSpacing = 1.5f;
        text.tabSize = 8f;
        text.fontSize = 21;
        text.fontStyle = (FontStyle)2;
        text.richText = false;
        string seen = text.text + "|" + text.pixelOffset.x + "," + text.pixelOffset.y + "|" + (int)text.alignment +
                      "," + (int)text.anchor + "," + text.lineSpacing + "," + text.tabSize + "," + text.fontSize + "," +
                      (int)text.fontStyle + "," + text.richText;
        OrvunEngine.Object.DestroyImmediate(owner);
        return seen;
    }

    public static string TextFontAndMaterial()
    {
        GameObject owner = new GameObject("text", typeof(GUIText));
        GUIText text = owner.guiText;
        Font font = text.font;
        string seen = (font == null ? "none" : font.name);
        Material first = text.material;
        Material second = text.material;
        seen += " " + (first != null) + " " + (first == second);
        Material other = new Material(first);
        text.material = other;
        Material third = text.material;
        seen += " " + (third != other) + " " + (third != first);
        text.material = third;
        seen += " " + (text.material == third);
        OrvunEngine.Object.DestroyImmediate(owner);
        return seen;
    }

    public static string TextureBorderAndFields()
    {
        GameObject owner = new GameObject("texture", typeof(GUITexture));
        GUITexture texture = owner.guiTexture;
        Type offsetType = typeof(RectOffset);
        System.Reflection.BindingFlags all = System.Reflection.BindingFlags.NonPublic |
                                             System.Reflection.BindingFlags.Instance;
        RectOffset border = texture.border;
        offsetType.GetMethod("set_left", all).Invoke(border, new object[] { 9 });
        int before = (int)offsetType.GetMethod("get_left", all).Invoke(texture.border, null);
        texture.border = border;
        int after = (int)offsetType.GetMethod("get_left", all).Invoke(texture.border, null);
        string nullBorder = Describe.Thrown(() => texture.border = null);
        texture.pixelInset = new Rect(1, 2, 3, 4);
        texture.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
        string seen = before + " " + after + " " + nullBorder + " " + Describe.Area(texture.pixelInset) + " " + texture.color.g +
                      " " + (texture.texture == null);
        OrvunEngine.Object.DestroyImmediate(owner);
        return seen;
    }

    // An element covering the left half of the window (the transform's x 0..0.5 and y 0..1).
    public static string HitTests(int windowWidth)
    {
        GameObject owner = new GameObject("texture", typeof(GUITexture));
        owner.transform.position = new Vector3(0.25f, 0.5f, 0f);
        owner.transform.localScale = new Vector3(0.5f, 1f, 1f);
        GUITexture element = owner.guiTexture;
        Rect none = element.GetScreenRect();
        Rect withNull = element.GetScreenRect(null);
        string seen = Describe.Area(none) + " " + (Describe.Area(none) == Describe.Area(withNull)) + " " +
                      element.HitTest(new Vector3(1f, 1f, 5f)) + " " +
                      element.HitTest(new Vector3(windowWidth / 2f, 1f, 0f));
        OrvunEngine.Object.DestroyImmediate(owner);
        GUIElement destroyed = element;
        seen += " " + Describe.Thrown(() => destroyed.GetScreenRect());
        return seen;
    }

    public static string LayerMiss()
    {
        GameObject owner = new GameObject("camera", typeof(Camera), typeof(GUILayer));
        GUILayer layer = owner.GetComponent<GUILayer>();
        GUIElement hit = layer.HitTest(new Vector3(-50f, -50f, 0f));
        OrvunEngine.Object.DestroyImmediate(owner);
        return hit == null ? "null" : hit.name;
    }
}
}
