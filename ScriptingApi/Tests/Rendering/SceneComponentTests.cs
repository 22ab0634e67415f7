using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class SceneComponentTests
{
    static Material NewMaterial()
    {
        return new Material("Shader \"Test/Plain\" { SubShader { Pass { } } }");
    }

    static T NewComponent<T>() where T : Component
    {
        return new GameObject(typeof(T).Name).AddComponent<T>();
    }

    [Test]
    public void SkyboxMaterialIsALiveMaterialOrNull()
    {
        Skybox skybox = NewComponent<Skybox>();
        Assert.IsTrue(skybox.material == null, "none at first");
        Material sky = NewMaterial();
        Material gone = NewMaterial();
        Object.DestroyImmediate(gone);
        // what is assigned over a live material, and whether that material reads back
        object[][] cases = {
            new object[] { "the material", new Action(() => skybox.material = sky), true },
            new object[] { "null", new Action(() => skybox.material = null), false },
            new object[] { "a destroyed material", new Action(() => skybox.material = gone), false },
            new object[] { "a texture",
                           new Action(() => RenderingNatives.SetSkyboxMaterialToAny(skybox, RenderingNatives.MakeTexture())),
                           false },
        };
        foreach (object[] row in cases)
        {
            skybox.material = sky;
            ((Action)row[1])();
            Assert.AreEqual((bool)row[2], skybox.material == sky, "after " + row[0]);
            if (!(bool)row[2])
                Assert.IsTrue(skybox.material == null, row[0] + " leaves no material");
        }
        Object.DestroyImmediate(skybox.gameObject);
        Object.DestroyImmediate(sky);
    }

    [Test]
    public void RenderSettingsSkyboxOfADestroyedMaterialIsNone()
    {
        Material gone = NewMaterial();
        Object.DestroyImmediate(gone);
        RenderSettings.skybox = NewMaterial();
        RenderSettings.skybox = gone;
        Assert.IsTrue(RenderSettings.skybox == null, "no skybox");
        Assert.IsTrue(Object.ReferenceEquals(RenderSettings.skybox, null), "not even a dead wrapper");
    }

    [Test]
    public void ProjectorStoresEverythingAsGiven()
    {
        Projector projector = NewComponent<Projector>();
        // property, value, read back
        object[][] cases = {
            new object[] { "nearClipPlane", -1.0f, -1.0f }, new object[] { "farClipPlane", -3.0f, -3.0f },
            new object[] { "fieldOfView", -20.0f, -20.0f }, new object[] { "aspectRatio", 0.0f, 0.0f },
            new object[] { "orthographicSize", -4.0f, -4.0f }, new object[] { "orthographic", true, true },
            new object[] { "ignoreLayers", -1, -1 },         new object[] { "ignoreLayers", 1 << 9, 1 << 9 },
            new object[] { "orthographicAlias", false, false }, new object[] { "orthographicSizeAlias", 3.0f, 3.0f },
        };
        foreach (object[] row in cases)
        {
            PropertyInfo property = typeof(Projector).GetProperty((string)row[0]);
            property.SetValue(projector, row[1], null);
            Assert.AreEqual(row[2], property.GetValue(projector, null), row[0] + " = " + row[1]);
        }
        Assert.AreEqual(3.0f, projector.orthographicSize, "the alias sets the size");
        projector.orthographicSize = 5.0f;
        Assert.AreEqual(5.0f, projector.orthographicSizeAlias, "and reads it");
        projector.orthographic = true;
        Assert.AreEqual(true, projector.orthographicAlias, "the flag's alias reads it");
        Object.DestroyImmediate(projector.gameObject);
    }

    [Test]
    public void ProjectorKeepsTheMaterialReferenceUnresolved()
    {
        Projector projector = NewComponent<Projector>();
        Material material = NewMaterial();
        projector.material = material;
        Assert.AreEqual(material, projector.material, "a material reads back");
        // A texture's ID is kept as given; it does not resolve to a material.
        Texture texture = RenderingNatives.MakeTexture();
        RenderingNatives.SetProjectorMaterialToAny(projector, texture);
        Assert.IsTrue(projector.material == null, "a texture reads null");
        projector.material = material;
        Object.DestroyImmediate(material);
        Assert.IsTrue(projector.material == null, "a destroyed material reads null");
        Object.DestroyImmediate(projector.gameObject);
    }

    [Test]
    public void LensFlareSettersRefreshItsManagerEntry()
    {
        LensFlare lens = NewComponent<LensFlare>();
        float brightness, fadeSpeed;
        Color color;
        int flareID;
        Assert.IsTrue(RenderingNatives.FlareEntry(lens, out brightness, out fadeSpeed, out color, out flareID),
                      "an active lens flare has an entry");
        lens.brightness = -2.0f;
        lens.fadeSpeed = 7.5f;
        lens.color = new Color(0.5f, 2.0f, -1.0f, 0.25f);
        RenderingNatives.FlareEntry(lens, out brightness, out fadeSpeed, out color, out flareID);
        Assert.AreEqual(-2.0f, brightness, "brightness passed on unchecked");
        Assert.AreEqual(7.5f, fadeSpeed, "fade speed passed on");
        Assert.AreEqual(new Color(0.5f, 2.0f, -1.0f, 0.25f), color, "colour passed on");
        Assert.AreEqual(-2.0f, lens.brightness, "and stored");
        Assert.AreEqual(7.5f, lens.fadeSpeed, "fade speed stored");

        lens.flare = new Flare();
        Assert.IsTrue(lens.flare == null, "a flare with no native object is no flare");
        RenderingNatives.FlareEntry(lens, out brightness, out fadeSpeed, out color, out flareID);
        Assert.AreEqual(0, flareID, "the entry holds none either");

        lens.enabled = false;
        Assert.IsTrue(!RenderingNatives.FlareEntry(lens, out brightness, out fadeSpeed, out color, out flareID),
                      "a disabled flare has no entry");
        lens.brightness = 4.0f;
        Assert.AreEqual(4.0f, lens.brightness, "stored while unregistered");
        lens.enabled = true;
        RenderingNatives.FlareEntry(lens, out brightness, out fadeSpeed, out color, out flareID);
        Assert.AreEqual(4.0f, brightness, "and registered with the stored value");
        Object.DestroyImmediate(lens.gameObject);
    }

    [Test]
    public void LensFlareColorIsACopy()
    {
        LensFlare lens = NewComponent<LensFlare>();
        lens.color = new Color(1.0f, 0.5f, 0.25f, 1.0f);
        Color read = lens.color;
        read.r = 0.0f;
        Assert.AreEqual(1.0f, lens.color.r, "changing the copy leaves the flare");
        lens.color = read;
        Assert.AreEqual(0.0f, lens.color.r, "assigned back");
        Object.DestroyImmediate(lens.gameObject);
    }

    [Test]
    public void EveryCallOnADestroyedComponentRaisesNullReference()
    {
        Type[] classes = { typeof(Skybox), typeof(LensFlare), typeof(Projector), typeof(LODGroup) };
        foreach (Type type in classes)
        {
            GameObject owner = new GameObject(type.Name);
            Component component = owner.AddComponent(type);
            Object.DestroyImmediate(component);
            int calls = 0;
            foreach (MethodInfo method in BindingRuns.InternalCallMethods(type))
            {
                NullReferenceException thrown = Assert.Throws<NullReferenceException>(
                    () => Rendering.Call(type, method.Name, component, BindingRuns.DefaultArguments(method)));
                Assert.AreEqual("", thrown.Message, type.Name + "." + method.Name + " raises with no message");
                ++calls;
            }
            Assert.IsTrue(calls > 0, type.Name + " declares internal calls");
            Object.DestroyImmediate(owner);
        }
    }
}
}
