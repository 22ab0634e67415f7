using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// A typeface over an engine font: requests, the rebuild callback and the notified blocks.
public class UIDynamicTypefaceTests
{
    sealed class Quads
    {
        public BufferList<Vector3> positions = new BufferList<Vector3>();
        public BufferList<Vector2> uvs = new BufferList<Vector2>();
        public BufferList<Color32> colors = new BufferList<Color32>();

        public int quads
        {
            get { return positions.count / 4; }
        }
    }

    static UITypeface DejaVu(out Font font)
    {
        font = new Font("DejaVu Sans");
        UITypeface face = new GameObject("DejaVu").AddComponent<UITypeface>();
        face.dynamicFont = font;
        face.dynamicSize = 16;
        return face;
    }

    [Test]
    public void TheRebuildCallbackIsInstalledOnlyWhileRequesting()
    {
        Font font;
        UITypeface face = DejaVu(out font);
        Assert.IsTrue(face.isDynamic && face.isUsable && face.lineSize == 16, "dynamic");
        Assert.AreEqual(new Vector2(0f, 1f), face.MeasureText("", false, UITypeface.SymbolMode.NoSymbols),
                        "an empty text is one line high");
        face.MeasureText("Orvun", false, UITypeface.SymbolMode.NoSymbols);
        face.Wrap("Orvun Sample", 2f, 0);
        face.TailThatFits("Orvun Sample", 2f, false, UITypeface.SymbolMode.NoSymbols);
        Quads g = new Quads();
        face.EmitText("Orvun", new Color32(255, 255, 255, 255), g.positions, g.uvs, g.colors, false,
                      UITypeface.SymbolMode.NoSymbols, UITypeface.LineAlignment.AlignLeft, 0, false);
        Assert.IsTrue(font.rebuildCallback == null, "no callback left after the requests");

        // A rebuild notifies the blocks that use the typeface: they take it again and relay out.
        UITextBlock block = new GameObject("Label").AddComponent<UITextBlock>();
        block.typeface = face;
        block.transform.localScale = new Vector3(16f, 16f, 1f);
        block.text = "Orvun";
        block.processedText.ToString();
        Assert.IsTrue(!block.textDirty, "laid out");
        face.OnTextureRebuilt();
        Assert.IsTrue(block.textDirty && block.typeface == face, "renotified");
    }
}
}
