using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIControlTests
{
    static readonly Rect kRect = new Rect(0, 0, 50, 20);
    static readonly Vector2 kInside = new Vector2(10, 10);
    static readonly Vector2 kOutside = new Vector2(100, 10);

    // One pass of one event at the mouse position around the control.
    static T InPass<T>(EventType type, Vector2 mouse, Func<T> control)
    {
        GUINatives.BeginGUIPass(type, mouse);
        try
        {
            return control();
        }
        finally
        {
            GUINatives.EndGUIPass();
        }
    }

    static bool Button(EventType type, Vector2 mouse)
    {
        return InPass(type, mouse, () => GUI.Button(kRect, "Play", new GUIStyle()));
    }

    [Test]
    public void AButtonIsTrueOnceOnAReleaseInsideAfterAPressInside()
    {
        try
        {
            Assert.IsTrue(!Button(EventType.MouseDown, kInside), "the press");
            Assert.IsTrue(GUIUtility.hotControl != 0, "hot while pressed");
            Assert.IsTrue(!Button(EventType.Repaint, kInside), "a repaint while held");
            Assert.IsTrue(Button(EventType.MouseUp, kInside), "the release inside");
            Assert.IsTrue(!Button(EventType.MouseUp, kInside), "a second release");
            Assert.IsTrue(!Button(EventType.MouseDown, kInside) && !Button(EventType.MouseUp, kOutside), "outside");
            Assert.IsTrue(!Button(EventType.MouseDown, kOutside) && !Button(EventType.MouseUp, kInside),
                          "a press outside");
        }
        finally
        {
            GUIUtility.hotControl = 0;
        }
    }

    static bool RepeatButton(EventType type, Vector2 mouse)
    {
        return InPass(type, mouse, () => GUI.RepeatButton(kRect, "Hold", new GUIStyle()));
    }

    [Test]
    public void ARepeatButtonHeldForThreeRepaintsIsTrueOnEach()
    {
        try
        {
            Assert.IsTrue(!RepeatButton(EventType.MouseDown, kInside), "the press");
            for (int i = 0; i < 3; ++i)
                Assert.IsTrue(RepeatButton(EventType.Repaint, kInside), "repaint " + i);
            Assert.IsTrue(!RepeatButton(EventType.Repaint, kOutside), "held outside");
            Assert.IsTrue(RepeatButton(EventType.MouseUp, kInside), "the release inside");
            Assert.IsTrue(!RepeatButton(EventType.Repaint, kInside), "released");
        }
        finally
        {
            GUIUtility.hotControl = 0;
        }
    }

    [Test]
    public void ALabelDrawsOnlyOnRepaintAndLeavesChanged()
    {
        GUIContent tipped = new GUIContent("Score", "the tip");
        foreach (EventType type in new EventType[] { EventType.MouseDown, EventType.Layout, EventType.Repaint })
        {
            string tooltip = InPass(type, kInside, () => {
                GUI.changed = false;
                GUI.Label(kRect, tipped, new GUIStyle());
                return GUI.changed ? "changed" : (string)GUICall.Get(typeof(GUI), "mouseTooltip");
            });
            Assert.AreEqual(type == EventType.Repaint ? "the tip" : null, tooltip, type.ToString());
        }
    }

    [Test]
    public void AToggleFlipsOnAClickInside()
    {
        try
        {
            Func<bool> toggle = () => GUI.Toggle(kRect, false, "Sound", new GUIStyle());
            Assert.IsTrue(!InPass(EventType.MouseDown, kInside, toggle), "the press keeps the value");
            Assert.IsTrue(InPass(EventType.MouseUp, kInside, () => {
                              bool value = toggle();
                              return value && GUI.changed;
                          }),
                          "the release flips it and sets changed");
        }
        finally
        {
            GUIUtility.hotControl = 0;
        }
    }

    static Rect[] Scaled(ScaleMode mode, Rect position, float aspect)
    {
        object[] arguments = { position, mode, aspect, null, null };
        bool made = (bool)GUICall.CallStatic(typeof(GUI), "ScaledTextureRects",
                                             new Type[] { typeof(Rect), typeof(ScaleMode), typeof(float),
                                                          typeof(Rect).MakeByRefType(), typeof(Rect).MakeByRefType() },
                                             arguments);
        return made ? new Rect[] { (Rect)arguments[3], (Rect)arguments[4] } : null;
    }

    [Test]
    public void ScaleModesFitASquareImageIntoAWideRectangle()
    {
        Rect position = new Rect(10, 20, 200, 100);
        Rect[] stretch = Scaled(ScaleMode.StretchToFill, position, 1);
        Assert.AreEqual(position, stretch[0]);
        Assert.AreEqual(new Rect(0, 0, 1, 1), stretch[1]);
        Rect[] crop = Scaled(ScaleMode.ScaleAndCrop, position, 1);
        Assert.AreEqual(position, crop[0]);
        Assert.AreEqual(new Rect(0, 0.25f, 1, 0.5f), crop[1]);
        Rect[] fit = Scaled(ScaleMode.ScaleToFit, position, 1);
        Assert.AreEqual(new Rect(60, 20, 100, 100), fit[0]);
        Assert.AreEqual(new Rect(0, 0, 1, 1), fit[1]);
        Rect[] tall = Scaled(ScaleMode.ScaleToFit, new Rect(0, 0, 100, 200), 1);
        Assert.AreEqual(new Rect(0, 50, 100, 100), tall[0]);
        Assert.IsTrue(Scaled((ScaleMode)3, position, 1) == null, "no fourth mode");
    }

    [Test]
    public void ANullTextureIsReportedOnRepaint()
    {
        Natives.BeginLogCapture();
        InPass(EventType.Repaint, kInside, () => { GUI.DrawTexture(kRect, null); return 0; });
        InPass(EventType.Layout, kInside, () => { GUI.DrawTexture(kRect, null); return 0; });
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
    }

    [Test]
    public void NullSkinIsTheDefaultAndNoTooltipIsEmpty()
    {
        GUISkin skin = InPass(EventType.Repaint, kInside, () => {
            GUI.skin = null;
            return GUI.skin;
        });
        Assert.IsTrue(skin != null && skin.name == "GameSkin", "the default skin");
        string tooltip = InPass(EventType.Repaint, kInside, () => GUI.tooltip);
        Assert.AreEqual("", tooltip);
        Assert.Throws<ArgumentException>(() => GUI.Box(kRect, GUIContent.none, new GUIStyle()));
    }

    [Test]
    public void TheHintsAreSevenDistinctValues()
    {
        string[] names = { "boxHint", "repeatButtonHint", "toggleHint", "buttonGridHint", "sliderHint", "groupHint",
                           "scrollViewHint" };
        System.Collections.Generic.HashSet<int> hints = new System.Collections.Generic.HashSet<int>();
        foreach (string name in names)
            hints.Add((int)GUICall.GetStatic(typeof(GUI), name));
        Assert.AreEqual(7, hints.Count);
        Assert.AreEqual(10f, GUICall.GetStatic(typeof(GUI), "scrollStep"));
        Assert.AreEqual(-1, GUICall.GetStatic(typeof(GUI), "keyboardFieldId"));
    }
}
}
