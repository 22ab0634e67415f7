using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A card carried under a drag layer and released over a zone, over a box that is no zone, or over a
// spawner; the release's hit is a real ray's into the box.
public class UIDropTests
{
    class Rig
    {
        public GameObject top, home, card, target;
        public UIPickupItem item;
    }

    static Rig Build(bool zone)
    {
        Rig rig = new Rig();
        rig.top = new GameObject("Top");
        GameObject layer = new GameObject("Drag Layer");
        layer.transform.parent = rig.top.transform;
        layer.AddComponent<UIDragLayer>();
        rig.home = new GameObject("Home");
        rig.home.transform.parent = rig.top.transform;
        rig.card = new GameObject("Card");
        rig.card.transform.parent = rig.home.transform;
        rig.card.AddComponent<BoxCollider>();
        rig.item = rig.card.AddComponent<UIPickupItem>();
        rig.target = new GameObject("Target");
        rig.target.transform.parent = rig.top.transform;
        rig.target.transform.position = new Vector3(5f, 0f, 0f);
        rig.target.AddComponent<BoxCollider>().size = new Vector3(2f, 2f, 2f);
        if (zone)
            rig.target.AddComponent<UIDropZone>();
        SceneNatives.RunFrame(0.02f, 1);
        return rig;
    }

    // Presses the card, drags it and lets go where the ray from the front meets the target.
    static void CarryOntoTarget(Rig rig)
    {
        rig.card.SendMessage(UIToolkitText.PressMessage, true);
        Assert.IsTrue(!rig.card.GetComponent<Collider>().enabled, "the pressed card lets rays through");
        rig.card.SendMessage(UIToolkitText.DragMessage, new Vector2(1f, 1f));
        Assert.IsTrue(rig.card.transform.parent == UIDragLayer.root, "carried under the drag layer");
        Vector3 before = rig.card.transform.localPosition;
        rig.card.SendMessage(UIToolkitText.DragMessage, new Vector2(3f, -2f));
        Assert.AreEqual(before + new Vector3(3f, -2f, 0f), rig.card.transform.localPosition, "moved by the later drag");
        RaycastHit hit;
        Assert.IsTrue(Physics.Raycast(new Ray(new Vector3(5f, 0.5f, -10f), Vector3.forward), out hit, 20f), "the ray meets the box");
        UICamera.lastRayHit = hit;
        rig.card.SendMessage(UIToolkitText.PressMessage, false);
        Assert.IsTrue(rig.card.GetComponent<Collider>().enabled, "released, it takes rays again");
    }

    [Test]
    public void ACardLandsInTheZoneItIsDroppedOnAndGoesHomeFromAnythingElse()
    {
        Rig zoned = Build(true);
        CarryOntoTarget(zoned);
        Assert.IsTrue(zoned.card.transform.parent == zoned.target.transform, "in the zone");
        Assert.AreEqual(0f, zoned.card.transform.localPosition.z, "at the zone's depth");
        OrvunEngine.Object.DestroyImmediate(zoned.top);

        Rig plain = Build(false);
        CarryOntoTarget(plain);
        Assert.IsTrue(plain.card.transform.parent == plain.home.transform, "no zone: back home");
        OrvunEngine.Object.DestroyImmediate(plain.top);
    }

    [Test]
    public void ASpawnerMakesTheCardsPrefabAtTheHitAndRemovesTheCard()
    {
        Rig rig = Build(false);
        GameObject prefab = new GameObject("Cube Prefab");
        rig.item.spawnPrefab = prefab;
        UIDropSpawner spawner = rig.target.AddComponent<UIDropSpawner>();
        spawner.rotateToSurface = true;
        CarryOntoTarget(rig);
        rig.target.SendMessage(UIToolkitText.DropMessage, rig.card);
        Assert.AreEqual(1, rig.target.transform.childCount, "one thing made on the target");
        Transform made = rig.target.transform.GetChild(0);
        Assert.AreEqual(new Vector3(5f, 0.5f, -1f), made.position, "at the hit point");
        Quaternion turned = Quaternion.LookRotation(Vector3.back) * Quaternion.FromEulerDegrees(90f, 0f, 0f);
        Assert.AreNear(turned.x, made.rotation.x, 1e-5f, "turned to the surface, x");
        Assert.AreNear(turned.y, made.rotation.y, 1e-5f, "turned to the surface, y");
        Assert.AreNear(turned.z, made.rotation.z, 1e-5f, "turned to the surface, z");
        Assert.AreNear(turned.w, made.rotation.w, 1e-5f, "turned to the surface, w");
        SceneNatives.RunFrame(0.02f, 0);
        Assert.IsTrue(rig.card == null, "the card is gone");

        GameObject plain = new GameObject("Not a card");
        rig.target.SendMessage(UIToolkitText.DropMessage, plain);
        Assert.AreEqual(1, rig.target.transform.childCount, "an object without a pickup makes nothing");
        Assert.IsTrue(plain != null, "and stays");
        OrvunEngine.Object.DestroyImmediate(plain);
        OrvunEngine.Object.DestroyImmediate(prefab);
        OrvunEngine.Object.DestroyImmediate(rig.top);
    }
}
}
