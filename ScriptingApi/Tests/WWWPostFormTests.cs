using System;
using System.Collections.Generic;
using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;
using Random = OrvunEngine.Random;

namespace OrvunEngineTests
{
public class WWWPostFormTests
{
    static readonly byte[] kPngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

    static byte[] Concat(byte[] first, params byte[] more)
    {
        byte[] all = new byte[first.Length + more.Length];
        Buffer.BlockCopy(first, 0, all, 0, first.Length);
        Buffer.BlockCopy(more, 0, all, first.Length, more.Length);
        return all;
    }

    [Test]
    public void ANewFormIsEmptyAndUrlEncoded()
    {
        WWWPostForm form = new WWWPostForm();
        Dictionary<string, string> headers = form.requestHeaders;
        Assert.AreEqual(1, headers.Count);
        Assert.AreEqual("application/x-www-form-urlencoded", headers["Content-Type"]);
        Assert.AreEqual(0, form.bodyBytes.Length);
        Assert.IsTrue(!ReferenceEquals(headers, form.requestHeaders), "a new table on every read");
    }

    [Test]
    public void BoundariesComeFromFortyDrawsEachOfTheSharedGenerator()
    {
        Random.seed = 20261228;
        WWWPostForm first = new WWWPostForm();
        WWWPostForm second = new WWWPostForm();
        first.AddFileField("f", new byte[] { 1 });
        second.AddFileField("f", new byte[] { 1 });
        string boundaries = FormPart.BoundaryOf(first) + FormPart.BoundaryOf(second);
        Random.seed = 20261228;
        StringBuilder expected = new StringBuilder();
        for (int i = 0; i < 80; ++i)
        {
            int r = Random.Range(48, 110);
            expected.Append((char)(r < 58 ? r : r < 84 ? r + 7 : r + 13));
        }
        Assert.AreEqual(expected.ToString(), boundaries);
        foreach (char c in boundaries)
            Assert.IsTrue((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'), "alphanumeric " + c);
        Assert.AreEqual(FormPart.BoundaryOf(first), FormPart.BoundaryOf(first), "the boundary stays");
    }

    [Test]
    public void TextFieldsMakeAnUrlEncodedBody()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("user", "a b");
        form.AddTextField("id", 7);
        Assert.AreEqual("user=a+b&id=7", FormPart.Ascii(form.bodyBytes));
        form.AddTextField("q&=", "x&y\u00e9");
        form.AddTextField("latin", "\u00e9", Encoding.GetEncoding("iso-8859-1"));
        Assert.AreEqual("user=a+b&id=7&q%26%3d=x%26y%c3%a9&latin=%e9", FormPart.Ascii(form.bodyBytes));
        Assert.AreEqual("application/x-www-form-urlencoded", form.requestHeaders["Content-Type"]);
    }

    [Test]
    public void ABinaryFieldTurnsTheWholeFormMultipart()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("user", "a b");
        form.AddTextField("latin", "x", Encoding.GetEncoding("iso-8859-1"));
        form.AddFileField("blob", new byte[] { 0, 1, 2, 0xff });
        string boundary = FormPart.BoundaryOf(form);
        Assert.AreEqual(40, boundary.Length);
        List<FormPart> parts = FormPart.Split(form.bodyBytes, boundary);
        Assert.AreEqual(3, parts.Count);
        Assert.AreEqual("text/plain; charset=\"utf-8\"", parts[0].contentType);
        Assert.AreEqual("form-data; name=\"user\"", parts[0].disposition);
        Assert.AreEqual("a b", FormPart.Ascii(parts[0].data));
        Assert.AreEqual("text/plain; charset=\"iso-8859-1\"", parts[1].contentType);
        Assert.AreEqual("application/octet-stream", parts[2].contentType);
        Assert.AreEqual("form-data; name=\"blob\"; filename=\"blob.dat\"", parts[2].disposition);
        Assert.AreEqual(Convert.ToBase64String(new byte[] { 0, 1, 2, 0xff }), Convert.ToBase64String(parts[2].data));
    }

    [Test]
    public void OnlyMoreThanTheEightSignatureBytesArePng()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddFileField("sig", kPngSignature);
        form.AddFileField("pic", Concat(kPngSignature, 0));
        form.AddFileField("named", Concat(kPngSignature, 0), "");
        form.AddFileField("typed", new byte[] { 5 }, "a.bin", "");
        form.AddFileField("given", new byte[] { 5 }, "given.txt", "text/csv");
        List<FormPart> parts = FormPart.Split(form.bodyBytes, FormPart.BoundaryOf(form));
        Assert.AreEqual("application/octet-stream", parts[0].contentType, "signature only");
        Assert.AreEqual("form-data; name=\"sig\"; filename=\"sig.dat\"", parts[0].disposition);
        Assert.AreEqual("image/png", parts[1].contentType, "signature and one byte");
        Assert.AreEqual("form-data; name=\"pic\"; filename=\"pic.png\"", parts[1].disposition);
        Assert.AreEqual("form-data; name=\"named\"; filename=\"\"", parts[2].disposition, "an empty file name stays");
        Assert.AreEqual("", parts[3].contentType, "an empty media type stays");
        Assert.AreEqual("text/csv", parts[4].contentType);
        Assert.AreEqual("form-data; name=\"given\"; filename=\"given.txt\"", parts[4].disposition);
        Assert.Throws<NullReferenceException>(() => form.AddFileField("none", null));
    }

