using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The log's start measures its collider (physics answers the box's world bounds) in the object's units.
public class UITextLogColliderTests
{
    [Test]
    public void AtStartAnUnsetWidthAndHeightComeFromTheCollider()
    {
        var cases = new[] {
            new { width = 0f, height = 0f, expectedWidth = 200f, expectedHeight = 120f },
            new { width = 50f, height = -1f, expectedWidth = 50f, expectedHeight = 120f },
            new { width = -2f, height = 30f, expectedWidth = 200f, expectedHeight = 30f },
        };
        foreach (var c in cases)
        {
            GameObject go = new GameObject("Log");
            go.SetActive(false);
            go.transform.localScale = new Vector3(2f, 3f, 1f);
            go.AddComponent<BoxCollider>().size = new Vector3(200f, 120f, 0f);
            GameObject text = new GameObject("Text");
            text.transform.parent = go.transform;
            UITextBlock block = text.AddComponent<UITextBlock>();
            block.wrapWidth = 300;
            UITextLog log = go.AddComponent<UITextLog>();
            log.maxWidth = c.width;
            log.maxHeight = c.height;
            go.SetActive(true);
            SceneNatives.RunFrame(0.02f, 0);
            string what = "set " + c.width + " x " + c.height;
            Assert.IsTrue(log.textBlock == block, what + ": the block below found");
            Assert.AreEqual(0, block.wrapWidth, what + ": the block's own wrapping off");
            Assert.AreNear(c.expectedWidth, log.maxWidth, 1e-3f, what + ": width");
            Assert.AreNear(c.expectedHeight, log.maxHeight, 1e-3f, what + ": height");
            OrvunEngine.Object.DestroyImmediate(go);
        }
    }
}
}
