using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class LightmapSettingsTests
{
    [Test]
    public void EveryReadGivesNewLightmapDataWithTheSameTextures()
    {
        LightmapData slot = new LightmapData();
        slot.lightmap = new Texture2D(4, 4);
        slot.indirectLightmap = new Texture2D(4, 4);
        LightmapSettings.lightmaps = new LightmapData[] { slot, new LightmapData() };
        LightmapData[] first = LightmapSettings.lightmaps;
        LightmapData[] second = LightmapSettings.lightmaps;
        Assert.AreEqual(2, first.Length, "two slots");
        Assert.IsTrue(!object.ReferenceEquals(first, second), "two arrays");
        Assert.IsTrue(!object.ReferenceEquals(first[0], second[0]), "new data each time");
        Assert.AreEqual(slot.lightmap, first[0].lightmap, "the lightmap");
        Assert.AreEqual(slot.indirectLightmap, second[0].indirectLightmap, "the indirect lightmap");
        Assert.IsTrue(first[1].lightmap == null, "an empty slot");
        first[1].farLightmap = slot.indirectLightmap;
        Assert.AreEqual(slot.indirectLightmap, first[1].lightmap, "the far lightmap is the lightmap");
        LightmapSettings.lightmaps = new LightmapData[0];
    }

    [Test]
    public void ANullSlotIsRefusedAndTheSlotsStay()
    {
        LightmapSettings.lightmaps = new LightmapData[] { new LightmapData() };
        NullReferenceException thrown = Assert.Throws<NullReferenceException>(
            () => LightmapSettings.lightmaps = new LightmapData[] { new LightmapData(), null });
        Assert.AreEqual("(null)", thrown.Message);
        Assert.AreEqual(1, LightmapSettings.lightmaps.Length, "unchanged");
        LightmapSettings.lightmaps = new LightmapData[0];
    }

    [Test]
    public void ARefusedListLeavesNoNativeMemoryBehind()
    {
        // A null slot at the end: every other slot is converted before the refusal.
        LightmapData[] slots = new LightmapData[1000];
        for (int i = 0; i < slots.Length - 1; ++i)
            slots[i] = new LightmapData();
        // Every refused list of 1000 entries left allocated would add 12 kilobytes.
        NativeHeap.RaisesLeavingNothing<NullReferenceException>(() => LightmapSettings.lightmaps = slots);
    }

    [Test]
    public void ModeAndProbesAreStoredAndTheBakedSpaceIsNot()
    {
        LightmapSettings.lightmapsMode = LightmapsMode.Dual;
        Assert.AreEqual(1, (int)LightmapSettings.lightmapsMode, "mode");
        LightmapSettings.lightmapsMode = LightmapsMode.Single;
        ColorSpace baked = LightmapSettings.bakedColorSpace;
        LightmapSettings.bakedColorSpace = baked == ColorSpace.Linear ? ColorSpace.Gamma : ColorSpace.Linear;
        Assert.AreEqual((int)baked, (int)LightmapSettings.bakedColorSpace, "baked space kept");
        LightProbes probes = RenderingNatives.MakeLightProbes();
        LightmapSettings.lightProbes = probes;
        Assert.AreEqual(probes, LightmapSettings.lightProbes, "probes");
        LightmapSettings.lightProbes = null;
        Assert.IsTrue(LightmapSettings.lightProbes == null, "cleared");
    }
}
}
