using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class UpdateOwner : MonoBehaviour
{
}

// The ordered callbacks in play mode, frame by frame, with the toolkit's real-time clock stepped.
public class UpdateManagerTests
{
    static List<string> ran = new List<string>();
    static float clock = 100f;

    static UpdateManager.Callback Note(string name)
    {
        return delta => ran.Add(name);
    }

    static string Frame()
    {
        clock += 0.01f;
        TweenClock.Frame(clock);
        string all = string.Join(" ", ran.ToArray());
        ran.Clear();
        return all;
    }

    static UpdateOwner Owner(string name)
    {
        return new GameObject(name).AddComponent<UpdateOwner>();
    }

    // Every entry of these tests has an owner; destroying them empties the manager.
    static void Leave(params UpdateOwner[] owners)
    {
        foreach (UpdateOwner owner in owners)
            OrvunEngine.Object.DestroyImmediate(owner.gameObject);
        Frame();
        Frame();
        UIToolkitPlatform.isPlaying = Application.isPlaying;
        TweenClock.Release();
    }

    static UpdateManager Live()
    {
        return OrvunEngine.Object.FindFirstObjectOfType<UpdateManager>();
    }

    [Test]
    public void EntriesRunByOrderOnceEach()
    {
        UIToolkitPlatform.isPlaying = true;
        UpdateOwner owner = Owner("Owner");
        UpdateManager.Callback twice = Note("twice");
        UpdateManager.RegisterLateUpdate(owner, 7, twice);
        UpdateManager.RegisterLateUpdate(owner, -7, twice);
        UpdateManager.RegisterUpdate(owner, 1, twice);
        Assert.AreEqual("twice twice", Frame(), "one entry per phase, both phases run");
        foreach (int order in new[] { 5, -2, 3 })
            UpdateManager.RegisterLateUpdate(owner, order, Note(order.ToString()));
        Assert.AreEqual("twice -2 3 5 twice", Frame(), "-2, 3, 5; the first registration's order 7 kept");

        UpdateOwner second = Owner("Second");
        UpdateManager.RegisterRealTime(second, 2, Note("2"));
        UpdateManager.RegisterRealTime(second, -1, Note("-1"));
        UpdateManager.RegisterRealTime(second, 0, Note("0"));
        // The real-time phase runs between the update and the late update.
        Assert.AreEqual("twice 0 -1 2 -2 3 5 twice", Frame(), "order 0 is appended unsorted and runs first");
        UpdateManager.RegisterRealTime(second, 5, Note("5"));
        Assert.AreEqual("twice -1 0 2 5 -2 3 5 twice", Frame(), "a non-zero order sorts the list again");
        Leave(owner, second);
    }

    [Test]
    public void DestroyedOwnersAreDroppedAndDisabledOnesSkipped()
    {
        UIToolkitPlatform.isPlaying = true;
        UpdateOwner kept = Owner("Kept");
        UpdateOwner resting = Owner("Resting");
        UpdateOwner gone = Owner("Gone");
        UpdateManager.RegisterLateUpdate(kept, 1, Note("kept"));
        UpdateManager.RegisterLateUpdate(resting, 2, Note("resting"));
        UpdateManager.RegisterLateUpdate(gone, 3, Note("gone"));
        Assert.AreEqual("kept resting gone", Frame(), "all three");
        resting.enabled = false;
        OrvunEngine.Object.DestroyImmediate(gone.gameObject);
        Assert.AreEqual("kept", Frame(), "the disabled one skipped, the destroyed one dropped");
        resting.enabled = true;
        Assert.AreEqual("kept resting", Frame(), "enabled again, it runs again");
        resting.gameObject.SetActive(false);
        Assert.AreEqual("kept", Frame(), "an inactive owner is skipped");
        resting.gameObject.SetActive(true);
        Leave(kept, resting);
    }

    [Test]
    public void RealTimeStepsUnderAMillisecondAddUp()
    {
        UIToolkitPlatform.isPlaying = true;
        UpdateOwner owner = Owner("Owner");
        List<float> deltas = new List<float>();
        UpdateManager.RegisterRealTime(owner, 1, delta => deltas.Add(delta));
        Frame();
        deltas.Clear();
        float start = clock;
        foreach (float t in new[] { start + 0.0004f, start + 0.0008f, start + 0.0012f })
            TweenClock.Frame(t);
        Assert.AreEqual(1, deltas.Count, "one step in 1.2 ms");
        Assert.AreNear(0.0012f, deltas[0], 2e-5f, "carrying both shorter gaps");
        clock = start + 0.0012f;
        Leave(owner);
    }

    [Test]
    public void DelayedDestroysWaitForRealTimeWhateverTheTimeScale()
    {
        UIToolkitPlatform.isPlaying = true;
        float kept = Time.timeScale;
        try
        {
            Time.timeScale = 0f;
            GameObject now = new GameObject("Now");
            UpdateManager.ScheduleDestroy(now, 0f);
            Assert.IsTrue(now != null, "deferred to the end of the frame");
            Frame();
            Assert.IsTrue(now == null, "gone after the frame");

            GameObject later = new GameObject("Later");
            float start = clock;
            UpdateManager.ScheduleDestroy(later, 0.5f);
            clock = start + 0.45f;
            Frame();
            Assert.IsTrue(later != null, "alive 0.46 s later");
            clock = start + 0.5f;
            Frame();
            Frame();
            Assert.IsTrue(later == null, "destroyed once 0.5 s of real time have passed");
        }
        finally
        {
            Time.timeScale = kept;
        }
        Leave();
    }

    [Test]
    public void TheManagerLeavesWhenEmptyAndOnlyOneRuns()
    {
        UIToolkitPlatform.isPlaying = true;
        UpdateOwner owner = Owner("Owner");
        UpdateManager.RegisterLateUpdate(owner, 1, Note("one"));
        UpdateManager first = Live();
        Assert.IsTrue(first != null && first.gameObject.name == UIToolkitText.UpdateManagerObjectName, "made on first use");
        UpdateManager second = new GameObject("Another").AddComponent<UpdateManager>();
        Assert.AreEqual("one", Frame(), "the one instance runs the entry");
        Assert.IsTrue(second == null && first != null, "a second manager destroys itself");
        OrvunEngine.Object.DestroyImmediate(owner.gameObject);
        Frame();
        Frame();
        Assert.IsTrue(first == null && Live() == null, "empty: the manager destroys itself");
        UpdateOwner again = Owner("Again");
        UpdateManager.RegisterLateUpdate(again, 1, Note("again"));
        Assert.IsTrue(Live() != null && Live() != first, "a new one with the next registration");
        Assert.AreEqual("again", Frame(), "and it runs");
        Leave(again);
    }

    // Outside play mode there is no manager to enlist into: nothing happens and nothing fails.
    [Test]
    public void OutsidePlayModeRegistrationsDoNothing()
    {
        UpdateManager left = Live();
        if (left != null)
            OrvunEngine.Object.DestroyImmediate(left.gameObject);
        UIToolkitPlatform.isPlaying = false;
        UpdateOwner owner = Owner("Owner");
        UpdateManager.RegisterUpdate(owner, 1, Note("update"));
        UpdateManager.RegisterLateUpdate(owner, 1, Note("late"));
        UpdateManager.RegisterRealTime(owner, 1, Note("real"));
        Assert.IsTrue(Live() == null, "no manager made");
        GameObject target = new GameObject("Target");
        UpdateManager.ScheduleDestroy(target, 1f);
        Assert.IsTrue(target == null, "a destroy is done at once");
        Assert.AreEqual("", Frame(), "nothing runs");
        Leave(owner);
    }
}
}
