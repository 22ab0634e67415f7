using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Reads everything of the event it is handed, tries to change it and keeps it.
public class EventReader : MonoBehaviour
{
    public AnimationEvent kept;
    public string seen;
    public string writeError;

    void OnStep(AnimationEvent evt)
    {
        kept = evt;
        AnimationState state = evt.animationState;
        seen = evt.time + "|" + evt.functionName + "|" + evt.data + "|" + evt.stringParameter + "|" +
               evt.floatParameter + "|" + evt.intParameter + "|" + evt.messageOptions + "|" +
               (evt.objectReferenceParameter == null ? "none" : evt.objectReferenceParameter.name) + "|" +
               (state == null ? "none" : state.name);
        try
        {
            evt.intParameter = 5;
        }
        catch (OrvunException error)
        {
            writeError = error.Message;
        }
    }
}

public class AnimationComponentBindingTests
{
    [Test]
    public void AnimateOnlyIfVisibleIsCullingTypeOne()
    {
        Animation animation = AnimationScenes.NewAnimation("culled");
        int[][] cases = { new[] { 0, 0 }, new[] { 1, 1 }, new[] { 2, 1 }, new[] { 3, 1 }, new[] { 5, 5 } };
        foreach (int[] c in cases)
        {
            animation.cullingType = (AnimationCullingType)c[0];
            Assert.AreEqual(c[1], (int)animation.cullingType, "culling type " + c[0]);
            Assert.AreEqual(c[1] == 1, animation.animateOnlyIfVisible, "visible only for " + c[0]);
        }
        animation.animateOnlyIfVisible = true;
        Assert.AreEqual(1, (int)animation.cullingType);
        animation.animateOnlyIfVisible = false;
        Assert.AreEqual(0, (int)animation.cullingType);
    }

