using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Preview;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The preview screen's own services, made when it wakes; its frames are not run, so nothing is
// downloaded: the tests fill its indexes and call what its buttons call.
public class AvatarPreviewScreenTests
{
    static AvatarPreviewScreen NewScreen()
    {
        GameObject old = GameObject.Find(PanelAccess.RootName);
        if (old != null)
            OrvunEngine.Object.DestroyImmediate(old);
        for (int k = 0; k < AvatarPreviewScreen.selection.Length; ++k)
            AvatarPreviewScreen.selection[k] = 0;
        AvatarPreviewScreen screen = new GameObject("Preview").AddComponent<AvatarPreviewScreen>();
        Assert.IsTrue(screen.serviceRoot != null && screen.serviceRoot.name == PanelAccess.RootName, "the service root");
        Assert.IsTrue(screen.serviceRoot.GetComponent<BundleLoader>() != null, "with the bundle loader");
        Assert.IsTrue(PanelAccess.GetGameUtil() != null, "and the utility object's GameUtil");
        return screen;
    }

    static string[] Logged(System.Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    // Its first frame queues the four data bundles, the two bodies and the three named bundles;
    // while any of them is pending the screen stays in its first state and spawns no dancer.
    [Test]
    public void TheFirstStateWaitsForEveryDownload()
    {
        AvatarPreviewScreen screen = NewScreen();
        SceneNatives.RunFrame(0.02f, 0);
        BundleLoader loader = screen.serviceRoot.GetComponent<BundleLoader>();
        Assert.AreEqual(9, loader.PendingCount, "the downloads the screen asked for");
        for (int k = 0; k < screen.labels.Length; ++k)
            Assert.AreEqual(AvatarPreviewScreen.SelectorCaptions[k], screen.labels[k], "label " + k + " starts as its caption");
        for (int i = 0; i < 10; ++i)
            SceneNatives.RunFrame(0.02f, 0);
        Assert.AreEqual(0, screen.state, "still waiting");
        Assert.AreEqual(0, PanelAccess.GetGameUtil().dancers.Count, "no dancer yet");
        loader.StopDownloads();
    }

    // A button's caption names the slot it steps, by the names the game gives its top and legs.
    [Test]
    public void TheTopAndLegsButtonsStepTheSlotsTheirCaptionsName()
    {
        string[] captions = { "Top", "Legs" };
        int[] slots = { EquipItem.TopType, EquipItem.LegsType };
        for (int i = 0; i < captions.Length; ++i)
        {
            int k = System.Array.IndexOf(AvatarPreviewScreen.SelectorCaptions, captions[i]);
            Assert.IsTrue(k >= 0, "a button is captioned " + captions[i]);
            Assert.AreEqual(slots[i], AvatarPreviewScreen.SelectorSlots[k], captions[i] + " steps its slot");
        }
    }

    [Test]
    public void TheCounterStepsBeforeItIsReadAndWraps()
    {
        AvatarPreviewScreen screen = NewScreen();
        PanelAccess.GetGameUtil().GetOrCreateDancer(0, false, "0", 0);
        screen.musicIndex[0] = new List<string> { "A", "B", "C" };
        string[] shown = new string[6];
        int[] counters = new int[6];
        string[] logged = Logged(delegate {
            for (int i = 0; i < shown.Length; ++i)
            {
                screen.StepMusic();
                shown[i] = screen.labels[AvatarPreviewScreen.MusicSelector];
                counters[i] = AvatarPreviewScreen.selection[AvatarPreviewScreen.MusicSelector];
            }
        });
        string caption = AvatarPreviewScreen.SelectorCaptions[AvatarPreviewScreen.MusicSelector];
        string[] dances = { "B", "C", "A", "B", "C", "A" };
        int[] expected = { 1, 2, 0, 1, 2, 0 };
        for (int i = 0; i < shown.Length; ++i)
        {
            Assert.AreEqual(caption + dances[i], shown[i], "click " + (i + 1) + ": the label");
            Assert.AreEqual(expected[i], counters[i], "click " + (i + 1) + ": the counter");
        }
        // No dance bundle is loaded here: each click says so for its dance.
        Assert.AreEqual(6, logged.Length, "one message per dance asked for");
        Assert.Contains("Named/B.named", logged[0]);

        screen.musicIndex[0] = new List<string> { "Only" };
        Logged(screen.StepMusic);
        Assert.AreEqual(0, AvatarPreviewScreen.selection[AvatarPreviewScreen.MusicSelector], "a list of one stays at 0");
        Assert.AreEqual(caption + "Only", screen.labels[AvatarPreviewScreen.MusicSelector], "and shows it");
    }

    [Test]
    public void AButtonWithoutAListDoesNothingAndSaysWhatIsMissing()
    {
        AvatarPreviewScreen screen = NewScreen();
        PanelAccess.GetGameUtil().GetOrCreateDancer(0, true, "1", 0);
        screen.equipIndex[0] = new Dictionary<int, List<int>> { { 2, new List<int> { 7 } } };
        screen.effectIndex[0] = new List<int>();
        string before = screen.labels[0];
        string[] logged = Logged(delegate {
            // The dancer is of gender 1, which has no lists; the effects' group 0 is empty; there
            // is no music at all.
            screen.StepEquipment(0);
            screen.StepEffect();
            screen.StepMusic();
        });
        Assert.AreEqual(3, logged.Length, "one message each: " + string.Join(" | ", logged));
        Assert.Contains("Legs has no items of gender 1 in slot 2", logged[0]);
        Assert.Contains("Effect has no effects in group 0", logged[1]);
        Assert.Contains("Dance has no dances in group 0", logged[2]);
        for (int k = 0; k < AvatarPreviewScreen.selection.Length; ++k)
            Assert.AreEqual(0, AvatarPreviewScreen.selection[k], "counter " + k + " unchanged");
        Assert.AreEqual(before, screen.labels[0], "the label unchanged");
    }

    [Test]
    public void TheGenderButtonsReplaceThePreviewDancer()
    {
        AvatarPreviewScreen screen = NewScreen();
        BundleLoader loader = screen.serviceRoot.GetComponent<BundleLoader>();
        GameBundleFiles.Add(loader, "Numbered/0.numbered.orvun3d", ContentUrls.NumberedBundleUrl("0"));
        GameBundleFiles.Add(loader, "Numbered/1.numbered.orvun3d", ContentUrls.NumberedBundleUrl("1"));
        GameBundleFiles.Add(loader, "Named/Idle0.named.orvun3d", ContentUrls.NamedBundleUrl("Idle0"));
        GameBundleFiles.Add(loader, "Named/Idle1.named.orvun3d", ContentUrls.NamedBundleUrl("Idle1"));
        GameUtil util = PanelAccess.GetGameUtil();
        byte[] genders = { 0, 1, 0 };
        GameObject previous = null;
        foreach (byte gender in genders)
        {
            screen.ReplacePreviewAvatar(gender);
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual(1, util.dancers.Count, "gender " + gender + ": one dancer");
            AvatarModel model = util.GetPlayer(0);
            Assert.AreEqual(gender, (byte)model.gender, "of that gender");
            Assert.AreEqual(gender.ToString(), model.displayName, "named by its digit");
            Assert.AreEqual(AvatarPreviewScreen.GenderTexts[gender], model.note, "with its gender's text");
            Assert.IsTrue(model.HasModel(), "built");
            Assert.IsTrue(previous == null, "the one before is gone");
            Assert.AreEqual(Vector3.zero, model.model.transform.position, "at the origin");
            previous = model.gameObject;
        }
        loader.UnloadAll(true);
    }
}
}
