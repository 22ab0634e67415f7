using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Text;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// The animator runner's natives: controllers and clips made in code, and what scripts cannot see.
public static class AnimatorNatives
{
    // Each frame moves the time on by 1/60 s and runs the animators' two passes.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RunFrames(int count);
    // A clip of the animator kind, 1 s long.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static AnimationClip NewAnimatorClip(string name);
    // The same with one event calling the function at the time (an event added later drops the
    // clip's muscle clip).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static AnimationClip NewAnimatorClipWithEvent(string name, float time, string function);
    // Layers "Base" (Idle, which bool "Go" leads to Walk), "Upper" (Wave), "Lower" (Deep); parameters
    // Blend (float), Count (int), Go (bool), Jump (trigger); clips in slot order.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static RuntimeAnimatorController NewMovesController(AnimationClip[] clips, bool baseLoops);
    // "state time duration transitionTime" of the layer's pending request, or "none".
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static string GotoRequest(Animator animator, int layer);
    // (clamp, body, head, eyes).
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static Vector4 LookAtWeights(Animator animator);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static int[] RecordSizes();
}

// An animation event's receiver that switches off its own object and another one from inside the
// animators' pass (destroying at once is refused in an event), and has both destroyed after it.
public class EventDestroyer : MonoBehaviour
{
    public static int hits;
    public GameObject other;

    void Hit()
    {
        ++hits;
        if (other != null)
        {
            other.SetActive(false);
            Object.Destroy(other);
        }
        gameObject.SetActive(false);
        Object.Destroy(gameObject);
    }
}

// The Animator for scripts through the real bindings: hashing, parameters with their warnings,
// layers and state queries, state requests, IK and look-at on a humanoid, and the records.
public class AnimatorApiTests
{
    static Animator NewAnimator(bool withController)
    {
        Animator animator = (Animator)new GameObject("Dancer").AddComponent(typeof(Animator));
        if (withController)
            animator.runtimeAnimatorController = Moves(true);
        return animator;
    }

    static RuntimeAnimatorController Moves(bool baseLoops)
    {
        return AnimatorNatives.NewMovesController(
            new AnimationClip[] { AnimatorNatives.NewAnimatorClip("IdleClip"), AnimatorNatives.NewAnimatorClip("WalkClip"),
                                  AnimatorNatives.NewAnimatorClip("WaveClip"), AnimatorNatives.NewAnimatorClip("DeepClip") },
            baseLoops);
    }

    static Animator NewHuman()
    {
        GameObject figure = AvatarApiTests.Figure("Figure");
        Animator animator = (Animator)figure.AddComponent(typeof(Animator));
        animator.avatar = AvatarBuilder.BuildHumanAvatar(figure, AvatarApiTests.Describe(figure));
        animator.runtimeAnimatorController = Moves(true);
        return animator;
    }

    // zlib's CRC-32 of the bytes, as the engine's hashes are defined.
    static int Crc32(byte[] bytes)
    {
        uint crc = 0xFFFFFFFF;
        foreach (byte b in bytes)
        {
            crc ^= b;
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
        }
        return (int)~crc;
    }

    static string Joined(string[] logged)
    {
        return string.Join("|", logged);
    }

    [Test]
    public void NamesHashToTheCrcOfTheirUtf8BytesAndNullOrEmptyToZero()
    {
        Assert.AreEqual(0, Animator.StringToHash(null));
        Assert.AreEqual(0, Animator.StringToHash(""));
        Assert.AreEqual(Crc32(Encoding.UTF8.GetBytes("Base Layer.Idle")), Animator.StringToHash("Base Layer.Idle"));
        Assert.AreEqual(Crc32(Encoding.UTF8.GetBytes("Größe€")), Animator.StringToHash("Größe€"));
        Assert.AreEqual(Crc32(Encoding.UTF8.GetBytes("a")), Animator.StringToHash("a\u0000b\u00e9"));
        Assert.IsTrue(Animator.StringToHash("Idle") != Animator.StringToHash("Walk"), "names differ");
    }

    [Test]
    public void EveryInternalCallResolves()
    {
        foreach (Type type in new Type[] { typeof(Animator), typeof(AnimatorOverrideController), typeof(AnimationInfo) })
            Assert.AreEqual("", string.Join(",", AnimationNatives.UnresolvedInternalCalls(type)));
    }

