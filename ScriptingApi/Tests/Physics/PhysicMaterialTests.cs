using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
public class PhysicMaterialTests
{
    [Test]
    public void ANewMaterialHasTheDefaults()
    {
        PhysicMaterial material = new PhysicMaterial();
        Assert.AreNear(0.4f, material.dynamicFriction, 1e-6f, "dynamic friction");
        Assert.AreNear(0.4f, material.staticFriction, 1e-6f, "static friction");
        Assert.AreEqual(0.0f, material.bounciness);
        Assert.AreEqual(PhysicMaterialCombine.Average, material.frictionCombine);
        Assert.AreEqual(PhysicMaterialCombine.Average, material.bounceCombine);
        Assert.AreEqual(Vector3.zero, material.frictionDirection2);
        Assert.AreEqual(0.0f, material.dynamicFriction2);
        Assert.AreEqual(0.0f, material.staticFriction2);
        Assert.AreEqual("", material.name);
        Assert.AreEqual("Ice", new PhysicMaterial("Ice").name);
    }

    [Test]
    public void ValuesAreCheckedAndCombineModesRoundTrip()
    {
        PhysicMaterial material = new PhysicMaterial("Checked");
        Natives.BeginLogCapture();
        material.dynamicFriction = -1.0f;
        string[] log = Natives.EndLogCapture();
        Assert.AreEqual(1, log.Length);
        Assert.AreEqual(0.0f, material.dynamicFriction);
        material.bounciness = 1.5f;
        Assert.AreEqual(1.0f, material.bounciness);
        material.bouncinessAlias = -0.5f;
        Assert.AreEqual(0.0f, material.bounciness);
        material.frictionCombine = PhysicMaterialCombine.Multiply;
        Assert.AreEqual(PhysicMaterialCombine.Multiply, material.frictionCombine);
        material.bounceCombine = PhysicMaterialCombine.Minimum;
        Assert.AreEqual(PhysicMaterialCombine.Minimum, material.bounceCombine);
        material.frictionCombine = (PhysicMaterialCombine)7;
        Assert.AreEqual(PhysicMaterialCombine.Average, material.frictionCombine);
        material.frictionDirection2Alias = new Vector3(0, 0, 2);
        Assert.AreEqual(new Vector3(0, 0, 2), material.frictionDirection2);
        Object.DestroyImmediate(material);
        Assert.Throws<NullReferenceException>(delegate { float unused = material.bounciness; });
    }

    [Test]
    public void CollidersShareOrCopyTheirMaterial()
    {
        GameObject gameObject = new GameObject("Skater");
        Collider collider = (Collider)gameObject.AddComponent("BoxCollider");
        Assert.IsTrue(collider.sharedMaterial == null, "the scene's default");
        Assert.AreEqual("Default (Instance)", collider.material.name);
        PhysicMaterial ice = new PhysicMaterial("Ice");
        GameObject other = new GameObject("Puck");
        Collider puck = (Collider)other.AddComponent("SphereCollider");
        puck.sharedMaterial = ice;
        Assert.IsTrue(puck.sharedMaterial == ice, "shared");
        PhysicMaterial own = puck.material;
        Assert.AreEqual("Ice (Instance)", own.name);
        Assert.IsTrue(puck.material == own && puck.sharedMaterial == own, "one copy, now its material");
    }
}
}
