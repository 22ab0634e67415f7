using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Random = OrvunEngine.Random;

namespace OrvunEngineTests
{
public class RandomTests
{
    // Seeds whose first output has the low 23 bits all set, and all clear (found by search).
    const int kSeedDrawingOne = 7597963;
    const int kSeedDrawingZero = 3351175;

    // The seed word after a number of draws of value from the seed.
    static int SeedAfter(int seed, int draws)
    {
        Random.seed = seed;
        for (int i = 0; i < draws; ++i)
        {
            float unused = Random.value;
        }
        return Random.seed;
    }

    [Test]
    public void SeedingFillsTheFourWordsAndTheSeedReadsTheFirst()
    {
        // Each draw shifts the words down, so the seed read after each draw shows the next word.
        int[][] cases = {
            new int[] { 0, 0, 1, 1812433254, 1900727103 },
            new int[] { 1, 1, 1812433254, 1900727103, unchecked((int)3690981084u) },
        };
        foreach (int[] words in cases)
            for (int draws = 0; draws < 4; ++draws)
                Assert.AreEqual(words[1 + draws], SeedAfter(words[0], draws), "seed " + words[0] + " after " + draws);
    }

    [Test]
    public void IntegerRangesDrawByTheUnsignedRemainder()
    {
        Random.seed = 42;
        Assert.AreEqual(5, Random.Range(5, 5));
        Assert.AreEqual(42, Random.seed, "an empty range draws nothing");
        Assert.AreEqual(1, Random.Range(1, 0));
        for (int i = 0; i < 200; ++i)
        {
            int down = Random.Range(10, 0);
            Assert.IsTrue(down >= 1 && down <= 10, "10 to 0 gives 1..10: " + down);
            int up = Random.RandomRange(-3, 3);
            Assert.IsTrue(up >= -3 && up <= 2, "-3 to 3 gives -3..2: " + up);
        }
        // After seed 0 the first output is w ^ (w >> 19) with w = 1900727103; the full range adds
        // its remainder by 0xFFFFFFFF to int.MinValue.
        Random.seed = 0;
        uint first = 1900727103u ^ (1900727103u >> 19);
        Assert.AreEqual(unchecked((int)(0x80000000u + first % 0xFFFFFFFFu)), Random.Range(int.MinValue, int.MaxValue));
    }

    [Test]
    public void UnitValuesIncludeBothEnds()
    {
        Random.seed = kSeedDrawingOne;
        Assert.AreEqual(1.0f, Random.value);
        Random.seed = kSeedDrawingZero;
        Assert.AreEqual(0.0f, Random.value);
        Random.seed = kSeedDrawingOne;
        Assert.AreEqual(2.0f, Random.Range(2.0f, 4.0f), "a unit value of 1 gives min");
        Random.seed = kSeedDrawingZero;
        Assert.AreEqual(4.0f, Random.RandomRange(2.0f, 4.0f), "a unit value of 0 gives max");
        Random.seed = 9;
        for (int i = 0; i < 1000; ++i)
        {
            float value = Random.value;
            Assert.IsTrue(value >= 0.0f && value <= 1.0f, "in 0..1: " + value);
        }
    }

    [Test]
    public void EachGeometricDrawConsumesItsCount()
    {
        Func<object>[] draws = {
            delegate { return Random.onUnitSphere; },
            delegate { return Random.insideUnitSphere; },
            delegate { return Random.insideUnitCircle; },
            delegate { return Random.rotation; },
            delegate { return Random.rotationUniform; },
        };
        int[] consumed = { 2, 3, 2, 4, 3 };
        for (int i = 0; i < draws.Length; ++i)
        {
            Random.seed = 77;
            draws[i]();
            Assert.AreEqual(SeedAfter(77, consumed[i]), Random.seed, "draw " + i);
        }
    }

    [Test]
    public void PointsAndRotationsKeepTheirShape()
    {
        Random.seed = 123;
        for (int i = 0; i < 500; ++i)
        {
            Assert.AreNear(1.0f, Random.onUnitSphere.magnitude, 1e-5f, "on the sphere");
            Assert.IsTrue(Random.insideUnitSphere.magnitude <= 1.00001f, "inside the sphere");
            Assert.IsTrue(Random.insideUnitCircle.magnitude <= 1.00001f, "inside the circle");
            Quaternion rotation = Random.rotation;
            Quaternion uniform = Random.rotationUniform;
            Assert.IsTrue(rotation.w >= 0.0f && uniform.w >= 0.0f, "w is never negative");
            Assert.AreNear(1.0f, Quaternion.Dot(rotation, rotation), 1e-5f, "a unit rotation");
            Assert.AreNear(1.0f, Quaternion.Dot(uniform, uniform), 1e-5f, "a unit uniform rotation");
        }
    }

    [Test]
    public void ASeedReproducesItsSequence()
    {
        Random.seed = 2024;
        float[] first = { Random.value, Random.Range(-5.0f, 5.0f), Random.onUnitSphere.x, Random.rotation.w };
        Random.seed = 2024;
        float[] again = { Random.value, Random.Range(-5.0f, 5.0f), Random.onUnitSphere.x, Random.rotation.w };
        for (int i = 0; i < first.Length; ++i)
            Assert.AreEqual(first[i], again[i], "draw " + i);
    }
    [Test]
    public void TheManagedFormsGiveWhatTheirInternalCallsGive()
    {
        const BindingFlags kInternal = BindingFlags.NonPublic | BindingFlags.Static;
        MethodInfo unitCircle = typeof(Random).GetMethod("GetRandomUnitCircle", kInternal);
        MethodInfo rangeInt = typeof(Random).GetMethod("RandomRangeInt", kInternal);
        foreach (int seed in new int[] { 0, 5, -77 })
        {
            Random.seed = seed;
            Vector2 managed = Random.insideUnitCircle;
            int managedRange = Random.Range(-1000, 1000);
            int secondName = Random.RandomRange(3, 9);

            Random.seed = seed;
            object[] output = { new Vector2(9.0f, 9.0f) };
            unitCircle.Invoke(null, output);
            Vector2 direct = (Vector2)output[0];
            Assert.IsTrue(managed.Equals(direct), "seed " + seed + ": " + managed + " and " + direct);
            Assert.AreEqual(managedRange, (int)rangeInt.Invoke(null, new object[] { -1000, 1000 }), "seed " + seed);
            Assert.AreEqual(secondName, (int)rangeInt.Invoke(null, new object[] { 3, 9 }), "seed " + seed);
        }
    }
}
}
