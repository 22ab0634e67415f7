using System;
using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class WWWTextEscaperTests
{
    const string kUrlSet = "!\"#$%&'()*+,/:;<=>?@[\\]^`";
    const string kQuotedPrintableSet = "=?_\"(),.:";

    [Test]
    public void EncodersWriteTheirSpaceAndEscapeBytes()
    {
        string[][] cases = {
            // text, percent encoding, quoted-printable encoding
            new string[] { " ", "+", "_" },
            new string[] { "\n", "%0a", "=0A" },
            new string[] { "\u00e9", "%c3%a9", "=C3=A9" },
            new string[] { "a b&c=d", "a+b%26c%3dd", "a_b&c=3Dd" },
            new string[] { "\u007f~", "%7f~", "=7F~" },
            new string[] { "", "", "" },
        };
        foreach (string[] row in cases)
        {
            Assert.AreEqual(row[1], WWWTextEscaper.PercentEncode(row[0]), "percent of '" + row[0] + "'");
            Assert.AreEqual(row[2], WWWTextEscaper.QuotedPrintableEncode(row[0]), "quoted-printable of '" + row[0] + "'");
        }
        Assert.AreEqual("%e9", WWWTextEscaper.PercentEncode("\u00e9", Encoding.GetEncoding("iso-8859-1")), "Latin-1");
    }

    [Test]
    public void PercentDecodingReadsPlusEscapesAndLeavesMalformedOnes()
    {
        string[][] cases = {
            new string[] { "a+b", "a b" },
            new string[] { "%41", "A" },
            new string[] { "x%4", "x%4" },
            new string[] { "%4", "%4" },
            new string[] { "%", "%" },
            new string[] { "%zz", "?" },
            new string[] { "%4zb", "?b" },
            new string[] { "%4a", "J" },
            new string[] { "%4A", "J" },
            new string[] { "%c3%a9", "\u00e9" },
            new string[] { "caf\u00e9", "caf?" },
            new string[] { "=3D", "=3D" },
        };
        foreach (string[] row in cases)
            Assert.AreEqual(row[1], WWWTextEscaper.PercentDecode(row[0]), "'" + row[0] + "'");
    }

    [Test]
    public void QuotedPrintableDecodingReadsUnderscoresAndEquals()
    {
        string[][] cases = {
            new string[] { "=3D", "=" },
            new string[] { "_", " " },
            new string[] { "a+b", "a+b" },
            new string[] { "=C3=A9", "\u00e9" },
            new string[] { "=c3=a9", "\u00e9" },
            new string[] { "=G1x", "?x" },
            new string[] { "ab=4", "ab=4" },
        };
        foreach (string[] row in cases)
            Assert.AreEqual(row[1], WWWTextEscaper.QuotedPrintableDecode(row[0]), "'" + row[0] + "'");
    }

    // Each set escapes exactly its members among the printable characters, and every printable
    // character comes back through its decoder.
    [Test]
    public void TheEscapeSetsHoldExactlyTheirMembersAndRoundTrip()
    {
        for (char c = ' '; c <= '~'; ++c)
        {
            string text = c.ToString();
            string percent = WWWTextEscaper.PercentEncode(text);
            string quoted = WWWTextEscaper.QuotedPrintableEncode(text);
            bool percentEscaped = percent.Length == 3 && percent[0] == '%';
            bool quotedEscaped = quoted.Length == 3 && quoted[0] == '=';
            Assert.AreEqual(kUrlSet.IndexOf(c) >= 0, percentEscaped, "percent escape of '" + c + "'");
            Assert.AreEqual(kQuotedPrintableSet.IndexOf(c) >= 0, quotedEscaped, "quoted-printable escape of '" + c + "'");
            Assert.AreEqual(text, WWWTextEscaper.PercentDecode(percent), "percent round trip of '" + c + "'");
            Assert.AreEqual(text, WWWTextEscaper.QuotedPrintableDecode(quoted), "quoted-printable round trip of '" + c + "'");
        }
        Assert.AreEqual(25, kUrlSet.Length);
        Assert.AreEqual(9, kQuotedPrintableSet.Length);
        Assert.AreEqual(kUrlSet, WWWTextEscaper.PercentDecode(WWWTextEscaper.PercentEncode(kUrlSet)), "the whole URL set");
        string mixed = "k\u00fc\u00dfe & \u65e5\u672c=?_\"(),.:\t\r\n";
        Assert.AreEqual(mixed, WWWTextEscaper.PercentDecode(WWWTextEscaper.PercentEncode(mixed)), "mixed percent");
        Assert.AreEqual(mixed, WWWTextEscaper.QuotedPrintableDecode(WWWTextEscaper.QuotedPrintableEncode(mixed)),
                        "mixed quoted-printable");
    }

    [Test]
    public void EveryByteRoundTripsThroughBothByteCodecs()
    {
        byte[] all = new byte[256];
        for (int i = 0; i < 256; ++i)
            all[i] = (byte)i;
        Assert.AreEqual(Convert.ToBase64String(all), Convert.ToBase64String(
            WWWTextEscaper.PercentDecode(WWWTextEscaper.PercentEncode(all))), "percent");
        Assert.AreEqual(Convert.ToBase64String(all), Convert.ToBase64String(
            WWWTextEscaper.QuotedPrintableDecode(WWWTextEscaper.QuotedPrintableEncode(all))), "quoted-printable");
    }

    [Test]
    public void PrintableAsciiIsTheRangeFromSpaceToTilde()
    {
        Assert.IsTrue(WWWTextEscaper.IsPrintableAscii(""), "empty text");
        Assert.IsTrue(WWWTextEscaper.IsPrintableAscii(" ~azAZ09"), "printable text");
        Assert.IsTrue(!WWWTextEscaper.IsPrintableAscii("a\tb"), "a tab");
        Assert.IsTrue(!WWWTextEscaper.IsPrintableAscii(new byte[] { 0x41, 0x7F }), "0x7F");
        Assert.IsTrue(!WWWTextEscaper.IsPrintableAscii(new byte[] { 0x80 }), "0x80");
        Assert.IsTrue(!WWWTextEscaper.IsPrintableAscii("\u00e9"), "UTF-8 bytes of a letter");
        Assert.IsTrue(WWWTextEscaper.IsPrintableAscii(new byte[0]), "no bytes");
    }

    [Test]
    public void HexPairsUseTheTableGivenAndRefuseNonDigits()
    {
        byte[] upper = Encoding.ASCII.GetBytes("0123456789ABCDEF");
        Assert.AreEqual("C3", Encoding.ASCII.GetString(WWWTextEscaper.ToHexPair(0xC3, upper)));
        Assert.AreEqual((byte)0xC3, WWWTextEscaper.FromHexPair(Encoding.ASCII.GetBytes("x=c3"), 2));
        Assert.AreEqual((byte)'?', WWWTextEscaper.FromHexPair(Encoding.ASCII.GetBytes("3g"), 0));
        Assert.AreEqual((byte)'?', WWWTextEscaper.FromHexPair(Encoding.ASCII.GetBytes(" 3"), 0));
    }
}
}
