using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class RenderSettingsTests
{
    [Test]
    public void FogAndAmbientAreStoredAndReadAsCopies()
    {
        RenderSettings.fog = true;
        Assert.IsTrue(RenderSettings.fog, "fog on");
        RenderSettings.fogMode = FogMode.Linear;
        Assert.AreEqual(1, (int)RenderSettings.fogMode, "mode");
        RenderSettings.fogColor = new Color(0.25f, 0.5f, 0.75f, 1);
        Color copy = RenderSettings.fogColor;
        copy.r = 1;
        Assert.AreEqual(0.25f, RenderSettings.fogColor.r, "a copy until assigned back");
        RenderSettings.ambientLight = new Color(0.1f, 0.2f, 0.3f, 1);
        Assert.AreEqual(0.2f, RenderSettings.ambientLight.g, "ambient");
        RenderSettings.fogEndDistance = 40;
        RenderSettings.flareFadeSpeed = 2;
        Assert.AreEqual(40.0f, RenderSettings.fogEndDistance, "fog end");
        Assert.AreEqual(2.0f, RenderSettings.flareFadeSpeed, "flare fade");
        RenderSettings.fog = false;
    }

    [Test]
    public void TheSkyboxIsALiveMaterialOrNull()
    {
        Assert.IsTrue(RenderSettings.skybox == null, "none yet");
        Material sky = new Material("Shader \"Test/Sky\" { SubShader { Pass { } } }");
        RenderSettings.skybox = sky;
        Assert.AreEqual(sky, RenderSettings.skybox, "the material");
        RenderSettings.skybox = null;
        Assert.IsTrue(RenderSettings.skybox == null, "cleared");
    }
}
}
