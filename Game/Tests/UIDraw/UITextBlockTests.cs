using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UITextBlockTests
{
    static UITextBlock NewBlock(string text, float size)
    {
        UITextBlock block = new GameObject("Label").AddComponent<UITextBlock>();
        block.typeface = UIBlockGlyphs.Face("ABCDEFGHIJKLMNOPQRSTUVWXYZ* ");
        block.transform.localScale = new Vector3(size, size, 1f);
        block.text = text;
        return block;
    }

    [Test]
    public void OnlyChangesMarkTheBlock()
    {
        UITextBlock block = NewBlock("AB", 20f);
        Assert.AreEqual("AB", block.processedText, "laid out");
        block.text = "AB";
        Assert.IsTrue(!block.textDirty, "the same text marks nothing");
        block.text = "";
        Assert.IsTrue(block.textDirty, "an empty text marks");
        block.processedText.ToString();
        block.text = null;
        Assert.IsTrue(block.textDirty && block.text == "", "a missing text marks and is empty");
        block.processedText.ToString();
        block.decorationColor = Color.red;
        Assert.IsTrue(!block.textDirty, "an effect colour without effect marks nothing");
        block.transform.localScale = new Vector3(21f, 21f, 1f);
        block.processedText.ToString();
        Assert.IsTrue(!block.textDirty, "a new scale relays out on reading");
    }

    [Test]
    public void MaskingForcesOneLineWithoutCodes()
    {
        UITextBlock block = NewBlock("ABC", 20f);
        block.maskInput = true;
        Assert.IsTrue(block.maxLines == 1 && !block.useColorCodes && !block.allowsLineBreaks, "single line, no codes");
        Assert.AreEqual("***", block.processedText, "masked");
        block.revealLastChar = true;
        Assert.AreEqual("**C", block.processedText, "last character shown");
        block.useColorCodes = true;
        Assert.IsTrue(!block.maskInput, "codes on turn masking off");
        block.maxLines = -3;
        Assert.AreEqual(0, block.maxLines, "no negative limit");
        block.allowsLineBreaks = false;
        Assert.AreEqual(1, block.maxLines, "breaks off is one line");
    }

    [Test]
    public void ShrinkingStepsDownUntilTheLinesFit()
    {
        // Thirty glyphs of 12 px in a 240 px line: three lines at scale 30; two lines of 20 px fit 40 px at 20.
        UITextBlock block = NewBlock(new string('A', 30), 30f);
        block.wrapWidth = 240;
        block.maxLines = 2;
        block.fitByShrinking = true;
        block.processedText.ToString();
        Assert.AreEqual(new Vector3(20f, 20f, 1f), block.transform.localScale, "largest fitting scale");
        Assert.AreEqual(2, block.processedText.Split('\n').Length, "two lines");
    }

    [Test]
    public void ZeroScaleEmptiesTheText()
    {
        UITextBlock block = NewBlock("AB", 0f);
        Assert.AreEqual("", block.processedText, "nothing to draw");
        Assert.AreEqual(new Vector3(0.01f, 0.01f, 1f), block.transform.localScale, "a tiny scale instead");
        Assert.AreEqual(Vector2.one, block.contentSize, "at least one by one");
    }

    [Test]
    public void EffectsDrawDisplacedCopiesUnderTheText()
    {
        UITextBlock block = NewBlock("AB", 20f);
        block.pivot = UIPivot.TopLeft;
        block.decorationColor = new Color(0f, 0f, 1f, 1f);
        block.effectOffset = new Vector2(2f, 3f);
        UIAtlasImageTests.Geometry plain = UIAtlasImageTests.Fill(block);
        block.effect = UITextBlock.Effect.FourWayOutline;
        UIAtlasImageTests.Geometry outlined = UIAtlasImageTests.Fill(block);
        int n = plain.positions.count;
        Assert.AreEqual(5 * n, outlined.positions.count, "four outline copies and the text");
        float dx = 2f / 20f, dy = 3f / 20f;
        float[][] shifts = { new[] { dx, -dy }, new[] { -dx, dy }, new[] { dx, dy }, new[] { -dx, -dy } };
        for (int copy = 0; copy < 4; ++copy)
        {
            for (int i = 0; i < n; ++i)
            {
                Vector3 p = outlined.positions[copy * n + i];
                Assert.AreNear(plain.positions[i].x + shifts[copy][0], p.x, 1e-5f, "copy " + copy + " x " + i);
                Assert.AreNear(plain.positions[i].y + shifts[copy][1], p.y, 1e-5f, "copy " + copy + " y " + i);
                Assert.AreEqual(new Color32(0, 0, 255, 255), outlined.colors[copy * n + i], "outline colour");
            }
        }
        for (int i = 0; i < n; ++i)
        {
            Assert.AreEqual(plain.positions[i], outlined.positions[4 * n + i], "the text on top in place");
            Assert.AreEqual(plain.colors[i], outlined.colors[4 * n + i], "in its own colour");
        }
        block.effect = UITextBlock.Effect.DropShadow;
        Assert.AreEqual(2 * n, UIAtlasImageTests.Fill(block).positions.count, "a shadow is one copy");
    }

    [Test]
    public void SnappingUsesTheLineSize()
    {
        float[][] cases = { new[] { 10.3f, 10f }, new[] { 10.8f, 11f } };
        foreach (float[] c in cases)
        {
            UITextBlock block = NewBlock("A", 7f);
            block.transform.localPosition = new Vector3(c[0], 0f, 0.6f);
            block.SnapToPixels();
            Assert.AreEqual(new Vector3(c[1], 0f, 1f), block.transform.localPosition, "x " + c[0]);
            Assert.AreEqual(new Vector3(20f, 20f, 1f), block.transform.localScale, "the line size");
        }
    }

    [Test]
    public void ContentSizeIsThePrintedSize()
    {
        UITextBlock block = NewBlock("ABCDE", 20f);
        Assert.AreEqual(new Vector2(3f, 1f), block.contentSize, "five glyphs of 12 px in 20 px lines");
        block.wrapWidth = 100;
        Assert.AreEqual(new Vector2(5f, 1f), block.contentSize, "at least the line width");
        block.typeface = null;
        Assert.AreEqual(Vector2.one, block.contentSize, "no typeface");
    }
}
}
