using System.Collections.Generic;
using System.Text;
using OrvunGame.Json;
using OrvunEngine.Testing;

namespace OrvunGameTests
{
public class JsonRoundTripTests
{
    // Every code unit, lone surrogate halves included, comes back as written, and the text
    // between stays printable ASCII.
    [Test]
    public void EveryCodeUnitComesBack()
    {
        StringBuilder all = new StringBuilder(65536);
        for (int unit = 0; unit <= 0xFFFF; ++unit)
            all.Append((char)unit);
        List<string> values = new List<string> { all.ToString() };
        for (int unit = 0; unit <= 0xFFFF; unit += 4099)
            values.Add("<" + (char)unit + ">");
        string text = JsonObjectMapper.WriteText(values);
        foreach (char c in text)
            Assert.IsTrue(c >= 32 && c <= 126, "written unit " + (int)c + " is printable ASCII");
        List<string> back = JsonObjectMapper.ParseAs<List<string>>(text);
        Assert.AreEqual(values.Count, back.Count, "count");
        for (int i = 0; i < values.Count; ++i)
        {
            if (values[i] == back[i])
                continue;
            for (int unit = 0; unit < values[i].Length; ++unit)
                Assert.AreEqual((int)values[i][unit], (int)back[i][unit], "string " + i + " unit " + unit);
        }
        Assert.AreEqual(text, JsonObjectMapper.ParseData(text).ToJsonText(), "through a value tree");
    }

    [Test]
    public void SurrogateEscapesAreWrittenBackAsTheSameEscapes()
    {
        foreach (string text in new[] { "[\"\\uD800\"]", "[\"\\uDC00\"]", "[\"\\uDE00\\uD83D\"]", "[\"\\uD83D\\uDE00\"]" })
            Assert.AreEqual(text, JsonObjectMapper.ParseData(text).ToJsonText(), text);
    }

    [Test]
    public void DoublesComeBackAsDoubles()
    {
        foreach (double value in new[] { 0.0, -0.0, 3.0, 0.1, 1e-300, 1.5e300, -123456.789, 1e15, 1e14 })
        {
            JsonData back = JsonObjectMapper.ParseData(JsonObjectMapper.WriteText(new[] { value }));
            Assert.AreEqual(JsonValueKind.Double, back[0].GetKind(), value.ToString("R"));
            Assert.AreEqual(value.ToString("G15"), back[0].GetDouble().ToString("G15"), value.ToString("R"));
        }
    }
}
}