    [Test]
    public void TheRecordsHaveTheSizesTheBindingsCopy()
    {
        Assert.AreEqual("24 12 8 16", string.Join(" ", Array.ConvertAll(AnimatorNatives.RecordSizes(), s => s.ToString())));
    }

    [Test]
    public void RecordsAnswerFromTheirFieldsAndAnEmptyClipInfoHasNoClip()
    {
        Assert.IsTrue(new AnimationInfo().clip == null, "no clip for ID 0");
        Animator animator = NewAnimator(true);
        AnimatorNatives.RunFrames(2);
        AnimatorStateInfo idle = animator.GetCurrentAnimatorStateInfo(0);
        Assert.IsTrue(idle.MatchesName("Idle") && idle.MatchesName("Base.Idle"), "name and path");
        Assert.IsTrue(!idle.MatchesName("Walk") && !idle.MatchesName(null), "other names");
        Assert.IsTrue(idle.MatchesTag(""), "no tag hashes as the empty name");
        Assert.IsTrue(idle.loop, "loops");
        Assert.AreNear(2 / 60f, idle.normalizedTime, 1e-5f, "time");
        Assert.AreEqual(1f, idle.length);
        AnimationInfo[] clips = animator.GetCurrentAnimationClipState(0);
        Assert.AreEqual(1, clips.Length);
        Assert.AreEqual("IdleClip", clips[0].clip.name);
        Assert.AreEqual(1f, clips[0].weight);

        AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(0);
        Assert.AreEqual(0, next.nameHash + next.pathHash + next.tagHash);
        Assert.AreEqual(0f, next.normalizedTime + next.length);
        Assert.AreEqual(0, animator.GetNextAnimationClipState(0).Length);
        AnimatorTransitionInfo none = animator.GetAnimatorTransitionInfo(0);
        Assert.AreEqual(0, none.nameHash + none.userNameHash);
        Assert.IsTrue(!none.MatchesName("Idle") && none.MatchesUserName(""), "no transition");
    }

    [Test]
    public void WithoutAControllerTheLayerQueriesAnswerTheirDefaults()
    {
        Animator animator = NewAnimator(false);
        string[] logged = AnimationScenes.Logged(delegate {
            Assert.AreEqual(1f, animator.GetLayerWeight(0));
            Assert.AreEqual(0f, animator.GetLayerWeight(1));
            Assert.AreEqual(0, animator.layerCount);
            Assert.AreEqual("", animator.GetLayerName(0));
            Assert.AreEqual(0, animator.GetCurrentAnimationClipState(0).Length);
            Assert.IsTrue(!animator.IsInTransition(0), "no transition");
            Assert.AreEqual(0f, animator.GetFloat("Blend"));
        });
        Assert.AreEqual("Animator has not been initialized.", Joined(logged));
        Animator withController = NewAnimator(true);
        Assert.AreEqual(3, withController.layerCount);
        Assert.AreEqual("Upper", withController.GetLayerName(1));
    }

    [Test]
    public void ParameterWarningsCarryTheNameOrTheHashAndFollowLogWarnings()
    {
        Animator animator = NewAnimator(true);
        float read = 1;
        string[] logged = AnimationScenes.Logged(delegate {
            read = animator.GetFloat("Missing");
            animator.SetFloat(12345, 1f);
            animator.GetFloat("Count");
            animator.SetTrigger("Blend");
            animator.SetFloat("%s%d", 1f);
        });
        Assert.AreEqual(0f, read);
        Assert.AreEqual("Parameter 'Missing' does not exist.|Parameter 'Hash 12345' does not exist.|" +
                        "Parameter type 'Count' does not match.|Parameter type 'Blend' does not match.|" +
                        "Parameter '%s%d' does not exist.", Joined(logged));

        animator.logWarnings = false;
        logged = AnimationScenes.Logged(delegate { read = animator.GetFloat("Missing"); });
        Assert.AreEqual("", Joined(logged));
        Assert.IsTrue(!animator.logWarnings, "the flag reads back");
    }

