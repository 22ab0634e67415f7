using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class ParticleSystemTests
{
    static readonly object[][] kClasses = {
        new object[] { typeof(ParticleSystem), 50 },
        new object[] { typeof(ParticleSystemRenderer), 12 },
    };

    // A stopped, empty system with no emission of its own, on a new game object.
    static ParticleSystem Make(string name)
    {
        ParticleSystem system = new GameObject(name).AddComponent<ParticleSystem>();
        system.Stop();
        system.Clear();
        system.emissionRate = 0.0f;
        return system;
    }

    static ParticleSystem.Particle Record(float x, float lifetime, float startLifetime)
    {
        ParticleSystem.Particle particle = new ParticleSystem.Particle();
        particle.position = new Vector3(x, 0, 0);
        particle.lifetime = lifetime;
        particle.startLifetime = startLifetime;
        particle.size = 1.0f;
        return particle;
    }

    static ParticleSystem.Particle[] Records(int count)
    {
        ParticleSystem.Particle[] records = new ParticleSystem.Particle[count];
        for (int i = 0; i < count; ++i)
            records[i] = Record(i, 3, 3);
        return records;
    }

    [Test]
    public void BothClassesRegisterTheirDeclaredCallsOnceAsOneRun()
    {
        BindingRuns.Check(ParticlesNatives.RegisteredNames(), kClasses, new string[0]);
    }

    [Test]
    public void RecordsHaveTheSizesTheNativeCopiesExpect()
    {
        Assert.AreEqual(84, ParticlesNatives.RecordSize(typeof(ParticleSystem.Particle)));
        Assert.AreEqual(40, ParticlesNatives.RecordSize(typeof(ParticleSystem.CollisionEvent)));
    }

    [Test]
    public void SetParticlesTakesAsManyAsTheArrayHoldsForSizesOutsideIt()
    {
        ParticleSystem system = Make("Sparks");
        object[][] cases = { new object[] { -1, 4 }, new object[] { 9, 4 }, new object[] { 0, 0 }, new object[] { 2, 2 } };
        foreach (object[] c in cases)
        {
            system.SetParticles(Records(4), (int)c[0]);
            Assert.AreEqual((int)c[1], system.particleCount, "size " + c[0]);
        }
        system.SetParticles(Records(3), 3);
        system.SetParticles(null, 5);
        Assert.AreEqual(0, system.particleCount, "a null array leaves none");
    }

    [Test]
    public void LifetimesAreClampedInTheCallersArrayAndNegativeOnesRemoved()
    {
        ParticleSystem system = Make("Sparks");
        ParticleSystem.Particle[] records = { Record(0, 5, 2), Record(1, -1, 2), Record(2, 1, 2) };
        system.SetParticles(records, 3);
        Assert.AreEqual(2.0f, records[0].lifetime, "the caller's record shows the stored lifetime");
        Assert.AreEqual(2, system.particleCount, "the dead record is gone");
        ParticleSystem.Particle[] back = new ParticleSystem.Particle[2];
        Assert.AreEqual(2, system.GetParticles(back));
        Assert.AreEqual(2.0f, back[0].lifetime);
        Assert.AreEqual(new Vector3(2, 0, 0), back[1].position, "the last record took the dead one's slot");
    }

    [Test]
    public void GetParticlesFillsAShortArrayAndLeavesTheRestOfALongOne()
    {
        ParticleSystem system = Make("Sparks");
        system.SetParticles(Records(3), 3);
        ParticleSystem.Particle[] shortArray = new ParticleSystem.Particle[2];
        Assert.AreEqual(2, system.GetParticles(shortArray));
        Assert.AreEqual(new Vector3(1, 0, 0), shortArray[1].position);
        ParticleSystem.Particle[] longArray = new ParticleSystem.Particle[5];
        longArray[3] = Record(42, 7, 7);
        Assert.AreEqual(3, system.GetParticles(longArray));
        Assert.AreEqual(new Vector3(42, 0, 0), longArray[3].position, "past the particles the array is untouched");
        ParticleSystem emitted = Make("Emitted");
        emitted.Emit(1);
        Assert.AreEqual(1, emitted.GetParticles(longArray));
        Assert.AreEqual(new Vector3(0, 1, 0), longArray[0].axisOfRotation, "particles that never had an axis");
        Assert.AreEqual(0, system.GetParticles(null));
        Assert.AreEqual(0, system.GetParticles(new ParticleSystem.Particle[0]));
    }

    [Test]
    public void AngularVelocityIsNeitherStoredNorReadWithoutItsArray()
    {
        ParticleSystem system = Make("Sparks");
        ParticleSystem.Particle[] records = Records(1);
        records[0].angularVelocity = 45;
        system.SetParticles(records, 1);
        ParticleSystem.Particle[] back = new ParticleSystem.Particle[1];
        back[0].angularVelocity = 30;
        system.GetParticles(back);
        Assert.AreNear(30.0f, back[0].angularVelocity, 1e-4f, "the caller's value stays");
        Assert.AreEqual(new Vector3(0, 0, 0), back[0].position);
    }

    [Test]
    public void StartColourSimulationSpaceAndSettingsReadBackAsStored()
    {
        ParticleSystem system = Make("Sparks");
        system.startColor = new Color(2, -1, 0.5f, 1);
        Color color = system.startColor;
        Assert.AreEqual(1.0f, color.r);
        Assert.AreEqual(0.0f, color.g);
        Assert.AreEqual(128.0f / 255.0f, color.b);
        Assert.AreEqual(1.0f, color.a);
        system.simulationSpace = (ParticleSystemSimulationSpace)7;
        Assert.AreEqual(ParticleSystemSimulationSpace.World, system.simulationSpace);
        system.simulationSpace = ParticleSystemSimulationSpace.Local;
        Assert.AreEqual(ParticleSystemSimulationSpace.Local, system.simulationSpace);
        system.maxParticles = -3;
        Assert.AreEqual(-3, system.maxParticles, "stored unchanged");
        system.randomSeed = 0xFFFFFFFEu;
        Assert.AreEqual(0xFFFFFFFEu, system.randomSeed);
        system.startLifetime = 4;
        system.startSpeed = 2;
        system.startSize = 0.5f;
        system.startRotation = 1.5f;
        system.gravityModifier = 0.25f;
        system.startDelay = 0.75f;
        system.playbackSpeed = 3;
        system.loop = false;
        system.playOnAwake = false;
        system.time = 0.4f;
        Assert.AreEqual(4.0f, system.startLifetime);
        Assert.AreEqual(2.0f, system.startSpeed);
        Assert.AreEqual(0.5f, system.startSize);
        Assert.AreEqual(1.5f, system.startRotation);
        Assert.AreEqual(0.25f, system.gravityModifier);
        Assert.AreEqual(0.75f, system.startDelay);
        Assert.AreEqual(3.0f, system.playbackSpeed);
        Assert.AreEqual(false, system.loop);
        Assert.AreEqual(false, system.playOnAwake);
        Assert.AreEqual(0.4f, system.time);
        Assert.AreEqual(5.0f, system.duration);
        ParticleSystemRenderer renderer = system.GetComponent<ParticleSystemRenderer>();
        renderer.renderMode = (ParticleSystemRenderMode)9;
        renderer.lengthScale = -1;
        renderer.maxParticleSize = 3;
        Assert.AreEqual((ParticleSystemRenderMode)9, renderer.renderMode);
        Assert.AreEqual(-1.0f, renderer.lengthScale);
        Assert.AreEqual(3.0f, renderer.maxParticleSize);
        Assert.AreEqual(null, renderer.mesh);
    }

    [Test]
    public void PauseAndStopLeaveTheirFlagsAndAnInactiveObjectDoesNotPlay()
    {
        ParticleSystem system = Make("Sparks");
        system.Play();
        Assert.IsTrue(system.isPlaying, "playing");
        system.Stop();
        Assert.IsTrue(system.isPlaying && !system.isStopped && system.IsAlive(), "stopping lives on");
        system.Pause();
        Assert.IsTrue(!system.isPlaying && !system.isStopped && system.isPaused && system.IsAlive(), "paused");
        ParticleSystem hidden = Make("Hidden");
        hidden.gameObject.SetActive(false);
        hidden.Play();
        Assert.IsTrue(!hidden.isPlaying, "an inactive object's system stays stopped");
    }

    [Test]
    public void SimulatingPastTheLastParticleLeavesTheSystemStopped()
    {
        ParticleSystem system = Make("Sparks");
        system.loop = false;
        system.emissionRate = 10;
        system.startLifetime = 2;
        // The duration (5) is a stored setting scripts only read; alive until 7.
        Assert.AreEqual(5.0f, system.duration);
        system.Simulate(5.5f);
        Assert.IsTrue(system.isPaused && system.particleCount > 0, "within duration plus lifetime: paused");
        system.Simulate(8.0f);
        Assert.IsTrue(system.isStopped && system.particleCount == 0, "past it: stopped and empty");
        system.Simulate(1.5f, false);
        Assert.IsTrue(system.isPaused, "a restart of this system alone");
    }

    [Test]
    public void HierarchyOperationsReachChildSystemsButNotBelowAPlainChild()
    {
        ParticleSystem a = Make("A");
        ParticleSystem b = Make("B");
        GameObject c = new GameObject("C");
        ParticleSystem d = Make("D");
        ParticleSystem e = Make("E");
        b.transform.parent = a.transform;
        c.transform.parent = a.transform;
        d.transform.parent = b.transform;
        e.transform.parent = c.transform;
        ParticleSystem[] found = ParticleSystem.GetParticleSystems(a);
        Assert.AreEqual("A B D", string.Join(" ", Array.ConvertAll(found, s => s.name)));
        a.Play();
        Assert.IsTrue(a.isPlaying && b.isPlaying && d.isPlaying, "the systems found play");
        Assert.IsTrue(!e.isPlaying, "E is never reached");
        a.Stop();
        a.Clear();
        a.Pause(false);
        Assert.IsTrue(a.isPaused && b.isStopped, "withChildren false acts on this system alone");
        Assert.IsTrue(a.IsAlive(), "a paused root answers alone");
        a.Play(false);
        a.Stop(false);
        a.Clear(false);
        ParticlesNatives.RunFrames(2);
        Assert.IsTrue(!a.IsAlive(false), "the root alone is done");
        d.Emit(1);
        Assert.IsTrue(a.IsAlive(), "a live descendant keeps the hierarchy alive");
        Assert.IsTrue(!a.IsAlive(false), "but not the root alone");
        Assert.AreEqual(null, ParticleSystem.GetParticleSystems(null));
        OrvunEngine.Object.DestroyImmediate(a);
        Assert.Throws<NullReferenceException>(() => a.Play());
    }

    [Test]
    public void ParticleRecordsConvertDegreesAndSeedBits()
    {
        ParticleSystem.Particle particle = new ParticleSystem.Particle();
        particle.rotation = 90;
        FieldInfo radians = typeof(ParticleSystem.Particle).GetField("m_Rotation", BindingFlags.NonPublic | BindingFlags.Instance);
        Assert.AreNear(1.5707964f, (float)radians.GetValue(particle), 1e-6f, "stored in radians");
        Assert.AreNear(90.0f, particle.rotation, 1e-4f, "read in degrees");
        particle.randomSeed = 0x3F800000u;
        Assert.AreEqual(1.0f, particle.randomValue);
        particle.randomValue = 2.0f;
        Assert.AreEqual(0x40000000u, particle.randomSeed);
    }

    [Test]
    public void BothEmitFormsAddOneParticleAndLeaveTheCallersRecord()
    {
        ParticleSystem system = Make("Sparks");
        system.Emit(Vector3.zero, Vector3.up, 1, 2, new Color32(10, 20, 30, 40));
        system.Emit(Vector3.zero, Vector3.up, 1, 0, new Color32(10, 20, 30, 40));
        Assert.AreEqual(1, system.particleCount, "a lifetime of 0 adds nothing");
        ParticleSystem.Particle[] back = new ParticleSystem.Particle[2];
        system.GetParticles(back);
        Assert.AreEqual(2.0f, back[0].lifetime);
        Assert.AreEqual(2.0f, back[0].startLifetime);
        Assert.AreEqual(5u, back[0].randomSeed);
        Assert.AreEqual(0.0f, back[0].rotation);
        Assert.AreEqual(new Color32(10, 20, 30, 40), back[0].color);
        ParticleSystem.Particle particle = Record(3, 5, 2);
        system.Emit(particle);
        Assert.AreEqual(5.0f, particle.lifetime, "the caller's value is never changed");
        system.GetParticles(back);
        Assert.AreEqual(2.0f, back[1].lifetime, "stored clamped");
        system.Emit(Record(4, -1, 2));
        Assert.AreEqual(2, system.particleCount, "a dead record adds nothing");
        system.Emit(3);
        Assert.AreEqual(5, system.particleCount);
        system.Emit(0);
        Assert.AreEqual(5, system.particleCount);
    }
}
}
