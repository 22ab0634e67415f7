using System;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class BindingRegistrationTests
{
    // The bindings each class has here. Where a class is still short of its full set, the missing
    // calls are named below and come with the operations they reach.
    static readonly object[][] kClasses = {
        new object[] { typeof(CombineInstance), 1 },
        new object[] { typeof(Mesh), 45 },
        new object[] { typeof(StaticBatchingUtility), 2 },
        new object[] { typeof(MeshFilter), 4 },
        new object[] { typeof(Renderer), 40 },
        new object[] { typeof(MaterialPropertyBlock), 12 },
        new object[] { typeof(LineRenderer), 6 },
        new object[] { typeof(TrailRenderer), 8 },
        new object[] { typeof(SkinnedMeshRenderer), 15 },
        new object[] { typeof(Sprite), 9 },
        new object[] { typeof(SpriteRenderer), 4 },
        new object[] { typeof(Graphics), 18 },
        new object[] { typeof(GeometryUtility), 2 },
        new object[] { typeof(GL), 32 },
        new object[] { typeof(Screen), 24 },
        new object[] { typeof(Texture), 18 },
        new object[] { typeof(Texture2D), 20 },
        new object[] { typeof(Cubemap), 8 },
        new object[] { typeof(Texture3D), 6 },
        new object[] { typeof(RenderTexture), 44 },
        new object[] { typeof(Camera), 82 },
        new object[] { typeof(QualitySettings), 37 },
        new object[] { typeof(LightProbes), 6 },
        new object[] { typeof(LightmapSettings), 8 },
        new object[] { typeof(RenderSettings), 22 },
        new object[] { typeof(OcclusionArea), 4 },
        new object[] { typeof(OcclusionPortal), 2 },
        new object[] { typeof(Light), 35 },
        new object[] { typeof(ComputeShader), 9 },
        new object[] { typeof(ComputeBuffer), 7 },
        new object[] { typeof(WindZone), 12 },
    };

    // The full sets of the classes not complete yet, and the calls still missing from each.
    static readonly object[][] kIncomplete = {
    };

    // Declared by a rendering class but registered by the GUI, whose texture drawing they use.
    static readonly HashSet<string> kRegisteredByTheGUI = new HashSet<string> { "OrvunEngine.Graphics::DrawTexture" };

    static List<string> DeclaredInternalCalls(Type type)
    {
        List<string> names = new List<string>();
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                 BindingFlags.Instance | BindingFlags.DeclaredOnly;
        foreach (MethodInfo method in type.GetMethods(all))
            if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0 &&
                !kRegisteredByTheGUI.Contains("OrvunEngine." + type.Name + "::" + method.Name))
                names.Add("OrvunEngine." + type.Name + "::" + method.Name);
        foreach (ConstructorInfo constructor in type.GetConstructors(all))
            if ((constructor.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0)
                names.Add("OrvunEngine." + type.Name + "::" + constructor.Name);
        names.Sort(StringComparer.Ordinal);
        return names;
    }

    [Test]
    public void EachClassRegistersItsDeclaredCallsOnceAsOneRun()
    {
        string[] registered = RenderingNatives.RegisteredNames();
        HashSet<string> seen = new HashSet<string>();
        foreach (string name in registered)
            Assert.IsTrue(seen.Add(name), name + " is registered once");
        int position = 0;
        foreach (object[] row in kClasses)
        {
            Type type = (Type)row[0];
            int count = (int)row[1];
            string prefix = "OrvunEngine." + type.Name + "::";
            List<string> run = new List<string>();
            while (position < registered.Length && registered[position].StartsWith(prefix))
                run.Add(registered[position++]);
            Assert.AreEqual(count, run.Count, type.Name + " registrations in one run");
            run.Sort(StringComparer.Ordinal);
            Assert.AreEqual(string.Join(" ", DeclaredInternalCalls(type).ToArray()), string.Join(" ", run.ToArray()),
                            type.Name + " declared and registered names");
        }
        Assert.AreEqual(registered.Length, position, "every registration belongs to a listed class");
    }

    [Test]
    public void ClassesShortOfTheirFullSetMissOnlyTheNamedCalls()
    {
        HashSet<string> registered = new HashSet<string>(RenderingNatives.RegisteredNames());
        foreach (object[] row in kIncomplete)
        {
            Type type = (Type)row[0];
            int total = (int)row[1];
            string prefix = "OrvunEngine." + type.Name + "::";
            List<string> present = new List<string>();
            foreach (string name in registered)
                if (name.StartsWith(prefix))
                    present.Add(name);
            List<string> stillMissing = new List<string>();
            List<string> arrived = new List<string>();
            foreach (string call in (string[])row[2])
                (registered.Contains(prefix + call) ? arrived : stillMissing).Add(call);
            Assert.AreEqual("", string.Join(" ", arrived.ToArray()),
                            type.Name + " calls registered now: take them off the missing list");
            Assert.AreEqual(total, present.Count + stillMissing.Count,
                            type.Name + ": " + present.Count + " registered, still missing " +
                                string.Join(", ", stillMissing.ToArray()));
        }
    }
}
}
