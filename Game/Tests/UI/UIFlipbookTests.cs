using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Flipbooks stepped at 60 engine frames a second.
public class UIFlipbookTests
{
    // An image on an atlas of 8 x 8 sprites with the names, in that order.
    static UIFlipbook NewFlipbook(params string[] spriteNames)
    {
        UISpriteAtlas atlas = UILayout.AtlasOf(spriteNames);
        GameObject go = new GameObject("Flipbook");
        UIAtlasImage image = go.AddComponent<UIAtlasImage>();
        image.atlas = atlas;
        return go.AddComponent<UIFlipbook>();
    }

    // The frame indices after each of the frames.
    static int[] Run(UIFlipbook flipbook, int frames)
    {
        int[] indices = new int[frames];
        for (int i = 0; i < frames; ++i)
        {
            UILayout.TimedFrame();
            indices[i] = flipbook.frameIndex;
        }
        return indices;
    }

    static string Show(int[] values)
    {
        return string.Join(", ", System.Array.ConvertAll(values, v => v.ToString()));
    }

    [Test]
    public void FramesAreTheMatchingSpritesSortedByName()
    {
        UIFlipbook flipbook = NewFlipbook("spin2", "logo", "spin0", "spin10", "spin1");
        flipbook.namePrefix = "spin";
        UILayout.Frame();
        Assert.AreEqual("spin0, spin1, spin10, spin2", string.Join(", ", flipbook.frameNames.ToArray()), "frames");
        Assert.AreEqual(4, flipbook.frameCount, "frame count");
        flipbook.namePrefix = "";
        Assert.AreEqual(5, flipbook.frameCount, "an empty prefix takes every sprite, at once");
        flipbook.namePrefix = "lo";
        Assert.AreEqual("logo", string.Join(", ", flipbook.frameNames.ToArray()), "a new prefix rebuilds at once");
    }

    [Test]
    public void ASingleMatchingSpriteNeverAdvances()
    {
        UIFlipbook flipbook = NewFlipbook("spin0", "spin1", "logo");
        flipbook.namePrefix = "logo";
        UIAtlasImage image = flipbook.GetComponent<UIAtlasImage>();
        image.spriteLabel = "spin1";
        int[] indices = Run(flipbook, 10);
        Assert.AreEqual("0, 0, 0, 0, 0, 0, 0, 0, 0, 0", Show(indices), "indices");
        Assert.AreEqual("spin1", image.spriteLabel, "the image's sprite");
        Assert.IsTrue(flipbook.playing, "still playing");
    }

    [Test]
    public void ThirtyFramesASecondAdvanceEverySecondEngineFrame()
    {
        UIFlipbook flipbook = NewFlipbook("a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7");
        UIAtlasImage image = flipbook.GetComponent<UIAtlasImage>();
        int[] indices = Run(flipbook, 28);
        List<int> advancedAt = new List<int>();
        for (int i = 0; i < indices.Length; ++i)
        {
            int before = i == 0 ? 0 : indices[i - 1];
            if (indices[i] == before)
                continue;
            Assert.AreEqual((before + 1) % 8, indices[i], "one frame at a time: " + Show(indices));
            advancedAt.Add(i);
        }
        // The float sum of 1/60 s steps lands on 1/30 s exactly once or just past it near the start; from
        // then on the frame changes on every second engine frame.
        Assert.IsTrue(advancedAt.Count >= 13, "advances in 28 frames: " + Show(indices));
        for (int j = 3; j < advancedAt.Count; ++j)
            Assert.AreEqual(2, advancedAt[j] - advancedAt[j - 1], "every second frame: " + Show(indices));
        Assert.AreEqual("a" + flipbook.frameIndex, image.spriteLabel, "the image shows the current frame");
    }

    [Test]
    public void AtMostOneFrameAdvancesPerEngineFrame()
    {
        UIFlipbook flipbook = NewFlipbook("a0", "a1", "a2", "a3");
        UILayout.TimedFrame();
        Time.captureFramerate = 1;
        LayoutHostNatives.StepEngineTime();
        UILayout.Frame();
        Assert.AreEqual(1, flipbook.frameIndex, "a whole second is still one frame");
        Assert.AreEqual("a1", flipbook.GetComponent<UIAtlasImage>().spriteLabel, "shown");
        Assert.AreEqual(new Vector3(8f, 8f, 1f), flipbook.transform.localScale, "snapped to the sprite");
    }

    [Test]
    public void TheEnginesTimeScaleHoldsIt()
    {
        UIFlipbook flipbook = NewFlipbook("a0", "a1", "a2", "a3");
        float kept = Time.timeScale;
        Time.timeScale = 0f;
        int[] indices = Run(flipbook, 8);
        Time.timeScale = kept;
        Assert.AreEqual("0, 0, 0, 0, 0, 0, 0, 0", Show(indices), "paused engine time");
        Run(flipbook, 4);
        Assert.IsTrue(flipbook.frameIndex > 0, "running again once time runs");
    }

    [Test]
    public void NotLoopingItStopsOnTheLastFrameAndRestartPlaysAgain()
    {
        UIFlipbook flipbook = NewFlipbook("b0", "b1", "b2");
        flipbook.looping = false;
        UIAtlasImage image = flipbook.GetComponent<UIAtlasImage>();
        Run(flipbook, 20);
        Assert.IsTrue(!flipbook.playing, "stopped");
        Assert.AreEqual(0, flipbook.frameIndex, "frame index");
        Assert.AreEqual("b2", image.spriteLabel, "the last frame stays shown");
        Run(flipbook, 4);
        Assert.AreEqual("b2", image.spriteLabel, "and stays");
        flipbook.Restart();
        Assert.IsTrue(flipbook.playing, "playing again");
        Assert.AreEqual("b0", image.spriteLabel, "the first frame at once");
        Run(flipbook, 4);
        Assert.IsTrue(flipbook.frameIndex > 0, "advancing again");
    }
}
}