    [Test]
    public void LocalBoundsAlwaysReadZero()
    {
        Animation animation = AnimationScenes.NewAnimation("bounded");
        animation.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 4, 4));
        Bounds bounds = animation.localBounds;
        Assert.AreEqual(Vector3.zero, bounds.center);
        Assert.AreEqual(Vector3.zero, bounds.extents);
    }

    [Test]
    public void StatePropertiesStoreWhatTheyAreGiven()
    {
        Animation animation = AnimationScenes.WithClips("walk");
        AnimationState state = animation["walk"];
        state.weight = 2;
        Assert.AreEqual(2.0f, state.weight, "no clamping");
        state.time = 0.1f;
        Assert.AreEqual(0.1f, state.time, "a float comes back as it went");
        Assert.AreEqual(2.0f, state.length);
        state.normalizedTime = 0.25f;
        Assert.AreEqual(0.5f, state.time);
        Assert.AreEqual(0.25f, state.normalizedTime);
        state.layer = 3;
        Assert.AreEqual(3, state.layer);
        state.blendMode = AnimationBlendMode.Additive;
        Assert.AreEqual(AnimationBlendMode.Additive, state.blendMode);
        state.name = "stroll";
        Assert.AreEqual("stroll", state.name);
        state.wrapMode = WrapMode.PingPong;
        Assert.AreEqual(WrapMode.PingPong, state.wrapMode);
        state.enabled = true;
        Assert.IsTrue(state.enabled, "enabled");
        Assert.IsTrue(animation.isPlaying, "a state is enabled");
    }

    [Test]
    public void NormalizedSpeedReversesWithoutReseekingTheCursor()
    {
        Animation animation = AnimationScenes.NewAnimation("dancer");
        AnimationClip clip = AnimationScenes.MovingClip(2);
        AnimationEvent evt = new AnimationEvent();
        evt.time = 1.5f;
        evt.functionName = "Nobody";
        clip.AddEvent(evt);
        animation.AddClip(clip, "walk");
        Assert.IsTrue(animation.Play("walk"), "plays");
        AnimationNatives.RunFrames(10);
        AnimationState state = animation["walk"];
        Assert.AreEqual(0, AnimationNatives.EventCursorState(animation, 0), "ready after the walk");
        state.normalizedSpeed = -1;
        Assert.AreEqual(-2.0f, state.speed, "speed in clip lengths");
        Assert.AreEqual(-1.0f, state.normalizedSpeed);
        Assert.AreEqual(0, AnimationNatives.EventCursorState(animation, 0), "the cursor stays");
        state.normalizedSpeed = 1;
        state.speed = -2;
        Assert.AreEqual(1, AnimationNatives.EventCursorState(animation, 0), "a reversed speed re-seeks");
    }

    [Test]
    public void OneStateHasOneWrapper()
    {
        Animation animation = AnimationScenes.WithClips("walk", "run");
        AnimationState first = animation["walk"];
        Assert.IsTrue(object.ReferenceEquals(first, animation["walk"]), "the same object twice");
        Assert.AreEqual(null, animation["fly"]);
        Assert.IsTrue(animation.GetClip("run") == animation["run"].clip, "the state's clip");
        animation.RemoveClip("walk");
        Assert.IsTrue(first == null, "a dead state's wrapper equals null");
        Assert.Throws<NullReferenceException>(delegate { float unused = first.time; });
    }

    [Test]
    public void SyncLayerKeepsOneEntryALayer()
    {
        Animation animation = AnimationScenes.WithClips("walk");
        animation.SyncLayer(3);
        animation.SyncLayer(3);
        animation.SyncLayer(1);
        int[] layers = AnimationNatives.SyncedLayers(animation);
        Assert.AreEqual(2, layers.Length);
        Assert.AreEqual(1, layers[0]);
        Assert.AreEqual(3, layers[1]);
    }

    [Test]
    public void StatesOutsideTheListRaise()
    {
        Animation animation = AnimationScenes.WithClips("walk", "run");
        MethodInfo at = typeof(Animation).GetMethod("GetStateAtIndex", BindingFlags.Instance | BindingFlags.NonPublic);
        foreach (int index in new[] { -1, 2 })
        {
            TargetInvocationException raised = Assert.Throws<TargetInvocationException>(
                delegate { at.Invoke(animation, new object[] { index }); });
            Assert.IsTrue(raised.InnerException is OrvunException, "an engine exception at " + index);
            Assert.AreEqual("Animation State out of bounds!", raised.InnerException.Message);
        }
        Assert.AreEqual("run", ((AnimationState)at.Invoke(animation, new object[] { 1 })).name);
    }

    [Test]
    public void AHandlerReadsItsLentEventWhichIsCutOffAfterTheCall()
    {
        Animation animation = AnimationScenes.NewAnimation("dancer");
        EventReader reader = (EventReader)SceneNatives.AddScript(animation.gameObject, typeof(EventReader));
        GameObject prop = new GameObject("prop");
        AnimationClip clip = AnimationScenes.MovingClip(2);
        AnimationEvent evt = new AnimationEvent();
        evt.time = 0.5f;
        evt.functionName = "OnStep";
        evt.stringParameter = "left";
        evt.floatParameter = 1.5f;
        evt.intParameter = 3;
        evt.messageOptions = SendMessageOptions.DontRequireReceiver;
        evt.objectReferenceParameter = prop;
        clip.AddEvent(evt);
        animation.AddClip(clip, "walk");
        animation.Play("walk");
        AnimationNatives.RunFrames(40);
        Assert.AreEqual("0.5|OnStep|left|left|1.5|3|DontRequireReceiver|prop|walk", reader.seen);
        Assert.AreEqual("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data",
                        reader.writeError);
        NullReferenceException outOfScope =
            Assert.Throws<NullReferenceException>(delegate { float unused = reader.kept.time; });
        Assert.AreEqual("Animation Event is out of scope", outOfScope.Message);
        OrvunException write = Assert.Throws<OrvunException>(delegate { reader.kept.time = 1; });
        Assert.AreEqual("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data",
                        write.Message);
        Assert.AreEqual(0.5f, evt.time, "the script's own event is untouched");

        // The kept view's finaliser frees nothing: the clip's record still fires as it was.
        reader.kept = null;
        reader.seen = null;
        GC.Collect();
        GC.WaitForPendingFinalizers();
        animation["walk"].time = 0;
        AnimationNatives.RunFrames(40);
        Assert.AreEqual("0.5|OnStep|left|left|1.5|3|DontRequireReceiver|prop|walk", reader.seen);
    }

    [Test]
    public void EachClassRegistersItsDeclaredCallsOnceAsOneRun()
    {
        object[][] classes = {
            new object[] { typeof(AnimationEvent), 19 }, new object[] { typeof(AnimationClip), 14 },
            new object[] { typeof(AnimationCurve), 14 }, new object[] { typeof(Animation), 35 },
            new object[] { typeof(AnimationState), 24 }, new object[] { typeof(GameObject), 1 },
            new object[] { typeof(AvatarBuilder), 2 }, new object[] { typeof(Avatar), 10 },
            new object[] { typeof(HumanTrait), 11 }, new object[] { typeof(Animator), 107 },
            new object[] { typeof(AnimatorOverrideController), 9 }, new object[] { typeof(AnimationInfo), 1 },
        };
        // The curve's record is made and freed by the script bridge; the game object's other calls
        // are the object model's.
        HashSet<string> elsewhere = new HashSet<string> { "OrvunEngine.AnimationCurve::Init",
                                                          "OrvunEngine.AnimationCurve::Cleanup" };
        foreach (string name in BindingRuns.DeclaredInternalCalls(typeof(GameObject), new HashSet<string>()))
            if (name != "OrvunEngine.GameObject::SampleAnimation")
                elsewhere.Add(name);
        BindingRuns.Check(AnimationNatives.RegisteredNames(), classes, elsewhere);
    }

    [Test]
    public void EveryInternalCallResolves()
    {
        Type[] classes = { typeof(Animation), typeof(AnimationState), typeof(AnimationClip), typeof(AnimationCurve),
                           typeof(AnimationEvent), typeof(GameObject) };
        const BindingFlags all = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static |
                                 BindingFlags.Instance | BindingFlags.DeclaredOnly;
        foreach (Type type in classes)
        {
            int declared = 0;
            foreach (MethodInfo method in type.GetMethods(all))
                if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0)
                    ++declared;
            Assert.IsTrue(declared > 10, type.Name + " declares its internal calls: " + declared);
            string[] missing = AnimationNatives.UnresolvedInternalCalls(type);
            Assert.AreEqual("", string.Join(", ", missing), type.Name + " resolves every call");
        }
    }
}
}
