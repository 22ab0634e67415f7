using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class LegacyParticleTests
{
    // A non-emitting ellipsoid emitter with an animator and a renderer on a new game object.
    static ParticleEmitter Make(string name)
    {
        GameObject gameObject = new GameObject(name);
        ParticleEmitter emitter = (ParticleEmitter)gameObject.AddComponent("EllipsoidParticleEmitter");
        gameObject.AddComponent<ParticleAnimator>();
        gameObject.AddComponent<ParticleRenderer>();
        emitter.emit = false;
        return emitter;
    }

    static Particle Record(float x, float energy, float startEnergy)
    {
        Particle particle = new Particle();
        particle.position = new Vector3(x, 0, 0);
        particle.energy = energy;
        particle.startEnergy = startEnergy;
        particle.size = 1.0f;
        return particle;
    }

    [Test]
    public void RecordsHaveTheSizesTheNativeCopiesExpect()
    {
        Assert.AreEqual(60, ParticlesNatives.RecordSize(typeof(Particle)));
        Type arguments = typeof(Component).Assembly.GetType("OrvunEngine.InternalEmitParticleArguments");
        Assert.AreEqual(56, ParticlesNatives.RecordSize(arguments));
    }

    [Test]
    public void RangesStoreNoNegativesAndTilesNoneBelowOne()
    {
        ParticleEmitter emitter = Make("Smoke");
        emitter.minEnergy = -3;
        emitter.minSize = -2;
        emitter.angularVelocity = -3;
        emitter.rndAngularVelocity = -1;
        Assert.AreEqual(0.0f, emitter.minEnergy);
        Assert.AreEqual(0.0f, emitter.minSize);
        Assert.AreEqual(-3.0f, emitter.angularVelocity);
        Assert.AreEqual(0.0f, emitter.rndAngularVelocity);
        ParticleRenderer renderer = emitter.GetComponent<ParticleRenderer>();
        renderer.uvAnimationXTile = 0;
        renderer.uvAnimationCycles = -1;
        Assert.AreEqual(1, renderer.uvAnimationXTile);
        Assert.AreEqual(0.0f, renderer.uvAnimationCycles);
        emitter.worldVelocity = new Vector3(1, 2, 3);
        Assert.AreEqual(new Vector3(1, 2, 3), emitter.worldVelocity);
    }

    [Test]
    public void EmittingStopsAtTheLimitAndEmitTruncatesItsDraw()
    {
        ParticleEmitter emitter = Make("Smoke");
        emitter.Emit(20000);
        Assert.AreEqual(16250, emitter.particleCount);
        ParticleEmitter small = Make("Puff");
        small.minEmission = small.maxEmission = 2.9f;
        small.Emit();
        Assert.AreEqual(2, small.particleCount);
        small.ClearParticles();
        Assert.AreEqual(0, small.particleCount);
        small.Emit(new Vector3(1, 2, 3), Vector3.zero, 0.5f, 2.0f, new Color(1, 0, 0, 0.5f), 90, 180);
        Particle p = small.particles[0];
        Assert.AreEqual(new Vector3(1, 2, 3), p.position);
        Assert.AreEqual(2.0f, p.startEnergy);
        Assert.AreNear(90.0f, p.rotation, 1e-3f, "rotation back in degrees");
        Assert.AreNear(128.0f / 255.0f, p.color.a, 1e-6f, "alpha through a byte");
    }

    [Test]
    public void AssigningKeepsTheLivingCutsTooManyAndRaisesStartEnergy()
    {
        ParticleEmitter emitter = Make("Smoke");
        Particle a = Record(1, 5, 2), b = Record(2, 0, 1), c = Record(3, 1, 1);
        a.rotation = 90;
        emitter.particles = new Particle[] { a, b, c };
        Particle[] read = emitter.particles;
        Assert.AreEqual(2, read.Length);
        Assert.AreEqual(1.0f, read[0].position.x);
        Assert.AreEqual(3.0f, read[1].position.x);
        Assert.AreEqual(5.0f, read[0].startEnergy);
        Assert.AreNear(90.0f, read[0].rotation, 1e-3f, "rotation through radians");

        Particle[] many = new Particle[20000];
        for (int i = 0; i < many.Length; ++i)
            many[i] = Record(i, 1, 1);
        Natives.BeginLogCapture();
        emitter.particles = many;
        string[] logged = Natives.EndLogCapture();
        Assert.AreEqual(16250, emitter.particleCount);
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("You are assigning more than 16250 particles", logged[0]);
    }

    [Test]
    public void ColourKeysTakeExactlyFiveAndComeBackThroughBytes()
    {
        ParticleAnimator animator = Make("Smoke").GetComponent<ParticleAnimator>();
        Color[] before = animator.colorAnimation;
        Assert.AreEqual(5, before.Length);
        Assert.AreNear(10.0f / 255.0f, before[0].a, 1e-6f, "the first default key");
        OrvunException wrong = Assert.Throws<OrvunException>(() => animator.colorAnimation = new Color[4]);
        Assert.AreEqual(" Array needs to contain exactly 5 Colors for colorAnimation.", wrong.Message);
        Assert.AreEqual(before[0], animator.colorAnimation[0]);
        NullReferenceException none = Assert.Throws<NullReferenceException>(() => animator.colorAnimation = null);
        Assert.AreEqual("(null)", none.Message);
        Color[] keys = animator.colorAnimation;
        keys[0] = new Color(2, -1, 0.5f, 1);
        animator.colorAnimation = keys;
        Color first = animator.colorAnimation[0];
        Assert.AreEqual(1.0f, first.r);
        Assert.AreEqual(0.0f, first.g);
        Assert.AreNear(0.50196f, first.b, 1e-5f, "128 of 255");
        Assert.AreEqual(1.0f, first.a);
        animator.autodestruct = true;
        Assert.IsTrue(animator.autodestruct, "autodestruct reads back");
    }

    [Test]
    public void TheSheetGridAndScriptTilesReplaceEachOther()
    {
        ParticleRenderer renderer = Make("Smoke").GetComponent<ParticleRenderer>();
        Assert.AreEqual(0, renderer.uvTiles.Length);
        renderer.uvAnimationXTile = 4;
        renderer.uvAnimationYTile = 2;
        Rect[] tiles = renderer.uvTiles;
        Assert.AreEqual(8, tiles.Length);
        Assert.AreEqual(new Rect(0, 0.5f, 0.25f, 0.5f), tiles[0]);
        Assert.AreEqual(new Rect(0, 0, 0.25f, 0.5f), tiles[4]);
        renderer.uvTiles = new Rect[] { new Rect(0.1f, 0.2f, 0.3f, 0.4f) };
        Assert.AreEqual(1, renderer.uvTiles.Length);
        Assert.AreEqual(4, renderer.uvAnimationColumns);
        renderer.uvAnimationXTile = 1;
        renderer.uvAnimationYTile = 1;
        Assert.AreEqual(0, renderer.uvTiles.Length);
        Assert.Throws<NullReferenceException>(() => renderer.uvTiles = null);
        renderer.maxScreenSize = 0.5f;
        Assert.AreEqual(0.5f, renderer.maxParticleSize);
        Assert.AreEqual(null, renderer.widthCurve);
    }

    [Test]
    public void SimulateAgesTheParticlesAndTheFramesRunTheEmitters()
    {
        ParticleEmitter emitter = Make("Smoke");
        emitter.particles = new Particle[] { Record(0, 1, 1) };
        emitter.Simulate(0.25f);
        Assert.AreNear(0.75f, emitter.particles[0].energy, 1e-5f, "a quarter second gone");
        emitter.emit = true;
        emitter.minEmission = emitter.maxEmission = 60;
        ParticlesNatives.RunFrames(30);
        Assert.AreEqual(31, emitter.particleCount);
        OrvunEngine.Object.DestroyImmediate(emitter.gameObject);
        Assert.Throws<NullReferenceException>(() => emitter.Emit(1));
    }
}
}