    [Test]
    public void ParametersOfEachKindRoundTripByNameAndByHash()
    {
        Animator animator = NewAnimator(true);
        int count = Animator.StringToHash("Count");
        animator.SetInteger(count, 7);
        Assert.AreEqual(7, animator.GetInteger("Count"));
        animator.SetBool("Jump", true);
        Assert.IsTrue(animator.GetBool(Animator.StringToHash("Jump")), "a trigger reads as a bool");
        animator.ResetTrigger("Jump");
        Assert.IsTrue(!animator.GetBool("Jump"), "reset");
        animator.SetTrigger("Jump");
        Assert.IsTrue(animator.GetBool("Jump"), "set");
        animator.SetFloat("Blend", 4f, 1f, -1f);
        Assert.AreEqual(2f, animator.GetFloat("Blend"));
        Assert.IsTrue(!animator.IsParameterControlledByCurve("Blend"), "no curve");
    }

    [Test]
    public void PlayAndCrossFadeReachOneOperationAndMinusInfinityKeepsTheCurrentState()
    {
        Animator animator = NewAnimator(true);
        AnimatorNatives.RunFrames(1);
        int walk = Animator.StringToHash("Walk");
        animator.Play(walk, 0, 0.25f);
        string played = AnimatorNatives.GotoRequest(animator, 0);
        animator.CrossFade(walk, 0f, 0, 0.25f);
        Assert.AreEqual(played, AnimatorNatives.GotoRequest(animator, 0));
        Assert.AreEqual(walk + " 0.25 0 0", played);
        animator.CrossFade("Walk", 0.3f);
        Assert.AreEqual(walk + " 0 0.3 0", AnimatorNatives.GotoRequest(animator, 0));
        int deep = Animator.StringToHash("Deep");
        animator.Play(deep, -1, 0.5f);
        Assert.AreEqual(deep + " 0.5 0 0", AnimatorNatives.GotoRequest(animator, 2));
    }

    [Test]
    public void PlayByNameKeepsTheCurrentStateAndRestartsItAtZeroOnLayerZero()
    {
        Animator animator = NewAnimator(true);
        AnimatorNatives.RunFrames(10);
        animator.Play("Idle");
        Assert.AreEqual("none", AnimatorNatives.GotoRequest(animator, 0));
        AnimatorNatives.RunFrames(1);
        Assert.AreNear(11 / 60f, animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-5f, "kept");
        animator.Play("Idle", 0, 0f);
        AnimatorNatives.RunFrames(1);
        Assert.IsTrue(animator.GetCurrentAnimatorStateInfo(0).normalizedTime < 2 / 60f, "restarted");
    }

    [Test]
    public void LookAtWeightsAreScaledByTheFirstWeightWithTheDefaultsFilledIn()
    {
        Animator animator = NewHuman();
        AnimatorNatives.RunFrames(1);
        Assert.IsTrue(animator.isHuman, "a humanoid");
        animator.SetLookAtWeight(0.7f);
        Assert.AreEqual(new Vector4(0.5f, 0f, 0.7f, 0f), AnimatorNatives.LookAtWeights(animator));
        animator.SetLookAtWeight(1f, 0.5f, 1f, 0f, 0.5f);
        Assert.AreEqual(new Vector4(0.5f, 0.5f, 1f, 0f), AnimatorNatives.LookAtWeights(animator));
        animator.SetLookAtWeight(0.5f, 1f, 0.5f, 0f, 0.2f);
        Assert.AreEqual(new Vector4(0.2f, 0.5f, 0.25f, 0f), AnimatorNatives.LookAtWeights(animator));
        animator.SetIKPosition(AvatarIKGoal.LeftHand, new Vector3(1, 2, 3));
        Assert.AreEqual(new Vector3(1, 2, 3), animator.GetIKPosition(AvatarIKGoal.LeftHand));
        string[] logged = AnimationScenes.Logged(delegate {
            Assert.AreEqual(Vector3.zero, animator.GetIKPosition((AvatarIKGoal)4));
            animator.SetTarget((AvatarTarget)6, 0.5f);
        });
        Assert.AreEqual("Invalid Goal Index|Invalid Target Index", Joined(logged));
    }