    [Test]
    public void NamesThatCannotStandInQuotesBecomeEncodedWords()
    {
        string[][] cases = {
            new string[] { "caf\u00e9", "=?utf-8?Q?caf=C3=A9?=" },
            new string[] { "a\"b", "=?utf-8?Q?a=22b?=" },
            new string[] { "a\\", "=?utf-8?Q?a\\?=" },
            new string[] { "x=?y", "=?utf-8?Q?x=3D=3Fy?=" },
            new string[] { "two words", "two words" },
            new string[] { "tab\tand\r\n", "=?utf-8?Q?tab=09and=0D=0A?=" },
        };
        foreach (string[] row in cases)
        {
            WWWPostForm form = new WWWPostForm();
            form.AddFileField(row[0], new byte[] { 1 }, row[0]);
            List<FormPart> parts = FormPart.Split(form.bodyBytes, FormPart.BoundaryOf(form));
            Assert.AreEqual("form-data; name=\"" + row[1] + "\"; filename=\"" + row[1] + "\"", parts[0].disposition,
                            "'" + row[0] + "'");
        }
    }

    [Test]
    public void AMediaTypeWithALineBreakIsRefusedAndAddsNothing()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("a", "1");
        foreach (string type in new string[] { "text/plain\r\nX-Injected: 1", "a\rb", "a\nb" })
        {
            ArgumentException refused = Assert.Throws<ArgumentException>(() => form.AddFileField("f", new byte[] { 1 }, "f", type));
            Assert.AreEqual("mimeType", refused.ParamName);
        }
        Assert.AreEqual("application/x-www-form-urlencoded", form.requestHeaders["Content-Type"], "still text only");
        Assert.AreEqual("a=1", FormPart.Ascii(form.bodyBytes));
    }

    [Test]
    public void ARefusedTextValueLeavesTheFieldsInStep()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("a", "1");
        Assert.Throws<NullReferenceException>(() => form.AddTextField("b", "2", null));
        Assert.Throws<ArgumentNullException>(() => form.AddTextField("c", null));
        form.AddTextField("d", "4");
        Assert.AreEqual("a=1&d=4", FormPart.Ascii(form.bodyBytes));
    }

    [Test]
    public void AFormOfOneBinaryFieldIsWrittenByteForByte()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddFileField("file", new byte[] { 0x00, 0x0D, 0x0A, 0xFF }, "a.bin", "application/x-test");
        string boundary = FormPart.BoundaryOf(form);
        byte[] expected = Encoding.ASCII.GetBytes(
            "\r\n--" + boundary + "\r\n" +
            "Content-Type: application/x-test\r\n" +
            "Content-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n" +
            "\r\n" +
            "\u0000\r\n?" +
            "\r\n--" + boundary + "--\r\n");
        int contentAt = Array.IndexOf(expected, (byte)'?');
        expected[contentAt] = 0xFF;
        Assert.AreEqual(Convert.ToBase64String(expected), Convert.ToBase64String(form.bodyBytes));
    }

    [Test]
    public void ContentsHoldingTheBoundaryGetANewOne()
    {
        Random.seed = 77;
        WWWPostForm form = new WWWPostForm();
        form.AddFileField("probe", new byte[] { 1 });
        string first = FormPart.BoundaryOf(form);
        // The delimiter line the first boundary would make, inside a field's contents.
        byte[] hostile = Encoding.ASCII.GetBytes("before\r\n--" + first + "\r\nContent-Type: x\r\n\r\nafter");
        form.AddFileField("hostile", hostile);
        form.AddTextField("text", "--" + first);
        string second = FormPart.BoundaryOf(form);
        Assert.IsTrue(second != first, "a new boundary");
        Assert.AreEqual(second, FormPart.BoundaryOf(form), "which then stays");
        List<FormPart> parts = FormPart.Split(form.bodyBytes, second);
        Assert.AreEqual(3, parts.Count);
        Assert.AreEqual(Convert.ToBase64String(hostile), Convert.ToBase64String(parts[1].data));
        Assert.AreEqual("--" + first, FormPart.Ascii(parts[2].data));

        // Only colliding contents draw again: the draws that follow are the ones after 80.
        Random.seed = 77;
        for (int i = 0; i < 80; ++i)
            Random.Range(48, 110);
        int next = Random.Range(0, 1000000);
        Random.seed = 77;
        WWWPostForm quiet = new WWWPostForm();
        quiet.AddFileField("probe", new byte[] { 1 });
        Assert.AreEqual(first, FormPart.BoundaryOf(quiet), "the same seed gives the same boundary");
        quiet.AddFileField("bytes", hostile);
        FormPart.BoundaryOf(quiet);
        Assert.AreEqual(next, Random.Range(0, 1000000), "one redraw of 40");
    }

    [Test]
    public void ABoundaryDrawnWhileTheBodyIsReadAlsoHoldsForTheHeaders()
    {
        Random.seed = 5;
        WWWPostForm form = new WWWPostForm();
        form.AddFileField("probe", new byte[] { 1 });
        string first = FormPart.BoundaryOf(form);
        form.AddFileField("hostile", Encoding.ASCII.GetBytes("--" + first));
        byte[] body = form.bodyBytes;
        string now = FormPart.BoundaryOf(form);
        Assert.IsTrue(now != first, "a new boundary");
        Assert.AreEqual(2, FormPart.Split(body, now).Count);
    }
}
}
