using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUISkinTests
{
    static readonly string[] kLookupNames = {
        "box", "button", "toggle", "label", "window", "textfield", "textarea", "horizontalslider",
        "horizontalsliderthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar",
        "horizontalscrollbarthumb", "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
        "verticalscrollbar", "verticalscrollbarthumb", "verticalscrollbarupbutton", "verticalscrollbardownbutton",
        "scrollview",
    };

    static bool s_Registered;

    // Skins are script objects: the runner gives the class its script asset once.
    static GUISkin NewSkin()
    {
        if (!s_Registered)
            SceneNatives.RegisterScript(typeof(GUISkin));
        s_Registered = true;
        GUISkin skin = ScriptableObject.CreateInstance<GUISkin>();
        Assert.IsTrue(skin != null, "a new skin");
        return skin;
    }

    static GUIStyle Named(string name)
    {
        GUIStyle style = new GUIStyle();
        style.name = name;
        return style;
    }

    [Test]
    public void AFreshSkinHasTwentyDistinctNamedStylesAndSkipsANullCustomStyle()
    {
        GUISkin skin = NewSkin();
        Assert.AreEqual(1, skin.customStyles.Length);
        Assert.IsTrue(skin.customStyles[0] == null, "one null custom style");
        List<GUIStyle> seen = new List<GUIStyle>();
        foreach (string name in kLookupNames)
        {
            GUIStyle style = skin.FindStyle(name);
            Assert.IsTrue(style != null && !seen.Contains(style), name);
            Assert.AreEqual(name, style.name);
            seen.Add(style);
        }
        int count = 0;
        foreach (GUIStyle style in skin)
            Assert.IsTrue(style != null && seen[count++] == style, "in index order");
        Assert.AreEqual(20, count);
        Assert.IsTrue(skin.box == seen[0] && skin.window == seen[4] && skin.scrollView == seen[19], "the slots");
    }

    [Test]
    public void LookupsIgnoreCaseAndFindCustomStyles()
    {
        GUISkin skin = NewSkin();
        GUIStyle unnamed = new GUIStyle();
        GUIStyle custom = Named("Title");
        skin.customStyles = new GUIStyle[] { custom, null, unnamed };
        Assert.IsTrue(skin.FindStyle("HorizontalSliderThumb") == skin.horizontalSliderThumb, "built-in, other case");
        Assert.IsTrue(skin.FindStyle("tItLe") == custom, "custom, other case");
        Assert.IsTrue(skin.FindStyle("") == unnamed, "the empty name");
        Assert.IsTrue(skin.FindStyle("missing") == null && skin.FindStyle(null) == null, "none");
    }

    [Test]
    public void TheFirstStyleUnderANameKeepsIt()
    {
        GUISkin skin = NewSkin();
        GUIStyle likeBox = Named("Box");
        GUIStyle first = Named("twin");
        GUIStyle second = Named("TWIN");
        skin.customStyles = new GUIStyle[] { likeBox, first, second };
        Assert.IsTrue(skin.FindStyle("box") == skin.box, "the built-in box");
        Assert.IsTrue(skin.FindStyle("twin") == first, "the first twin");
        int count = 0;
        foreach (GUIStyle style in skin)
            ++count;
        Assert.AreEqual(21, count);
    }

    [Test]
    public void UnknownNamesGiveTheOneRedErrorStyleWithAWarning()
    {
        GUISkin skin = NewSkin();
        skin.name = "Plain";
        Natives.BeginLogCapture();
        GUIStyle first = skin.GetStyle("nope");
        GUIStyle again = skin.GetStyle("nope either");
        string[] log = Natives.EndLogCapture();
        Assert.IsTrue(ReferenceEquals(first, again), "the same error style");
        Assert.AreEqual(new Color(1, 0, 0, 1), first.normal.textColor);
        Assert.IsTrue(first.stretchHeight, "stretches");
        Assert.AreEqual(2, log.Length);
        Assert.Contains("'nope' in skin 'Plain'", log[0]);
        Assert.IsTrue(skin.GetStyle("label") == skin.label, "a known name");
    }

    [Test]
    public void ADestroyedSkinFindsNothing()
    {
        GUISkin skin = NewSkin();
        OrvunEngine.Object.DestroyImmediate(skin);
        Natives.BeginLogCapture();
        GUIStyle found = skin.FindStyle("box");
        string[] log = Natives.EndLogCapture();
        Assert.IsTrue(found == null, "nothing");
        Assert.AreEqual(1, log.Length);
    }

    [Test]
    public void NoCustomStylesIsReportedAndTheBuiltinStylesStay()
    {
        GUISkin skin = NewSkin();
        Natives.BeginLogCapture();
        skin.customStyles = null;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.IsTrue(skin.FindStyle("button") != null, "built-in styles");
    }

    [Test]
    public void TheFlashSpeedFallsBackToThePlatformsForNegativeValues()
    {
        GUISettings settings = NewSkin().settings;
        Assert.AreEqual(2.0f, settings.cursorFlashSpeed);
        settings.cursorFlashSpeed = 0;
        Assert.AreEqual(0.0f, settings.cursorFlashSpeed);
        settings.cursorFlashSpeed = float.NaN;
        Assert.AreEqual(2.0f, settings.cursorFlashSpeed);
        Assert.IsTrue(settings.doubleClickSelectsWord && settings.tripleClickSelectsLine, "click selection");
        Assert.AreEqual(Color.white, settings.cursorColor);
        Assert.AreEqual(new Color(0.5f, 0.5f, 1, 1), settings.selectionColor);
    }

    static float Width(string text)
    {
        return new GUIStyle().CalcSize(new GUIContent(text)).x;
    }

    [Test]
    public void OnlyTheCurrentSkinsFontIsTheDefault()
    {
        GUISkin current = NewSkin();
        GUISkin other = NewSkin();
        int changes = 0;
        object savedCallback = GUICall.GetStatic(typeof(GUISkin), "CurrentSkinChanged");
        Action count = () => ++changes;
        Type callbackType = typeof(GUISkin).GetNestedType("SkinChangedDelegate", System.Reflection.BindingFlags.NonPublic);
        GUICall.SetStatic(typeof(GUISkin), "CurrentSkinChanged",
                          Delegate.CreateDelegate(callbackType, count.Target, count.Method));
        GUICall.Call(current, "MakeActiveSkin");
        Assert.AreEqual(1, changes);
        const string text = "iiiiWWWW";
        float builtin = Width(text);
        Font mono = new Font("DejaVu Sans Mono");
        other.font = mono;
        Assert.AreEqual(builtin, Width(text), "another skin's font");
        current.font = mono;
        float monospaced = Width(text);
        current.font = null;
        float back = Width(text);
        GUICall.SetStatic(typeof(GUISkin), "CurrentSkinChanged", savedCallback);
        Assert.IsTrue(monospaced != builtin, "the current skin's font: " + monospaced + " vs " + builtin);
        Assert.AreEqual(builtin, back, "null is the built-in font");
    }
}
}