    [Test]
    public void VectorAndQuaternionParametersAreInertAndIsControlledIsAlwaysFalse()
    {
        Animator animator = NewAnimator(true);
        animator.SetVector("Blend", new Vector3(1, 2, 3));
        animator.SetQuaternion(1, new Quaternion(1, 0, 0, 0));
        Assert.AreEqual(Vector3.zero, animator.GetVector("Blend"));
        Assert.AreEqual(Vector3.zero, animator.GetVector(1));
        Assert.AreEqual(Quaternion.identity, animator.GetQuaternion("Blend"));
        Assert.AreEqual(Quaternion.identity, animator.GetQuaternion(1));
        Assert.AreEqual(0f, animator.GetFloat("Blend"));
        Assert.IsTrue(!animator.IsControlled(animator.transform), "never controlled");
        Object.DestroyImmediate(animator);
        Assert.IsTrue(!animator.IsControlled(null), "not even when destroyed");
        animator.recorderStartTime = 3f;
        animator.recorderStopTime = 4f;
    }

    [Test]
    public void TheRecorderTimesReadBackFromTheRingAndTheirSettersDoNothing()
    {
        Animator animator = NewAnimator(true);
        AnimatorNatives.RunFrames(1);
        Assert.AreEqual(-1f, animator.recorderStartTime);
        animator.StartRecording(2);
        AnimatorNatives.RunFrames(3);
        animator.recorderStartTime = 0f;
        animator.recorderStopTime = 0f;
        Assert.AreNear(1 / 60f, animator.recorderStartTime, 1e-6f, "start");
        Assert.AreNear(2 / 60f, animator.recorderStopTime, 1e-6f, "stop");
        string[] logged = AnimationScenes.Logged(delegate { Assert.AreEqual(-1f, animator.playbackTime); });
        Assert.AreEqual("Can't call GetPlaybackTime while not in playback mode. You must call StartPlayback before.",
                        Joined(logged));
        animator.StopRecording();
        animator.StartPlayback();
        animator.playbackTime = 1 / 60f;
        Assert.AreNear(1 / 60f, animator.playbackTime, 1e-6f, "playback");
    }

    [Test]
    public void ADestroyedClipComesBackAsInstanceZero()
    {
        Animator animator = NewAnimator(true);
        AnimatorNatives.RunFrames(1);
        AnimationClip deep = animator.GetCurrentAnimationClipState(2)[0].clip;
        Assert.AreEqual("DeepClip", deep.name);
        Object.DestroyImmediate(deep);
        AnimatorNatives.RunFrames(1);
        AnimationInfo[] clips = animator.GetCurrentAnimationClipState(2);
        Assert.AreEqual(1, clips.Length);
        FieldInfo id = typeof(AnimationInfo).GetField("m_ClipInstanceID", BindingFlags.Instance | BindingFlags.NonPublic);
        Assert.AreEqual(0, (int)id.GetValue(clips[0]));
        Assert.IsTrue(clips[0].clip == null, "no clip");
    }

    [Test]
    public void NullAndDestroyedAnimatorsRaise()
    {
        Animator missing = null;
        Assert.Throws<NullReferenceException>(delegate { missing.GetFloat("Blend"); });
        Assert.Throws<NullReferenceException>(delegate { missing.Play("Idle"); });
        Assert.Throws<NullReferenceException>(delegate { missing.SetLookAtWeight(1); });
        Animator gone = NewAnimator(true);
        Object.DestroyImmediate(gone);
        Assert.Throws<NullReferenceException>(delegate { gone.SetFloat("Blend", 1f); });
        Assert.Throws<NullReferenceException>(delegate { float unused = gone.speed; });
        Assert.Throws<NullReferenceException>(delegate { gone.GetCurrentAnimatorStateInfo(0); });
    }

    [Test]
    public void EventsThatSwitchOffTheirOwnAndOtherAnimatorsLeaveThePassSound()
    {
        AnimationClip struck = AnimatorNatives.NewAnimatorClipWithEvent("Struck", 0.5f, "Hit");
        // Every layer plays the clip, so each animator has more events of the frame after the first.
        RuntimeAnimatorController moves =
            AnimatorNatives.NewMovesController(new AnimationClip[] { struck, struck, struck, struck }, true);
        GameObject[] objects = { new GameObject("A"), new GameObject("B"), new GameObject("C") };
        EventDestroyer[] receivers = new EventDestroyer[3];
        for (int i = 0; i < 3; ++i)
        {
            ((Animator)objects[i].AddComponent(typeof(Animator))).runtimeAnimatorController = moves;
            receivers[i] = (EventDestroyer)SceneNatives.AddScript(objects[i], typeof(EventDestroyer));
        }
        // A and B take each other down, whichever fires first; C takes only itself. The other layers'
        // events of the frame reach no switched-off object.
        receivers[0].other = objects[1];
        receivers[1].other = objects[0];
        EventDestroyer.hits = 0;
        AnimatorNatives.RunFrames(40);
        Assert.AreEqual(2, EventDestroyer.hits);
        foreach (GameObject off in objects)
            Assert.IsTrue(!off.activeSelf, "every object is switched off");
        AnimatorNatives.RunFrames(40);
        Assert.AreEqual(2, EventDestroyer.hits);
    }
}

