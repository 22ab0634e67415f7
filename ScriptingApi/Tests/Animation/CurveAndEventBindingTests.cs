using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// A script class never added to an object: no script asset stands for it.
public class UnlistedScript : MonoBehaviour
{
    public float level;
}

// Added to an object, so the script runtime has its asset.
public class ListedScript : MonoBehaviour
{
    public float level;
}

public class CurveAndEventBindingTests
{
    static void FreeNativeCurve(AnimationCurve curve)
    {
        typeof(AnimationCurve).GetMethod("Cleanup", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(curve, null);
    }

    [Test]
    public void AScriptMadeEventStartsEmptyAndNamesItsStringOnce()
    {
        AnimationEvent evt = new AnimationEvent();
        Assert.AreEqual(0.0f, evt.time);
        Assert.AreEqual("", evt.functionName);
        Assert.AreEqual(0, evt.intParameter);
        Assert.AreEqual(null, evt.objectReferenceParameter);
        Assert.AreEqual(null, evt.animationState);
        evt.stringParameter = "step";
        Assert.AreEqual("step", evt.data);
        evt.data = "turn";
        Assert.AreEqual("turn", evt.stringParameter);
    }

    [Test]
    public void EventFieldsRoundTrip()
    {
        GameObject target = new GameObject("target");
        AnimationEvent evt = new AnimationEvent();
        evt.time = 1.25f;
        evt.functionName = "Clap";
        evt.floatParameter = 0.5f;
        evt.intParameter = -7;
        evt.messageOptions = SendMessageOptions.DontRequireReceiver;
        evt.objectReferenceParameter = target;
        Assert.AreEqual(1.25f, evt.time);
        Assert.AreEqual("Clap", evt.functionName);
        Assert.AreEqual(0.5f, evt.floatParameter);
        Assert.AreEqual(-7, evt.intParameter);
        Assert.AreEqual(SendMessageOptions.DontRequireReceiver, evt.messageOptions);
        Assert.IsTrue(evt.objectReferenceParameter == target, "the object comes back");
        evt.objectReferenceParameter = null;
        Assert.AreEqual(null, evt.objectReferenceParameter);
    }

    [Test]
    public void SetKeysSortsAndGetKeysCopies()
    {
        AnimationCurve curve = new AnimationCurve();
        Assert.AreEqual(0, curve.keys.Length, "an empty array, not null");
        curve.keys = new Keyframe[] { new Keyframe(2, 20), new Keyframe(0, 0), new Keyframe(1, 10) };
        Keyframe[] keys = curve.keys;
        Assert.AreEqual(3, keys.Length);
        for (int i = 0; i < 3; ++i)
            Assert.AreEqual((float)i, keys[i].time, "sorted by time");
        keys[0].value = 99;
        Assert.AreEqual(0.0f, curve[0].value, "the keys handed out are copies");
        curve.keys = null;
        Assert.AreEqual(0, curve.length, "a null array empties the curve");
    }

    [Test]
    public void KeyIndexesAreCheckedBeforeAndAfterTheReceiver()
    {
        AnimationCurve curve = new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 2));
        Assert.Throws<IndexOutOfRangeException>(delegate { curve.RemoveKey(2); });
        Assert.Throws<IndexOutOfRangeException>(delegate { Keyframe unused = curve[curve.length]; });
        Assert.Throws<IndexOutOfRangeException>(delegate { curve.SmoothTangents(-1, 0); });
        Assert.Throws<IndexOutOfRangeException>(delegate { curve.MoveKey(5, new Keyframe(3, 3)); });
        FreeNativeCurve(curve);
        // A second free finds the field cleared and does nothing.
        FreeNativeCurve(curve);
        Assert.Throws<IndexOutOfRangeException>(delegate { curve.RemoveKey(-1); });
        Assert.Throws<NullReferenceException>(delegate { curve.RemoveKey(0); });
        Assert.Throws<NullReferenceException>(delegate { curve.Evaluate(0); });
    }

    [Test]
    public void CurveWrapModesReadAsTheCurveKeepsThem()
    {
        AnimationCurve curve = new AnimationCurve();
        Assert.AreEqual(WrapMode.HoldEnd, curve.preWrapMode);
        Assert.AreEqual(WrapMode.HoldEnd, curve.postWrapMode);
        int[][] cases = { new[] { 0, 8 }, new[] { 1, 8 }, new[] { 2, 2 }, new[] { 4, 4 }, new[] { 8, 8 }, new[] { 3, 8 } };
        foreach (int[] c in cases)
        {
            curve.preWrapMode = (WrapMode)c[0];
            curve.postWrapMode = (WrapMode)c[0];
            Assert.AreEqual(c[1], (int)curve.preWrapMode, "pre " + c[0]);
            Assert.AreEqual(c[1], (int)curve.postWrapMode, "post " + c[0]);
        }
    }

    [Test]
    public void AddKeySmoothsItsNeighboursAndRefusesATakenTime()
    {
        AnimationCurve curve = new AnimationCurve();
        Assert.AreEqual(0, curve.AddKey(0, 0));
        Assert.AreEqual(1, curve.AddKey(2, 4));
        Assert.AreEqual(1, curve.AddKey(1, 1));
        Assert.AreEqual(-1, curve.AddKey(1, 7));
        Assert.AreEqual(3, curve.length);
        Assert.AreEqual(1.0f, curve[1].value, "the refused key changed nothing");
        // The inner key's tangent is the mean of its two neighbouring slopes, 1 and 3.
        Assert.AreEqual(2.0f, curve[1].inSlope);
        Assert.AreEqual(2.0f, curve[1].outSlope);
        Assert.AreEqual(1.0f, curve[0].outSlope, "the first key takes the slope to its neighbour");
        Assert.AreEqual(0, curve.AddKey(new Keyframe(-1, 5, 9, 9)), "a key as given keeps its slopes");
        Assert.AreEqual(9.0f, curve[0].inSlope);
    }

    [Test]
    public void MoveKeyOntoANeighbourKeepsTheOldTime()
    {
        AnimationCurve curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1), new Keyframe(2, 2),
                                                  new Keyframe(3, 3));
        Assert.AreEqual(1, curve.MoveKey(1, new Keyframe(2.000001f, 5)));
        Assert.AreEqual(1.0f, curve[1].time);
        Assert.AreEqual(5.0f, curve[1].value);
        Assert.AreEqual(2, curve.MoveKey(1, new Keyframe(2.5f, 6)));
        Assert.AreEqual(2.5f, curve[2].time);
    }

    [Test]
    public void ClipRangeComesFromTheCurvesOrIsZeroToOne()
    {
        AnimationClip clip = new AnimationClip();
        Assert.AreEqual(0.0f, clip.startTime);
        Assert.AreEqual(1.0f, clip.stopTime, "an empty clip spans (0, 1)");
        clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(1, 0, 3, 1));
        Assert.AreEqual(1.0f, clip.startTime);
        Assert.AreEqual(3.0f, clip.stopTime);
        Assert.AreEqual(3.0f, clip.length, "the end of the range, not its span");
        clip.frameRate = 30;
        Assert.AreEqual(30.0f, clip.frameRate);
        clip.wrapMode = (WrapMode)77;
        Assert.AreEqual(77, (int)clip.wrapMode, "stored without a check");
        clip.SetCurve("", typeof(Transform), "localPosition", null);
        Assert.AreEqual(1.0f, clip.length, "the removal leaves no curve");
    }

    [Test]
    public void ClipEventsAreCopiesAndExtendTheRange()
    {
        AnimationClip clip = new AnimationClip();
        AnimationEvent evt = new AnimationEvent();
        evt.time = 4;
        evt.functionName = "Bow";
        clip.AddEvent(evt);
        evt.time = 9;
        Assert.AreEqual(9.0f, evt.time, "the script's event keeps working");
        Assert.AreEqual(4.0f, clip.length, "the clip's copy keeps the time it was given");
        clip.ClearCurves();
        Assert.AreEqual(4.0f, clip.length, "clearing the curves keeps the events");
    }

    [Test]
    public void ClipBoundsRoundTrip()
    {
        AnimationClip clip = new AnimationClip();
        clip.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
        Assert.AreEqual(new Vector3(1, 2, 3), clip.localBounds.center);
        Assert.AreEqual(new Vector3(1, 2, 3), clip.localBounds.extents);
    }

    [Test]
    public void NullArgumentsRaiseWithTheirTexts()
    {
        AnimationClip clip = new AnimationClip();
        NullReferenceException noType = Assert.Throws<NullReferenceException>(
            delegate { clip.SetCurve("", null, "m_Level", new AnimationCurve()); });
        Assert.AreEqual("(null)", noType.Message);
        NullReferenceException noEvent = Assert.Throws<NullReferenceException>(delegate { clip.AddEvent(null); });
        Assert.AreEqual("(null)", noEvent.Message);
        Object.DestroyImmediate(clip);
        Assert.Throws<NullReferenceException>(delegate { float unused = clip.length; });
    }

    [Test]
    public void SetCurveOfAScriptNeedsItsScriptAsset()
    {
        AnimationCurve level = AnimationCurve.Linear(0, 0, 3, 1);
        AnimationClip clip = new AnimationClip();
        string[] logged = AnimationScenes.Logged(delegate { clip.SetCurve("", typeof(UnlistedScript), "level", level); });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("The script class couldn't be found", logged[0]);
        Assert.AreEqual(1.0f, clip.length, "the clip is unchanged");

        SceneNatives.AddScript(new GameObject("listed"), typeof(ListedScript));
        logged = AnimationScenes.Logged(delegate { clip.SetCurve("", typeof(ListedScript), "level", level); });
        Assert.AreEqual(0, logged.Length);
        Assert.AreEqual(3.0f, clip.length, "the script's curve is in");

        logged = AnimationScenes.Logged(delegate { clip.SetCurve("", typeof(Material), "level", level); });
        Assert.AreEqual(1, logged.Length);
        Assert.Contains("Can't assign curve because the type does not inherit from Component.", logged[0]);
    }
}
}
