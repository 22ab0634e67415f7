using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class QualitySettingsTests
{
    [Test]
    public void QualityLevelsAreClampedToTheListAndSaved()
    {
        Assert.AreEqual(6, QualitySettings.names.Length, "six levels");
        int[][] cases = { new int[] { -5, 0 }, new int[] { 100, 5 }, new int[] { 3, 3 } };
        foreach (int[] row in cases)
        {
            QualitySettings.SetQualityLevel(row[0]);
            Assert.AreEqual(row[1], QualitySettings.GetQualityLevel(), "level for " + row[0]);
            Assert.AreEqual(row[1], (int)QualitySettings.currentLevel, "currentLevel for " + row[0]);
            Assert.AreEqual(row[1], RenderingNatives.IntPreference("OrvunGraphicsQuality"), "saved for " + row[0]);
        }
        QualitySettings.SetQualityLevel(5);
        QualitySettings.IncreaseLevel();
        Assert.AreEqual(5, QualitySettings.GetQualityLevel(), "the last level stays");
        QualitySettings.SetQualityLevel(0);
        QualitySettings.DecreaseLevel();
        Assert.AreEqual(0, QualitySettings.GetQualityLevel(), "the first level stays");
    }

    [Test]
    public void LevelValuesAreClampedAsStored()
    {
        QualitySettings.SetQualityLevel(2);
        int[][] cascades = { new int[] { 3, 2 }, new int[] { 0, 1 }, new int[] { 8, 4 }, new int[] { 9, 4 } };
        foreach (int[] row in cascades)
        {
            QualitySettings.shadowCascades = row[0];
            Assert.AreEqual(row[1], QualitySettings.shadowCascades, "cascades " + row[0]);
        }
        QualitySettings.shadowProjection = (ShadowProjection)5;
        Assert.AreEqual(ShadowProjection.StableFit, QualitySettings.shadowProjection, "projection");
        QualitySettings.shadowProjection = (ShadowProjection)(-2);
        Assert.AreEqual(ShadowProjection.CloseFit, QualitySettings.shadowProjection, "projection below the range");
        QualitySettings.shadowDistance = -10;
        Assert.AreEqual(0.0f, QualitySettings.shadowDistance, "distance");
    }

    [Test]
    public void QueuedFramesReachTheDeviceWithinItsRange()
    {
        int[][] cases = { new int[] { 20, 10 }, new int[] { -5, -1 }, new int[] { 2, 2 },
                          new int[] { 25, 10 }, new int[] { -7, -1 } };
        foreach (int[] row in cases)
        {
            QualitySettings.maxQueuedFrames = row[0];
            Assert.AreEqual(row[1], QualitySettings.maxQueuedFrames, "queued frames " + row[0]);
        }
    }

    [Test]
    public void OnlyANewLodBiasReappliesTheLevel()
    {
        QualitySettings.SetQualityLevel(2);
        int levelLimit = QualitySettings.masterTextureLimit;
        float bias = QualitySettings.lodBias;
        // The textures' limit set behind the level's back shows whether the level was applied again.
        Texture.masterTextureLimit = levelLimit + 1;
        QualitySettings.lodBias = bias;
        Assert.AreEqual(levelLimit + 1, Texture.masterTextureLimit, "an equal bias applies nothing");
        QualitySettings.lodBias = bias + 0.5f;
        Assert.AreEqual(levelLimit, Texture.masterTextureLimit, "a new bias applies the level again");
        Assert.AreEqual(bias + 0.5f, QualitySettings.lodBias, "and is stored");
        QualitySettings.lodBias = bias;
    }

    [Test]
    public void OnlyANewVSyncCountOrAntiAliasingAsksForTheSurfaceAgain()
    {
        QualitySettings.SetQualityLevel(2);
        int vSync = QualitySettings.vSyncCount, samples = QualitySettings.antiAliasing;
        Action[][] cases = {
            new Action[] { () => QualitySettings.vSyncCount = vSync, () => QualitySettings.vSyncCount = vSync == 1 ? 2 : 1 },
            new Action[] { () => QualitySettings.antiAliasing = samples, () => QualitySettings.antiAliasing = samples == 2 ? 4 : 2 },
        };
        Resolution requested;
        int fullScreen;
        foreach (Action[] row in cases)
        {
            RenderingNatives.TakeScreenRequests(out requested, out fullScreen);
            row[0]();
            RenderingNatives.TakeScreenRequests(out requested, out fullScreen);
            Assert.AreEqual(-1, requested.width, "an equal value requests nothing");
            row[1]();
            RenderingNatives.TakeScreenRequests(out requested, out fullScreen);
            Assert.AreEqual(16, requested.width, "a new value asks for the current size again");
            Assert.AreEqual(16, requested.height, "height");
        }
        QualitySettings.vSyncCount = vSync;
        QualitySettings.antiAliasing = samples;
        RenderingNatives.TakeScreenRequests(out requested, out fullScreen);
    }

    [Test]
    public void PixelLightCountFollowsTheCurrentLevel()
    {
        QualitySettings.SetQualityLevel(1);
        int first = QualitySettings.pixelLightCount;
        QualitySettings.SetQualityLevel(4);
        QualitySettings.pixelLightCount = first + 7;
        QualitySettings.SetQualityLevel(1);
        Assert.AreEqual(first, QualitySettings.pixelLightCount, "the other level's value");
        QualitySettings.SetQualityLevel(4);
        Assert.AreEqual(first + 7, QualitySettings.pixelLightCount, "the changed level keeps its value");
    }
}
}
