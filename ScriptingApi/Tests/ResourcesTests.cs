using System;
using System.Runtime.CompilerServices;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// What the test runner offers the Resources tests.
public static class ResourcesNatives
{
    // A resource catalogue and a built-in resource file, written into a temporary folder and read
    // back; see the runner's ResourcesTestNatives for their contents.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool WriteFiles();
    // "<name> (<class>)" of the native object behind the wrapper; "" for null.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string Describe(OrvunEngine.Object wrapper);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static bool IsTextLoaded(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string CataloguePath();
}

public class ResourcesTests
{
    public ResourcesTests()
    {
        Assert.IsTrue(ResourcesNatives.WriteFiles(), "the files are written and read back");
    }

    static string[] DescribeAll(OrvunEngine.Object[] objects)
    {
        string[] described = new string[objects.Length];
        for (int i = 0; i < objects.Length; ++i)
            described[i] = ResourcesNatives.Describe(objects[i]);
        return described;
    }

    static void AssertSame(string[] expected, string[] actual)
    {
        Assert.AreEqual(string.Join(", ", expected), string.Join(", ", actual));
    }

    [Test]
    public void LoadFindsTheFirstEntryOfTheTypeIgnoringCase()
    {
        Assert.AreEqual("Hero (GameObject)", ResourcesNatives.Describe(Resources.Load("CHARACTERS/hero")));
        Assert.AreEqual("Hero (GameObject)", ResourcesNatives.Describe(Resources.Load("characters/hero", typeof(OrvunEngine.Object))));
        Assert.AreEqual(null, Resources.Load("characters/her"));
        Assert.AreEqual(null, Resources.Load("characters"));
        Assert.AreEqual(null, Resources.Load("nothing/here", typeof(OrvunEngine.Object)));
    }

    [Test]
    public void LoadWithAComponentTypeGivesTheGameObjectsComponent()
    {
        OrvunEngine.Object found = Resources.Load("characters/hero", typeof(Component));
        Assert.IsTrue(found is Component, "a component");
        Assert.AreEqual("Hero (Transform)", ResourcesNatives.Describe(found));
        // A text is no game object: it has no components to offer.
        Assert.AreEqual(null, Resources.Load("levels/map", typeof(Component)));
    }

    [Test]
    public void LoadBringsTheDependenciesAlong()
    {
        Assert.IsTrue(!ResourcesNatives.IsTextLoaded("tiles"), "tiles not loaded before");
        Assert.AreEqual("map (TextAsset)", ResourcesNatives.Describe(Resources.Load("levels/map")));
        Assert.IsTrue(ResourcesNatives.IsTextLoaded("tiles"), "tiles loaded with the map");
    }

    [Test]
    public void LoadAllCoversTheFolderAndWhatIsBelowItButNoSibling()
    {
        AssertSame(new string[] { "Hero (GameObject)", "hero notes (TextAsset)", "one (TextAsset)" },
                   DescribeAll(Resources.LoadAll("Characters/Hero")));
        AssertSame(new string[] { "one (TextAsset)" }, DescribeAll(Resources.LoadAll("characters/hero/")));
        AssertSame(new string[] { "other (TextAsset)" }, DescribeAll(Resources.LoadAll("characters/heroes")));
        AssertSame(new string[] { "Hero (Transform)" }, DescribeAll(Resources.LoadAll("", typeof(Component))));
        Assert.AreEqual(0, Resources.LoadAll("unknown").Length);
        Assert.AreEqual(8, Resources.LoadAll("").Length);
    }

    // A damaged text would reach the script shorter or empty without a word: its asset and file are named.
    [Test]
    public void ATextNotUtf8OrCutByAZeroByteNamesItsAssetAndFile()
    {
        string file = ResourcesNatives.CataloguePath();
        string[][] cases = {
            new string[] { "texts/plain", "plain text", null },
            new string[] { "texts/bytes", "", "The text asset 'bytes' in '" + file + "' is not UTF-8 text: its text is empty." },
            new string[] { "texts/cut", "kept", "The text asset 'cut' in '" + file + "' holds a zero byte at byte 4: its text ends there." },
        };
        foreach (string[] c in cases)
        {
            TextAsset asset = Resources.Load(c[0]) as TextAsset;
            Assert.IsTrue(asset != null, c[0]);
            Natives.BeginLogCapture();
            string text = asset.text;
            string[] messages = Natives.EndLogCapture();
            Assert.AreEqual(c[1], text, c[0]);
            Assert.AreEqual(c[2] == null ? 0 : 1, messages.Length, c[0]);
            if (c[2] != null)
                Assert.AreEqual(c[2], messages[0], c[0]);
        }
    }

    [Test]
    public void ANullTypeRaisesTheNullReferenceError()
    {
        NullReferenceException load = Assert.Throws<NullReferenceException>(delegate { Resources.Load("levels/map", null); });
        Assert.AreEqual("(null)", load.Message);
        Assert.Throws<NullReferenceException>(delegate { Resources.LoadAll("levels", null); });
    }

    [Test]
    public void BuiltinResourcesAreFoundByTypeAndName()
    {
        ArgumentException empty = Assert.Throws<ArgumentException>(delegate { Resources.GetBuiltinResource(typeof(Font), ""); });
        Assert.AreEqual("Invalid path", empty.Message);
        // No row of that name and class: null without a message.
        Natives.BeginLogCapture();
        Assert.AreEqual(null, Resources.GetBuiltinResource(typeof(Font), "Missing.ttf"));
        Assert.AreEqual(0, Natives.EndLogCapture().Length);
        // The font row's object is a text in this file: it is refused with the reason.
        Natives.BeginLogCapture();
        Assert.AreEqual(null, Resources.GetBuiltinResource(typeof(Font), "Arial.ttf"));
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length);
        Assert.AreEqual("The resource Arial.ttf could not be loaded from the resource file! Add a Font at path ID 10102 " +
                        "to the built-in resources (Content/README.md, \"The built-in resources\").", messages[0]);
    }
}
}
