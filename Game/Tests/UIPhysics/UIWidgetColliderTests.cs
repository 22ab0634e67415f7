using OrvunEngine;
using OrvunEngine.Testing;
using Sample;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Widgets receive rays through flat trigger boxes under a root scaled about 2 / 720.
public class UIWidgetColliderTests
{
    [Test]
    public void AWidgetsColliderIsAFlatTriggerBoxOfItsBoundsThatRaysHit()
    {
        GameObject root = new GameObject("Root");
        root.transform.localScale = new Vector3(2f / 720f, 2f / 720f, 2f / 720f);
        GameObject button = new GameObject("Button");
        button.transform.parent = root.transform;
        // Parenting keeps the world scale: the button's own scale is set back to 1.
        button.transform.localScale = Vector3.one;
        button.transform.localPosition = new Vector3(0f, -140f, 0f);
        GameObject face = new GameObject("Face");
        face.transform.parent = button.transform;
        face.transform.localPosition = Vector3.zero;
        face.transform.localScale = new Vector3(260f, 70f, 1f);
        face.AddComponent<SampleQuad>().depth = 3;
        button.AddComponent<SphereCollider>();

        BoxCollider box = UIHelper.EnsureWidgetCollider(button);
        Assert.IsTrue(box != null && box.isTrigger, "a trigger box");
        SceneNatives.RunFrame(1f / 30f, 0);
        Assert.IsTrue(button.GetComponent<SphereCollider>() == null, "the sphere is replaced");
        int d = UIHelper.NextFreeDepth(button);
        Assert.AreNear(260f, box.size.x, 1e-3f, "the widgets' width");
        Assert.AreNear(70f, box.size.y, 1e-3f, "their height");
        Assert.AreEqual(0f, box.size.z, "no depth");
        Assert.AreNear(0f, box.center.x, 1e-3f, "centred in x");
        Assert.AreNear(0f, box.center.y, 1e-3f, "centred in y");
        Assert.AreEqual(4, d, "the free depth above the face's 3");
        Assert.AreEqual(-0.25f * d, box.center.z, "further toward -z for a higher free depth");
        Assert.IsTrue(UIHelper.EnsureWidgetCollider(button) == box, "a box is kept");
        Assert.IsTrue(UIHelper.EnsureWidgetCollider(null) == null, "none for none");

        Vector3 through = button.transform.TransformPoint(new Vector3(100f, 20f, 0f));
        RaycastHit hit;
        Assert.IsTrue(Physics.Raycast(new Ray(through - Vector3.forward * 5f, Vector3.forward), out hit, 10f),
                      "a ray through the widget hits its flat box");
        Assert.IsTrue(hit.collider == box, "that box");
        Vector3 beside = button.transform.TransformPoint(new Vector3(140f, 0f, 0f));
        Assert.IsTrue(!Physics.Raycast(new Ray(beside - Vector3.forward * 5f, Vector3.forward), 10f),
                      "a ray beside it does not");
    }
}
}
