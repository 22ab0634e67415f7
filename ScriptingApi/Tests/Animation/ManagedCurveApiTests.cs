using System;
using System.Runtime.InteropServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Keyframe, AnimationCurve and AnimationEvent as scripts use them.
public class ManagedCurveApiTests
{
    static string Keys(AnimationCurve curve)
    {
        string text = "";
        foreach (Keyframe key in curve.keys)
            text += (text.Length > 0 ? " " : "") + "(" + key.time + " " + key.value + " " + key.inSlope + " " + key.outSlope + ")";
        return text;
    }

    // Keys crossing to native code must be the engine's 16-byte float keys.
    [Test]
    public void AKeyIsFourFloats()
    {
        Assert.AreEqual(16, Marshal.SizeOf(typeof(Keyframe)));
        Keyframe key = new Keyframe(1, 2);
        Assert.AreEqual(0.0f, key.inSlope);
        Assert.AreEqual(0.0f, key.outSlope);
        key.tangentKind = 3;
        Assert.AreEqual(0, key.tangentKind, "not stored");
        Keyframe full = new Keyframe(1, 2, 3, 4);
        Assert.AreEqual("1 2 3 4", full.time + " " + full.value + " " + full.inSlope + " " + full.outSlope);
    }

    [Test]
    public void FactoriesMakeTheirTwoKeys()
    {
        object[][] cases = {
            new object[] { "Linear", AnimationCurve.Linear(0, 0, 2, 4), "(0 0 0 2) (2 4 2 0)" },
            new object[] { "EaseInOut", AnimationCurve.EaseInOut(0, 0, 1, 1), "(0 0 0 0) (1 1 0 0)" },
            new object[] { "Linear backwards", AnimationCurve.Linear(2, 4, 0, 0), "(0 0 2 0) (2 4 0 2)" },
        };
        foreach (object[] c in cases)
            Assert.AreEqual(c[2], Keys((AnimationCurve)c[1]), (string)c[0]);
        Assert.AreEqual(2.0f, AnimationCurve.Linear(0, 0, 2, 4).Evaluate(1));
        Assert.IsTrue(float.IsInfinity(AnimationCurve.Linear(1, 0, 1, 5)[0].outSlope), "equal times divide by zero");
    }

    [Test]
    public void ANewCurveIsEmptyAndClamps()
    {
        AnimationCurve curve = new AnimationCurve();
        Assert.AreEqual(0, curve.length);
        Assert.AreEqual(WrapMode.HoldEnd, curve.preWrapMode);
        Assert.AreEqual(WrapMode.HoldEnd, curve.postWrapMode);
        Assert.AreEqual(0, new AnimationCurve(new Keyframe[0]).length, "an empty array makes an empty curve");
        object[][] wraps = { new object[] { WrapMode.Once, WrapMode.HoldEnd }, new object[] { WrapMode.Loop, WrapMode.Loop },
                             new object[] { WrapMode.PingPong, WrapMode.PingPong }, new object[] { WrapMode.Default, WrapMode.HoldEnd } };
        foreach (object[] w in wraps)
        {
            curve.preWrapMode = (WrapMode)w[0];
            Assert.AreEqual(w[1], curve.preWrapMode, "pre-wrap " + w[0]);
        }
    }

    [Test]
    public void KeysGoInSortedAndComeOutAsCopies()
    {
        AnimationCurve curve = new AnimationCurve(new Keyframe(3, 3), new Keyframe(1, 1), new Keyframe(2, 2));
        Assert.AreEqual("(1 1 0 0) (2 2 0 0) (3 3 0 0)", Keys(curve));
        AnimationCurve twice = new AnimationCurve();
        Assert.AreEqual(0, twice.AddKey(0.5f, 1));
        Assert.AreEqual(-1, twice.AddKey(0.5f, 1));
        Assert.AreEqual(1, twice.length);
        Assert.AreEqual(-1, curve.AddKey(1, 5));
        Assert.AreEqual("(1 1 0 0) (2 2 0 0) (3 3 0 0)", Keys(curve), "the second key of one time changes nothing");
        Assert.Throws<IndexOutOfRangeException>(delegate { Keyframe unused = curve[curve.length]; });
        Assert.Throws<IndexOutOfRangeException>(delegate { Keyframe unused = curve[-1]; });
        curve.RemoveKey(0);
        Assert.AreEqual(2, curve.length);
    }

    [Test]
    public void KeysOfNoNumberTimeGoLast()
    {
        Keyframe[] keys = new Keyframe[64];
        for (int i = 0; i < keys.Length; ++i)
            keys[i] = new Keyframe(i % 3 == 0 ? float.NaN : 64 - i, i);
        AnimationCurve curve = new AnimationCurve(keys);
        Assert.AreEqual(64, curve.length);
        Keyframe[] sorted = curve.keys;
        for (int i = 1; i < sorted.Length; ++i)
            Assert.IsTrue(float.IsNaN(sorted[i].time) || sorted[i - 1].time < sorted[i].time, "ordered at " + i);
        Assert.IsTrue(float.IsNaN(sorted[63].time), "the keys without a time come last");
    }

    [Test]
    public void EventDataAndStringParameterAreOneField()
    {
        AnimationEvent evt = new AnimationEvent();
        string[] texts = { "", "step", "日本" };
        foreach (string text in texts)
        {
            evt.data = text;
            Assert.AreEqual(text, evt.stringParameter);
            evt.stringParameter = text + "!";
            Assert.AreEqual(text + "!", evt.data);
        }
    }

    [Test]
    public void ClipRangeFromKeysOneToThree()
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localScale.z", new AnimationCurve(new Keyframe(1, 1), new Keyframe(3, 2)));
        Assert.AreEqual("1 3 3", clip.startTime + " " + clip.stopTime + " " + clip.length);
    }
}
}
