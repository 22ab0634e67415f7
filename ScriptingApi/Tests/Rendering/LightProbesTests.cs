using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class LightProbesTests
{
    [Test]
    public void ProbesReadBackTheirPositionsAndCoefficients()
    {
        LightProbes probes = RenderingNatives.MakeLightProbes();
        Assert.AreEqual(4, probes.count, "count");
        Assert.AreEqual(0, probes.cellCount, "cells");
        Assert.AreEqual(new Vector3(1, 0, 0), probes.positions[1], "second position");
        float[] coefficients = probes.coefficients;
        Assert.AreEqual(27 * 4, coefficients.Length, "27 per probe");
        Assert.AreEqual(3.0f, coefficients[27 * 2 + 5], "third set");
        coefficients[0] = 9;
        probes.coefficients = coefficients;
        Assert.AreEqual(9.0f, probes.coefficients[0], "stored");
    }

    [Test]
    public void BadCoefficientArraysAreRefused()
    {
        LightProbes probes = RenderingNatives.MakeLightProbes();
        foreach (float[] wrong in new float[][] { new float[27 * 4 + 1], null })
        {
            ArgumentException thrown = Assert.Throws<ArgumentException>(() => probes.coefficients = wrong);
            Assert.AreEqual("Coefficients array must have probeCount*9*3 elements", thrown.Message);
        }
        Assert.AreEqual(1.0f, probes.coefficients[0], "unchanged");
        ArgumentException shortArray = Assert.Throws<ArgumentException>(
            () => probes.GetInterpolatedLightProbe(Vector3.zero, null, new float[26]));
        Assert.AreEqual("Coefficients array must have 9*3 elements", shortArray.Message);
    }

    [Test]
    public void APositionInNoCellGets27Zeros()
    {
        LightProbes probes = RenderingNatives.MakeLightProbes();
        float[] coefficients = new float[27];
        for (int i = 0; i < 27; ++i)
            coefficients[i] = 5;
        probes.GetInterpolatedLightProbe(new Vector3(0.1f, 0.1f, 0.1f), null, coefficients);
        foreach (float value in coefficients)
            Assert.AreEqual(0.0f, value, "zero");
    }
}
}
