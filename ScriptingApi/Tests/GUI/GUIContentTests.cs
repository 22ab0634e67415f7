using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class GUIContentTests
{
    static GUIContent Temp(string text)
    {
        return (GUIContent)GUICall.CallStatic(typeof(GUIContent), "TempContent", new Type[] { typeof(string) }, text);
    }

    static GUIContent Temp(Texture image)
    {
        return (GUIContent)GUICall.CallStatic(typeof(GUIContent), "TempContent", new Type[] { typeof(Texture) }, image);
    }

    static int Hash(GUIContent content) { return (int)GUICall.Get(content, "hash"); }

    [Test]
    public void TheTextTemporaryIsOneSharedObject()
    {
        GUIContent first = Temp("one");
        GUIContent second = Temp("two");
        Assert.IsTrue(ReferenceEquals(first, second), "the same temporary");
        Assert.AreEqual("two", first.text);
        Assert.AreEqual("", first.tooltip);
        Assert.IsTrue(first.image == null, "no image");
        Texture2D texture = new Texture2D(2, 2);
        GUIContent image = Temp(texture);
        Assert.IsTrue(!ReferenceEquals(first, image), "the image temporary is another");
        Assert.IsTrue(image.image == texture, "the image");
    }

    [Test]
    public void HashesComeFromTheText()
    {
        foreach (string empty in new string[] { null, "" })
            Assert.AreEqual(0, Hash(new GUIContent(empty)), "text " + (empty == null ? "null" : "empty"));
        Assert.AreEqual(Hash(new GUIContent("Play")), Hash(new GUIContent("Play", "tip")));
        Assert.AreEqual(unchecked("Play".GetHashCode() * 37), Hash(new GUIContent("Play")));
    }

    [Test]
    public void ClearingTheTemporariesLeavesNullTexts()
    {
        Texture2D texture = new Texture2D(2, 2);
        GUIContent image = Temp(texture);
        GUIContent both = (GUIContent)GUICall.CallStatic(typeof(GUIContent), "TempContent",
                                                         new Type[] { typeof(string), typeof(Texture) }, "t", texture);
        GUICall.Call(typeof(GUIContent), "ClearTemporaryContents");
        Assert.IsTrue(image.image == null, "image");
        Assert.IsTrue(both.text == null && both.image == null, "text and image");
        GUIContent text = Temp("x");
        GUICall.Call(typeof(GUIContent), "ClearTemporaryContents");
        Assert.IsTrue(text.text == null, "null, not empty");
    }

    [Test]
    public void NoneAndTheConstructorsStartEmpty()
    {
        Assert.AreEqual("", GUIContent.none.text);
        Assert.AreEqual("", GUIContent.none.tooltip);
        Assert.IsTrue(GUIContent.none.image == null, "no image");
        GUIContent fresh = new GUIContent();
        Assert.AreEqual("", fresh.text);
        Assert.AreEqual("", fresh.tooltip);
        GUIContent tipped = new GUIContent("a", "b");
        Assert.AreEqual("b", tipped.tooltip);
    }

    [Test]
    public void ACopySharesTheImage()
    {
        Texture2D texture = new Texture2D(2, 2);
        GUIContent source = new GUIContent("text", texture, "tip");
        GUIContent copy = new GUIContent(source);
        Assert.IsTrue(copy.image == texture && ReferenceEquals(copy.image, source.image), "the same image");
        Assert.AreEqual("text", copy.text);
        Assert.AreEqual("tip", copy.tooltip);
        Assert.Throws<NullReferenceException>(() => new GUIContent((GUIContent)null));
    }

    [Test]
    public void ArraysMakeNewContentsInOrder()
    {
        Type[] strings = { typeof(string[]) };
        GUIContent[] made = (GUIContent[])GUICall.CallStatic(typeof(GUIContent), "TempContent", strings,
                                                             new object[] { new string[] { "a", null, "c" } });
        Assert.AreEqual(3, made.Length);
        Assert.IsTrue(made[1].text == null && made[2].text == "c", "elements in order");
        Assert.IsTrue(!ReferenceEquals(made[0], made[2]), "new contents");
        Assert.Throws<NullReferenceException>(
            () => GUICall.CallStatic(typeof(GUIContent), "TempContent", strings, new object[] { null }));
    }
}
}
