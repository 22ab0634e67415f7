using System;
using System.Collections;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Animation and AnimationState as scripts use them: the overloads' defaults, the enumeration of
// states, the clip lookup and the identity of state wrappers.
public class ManagedAnimationApiTests
{
    static int CurrentIndex(IEnumerator states)
    {
        return (int)states.GetType().GetField("currentIndex", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(states);
    }

    static OrvunException OutOfBounds(IEnumerator states)
    {
        OrvunException raised = Assert.Throws<OrvunException>(delegate { object unused = states.Current; });
        Assert.AreEqual("Animation State out of bounds!", raised.Message);
        return raised;
    }

    [Test]
    public void WithoutStatesNothingIsEnumeratedOrPlaying()
    {
        Animation animation = AnimationScenes.NewAnimation("idle");
        IEnumerator states = animation.GetEnumerator();
        Assert.IsTrue(!states.MoveNext(), "no state");
        Assert.IsTrue(!animation.isPlaying, "not playing");
        Assert.IsTrue(!animation.Play(), "no default clip");
    }

    [Test]
    public void TheEnumeratorAsksAgainAtEveryStep()
    {
        Animation animation = AnimationScenes.WithClips("a", "b", "c");
        IEnumerator states = animation.GetEnumerator();
        OutOfBounds(states);
        string names = "";
        for (int expected = 0; expected < 3; ++expected)
        {
            Assert.IsTrue(states.MoveNext(), "state " + expected);
            Assert.AreEqual(expected, CurrentIndex(states));
            names += ((AnimationState)states.Current).name;
        }
        Assert.AreEqual("abc", names);
        Assert.IsTrue(!states.MoveNext(), "past the end");
        Assert.AreEqual(3, CurrentIndex(states));
        Assert.IsTrue(!states.MoveNext(), "still past the end");
        Assert.AreEqual(4, CurrentIndex(states));
        states.Reset();
        Assert.AreEqual(-1, CurrentIndex(states));
        OutOfBounds(states);
        animation.AddClip(AnimationScenes.MovingClip(1), "d");
        int count = 0;
        foreach (AnimationState state in animation)
            ++count;
        Assert.AreEqual(4, count, "a clip added later is enumerated");
    }

    // Each pair does the same to two like animations: their states must end alike.
    [Test]
    public void ShortOverloadsUseTheirDefaults()
    {
        object[][] cases = {
            new object[] { "CrossFade", (Action<Animation>)(a => a.CrossFade("b")),
                           (Action<Animation>)(a => a.CrossFade("b", 0.3f, PlayMode.StopLayer)) },
            new object[] { "CrossFade with a length", (Action<Animation>)(a => a.CrossFade("b", 0.5f)),
                           (Action<Animation>)(a => a.CrossFade("b", 0.5f, PlayMode.StopLayer)) },
            new object[] { "Blend", (Action<Animation>)(a => a.Blend("b")),
                           (Action<Animation>)(a => a.Blend("b", 1.0f, 0.3f)) },
            new object[] { "Blend to a weight", (Action<Animation>)(a => a.Blend("b", 0.5f)),
                           (Action<Animation>)(a => a.Blend("b", 0.5f, 0.3f)) },
            new object[] { "Play", (Action<Animation>)(a => a.Play("b")),
                           (Action<Animation>)(a => a.Play("b", PlayMode.StopLayer)) },
            new object[] { "CrossFadeQueued", (Action<Animation>)(a => a.CrossFadeQueued("b")),
                           (Action<Animation>)(a => a.CrossFadeQueued("b", 0.3f, QueueMode.AfterOthers, PlayMode.StopLayer)) },
            new object[] { "PlayQueued", (Action<Animation>)(a => a.PlayQueued("b")),
                           (Action<Animation>)(a => a.PlayQueued("b", QueueMode.AfterOthers, PlayMode.StopLayer)) },
        };
        foreach (object[] c in cases)
        {
            Animation shortForm = AnimationScenes.WithClips("a", "b");
            Animation longForm = AnimationScenes.WithClips("a", "b");
            shortForm.Play("a");
            longForm.Play("a");
            ((Action<Animation>)c[1])(shortForm);
            ((Action<Animation>)c[2])(longForm);
            AnimationNatives.RunFrames(6);
            Assert.AreEqual(Describe(longForm), Describe(shortForm), (string)c[0]);
        }
    }

    static string Describe(Animation animation)
    {
        string text = "";
        foreach (AnimationState state in animation)
            text += state.name + " " + state.enabled + " " + state.weight.ToString("F4") + " " + state.time.ToString("F4") + "; ";
        return text;
    }

    [Test]
    public void AddClipAddsTheClipItselfOnlyUnderItsOwnName()
    {
        Animation animation = AnimationScenes.NewAnimation("dancer");
        AnimationClip clip = AnimationScenes.MovingClip(2);
        clip.name = "spin";
        animation.AddClip(clip, "spin");
        animation.AddClip(clip, "twirl");
        Assert.AreEqual(2, animation.GetClipCount());
        Assert.IsTrue(animation.GetClip("spin") == clip, "the clip itself");
        AnimationClip copy = animation.GetClip("twirl");
        Assert.IsTrue(copy != clip, "a copy");
        Assert.AreEqual("twirl", copy.name);
        Assert.AreEqual(2.0f, copy.length, "the whole clip");
        animation.AddClip(clip, "cut", 0, 30, true);
        Assert.AreNear(0.5f + 1.0f / 60.0f, animation.GetClip("cut").length, 1e-5f, "frames 0 to 30 and a loop frame");
        Assert.Throws<NullReferenceException>(delegate { animation.AddClip(null, "none"); });
        clip.frameRate = 0;
        string[] logged = AnimationScenes.Logged(delegate { animation.AddClip(clip, "frozen", 0, 30); });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("cannot be cut out: its sample rate 0 is not positive", logged[0]);
        Assert.AreEqual(null, animation.GetClip("frozen"));
    }

    [Test]
    public void UnknownNamesPlayLoudlyAndFindNothing()
    {
        Animation animation = AnimationScenes.WithClips("walk");
        bool played = false;
        string[] logged = AnimationScenes.Logged(delegate { played = animation.Play("fly"); });
        Assert.IsTrue(played, "Play(name) answers true");
        Assert.AreEqual(1, logged.Length);
        Assert.AreEqual(null, animation.GetClip("fly"));
        Assert.AreEqual(null, animation["fly"]);
        Assert.AreEqual(null, animation.CrossFadeQueued("fly"));
        Assert.AreEqual(null, animation.PlayQueued("fly"));
        Assert.IsTrue(!animation.Play(), "no default clip");
        Assert.IsTrue(!animation.Play(PlayMode.StopAllLayers), "no default clip for a mode either");
        animation.clip = animation.GetClip("walk");
        Assert.IsTrue(animation.Play(), "the default clip plays");
        Assert.IsTrue(animation.IsPlaying("walk"), "playing");
    }

    [Test]
    public void WrappersOfOneStateAreEqualAndADeadOneEqualsNull()
    {
        Animation animation = AnimationScenes.WithClips("walk", "run");
        AnimationState byName = animation["walk"];
        AnimationState byIndex = null;
        foreach (AnimationState state in animation)
        {
            byIndex = state;
            break;
        }
        Assert.IsTrue(byName == byIndex, "equal");
        Assert.IsTrue(byName.Equals(byIndex), "Equals");
        Assert.AreEqual(byName.GetHashCode(), byIndex.GetHashCode());
        Assert.IsTrue(byName != animation["run"], "another state differs");
        Assert.IsTrue(!byName.Equals("walk"), "a string is no state");
        animation.RemoveClip("walk");
        Assert.IsTrue(byName == null, "a dead wrapper equals null");
        Assert.IsTrue(null == byName, "on either side");
        Assert.IsTrue(!byName, "and does not exist");
        Assert.IsTrue(animation["run"], "a live one exists");
    }

    [Test]
    public void CullingTypesTwoAndThreeReadOne()
    {
        Animation animation = AnimationScenes.NewAnimation("culled");
        foreach (int type in new[] { 2, 3 })
        {
            animation.cullingType = (AnimationCullingType)type;
            Assert.AreEqual(AnimationCullingType.AnimateWhenVisible, animation.cullingType);
            Assert.IsTrue(animation.animateOnlyIfVisible, "visible only, from " + type);
        }
    }

    [Test]
    public void LocalBoundsAreOneSharedValue()
    {
        Animation first = AnimationScenes.NewAnimation("first");
        Animation second = AnimationScenes.NewAnimation("second");
        first.localBounds = new Bounds(new Vector3(5, 5, 5), new Vector3(1, 1, 1));
        Assert.AreEqual(second.localBounds.center, first.localBounds.center);
        Assert.AreEqual(second.localBounds.extents, first.localBounds.extents);
    }

    [Test]
    public void StateTimeRoundTripsAFloat()
    {
        AnimationState state = AnimationScenes.WithClips("walk")["walk"];
        float[] times = { 0.1f, 1.0f / 3.0f, 123.456f, -0.7f, 1e-7f };
        foreach (float time in times)
        {
            state.time = time;
            Assert.AreEqual(time, state.time, "time " + time);
        }
    }

    [Test]
    public void StatesLimitedToATransformStillPlay()
    {
        Animation animation = AnimationScenes.WithClips("walk");
        AnimationState state = animation["walk"];
        state.AddMixingTransform(animation.transform);
        state.RemoveMixingTransform(animation.transform);
        Assert.Throws<NullReferenceException>(delegate { state.AddMixingTransform(null); });
        animation.Play("walk");
        AnimationNatives.RunFrames(30);
        Assert.AreNear(0.5f, animation.transform.localPosition.x, 0.05f, "the clip moved the root");
    }
}
}
