using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GradientTests
{
    static readonly Color White = new Color(1, 1, 1, 1);

    static GradientColorKey[] ColorKeys(params object[] colorsAndTimes)
    {
        GradientColorKey[] keys = new GradientColorKey[colorsAndTimes.Length / 2];
        for (int i = 0; i < keys.Length; ++i)
            keys[i] = new GradientColorKey((Color)colorsAndTimes[2 * i], (float)colorsAndTimes[2 * i + 1]);
        return keys;
    }

    static GradientAlphaKey[] AlphaKeys(params float[] alphasAndTimes)
    {
        GradientAlphaKey[] keys = new GradientAlphaKey[alphasAndTimes.Length / 2];
        for (int i = 0; i < keys.Length; ++i)
            keys[i] = new GradientAlphaKey(alphasAndTimes[2 * i], alphasAndTimes[2 * i + 1]);
        return keys;
    }

    static int Byte(float channel)
    {
        return (int)Math.Round(channel * 255.0f);
    }

    static string Bytes(Color color)
    {
        return Byte(color.r) + " " + Byte(color.g) + " " + Byte(color.b) + " " + Byte(color.a);
    }

    [Test]
    public void EvaluateFollowsTheKeysInFixedPoint()
    {
        Gradient blackToWhite = new Gradient();
        blackToWhite.colorKeys = ColorKeys(new Color(0, 0, 0), 0.0f, White, 1.0f);
        Gradient redThenBlue = new Gradient();
        redThenBlue.colorKeys = ColorKeys(new Color(1, 0, 0), 0.25f, new Color(0, 0, 1), 0.75f);
        Gradient single = new Gradient();
        single.SetKeys(ColorKeys(new Color(0, 1, 0), 0.4f), AlphaKeys(0.5f, 0.9f));
        // gradient, time, bytes expected
        object[][] cases = {
            new object[] { new Gradient(), 0.0f, "255 255 255 255" }, new object[] { new Gradient(), 0.5f, "255 255 255 255" },
            new object[] { new Gradient(), 1.0f, "255 255 255 255" },
            new object[] { blackToWhite, 0.5f, "127 127 127 255" }, new object[] { blackToWhite, 0.0f, "0 0 0 255" },
            new object[] { redThenBlue, 0.0f, "255 0 0 255" },   new object[] { redThenBlue, 0.2f, "255 0 0 255" },
            new object[] { redThenBlue, 0.8f, "0 0 255 255" },   new object[] { redThenBlue, 1.0f, "0 0 255 255" },
            new object[] { single, 0.0f, "0 255 0 128" },        new object[] { single, 1.0f, "0 255 0 128" },
        };
        foreach (object[] row in cases)
            Assert.AreEqual((string)row[2], Bytes(((Gradient)row[0]).Evaluate((float)row[1])), "at " + row[1]);
        Assert.AreNear(0.498f, blackToWhite.Evaluate(0.5f).r, 0.001f, "127 / 255 as a float");
    }

    [Test]
    public void TimesOutsideZeroToOneAndNaNClamp()
    {
        Gradient gradient = new Gradient();
        gradient.colorKeys = ColorKeys(new Color(1, 0, 0), 0.0f, new Color(0, 0, 1), 1.0f);
        // time, the time it evaluates like
        float[][] cases = { new float[] { -3, 0 }, new float[] { 7, 1 }, new float[] { float.NaN, 1 },
                            new float[] { float.NegativeInfinity, 0 }, new float[] { float.PositiveInfinity, 1 } };
        foreach (float[] row in cases)
            Assert.AreEqual(gradient.Evaluate(row[1]), gradient.Evaluate(row[0]), "Evaluate(" + row[0] + ")");
    }

    [Test]
    public void KeysReadBackAsStored()
    {
        Gradient gradient = new Gradient();
        GradientColorKey[] initial = gradient.colorKeys;
        Assert.AreEqual(2, initial.Length, "two colour keys by default");
        Assert.AreEqual(new Color(1, 1, 1, 255), initial[0].color, "white, with 255 in the colour key's alpha");
        Assert.AreEqual(1.0f, initial[1].time, "the second at the end");

        gradient.colorKeys = ColorKeys(new Color(1.5f, 0.5f, -1, 0.2f), 0.3f, new Color(0, 0, 0), 2.0f);
        GradientColorKey[] keys = gradient.colorKeys;
        Assert.AreEqual(new Color(1, 128 / 255.0f, 0, 255), keys[0].color, "channels clamped and stored as bytes");
        Assert.AreNear(19661 / 65535.0f, keys[0].time, 1e-7f, "times stored in 16 bits");
        Assert.AreEqual(1.0f, keys[1].time, "times clamped to 1");

        gradient.alphaKeys = AlphaKeys(0.2f, 0.0f, 1.4f, 0.5f, 0.6f, 1.0f);
        GradientAlphaKey[] alphas = gradient.alphaKeys;
        Assert.AreEqual(3, alphas.Length, "three alpha keys");
        Assert.AreEqual(51 / 255.0f, alphas[0].alpha, "alpha as a byte");
        Assert.AreEqual(1.0f, alphas[1].alpha, "clamped to 1");
        Assert.AreNear(32768 / 65535.0f, alphas[1].time, 1e-7f, "its time");
        Assert.AreEqual(2, gradient.colorKeys.Length, "the colour keys untouched");
        Assert.IsTrue(!object.ReferenceEquals(gradient.colorKeys, gradient.colorKeys), "a new array every read");
    }

    [Test]
    public void RefusedKeyArraysChangeNothing()
    {
        GradientColorKey[] nine = new GradientColorKey[9];
        GradientColorKey[] eight = new GradientColorKey[8];
        for (int i = 0; i < 9; ++i)
            nine[i] = new GradientColorKey(new Color(0, 0, 0), i / 9.0f);
        Array.Copy(nine, eight, 8);
        GradientAlphaKey[] nineAlphas = new GradientAlphaKey[9];
        GradientAlphaKey[] twoAlphas = AlphaKeys(0.5f, 0.0f, 0.5f, 1.0f);
        // the change, the message ("" when accepted)
        object[][] cases = {
            new object[] { new Action<Gradient>(g => g.colorKeys = nine), "Max number of color keys is 8 (given 9)" },
            new object[] { new Action<Gradient>(g => g.colorKeys = null), "SetKeys: Invalid input ColorKey array" },
            new object[] { new Action<Gradient>(g => g.alphaKeys = nineAlphas), "Max number of alpha keys is 8 (given 9)" },
            new object[] { new Action<Gradient>(g => g.alphaKeys = null), "SetKeys: Invalid input AlphaKey array" },
            new object[] { new Action<Gradient>(g => g.SetKeys(nine, twoAlphas)), "Max number of color keys is 8 (given 9)" },
            new object[] { new Action<Gradient>(g => g.SetKeys(eight, null)), "SetKeys: Invalid input AlphaKey array" },
            new object[] { new Action<Gradient>(g => g.SetKeys(null, null)), "SetKeys: Invalid input ColorKey array" },
            new object[] { new Action<Gradient>(g => g.colorKeys = eight), "" },
        };
        foreach (object[] row in cases)
        {
            Gradient gradient = new Gradient();
            string[] logged = Rendering.Logged(() => ((Action<Gradient>)row[0])(gradient));
            Assert.AreEqual((string)row[1], string.Join("|", logged), "message");
            bool accepted = ((string)row[1]).Length == 0;
            Assert.AreEqual(accepted ? 8 : 2, gradient.colorKeys.Length, "colour keys after: " + row[1]);
            Assert.AreEqual(2, gradient.alphaKeys.Length, "alpha keys after: " + row[1]);
            Assert.AreEqual(accepted ? "0 0 0 255" : "255 255 255 255", Bytes(gradient.Evaluate(0.5f)), "colour after");
        }
    }

    [Test]
    public void EmptyKeyArraysLeaveOpaqueWhite()
    {
        Gradient gradient = new Gradient();
        gradient.SetKeys(ColorKeys(new Color(1, 0, 0), 0.0f, new Color(0, 1, 0), 1.0f), AlphaKeys(0.0f, 0.0f, 0.5f, 1.0f));
        Assert.AreEqual("127 127 0 64", Bytes(gradient.Evaluate(0.5f)), "keyed first");
        Assert.AreEqual(0, Rendering.Logged(() => gradient.SetKeys(new GradientColorKey[0], new GradientAlphaKey[0])).Length,
                        "empty arrays are accepted");
        foreach (float time in new float[] { 0.0f, 0.5f, 1.0f })
            Assert.AreEqual("255 255 255 255", Bytes(gradient.Evaluate(time)), "white at " + time);
        Assert.AreEqual(2, gradient.colorKeys.Length, "two white keys stand for none");
    }

    [Test]
    public void CleanupClearsThePointerSoLaterCallsRaise()
    {
        Gradient gradient = new Gradient();
        Rendering.Call(typeof(Gradient), "Cleanup", gradient);
        Rendering.Call(typeof(Gradient), "Cleanup", gradient);
        Action[] calls = {
            () => gradient.Evaluate(0.5f), () => { GradientColorKey[] k = gradient.colorKeys; },
            () => gradient.colorKeys = new GradientColorKey[0], () => { GradientAlphaKey[] k = gradient.alphaKeys; },
            () => gradient.alphaKeys = new GradientAlphaKey[0],
            () => gradient.SetKeys(new GradientColorKey[0], new GradientAlphaKey[0]),
        };
        foreach (Action call in calls)
            Assert.AreEqual("", Assert.Throws<NullReferenceException>(call).Message, "raises with no message");
    }

    // The reference: keys sorted by time, the pair holding the time found from the left, and a
    // straight line between their byte values in double precision. The engine's factor k is
    // floor(256 x), so (b - a) k / 256 lies within |b - a| / 256 < 1 of (b - a) x: its floor, the
    // engine's byte, is the reference's whole byte or one next to it.
    static double Reference(int[] times, int[] values, int count, int time)
    {
        int clamped = Math.Min(Math.Max(time, times[0]), times[count - 1]);
        for (int i = 1; i < count; ++i)
            if (times[i] >= clamped)
            {
                if (times[i] == times[i - 1])
                    return values[i - 1];
                double x = (clamped - times[i - 1]) / (double)(times[i] - times[i - 1]);
                return values[i - 1] + (values[i] - values[i - 1]) * x;
            }
        return values[count - 1];
    }

    static int[] SortedTimes(System.Random random, int count)
    {
        int[] times = new int[count];
        for (int i = 0; i < count; ++i)
            times[i] = random.Next(0, 65536);
        Array.Sort(times);
        return times;
    }

    [Test]
    public void EvaluateIsWithinOneByteOfAFloatingPointReference()
    {
        System.Random random = new System.Random(20261228);
        Gradient gradient = new Gradient();
        int worst = 0;
        for (int n = 0; n < 10000; ++n)
        {
            int colorCount = random.Next(2, 9), alphaCount = random.Next(2, 9);
            int[] colorTimes = SortedTimes(random, colorCount), alphaTimes = SortedTimes(random, alphaCount);
            int[][] channels = new int[4][];
            for (int c = 0; c < 4; ++c)
            {
                channels[c] = new int[c < 3 ? colorCount : alphaCount];
                for (int k = 0; k < channels[c].Length; ++k)
                    channels[c][k] = random.Next(0, 256);
            }
            GradientColorKey[] colorKeys = new GradientColorKey[colorCount];
            for (int k = 0; k < colorCount; ++k)
                colorKeys[k] = new GradientColorKey(
                    new Color(channels[0][k] / 255.0f, channels[1][k] / 255.0f, channels[2][k] / 255.0f), colorTimes[k] / 65535.0f);
            GradientAlphaKey[] alphaKeys = new GradientAlphaKey[alphaCount];
            for (int k = 0; k < alphaCount; ++k)
                alphaKeys[k] = new GradientAlphaKey(channels[3][k] / 255.0f, alphaTimes[k] / 65535.0f);
            gradient.SetKeys(colorKeys, alphaKeys);

            int time = random.Next(-2000, 67536);
            Color result = gradient.Evaluate(time / 65535.0f);
            int clampedTime = Math.Min(Math.Max(time, 0), 65535);
            float[] got = { result.r, result.g, result.b, result.a };
            for (int c = 0; c < 4; ++c)
            {
                double expected = c < 3 ? Reference(colorTimes, channels[c], colorCount, clampedTime)
                                        : Reference(alphaTimes, channels[3], alphaCount, clampedTime);
                int difference = Math.Abs(Byte(got[c]) - (int)Math.Floor(expected));
                worst = Math.Max(worst, difference);
                if (difference > 1)
                    Assert.AreEqual(Math.Floor(expected), (double)Byte(got[c]),
                                    "gradient " + n + " channel " + c + " at " + time + " (reference " + expected + ")");
            }
        }
        Assert.IsTrue(worst <= 1, "every channel within one byte");
    }
}
}
