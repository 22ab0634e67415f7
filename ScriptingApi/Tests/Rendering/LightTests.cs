using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class LightTests
{
    static Light NewLight(LightType type)
    {
        Light light = new GameObject("lamp").AddComponent<Light>();
        light.type = type;
        return light;
    }

    [Test]
    public void SettersClampWhereTheLightKeepsARange()
    {
        Light light = NewLight(LightType.Spot);
        // setter value, value read back
        object[][] cases = {
            new object[] { "intensity", -1.0f, 0.0f }, new object[] { "intensity", 12.0f, 8.0f },
            new object[] { "intensity", 3.5f, 3.5f },  new object[] { "range", -5.0f, 0.0f },
            new object[] { "range", float.NaN, 0.0f }, new object[] { "range", 7.0f, 7.0f },
            new object[] { "spotAngle", 0.0f, 1.0f },  new object[] { "spotAngle", 200.0f, 179.0f },
            new object[] { "cookieSize", -2.0f, 0.0f }, new object[] { "shadowStrength", 3.0f, 3.0f },
        };
        foreach (object[] row in cases)
        {
            var property = typeof(Light).GetProperty((string)row[0]);
            property.SetValue(light, row[1], null);
            Assert.AreEqual((float)row[2], (float)property.GetValue(light, null), row[0] + " = " + row[1]);
        }
        Object.DestroyImmediate(light.gameObject);
    }

    [Test]
    public void ShadowSettingsAreStoredUntilTheNextConsistencyCheck()
    {
        Light light = NewLight(LightType.Spot);
        light.shadowBias = 20.0f;
        light.shadowSoftness = 0.0f;
        light.shadowSoftnessFade = 9.0f;
        light.shadows = (LightShadows)7;
        Assert.AreEqual(20.0f, light.shadowBias, "bias stored as given");
        Assert.AreEqual(0.0f, light.shadowSoftness, "softness stored as given");
        Assert.AreEqual((LightShadows)7, light.shadows, "the kind unchecked");
        light.spotAngle = 45.0f;
        Assert.AreEqual(10.0f, light.shadowBias, "the spot angle's check clamps the bias");
        Assert.AreEqual(1.0f, light.shadowSoftness, "and the softness");
        Assert.AreEqual(5.0f, light.shadowSoftnessFade, "and the fade");
        Object.DestroyImmediate(light.gameObject);
    }

    [Test]
    public void ColorIsACopyAndStoredUnclamped()
    {
        Light light = NewLight(LightType.Point);
        light.color = new Color(2.0f, -1.0f, 0.5f, 1.0f);
        Color read = light.color;
        Assert.AreEqual(new Color(2.0f, -1.0f, 0.5f, 1.0f), read, "four floats as given");
        read.r = 0.0f;
        Assert.AreEqual(2.0f, light.color.r, "changing the copy leaves the light");
        light.color = read;
        Assert.AreEqual(0.0f, light.color.r, "assigned back");
        Object.DestroyImmediate(light.gameObject);
    }

    [Test]
    public void CookiesFollowTheLightsType()
    {
        Texture2D flat = new Texture2D(16, 16);
        Texture2D wide = new Texture2D(64, 32);
        Cubemap cube = new Cubemap(16, TextureFormat.RGBA32, false);

        Light point = NewLight(LightType.Point);
        point.cookie = flat;
        Assert.IsTrue(point.cookie == null, "a point light drops a 2D cookie");
        point.cookie = cube;
        Assert.AreEqual(cube, point.cookie, "and keeps a cubemap");

        Light spot = NewLight(LightType.Spot);
        spot.cookie = cube;
        Assert.IsTrue(spot.cookie == null, "a spot light drops a cubemap");
        spot.cookie = flat;
        Assert.AreEqual(flat, spot.cookie, "and keeps a square texture");
        string[] logged = Rendering.Logged(() => spot.cookie = wide);
        Assert.AreEqual(1, logged.Length, "one error for a non-square cookie");
        Assert.Contains("Spotlight cookies must be square (width and height must be equal)", logged[0]);
        Assert.IsTrue(spot.cookie == null, "and no cookie kept");

        spot.cookie = flat;
        Object.DestroyImmediate(flat);
        Assert.IsTrue(spot.cookie == null, "a destroyed cookie reads as none");
        Object.DestroyImmediate(point.gameObject);
        Object.DestroyImmediate(spot.gameObject);
        Object.DestroyImmediate(wide);
        Object.DestroyImmediate(cube);
    }

    [Test]
    public void FlagsModesAndMasksAreStoredAsGiven()
    {
        Light light = NewLight(LightType.Directional);
        Assert.AreEqual(LightType.Directional, light.type, "type");
        light.renderMode = LightRenderMode.NotImportant;
        light.alreadyLightmapped = true;
        light.cullingMask = unchecked((int)0x80000005);
        light.flare = null;
        Assert.AreEqual(LightRenderMode.NotImportant, light.renderMode, "render mode");
        Assert.IsTrue(light.alreadyLightmapped, "lightmapped flag");
        Assert.AreEqual(unchecked((int)0x80000005), light.cullingMask, "culling mask, all 32 bits");
        Assert.IsTrue(light.flare == null, "no flare");
        light.type = (LightType)9;
        Assert.AreEqual((LightType)9, light.type, "the type is unchecked");
        Object.DestroyImmediate(light.gameObject);
    }

    [Test]
    public void GetLightsListsActiveLightsOfTheTypeOnTheLayer()
    {
        Light a = NewLight(LightType.Point);
        Light b = NewLight(LightType.Point);
        Light off = NewLight(LightType.Point);
        Light sun = NewLight(LightType.Directional);
        a.cullingMask = 1 << 4;
        b.cullingMask = (1 << 4) | 1;
        off.cullingMask = -1;
        off.enabled = false;
        sun.cullingMask = -1;
        Light[] onFour = Light.GetLights(LightType.Point, 4);
        Assert.AreEqual(2, onFour.Length, "both enabled point lights on layer 4");
        Assert.AreEqual(a, onFour[0], "in the manager's order");
        Assert.AreEqual(b, onFour[1]);
        Assert.AreEqual(1, Light.GetLights(LightType.Point, 0).Length, "layer 0");
        Assert.AreEqual(1, Light.GetLights(LightType.Directional, 31).Length, "the sun on layer 31");
        Assert.AreEqual(0, Light.GetLights(LightType.Point, 40).Length, "a layer past 31 matches nothing");
        Assert.AreEqual(0, Light.GetLights(LightType.Point, -1).Length, "nor one below 0");
        Assert.AreEqual(0, Light.GetLights(LightType.Spot, 4).Length, "no spot lights");
        foreach (Light light in new Light[] { a, b, off, sun })
            Object.DestroyImmediate(light.gameObject);
    }

    [Test]
    public void PixelLightCountIsTheCurrentQualityLevels()
    {
        int level = QualitySettings.GetQualityLevel();
        QualitySettings.SetQualityLevel(1);
        Light.pixelLightCount = 3;
        QualitySettings.SetQualityLevel(2);
        Light.pixelLightCount = -2;
        Assert.AreEqual(-2, Light.pixelLightCount, "a negative count reads back as set");
        QualitySettings.SetQualityLevel(1);
        Assert.AreEqual(3, Light.pixelLightCount, "the other level kept its own");
        QualitySettings.SetQualityLevel(level);
    }

    [Test]
    public void CallsOnADestroyedLightRaise()
    {
        Light light = NewLight(LightType.Spot);
        Object.DestroyImmediate(light.gameObject);
        Assert.Throws<NullReferenceException>(() => light.intensity = 1.0f);
        Assert.Throws<NullReferenceException>(() => { Color unused = light.color; });
        Assert.Throws<NullReferenceException>(() => light.cookie = null);
        Assert.AreEqual(0, Light.GetLights(LightType.Spot, 0).Length, "a destroyed light is not listed");
    }
}
}
