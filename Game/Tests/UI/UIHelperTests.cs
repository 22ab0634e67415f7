using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UIHelperTests
{
    [Test]
    public void ColourTags()
    {
        string[][] removed = { new[] { "a[ff0000]b[-]c", "abc" }, new[] { "x[zz]", "x[zz]" },
                               new[] { "[12345]", "[12345]" }, new[] { "[zzzzzz]", "[zzzzzz]" },
                               new[] { "[AbCdEf]x", "x" }, new[] { "[-", "[-" }, new[] { "[ff0000", "[ff0000" } };
        foreach (string[] c in removed)
            Assert.AreEqual(c[1], UIHelper.RemoveColorTags(c[0]), c[0]);
        Assert.IsTrue(UIHelper.RemoveColorTags(null) == null, "none for none");

        BufferList<Color> colors = new BufferList<Color>();
        colors.Add(new Color(1f, 1f, 1f, 0.5f));
        Assert.AreEqual(8, UIHelper.ReadColorTag("[ff8000]", 0, colors, false), "tag length");
        Assert.AreEqual(new Color(1f, 128 * 0.003921569f, 0f, 0.5f), colors[1], "alpha inherited");
        Assert.AreEqual(8, UIHelper.ReadColorTag("[ff8000]", 0, colors, true), "premultiplied");
        Color expected = Color.Lerp(new Color(0f, 0f, 0f, 0f), new Color(1f, 128 * 0.003921569f, 0f, 0.5f), 0.5f);
        Assert.AreEqual(expected, colors[2], "interpolated from transparent");
        Assert.AreNear(0.25098f, colors[2].g, 0.00001f, "g");
        Assert.AreEqual(0, UIHelper.ReadColorTag("[zzzzzz]", 0, colors, false), "not hex");

        BufferList<Color> single = new BufferList<Color>();
        single.Add(Color.white);
        Assert.AreEqual(3, UIHelper.ReadColorTag("[-]", 0, single, false), "pop length");
        Assert.AreEqual(1, single.count, "the bottom colour stays");

        BufferList<Color> empty = new BufferList<Color>();
        Assert.AreEqual(8, UIHelper.ReadColorTag("[00ff00]", 0, empty, false), "empty list");
        Assert.AreEqual(new Color(0f, 1f, 0f, 1f), empty[0], "alpha 1 with no colour to inherit");
        Assert.AreEqual("FF8000", UIHelper.WriteHexColor(new Color(1f, 0.5f, 0f, 1f)), "hex text");
    }

    [Test]
    public void ObjectsPathsAndDepths()
    {
        GameObject root = new GameObject("Menu");
        root.layer = 4;
        Assert.AreEqual(0, UIHelper.NextFreeDepth(root), "no widgets");
        UIQuadWidget first = UIHelper.CreateWidget<UIQuadWidget>(root);
        first.depth = 6;
        UIQuadWidget second = UIHelper.CreateWidget<UIQuadWidget>(root);
        Assert.AreEqual(7, second.depth, "next free depth");
        Assert.AreEqual("QuadWidget", second.gameObject.name, "short type name");
        Assert.AreEqual(new Vector3(100f, 100f, 1f), second.transform.localScale, "widget scale");
        Assert.AreEqual(4, second.gameObject.layer, "parent's layer");

        GameObject child = UIHelper.CreateChild(second.gameObject);
        child.name = "Leaf";
        Assert.AreEqual(Vector3.one, child.transform.localScale, "child scale one");
        Assert.AreEqual("\"Menu/QuadWidget/Leaf\"", UIHelper.ObjectPath(child), "path");
        Assert.IsTrue(UIHelper.FindUpwards<UIQuadWidget>(child) == second, "nearest upwards");
        Assert.IsTrue(UIHelper.FindUpwards<UIRenderPanel>(null) == null, "none for none");
        Assert.IsTrue(UIHelper.RootObject(child) == root, "root");
        Assert.IsTrue(UIHelper.IsDescendant(root.transform, child.transform), "descendant");
        Assert.IsTrue(!UIHelper.IsDescendant(child.transform, root.transform), "not the other way");
    }

    [Test]
    public void ActivateTreeStopsAtAnActiveChild()
    {
        GameObject top = new GameObject("Top");
        GameObject a = UIHelper.CreateChild(top);
        GameObject b = UIHelper.CreateChild(top);
        GameObject below = UIHelper.CreateChild(b);
        top.SetActive(false);
        b.SetActive(false);
        below.SetActive(false);
        UIHelper.SetActiveState(top, true);
        Assert.IsTrue(top.activeSelf && a.activeSelf && !b.activeSelf, "only the top with one child already active");
        a.SetActive(false);
        UIHelper.SetActiveState(top, true);
        Assert.IsTrue(a.activeSelf && b.activeSelf && below.activeSelf, "the whole tree when none is active");
    }

    [Test]
    public void CamerasRandomsAndMessages()
    {
        Camera camera = new GameObject("LayerCamera").AddComponent<Camera>();
        camera.cullingMask = 1 << 13;
        Assert.IsTrue(UIHelper.CameraForLayer(13 + 32) == camera, "layer 45 reads bit 13");
        camera.cullingMask = 0;
        Assert.IsTrue(UIHelper.CameraForLayer(13) == null || UIHelper.CameraForLayer(13) != camera, "no longer");

        Assert.AreEqual(5, UIHelper.RandomBetween(5, 5), "equal bounds");
        for (int i = 0; i < 200; ++i)
        {
            int value = UIHelper.RandomBetween(0, int.MaxValue);
            Assert.IsTrue(value >= 0, "stays in [0, max]: " + value);
            int small = UIHelper.RandomBetween(int.MaxValue - 1, int.MaxValue);
            Assert.IsTrue(small >= int.MaxValue - 1, "top of the range: " + small);
        }

        GameObject receiver = new GameObject("Receiver");
        MessageCounter counter = receiver.AddComponent<MessageCounter>();
        UIHelper.SendToAll("CountMessage", 3);
        UIHelper.SendToAll("NoOneListens");
        Assert.AreEqual(3, counter.total, "delivered once with its argument");
    }

    [Test]
    public void DestroyObjectWhilePlayingAndEditing()
    {
        GameObject parent = new GameObject("Parent");
        GameObject playing = UIHelper.CreateChild(parent);
        UIHelper.DestroyObject(playing);
        Assert.AreEqual(0, parent.transform.childCount, "detached at once while playing");
        UIHelper.DestroyObject(null);
        bool kept = UIToolkitPlatform.isPlaying;
        try
        {
            UIToolkitPlatform.isPlaying = false;
            GameObject editing = UIHelper.CreateChild(parent);
            UIHelper.DestroyObject(editing);
            Assert.IsTrue(editing == null, "destroyed at once while editing");
        }
        finally
        {
            UIToolkitPlatform.isPlaying = kept;
        }
    }

    [Test]
    public void SoundsClipboardAndVolume()
    {
        Assert.IsTrue(UIHelper.PlayEffect(null) == null, "no clip");
        AudioClip clip = AudioClip.Create("beep", 4410, 1, 44100, false, false);
        Assert.IsTrue(UIHelper.PlayEffect(clip, 0.01f) == null, "0.01 plays nothing");
        GameObject cameraObject = new GameObject("MainCamera");
        cameraObject.tag = "MainCamera";
        cameraObject.AddComponent<Camera>();
        AudioSource source = UIHelper.PlayEffect(clip, 0.5f, 1.5f);
        Assert.IsTrue(source != null, "played");
        Assert.IsTrue(source.GetComponent<AudioListener>() != null, "on a listener");
        Assert.AreEqual(1.5f, source.pitch, "pitch");
        Assert.IsTrue(UIHelper.PlayEffect(clip) == source, "the same source again");

        UIHelper.effectsVolume = 0.25f;
        Assert.AreEqual(0.25f, PlayerPrefs.GetFloat(UIToolkitText.EffectsVolumeKey, 1f), "stored");
        Assert.IsTrue(UIHelper.PlayEffect(clip, 0.04f) == null, "scaled below 0.01");
        UIHelper.effectsVolume = 1f;

        UIHelper.clipboardText = "copied";
        Assert.AreEqual("copied", UIHelper.clipboardText, "through the copy buffer");
    }

    static string Folder()
    {
        return Application.persistentDataPath;
    }

    [Test]
    public void TheFileStoreRefusesNamesOutsideItsFolder()
    {
        Directory.CreateDirectory(Folder());
        Assert.IsTrue(UIHelper.SaveBytes("ui-store.bin", new byte[] { 1, 2, 3 }), "saved");
        Assert.AreEqual(3, UIHelper.LoadBytes("ui-store.bin").Length, "loaded");
        Assert.IsTrue(UIHelper.SaveBytes("ui-store.bin", new byte[] { 4 }), "replaced");
        Assert.AreEqual((byte)4, UIHelper.LoadBytes("ui-store.bin")[0], "new contents");
        Assert.IsTrue(UIHelper.LoadBytes("ui-missing.bin") == null, "missing");

        string[] refused = { "", null, "../x", "a/b", "a\\b", "nul\0x", ".", ".." };
        foreach (string name in refused)
        {
            Natives.BeginLogCapture();
            Assert.IsTrue(!UIHelper.SaveBytes(name, new byte[] { 9 }), "save refused: " + name);
            Assert.IsTrue(UIHelper.LoadBytes(name) == null, "load refused: " + name);
            Assert.IsTrue(!UIHelper.SaveBytes(name, null), "delete refused: " + name);
            Natives.EndLogCapture();
        }
        Assert.IsTrue(!File.Exists(Path.Combine(Path.GetDirectoryName(Folder()), "x")), "nothing escaped");

        // A folder in the way of the temporary file makes the write fail; the old file stays.
        Directory.CreateDirectory(Folder() + "/ui-store.bin.saving");
        try
        {
            Assert.IsTrue(!UIHelper.SaveBytes("ui-store.bin", new byte[] { 7, 7 }), "failed write");
            Assert.AreEqual((byte)4, UIHelper.LoadBytes("ui-store.bin")[0], "old contents kept");
        }
        finally
        {
            Directory.Delete(Folder() + "/ui-store.bin.saving");
        }
        Assert.IsTrue(UIHelper.SaveBytes("ui-store.bin", null), "deleted");
        Assert.IsTrue(UIHelper.LoadBytes("ui-store.bin") == null, "gone");

        int kept = UIToolkitPlatform.platformCode;
        try
        {
            UIToolkitPlatform.platformCode = 3;
            Assert.IsTrue(!UIHelper.canUseFiles && !UIHelper.SaveBytes("ui-store.bin", new byte[] { 1 }), "code 3");
        }
        finally
        {
            UIToolkitPlatform.platformCode = kept;
        }
    }
}

public class MessageCounter : MonoBehaviour
{
    public int total;

    void CountMessage(int amount)
    {
        total += amount;
    }
}
}
