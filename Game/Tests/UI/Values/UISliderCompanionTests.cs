using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UISliderCompanionTests
{
    static void Frame()
    {
        SceneNatives.RunFrame(1f / 60f, 0);
    }

    static UIValueSlider Slider(out UIAtlasImage fill)
    {
        GameObject go = new GameObject("Slider");
        fill = UIHelper.CreateImage(go, UILayout.AtlasOf("bar"), "bar");
        fill.transform.localScale = new Vector3(100f, 10f, 1f);
        UIValueSlider slider = go.AddComponent<UIValueSlider>();
        slider.fillTransform = fill.transform;
        return slider;
    }

    static void ExpectColor(Color expected, Color actual, string what)
    {
        Assert.AreNear(expected.r, actual.r, 0.0001f, what + " r");
        Assert.AreNear(expected.g, actual.g, 0.0001f, what + " g");
        Assert.AreNear(expected.b, actual.b, 0.0001f, what + " b");
        Assert.AreNear(expected.a, actual.a, 0.0001f, what + " a");
    }

    [Test]
    public void TheTintFollowsTheGradientAndKeepsTheAlpha()
    {
        UIAtlasImage fill;
        UIValueSlider slider = Slider(out fill);
        fill.color = new Color(1f, 1f, 1f, 0.5f);
        UISliderTint tint = slider.gameObject.AddComponent<UISliderTint>();
        tint.tintTarget = fill;
        Color yellow = new Color(1f, 0.9215686f, 0.015686275f, 0.5f);
        float[] values = { 0f, 0.25f, 0.5f, 1f };
        Color[] colors = { new Color(1f, 0f, 0f, 0.5f), new Color(1f, 0.9215686f * 0.5f, 0.015686275f * 0.5f, 0.5f),
                           yellow, new Color(0f, 1f, 0f, 0.5f) };
        slider.rawAmount = 0f;
        Frame();
        for (int i = 0; i < values.Length; ++i)
        {
            slider.value = values[i];
            Frame();
            ExpectColor(colors[i], fill.color, "value " + values[i]);
        }
        tint.gradient = new[] { new Color(0.2f, 0.4f, 0.6f, 1f) };
        slider.value = 0.7f;
        Frame();
        ExpectColor(new Color(0.2f, 0.4f, 0.6f, 0.5f), fill.color, "one colour");
        UIValues.Discard(slider);
    }

    [Test]
    public void TheVolumeSliderShowsAndStoresTheSoundVolume()
    {
        float kept = UIHelper.effectsVolume;
        UIHelper.effectsVolume = 0.6f;
        UIAtlasImage fill;
        UIValueSlider slider = Slider(out fill);
        slider.gameObject.AddComponent<UIVolumeSlider>();
        Frame();
        Assert.AreNear(0.6f, slider.value, 0.0001f, "the stored volume shown");
        slider.value = 0.3f;
        Assert.AreNear(0.3f, PlayerPrefs.GetFloat(UIToolkitText.EffectsVolumeKey, 1f), 0.0001f, "stored");
        Assert.AreNear(0.3f, UIHelper.effectsVolume, 0.0001f, "the sound volume");
        UIHelper.effectsVolume = kept;
        UIValues.Discard(slider);
    }

    // The engine's clips bind no script fields, so the fade is driven from a script frame by frame.
    [Test]
    public void AMovingAlphaFadesWidgetAndPanel()
    {
        GameObject go = new GameObject("Faded");
        UIRenderPanel panel = go.AddComponent<UIRenderPanel>();
        UIAtlasImage image = go.AddComponent<UIAtlasImage>();
        UIAlphaSync sync = go.AddComponent<UIAlphaSync>();
        Frame();
        Assert.AreEqual(1f, image.alpha, "applied at start");
        foreach (float alpha in new[] { 0.75f, 0.5f, 0f })
        {
            sync.alpha = alpha;
            Frame();
            Assert.AreEqual(alpha, image.alpha, "widget at " + alpha);
            Assert.AreEqual(alpha, panel.alpha, "panel at " + alpha);
        }
        UIValues.Discard(go);
    }

    [Test]
    public void AnUnchangedColourSyncForcesWhiteEveryFrame()
    {
        GameObject go = new GameObject("White");
        UIAtlasImage image = go.AddComponent<UIAtlasImage>();
        go.AddComponent<UIColorSync>();
        foreach (Color c in new[] { Color.red, new Color(0f, 0f, 1f, 0.25f) })
        {
            image.color = c;
            Frame();
            ExpectColor(Color.white, image.color, "after " + c);
        }
        UIValues.Discard(go);
    }
}
}
