using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// The networking's records of a component's states, through the provider the module registers.
public class NetworkStateProviderTests
{
    [Test]
    public void StatesAreBuiltOnDemandOnePerClip()
    {
        Animation animation = AnimationScenes.WithClips("walk", "run", "jump");
        Assert.AreEqual(3, AnimationNatives.NetworkStateCount(animation));
        float[] records = AnimationNatives.GetNetworkStates(animation, 3);
        Assert.AreEqual("0|0|0|0|0|0|0|0|0", string.Join("|", records));
    }

    [Test]
    public void AShortArrayTouchesOnlyItsRecords()
    {
        Animation animation = AnimationScenes.WithClips("walk", "run");
        animation["run"].time = 1.5f;
        float[] one = AnimationNatives.GetNetworkStates(animation, 1);
        Assert.AreEqual(3, one.Length);
        Assert.AreEqual(0.0f, one[2], "the first state's time");
        AnimationNatives.SetNetworkStates(animation, new float[] { 1, 0.25f, 0.75f });
        Assert.IsTrue(animation["walk"].enabled, "the record applied");
        Assert.AreEqual(0.25f, animation["walk"].weight);
        Assert.AreEqual(0.75f, animation["walk"].time);
        Assert.IsTrue(!animation["run"].enabled, "the state without a record is untouched");
        Assert.AreEqual(1.5f, animation["run"].time);
        Assert.AreEqual(0, AnimationNatives.GetNetworkStates(animation, 0).Length);
    }

    [Test]
    public void EnablingADisabledStateDoesNotCountTheTimeItWasOff()
    {
        Animation animation = AnimationScenes.NewAnimation("dancer");
        AnimationClip clip = AnimationScenes.MovingClip(4);
        AnimationEvent evt = new AnimationEvent();
        evt.time = 3;
        evt.functionName = "Nobody";
        clip.AddEvent(evt);
        animation.AddClip(clip, "walk");
        animation.Play("walk");
        AnimationNatives.RunFrames(30);
        AnimationState state = animation["walk"];
        state.enabled = false;
        float offAt = state.time;
        AnimationNatives.RunFrames(60);
        Assert.AreEqual(offAt, state.time, "a disabled state stands still");
        Assert.AreEqual(0, AnimationNatives.EventCursorState(animation, 0));
        AnimationNatives.SetNetworkStates(animation, new float[] { 1, 1, 0.5f });
        Assert.AreEqual(1, AnimationNatives.EventCursorState(animation, 0), "the time re-seeks the cursor");
        AnimationNatives.RunFrames(1);
        Assert.AreNear(0.5f + 1.0f / 60.0f, state.time, 1e-4f, "one frame on, not the minute it was off");
    }
}
}
