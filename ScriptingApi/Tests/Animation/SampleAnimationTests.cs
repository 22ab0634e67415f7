using System;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// GameObject.SampleAnimation: one frame of a clip posed onto an object without playing it.
public class SampleAnimationTests
{
    // A rotation curve whose four components are the curves given.
    static AnimationClip RotationClip(AnimationCurve x, AnimationCurve y, AnimationCurve z, AnimationCurve w)
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("Arm", typeof(Transform), "localRotation.x", x);
        clip.SetCurve("Arm", typeof(Transform), "localRotation.y", y);
        clip.SetCurve("Arm", typeof(Transform), "localRotation.z", z);
        clip.SetCurve("Arm", typeof(Transform), "localRotation.w", w);
        return clip;
    }

    static Transform Figure(out GameObject root)
    {
        root = new GameObject("figure");
        GameObject arm = new GameObject("Arm");
        arm.transform.parent = root.transform;
        arm.transform.localRotation = new Quaternion(0, 0.6f, 0, 0.8f);
        return arm.transform;
    }

    static string Text(Quaternion q)
    {
        return q.x.ToString("F4") + " " + q.y.ToString("F4") + " " + q.z.ToString("F4") + " " + q.w.ToString("F4");
    }

    [Test]
    public void RotationsAreNormalisedOrLeftAlone()
    {
        object[][] cases = {
            new object[] { "a single key changes nothing", RotationClip(new AnimationCurve(new Keyframe(0, 1)),
                new AnimationCurve(new Keyframe(0, 0)), new AnimationCurve(new Keyframe(0, 0)), new AnimationCurve(new Keyframe(0, 0))),
                "0.0000 0.6000 0.0000 0.8000" },
            new object[] { "zero gives the identity", RotationClip(AnimationCurve.Linear(0, 0, 1, 0), AnimationCurve.Linear(0, 0, 1, 0),
                AnimationCurve.Linear(0, 0, 1, 0), AnimationCurve.Linear(0, 0, 1, 0)), "0.0000 0.0000 0.0000 1.0000" },
            new object[] { "a long quaternion is normalised", RotationClip(AnimationCurve.Linear(0, 0, 1, 0), AnimationCurve.Linear(0, 0, 1, 0),
                AnimationCurve.Linear(0, 3, 1, 3), AnimationCurve.Linear(0, 4, 1, 4)), "0.0000 0.0000 0.6000 0.8000" },
        };
        foreach (object[] c in cases)
        {
            GameObject root;
            Transform arm = Figure(out root);
            root.SampleAnimation((AnimationClip)c[1], 0.5f);
            Assert.AreEqual(c[2], Text(arm.localRotation), (string)c[0]);
        }
    }

    [Test]
    public void TheTimeIsWrappedByTheClipsOwnMode()
    {
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, 0, 2, 2));
        object[][] cases = {
            new object[] { WrapMode.Loop, 2.5f, 0.5f },
            new object[] { WrapMode.PingPong, 2.5f, 1.5f },
            new object[] { WrapMode.Once, 2.5f, 2.0f },
            new object[] { WrapMode.Loop, 1.25f, 1.25f },
        };
        foreach (object[] c in cases)
        {
            clip.wrapMode = (WrapMode)c[0];
            GameObject dancer = new GameObject("dancer");
            dancer.SampleAnimation(clip, (float)c[1]);
            Assert.AreNear((float)c[2], dancer.transform.localPosition.x, 1e-5f, c[0] + " at " + c[1]);
        }
    }

    [Test]
    public void ScaleAndComponentFieldsAreWrittenToo()
    {
        GameObject dancer = new GameObject("dancer");
        Animation animation = (Animation)dancer.AddComponent(typeof(Animation));
        animation.playAutomatically = false;
        AnimationClip clip = new AnimationClip();
        clip.SetCurve("", typeof(Transform), "localScale.y", AnimationCurve.Linear(0, 1, 1, 3));
        clip.SetCurve("", typeof(Animation), "m_PlayAutomatically", AnimationCurve.Linear(0, 1, 1, 1));
        clip.SetCurve("", typeof(Transform), "localPosition.z", new AnimationCurve(new Keyframe(0, 9)));
        dancer.SampleAnimation(clip, 0.5f);
        Assert.AreNear(2.0f, dancer.transform.localScale.y, 1e-5f, "scale");
        Assert.IsTrue(animation.playAutomatically, "the component's field");
        Assert.AreEqual(0.0f, dancer.transform.localPosition.z, "a one-key curve is skipped");
    }

    [Test]
    public void AClipOfNoLengthPosesWithoutNaN()
    {
        AnimationClip clip = RotationClip(AnimationCurve.Linear(0, 0, 0, 0), AnimationCurve.Linear(0, 0, 0, 0),
                                          AnimationCurve.Linear(0, 0, 0, 0), AnimationCurve.Linear(0, 0, 0, 0));
        clip.wrapMode = WrapMode.Loop;
        GameObject root;
        Transform arm = Figure(out root);
        root.SampleAnimation(clip, 3.0f);
        Quaternion q = arm.localRotation;
        Assert.IsTrue(!float.IsNaN(q.x) && !float.IsNaN(q.w), "no NaN: " + Text(q));
    }

    [Test]
    public void MissingClipOrObjectRaises()
    {
        GameObject dancer = new GameObject("dancer");
        Assert.Throws<NullReferenceException>(delegate { dancer.SampleAnimation(null, 0); });
        AnimationClip clip = AnimationScenes.MovingClip(1);
        Object.DestroyImmediate(dancer);
        Assert.Throws<NullReferenceException>(delegate { dancer.SampleAnimation(clip, 0); });
    }
}
}
