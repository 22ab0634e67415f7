using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class ProceduralMaterialTests
{
    const int kGeneratedAtLoad = 0x4;
    const int kBroken = 0x800;

    [Test]
    public void TheProceduralClassesRegisterTheirDeclaredCallsOnceAsOneRunEach()
    {
        object[][] classes = { new object[] { typeof(ProceduralMaterial), 37 }, new object[] { typeof(ProceduralTexture), 4 } };
        BindingRuns.Check(RenderingNatives.ProceduralRegisteredNames(), classes, new string[0]);
    }

    [Test]
    public void InputsReadAndChangeByName()
    {
        ProceduralMaterial material = RenderingNatives.MakeChoiceMaterial(true);
        Assert.AreEqual(false, material.GetProceduralBoolean("flag"), "0.5 is not above 0.5");
        Assert.AreEqual(1, material.GetProceduralEnum("choice"), "2.7 is the item of value 2");
        Assert.AreEqual(0.25f, material.GetProceduralFloat("gloss"), "a float");
        Assert.AreEqual(new Vector4(0, 1, 0, 1), material.GetProceduralVector("tint"), "a vector");
        Assert.AreEqual(new Color(0, 1, 0, 1), material.GetProceduralColor("tint"), "the same as a colour");
        // the change, then the read that shows it
        object[][] cases = {
            new object[] { new Action(() => material.SetProceduralBoolean("flag", true)),
                           new Func<object>(() => material.GetProceduralBoolean("flag")), true },
            new object[] { new Action(() => material.SetProceduralEnum("choice", 2)),
                           new Func<object>(() => material.GetProceduralEnum("choice")), 2 },
            new object[] { new Action(() => material.SetProceduralEnum("choice", 3)),
                           new Func<object>(() => material.GetProceduralEnum("choice")), 2 },
            new object[] { new Action(() => material.SetProceduralEnum("choice", -1)),
                           new Func<object>(() => material.GetProceduralEnum("choice")), 2 },
            new object[] { new Action(() => material.SetProceduralFloat("gloss", 0.75f)),
                           new Func<object>(() => material.GetProceduralFloat("gloss")), 0.75f },
            new object[] { new Action(() => material.SetProceduralVector("tint", new Vector4(1, 2, 3, 4))),
                           new Func<object>(() => material.GetProceduralVector("tint")), new Vector4(1, 2, 3, 4) },
            new object[] { new Action(() => material.SetProceduralColor("tint", new Color(0.5f, 0, 0, 1))),
                           new Func<object>(() => material.GetProceduralColor("tint")), new Color(0.5f, 0, 0, 1) },
            new object[] { new Action(() => material.CacheProceduralProperty("gloss", true)),
                           new Func<object>(() => material.IsProceduralPropertyCached("gloss")), true },
        };
        for (int i = 0; i < cases.Length; ++i)
        {
            ((Action)cases[i][0])();
            Assert.AreEqual(cases[i][2], ((Func<object>)cases[i][1])(), "case " + i);
        }
        material.ClearCache();
        Assert.AreEqual(false, material.IsProceduralPropertyCached("gloss"), "the cache cleared");
    }

    [Test]
    public void UnknownNamesChangeNothingAndReadDefaults()
    {
        ProceduralMaterial material = RenderingNatives.MakeChoiceMaterial(true);
        string before = material.preset;
        material.SetProceduralBoolean("none", true);
        material.SetProceduralFloat("none", 3);
        material.SetProceduralVector("none", new Vector4(1, 1, 1, 1));
        material.SetProceduralColor("none", Color.red);
        material.SetProceduralEnum("none", 0);
        material.SetProceduralTexture("none", null);
        material.CacheProceduralProperty("none", true);
        Assert.AreEqual(before, material.preset, "no input changed");
        Assert.AreEqual(false, material.HasProceduralProperty("none"), "no such input");
        Assert.AreEqual(true, material.HasProceduralProperty("gloss"), "an input");
        Assert.AreEqual(false, material.GetProceduralBoolean("none"), "false");
        Assert.AreEqual(0.0f, material.GetProceduralFloat("none"), "0");
        Assert.AreEqual(new Vector4(0, 0, 0, 0), material.GetProceduralVector("none"), "zeros");
        Assert.AreEqual(-1, material.GetProceduralEnum("none"), "-1");
        Assert.IsTrue(material.GetProceduralTexture("none") == null, "null");
        Assert.AreEqual(false, material.IsProceduralPropertyCached("none"), "not cached");
    }

    [Test]
    public void DescriptionsListTheInputsInOrder()
    {
        ProceduralPropertyDescription[] none = RenderingNatives.MakeChoiceMaterial(false).GetProceduralPropertyDescriptions();
        Assert.AreEqual(0, none.Length, "no inputs, no descriptions");
        ProceduralPropertyDescription[] all = RenderingNatives.MakeChoiceMaterial(true).GetProceduralPropertyDescriptions();
        Assert.AreEqual("flag choice gloss tint",
                        string.Join(" ", Array.ConvertAll(all, d => d.name)), "names in input order");
        ProceduralPropertyDescription gloss = all[2];
        Assert.AreEqual("Gloss", gloss.label, "label");
        Assert.AreEqual("Surface", gloss.group, "group");
        Assert.AreEqual(true, gloss.hasRange, "ranged");
        Assert.AreEqual(1.0f, gloss.maximum, "maximum");
        Assert.AreEqual(0.01f, gloss.step, "step");
        Assert.AreEqual(0, gloss.enumOptions.Length, "no items");
        Assert.AreEqual(ProceduralPropertyType.Enum, all[1].type, "the choice is an enumeration");
        Assert.AreEqual("zero two five", string.Join(" ", all[1].enumOptions), "its items' texts");
        Assert.AreEqual(false, all[0].hasRange, "the flag has no range");
    }

    [Test]
    public void SettingsAndFlagsReadBackAsStored()
    {
        ProceduralMaterial material = RenderingNatives.MakeChoiceMaterial(true);
        Assert.AreEqual(ProceduralCacheSize.None, material.cacheSize, "4 while the material is not linked");
        material.isLoadTimeGenerated = false;
        Assert.AreEqual(false, material.isLoadTimeGenerated, "nothing at load");
        Assert.AreEqual(ProceduralLoadingBehavior.None, material.loadingBehavior, "behaviour 0");
        RenderingNatives.SetProceduralFlag(material, kGeneratedAtLoad, true);
        Assert.AreEqual(true, material.isLoadTimeGenerated, "flag bit 2 still generates at load");
        material.isLoadTimeGenerated = true;
        Assert.AreEqual(ProceduralLoadingBehavior.Generate, material.loadingBehavior, "behaviour 1");
        material.animationUpdateRate = -5;
        Assert.AreEqual(-5, material.animationUpdateRate, "the rate unchecked");
        material.isReadable = true;
        Assert.AreEqual(true, material.isReadable, "readable");
        material.isReadable = false;
        Assert.AreEqual(false, material.isReadable, "not readable");
        Assert.AreEqual(true, ProceduralMaterial.isSupported, "always supported");
        ProceduralProcessorUsage usage = ProceduralMaterial.substanceProcessorUsage;
        ProceduralMaterial.substanceProcessorUsage = ProceduralProcessorUsage.All;
        Assert.AreEqual(ProceduralProcessorUsage.All, ProceduralMaterial.substanceProcessorUsage, "usage stored");
        ProceduralMaterial.substanceProcessorUsage = usage;
    }

    [Test]
    public void RebuildingImmediatelyGeneratesTheTileAndItsCacheSizeReadsTheWorkingLevel()
    {
        ProceduralMaterial material = RenderingNatives.MakeTileMaterial(true);
        material.RebuildTexturesImmediately();
        Assert.AreEqual(false, material.isProcessing, "done when it returns");
        Texture[] textures = material.GetGeneratedTextures();
        Assert.AreEqual(1, textures.Length, "one output");
        ProceduralTexture tile = material.GetGeneratedTexture("tile_diffuse");
        Assert.AreEqual(textures[0], tile, "found by name");
        Assert.IsTrue(material.GetGeneratedTexture("none") == null, "no other");
        Assert.AreEqual(true, tile.HasBeenGenerated(), "generated");
        Assert.AreEqual(material, tile.GetProceduralMaterial(), "its material");
        Assert.AreEqual(ProceduralOutputType.Diffuse, tile.GetProceduralOutputType(), "its output type");
        // size set, working level read
        int[][] cases = { new int[] { 0, 1 }, new int[] { 1, 2 }, new int[] { 2, 3 }, new int[] { 3, 3 }, new int[] { 7, 0 } };
        foreach (int[] row in cases)
        {
            material.cacheSize = (ProceduralCacheSize)row[0];
            Assert.AreEqual(row[1], (int)material.cacheSize, "cache size " + row[0]);
        }
        string preset = material.preset;
        Assert.IsTrue(preset.Contains("tint"), "the preset names the inputs: " + preset);
        material.SetProceduralColor("tint", new Color(0, 0, 1, 1));
        material.preset = preset;
        Assert.AreEqual(new Color(1, 0, 0, 1), material.GetProceduralColor("tint"), "the preset's tint back");
    }

    [Test]
    public void GetPixels32StaysWithinTheBlockAsked()
    {
        ProceduralMaterial material = RenderingNatives.MakeTileMaterial(true);
        material.RebuildTexturesImmediately();
        ProceduralTexture tile = material.GetGeneratedTexture("tile_diffuse");
        Color32 red = new Color32(255, 0, 0, 255), none = new Color32(0, 0, 0, 0);
        // block width, height; the pixels expected red (the image's lower left 4 x 4)
        int[][] cases = { new int[] { 2, 2 }, new int[] { 4, 4 }, new int[] { 6, 5 }, new int[] { 1, 9 } };
        foreach (int[] row in cases)
        {
            int width = row[0], height = row[1];
            Color32[] pixels = tile.GetPixels32(0, 0, width, height);
            Assert.AreEqual(width * height, pixels.Length, "the block's size");
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    Assert.AreEqual(x < 4 && y < 4 ? red : none, pixels[y * width + x],
                                    "pixel " + x + ", " + y + " of " + width + " x " + height);
        }
        // Empty and absurd blocks.
        int[][] empty = { new int[] { 0, 4 }, new int[] { 4, -1 }, new int[] { -3, -3 } };
        foreach (int[] row in empty)
            Assert.AreEqual(0, tile.GetPixels32(0, 0, row[0], row[1]).Length, row[0] + " x " + row[1] + " is empty");
        string[] logged = Rendering.Logged(() => Assert.AreEqual(0, tile.GetPixels32(0, 0, 100000, 100000).Length, "huge"));
        Assert.Contains("larger than any texture", string.Join("|", logged));
    }

    [Test]
    public void GetPixels32OfAnUnreadableMaterialLogsAndGivesZeros()
    {
        ProceduralMaterial material = RenderingNatives.MakeTileMaterial(false);
        material.RebuildTexturesImmediately();
        ProceduralTexture tile = material.GetGeneratedTexture("tile_diffuse");
        Color32[] pixels = null;
        string[] logged = Rendering.Logged(() => pixels = tile.GetPixels32(0, 0, 3, 2));
        Assert.AreEqual("The isReadable property of Substance tile should be set to true in order to use GetPixels32 on its " +
                        "texture outputs.", string.Join("|", logged), "the message");
        Assert.AreEqual(6, pixels.Length, "the block's size");
        foreach (Color32 pixel in pixels)
            Assert.AreEqual(new Color32(0, 0, 0, 0), pixel, "zeros");
    }

    [Test]
    public void RebuildingImmediatelyEndsForABrokenMaterial()
    {
        ProceduralMaterial material = RenderingNatives.MakeTileMaterial(true);
        RenderingNatives.SetProceduralFlag(material, kBroken, true);
        string[] logged = Rendering.Logged(() => material.RebuildTexturesImmediately());
        Assert.AreEqual(false, material.isProcessing, "it returns, nothing waiting");
        Assert.AreEqual(0, logged.Length, "a material broken before says so once, when it broke: " + string.Join("|", logged));
    }

    [Test]
    public void EveryCallOnADestroyedMaterialRaisesNullReference()
    {
        ProceduralMaterial material = RenderingNatives.MakeChoiceMaterial(true);
        ProceduralTexture tile = material.GetGeneratedTexture("tile_diffuse");
        Object.DestroyImmediate(material);
        Object.DestroyImmediate(tile);
        foreach (object[] row in new object[][] { new object[] { typeof(ProceduralMaterial), material },
                                                  new object[] { typeof(ProceduralTexture), tile } })
            foreach (System.Reflection.MethodInfo method in BindingRuns.InternalCallMethods((Type)row[0]))
            {
                if (method.IsStatic)
                    continue;
                NullReferenceException thrown = Assert.Throws<NullReferenceException>(
                    () => Rendering.Call((Type)row[0], method.Name, row[1], BindingRuns.DefaultArguments(method)));
                Assert.AreEqual("", thrown.Message, method.Name + " raises with no message");
            }
    }
}
}
