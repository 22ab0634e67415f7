using System;
using System.Globalization;
using System.Threading;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class ColorTests
{
    struct ByteCase
    {
        public string name;
        public Color color;
        public Color32 bytes;

        public ByteCase(string name, Color color, Color32 bytes)
        {
            this.name = name;
            this.color = color;
            this.bytes = bytes;
        }
    }

    static string Text(Color32 c)
    {
        return c.r + "," + c.g + "," + c.b + "," + c.a;
    }

    [Test]
    public void FloatColoursBecomeBytesByClampingAndTruncating()
    {
        ByteCase[] cases = {
            new ByteCase("half grey", new Color(0.5f, 0.5f, 0.5f, 1), new Color32(127, 127, 127, 255)),
            new ByteCase("out of range", new Color(1.2f, -0.3f, 0.999f, 1), new Color32(255, 0, 254, 255)),
            new ByteCase("NaN", new Color(float.NaN, 1, 0, float.NaN), new Color32(0, 255, 0, 0)),
        };
        foreach (ByteCase c in cases)
            Assert.AreEqual(Text(c.bytes), Text(c.color), c.name);
    }

    [Test]
    public void BytesBecomeFloatColoursByTrueDivision()
    {
        Color c = new Color32(255, 128, 0, 255);
        Assert.AreEqual(new Color(1, 0.501960814f, 0, 1), c);
    }

    [Test]
    public void ByteLerpTruncatesEachChannel()
    {
        Color32 black = new Color32(0, 0, 0, 0);
        Color32 white = new Color32(255, 255, 255, 255);
        Assert.AreEqual("127,127,127,127", Text(Color32.Lerp(black, white, 0.5f)), "half way up");
        Assert.AreEqual("255,255,255,255", Text(Color32.Lerp(black, white, 2)), "t clamped");
        Assert.AreEqual("254,254,254,254", Text(Color32.Lerp(black, white, 0.999f)), "upwards reaches only at 1");
        Assert.AreEqual("0,0,0,0", Text(Color32.Lerp(white, black, 0.999f)), "downwards reaches before 1");
        Assert.IsTrue(new Color32(1, 2, 3, 4).Equals(new Color32(1, 2, 3, 4)), "the runtime's value equality");
    }

    [Test]
    public void NamedColours()
    {
        Assert.AreEqual(new Color(1, 0.921568632f, 0.0156862754f, 1), Color.yellow, "yellow");
        Assert.AreEqual(0x3F6BEBEC, FloatBits.Of(Color.yellow.g), "yellow's green is 235/255");
        Assert.IsTrue(!Color.yellow.Equals(new Color(1, 1, 0, 1)), "yellow is not (1, 1, 0)");
        Assert.AreEqual(0f, Color.clear.a, "clear is transparent");
        Assert.AreEqual(Color.gray, Color.grey, "two spellings of grey");
        Assert.AreEqual(new Color(1, 0, 1, 1), Color.magenta, "magenta");
        Assert.AreEqual(new Color(0, 0, 0, 1), Color.black, "black is opaque");
    }

    [Test]
    public void GrayscaleWeighsTheColourChannels()
    {
        Assert.AreEqual(1f, Color.white.grayscale, "white");
        Assert.AreEqual(0.298999995f, Color.red.grayscale, "red");
        Assert.AreEqual(0.114f, new Color(0, 0, 1, 0).grayscale, "alpha is ignored");
    }

    [Test]
    public void EqualityIsTolerantThroughVector4()
    {
        Color a = new Color(1, 1, 1, 1);
        Color b = new Color(1, 1, 1, 0.999999f);
        Assert.IsTrue(a == b, "==");
        Assert.IsTrue(!(a != b), "!=");
        Assert.IsTrue(!a.Equals(b), "Equals is exact");
        Assert.AreEqual(((Vector4)b).GetHashCode(), b.GetHashCode(), "hash of the Vector4 form");
        Assert.AreEqual(new Color(1, 2, 3, 4), (Color)new Vector4(1, 2, 3, 4), "from Vector4");
    }

    [Test]
    public void IndexerAndChannelOperations()
    {
        Color c = new Color(0.25f, 0.5f, 0.75f);
        Assert.AreEqual(1f, c[3], "alpha defaults to 1");
        Assert.Throws<IndexOutOfRangeException>(delegate { float unused = c[4]; });
        Assert.Throws<IndexOutOfRangeException>(delegate { c[-1] = 0; });
        Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 1), Color.white.MultiplyRGB(0.5f), "MultiplyRGB");
        Assert.AreEqual(new Color(1, 1, 1, 0.5f), Color.white.MultiplyAlpha(0.5f), "MultiplyAlpha");
        Assert.AreEqual(new Color(0.25f, 0, 0.75f, 1), c.MultiplyRGB(new Color(1, 0, 1, 0)), "alpha of m unused");
        Assert.AreEqual(new Color(0.5f, 1, 1.5f, 2), c + c, "no clamping");
        Assert.AreEqual(new Color(0.125f, 0.25f, 0.375f, 0.5f), c / 2, "division");
        Assert.AreEqual(new Color(0.5f, 0, 0, 0.5f), Color.Lerp(Color.red, Color.clear, 0.5f), "lerp with alpha");
    }

    [Test]
    public void ColourSpaceConversionsUseTheEngineCurves()
    {
        Color linear = new Color(0.5f, 2, 0, 0.3f).gamma;
        Assert.AreNear(0.73536f, linear.r, 1e-5f, "0.5 to gamma");
        Assert.AreNear(1.33483f, linear.g, 1e-5f, "above 1 the plain power");
        Assert.AreEqual(0f, linear.b, "0");
        Assert.AreEqual(0.3f, linear.a, "alpha unchanged");
        Assert.AreNear(0.0030960f, new Color(0.04f, 0, 0).linear.r, 1e-7f, "0.04 to linear");
    }

    [Test]
    public void TextFormsShareTheBytePattern()
    {
        Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
        Assert.AreEqual("RGBA(1, 2, 3, 4)", new Color32(1, 2, 3, 4).ToString());
        Assert.AreEqual("RGBA(01, 02, 03, 04)", new Color32(1, 2, 3, 4).ToString("D2"));
        Assert.AreEqual("RGBA(0.50, 1.00, 0.00, 1.00)", new Color(0.5f, 1, 0).ToString("F2"));
        Assert.AreEqual("RGBA(0.500, 1.000, 0.000, 1.000)", new Color(0.5f, 1, 0).ToString());
    }
}
}
