using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunGameUiTests
{
public class UIRenderPanelTests
{
    [Test]
    public void TheResponsiblePanel()
    {
        GameObject bare = new GameObject("Bare");
        Assert.IsTrue(UIRenderPanel.FindResponsible(bare.transform) == null, "none on a bare root");
        Assert.IsTrue(bare.GetComponent<UIRenderPanel>() == null, "none created");

        GameObject top = new GameObject("Top");
        top.layer = 9;
        GameObject middle = new GameObject("Middle");
        middle.transform.parent = top.transform;
        GameObject leaf = new GameObject("Leaf");
        leaf.transform.parent = middle.transform;
        leaf.AddComponent<UIQuadWidget>();
        GameObject nested = new GameObject("Nested");
        nested.transform.parent = top.transform;
        nested.layer = 3;
        nested.AddComponent<UIRenderPanel>();
        GameObject nestedLeaf = new GameObject("NestedLeaf");
        nestedLeaf.transform.parent = nested.transform;
        nestedLeaf.layer = 3;
        nestedLeaf.AddComponent<UIQuadWidget>();

        UIRenderPanel created = UIRenderPanel.FindResponsible(leaf.transform);
        Assert.IsTrue(created != null && created.gameObject == top, "a new panel on the topmost ancestor");
        Assert.AreEqual(9, leaf.layer, "its widgets take its layer");
        Assert.AreEqual(0, middle.layer, "objects without widgets keep theirs");
        Assert.AreEqual(3, nestedLeaf.layer, "widgets under a nested panel keep theirs");
        Assert.IsTrue(UIRenderPanel.FindResponsible(leaf.transform) == created, "found again, not created");
    }

    [Test]
    public void RectanglesTouchingTheClipEdgeAreVisible()
    {
        UIRenderPanel panel = new GameObject("Panel").AddComponent<UIRenderPanel>();
        panel.clipMode = UIClipMode.HardEdge;
        panel.clipRect = new Vector4(0f, 0f, 100f, 100f);
        Assert.IsTrue(panel.IsPointVisible(new Vector3(50f, 0f, 0f)), "a point on the edge");
        Assert.AreEqual(new Vector2(-50f, -50f), panel.clipMin, "clip min");
        float edge = panel.clipMin.x;
        Vector3 top = new Vector3(edge, 10f, 0f);
        Vector3 bottom = new Vector3(edge, -10f, 0f);
        Vector3 left = new Vector3(edge - 20f, 0f, 0f);
        Assert.IsTrue(panel.IsRectVisible(left, new Vector3(edge - 20f, 10f, 0f), top, bottom), "touching clipMin.x");
        Vector3 off = new Vector3(-0.01f, 0f, 0f);
        Assert.IsTrue(!panel.IsRectVisible(left + off, new Vector3(edge - 20f, 10f, 0f) + off, top + off, bottom + off),
                      "0.01 below clipMin.x");
    }

    [Test]
    public void AWidgetBelowTheAlphaThresholdIsNotVisible()
    {
        UIRenderPanel panel;
        UIQuadWidget widget = UIWidgetTests.WidgetUnderPanel(out panel);
        Assert.IsTrue(panel.IsWidgetVisible(widget), "visible");
        widget.alpha = 0.0009f;
        Assert.IsTrue(!panel.IsWidgetVisible(widget), "alpha below 0.001");
    }
}
}