// The override controller through its bindings: the indexers' effective clips and the pairs'
// stored ones.
public class AnimatorOverrideControllerApiTests
{
    static AnimationClip Named(string name)
    {
        AnimationClip clip = AnimatorNatives.NewAnimatorClip(name);
        return clip;
    }

    static string Names(AnimationClip[] clips)
    {
        return string.Join(",", Array.ConvertAll(clips, c => c == null ? "null" : c.name));
    }

    static string Pairs(ClipOverridePair[] pairs)
    {
        return string.Join(",", Array.ConvertAll(pairs, p => (p.originalClip == null ? "null" : p.originalClip.name) +
                                                             ">" + (p.overrideClip == null ? "null" : p.overrideClip.name)));
    }

    [Test]
    public void ANewOverrideControllerHasNothing()
    {
        AnimatorOverrideController overrides = new AnimatorOverrideController();
        Assert.AreEqual(0, overrides.clips.Length);
        Assert.AreEqual(0, overrides.GetOriginalClips().Length);
        Assert.IsTrue(overrides["A"] == null, "no clip by name");
        Assert.IsTrue(overrides[Named("A")] == null, "no clip by clip");
        Assert.IsTrue(overrides.runtimeAnimatorController == null, "no base");
    }

    [Test]
    public void OverridesShowAsEffectiveClipsInTheIndexersAndAsStoredOnesInThePairs()
    {
        AnimationClip a = Named("A"), b = Named("B"), c = Named("C");
        RuntimeAnimatorController moves = AnimatorNatives.NewMovesController(new AnimationClip[] { a, b }, true);
        AnimatorOverrideController overrides = new AnimatorOverrideController();
        overrides.runtimeAnimatorController = moves;
        Assert.IsTrue(overrides.runtimeAnimatorController == moves, "the base reads back");
        Assert.AreEqual("A>null,B>null", Pairs(overrides.clips));
        Assert.IsTrue(overrides["A"] == null, "no pair yet");
        Assert.AreEqual("A,B", Names(overrides.GetOverrideClips()));

        overrides["A"] = c;
        Assert.AreEqual("C", overrides["A"].name);
        Assert.AreEqual("C", overrides[a].name);
        Assert.AreEqual("A>C,B>null", Pairs(overrides.clips));
        Assert.AreEqual("C,B", Names(overrides.GetOverrideClips()));

        Object.DestroyImmediate(c);
        Assert.AreEqual("A", overrides["A"].name);
        Assert.AreEqual("A>null,B>null", Pairs(overrides.clips));

        overrides[a] = null;
        Assert.AreEqual("A", overrides["A"].name);
        Assert.AreEqual("A>null,B>null", Pairs(overrides.clips));
        Assert.AreEqual("null,B", Names(overrides.GetOverrideClips()));
    }

    [Test]
    public void OfTwoClipsWithOneNameOnlyTheFirstIsReachable()
    {
        AnimationClip first = Named("Same"), second = Named("Same"), c = Named("C");
        AnimatorOverrideController overrides = new AnimatorOverrideController();
        overrides.runtimeAnimatorController =
            AnimatorNatives.NewMovesController(new AnimationClip[] { first, second }, true);
        // Every way in goes by the name, so the second clip's override lands on the first.
        overrides[second] = c;
        Assert.AreEqual("Same>C,Same>C", Pairs(overrides.clips));
        Assert.AreEqual("C,Same", Names(overrides.GetOverrideClips()));
        ClipOverridePair pair = new ClipOverridePair();
        pair.originalClip = second;
        pair.overrideClip = Named("D");
        overrides.clips = new ClipOverridePair[] { pair };
        Assert.AreEqual("D,Same", Names(overrides.GetOverrideClips()));
        Assert.Throws<NullReferenceException>(delegate { overrides.clips = null; });
    }
}
}
