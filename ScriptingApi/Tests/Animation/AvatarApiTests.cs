using System;
using System.Reflection;
using OrvunEngine;
using OrvunEngine.Testing;
using Object = OrvunEngine.Object;

namespace OrvunEngineTests
{
// Avatars built by scripts, the human trait tables and the avatar's bone queries, through the real
// bindings: what the description carries across, what is logged and what is raised.
public class AvatarApiTests
{
    // The body bones but the eyes and jaw, at their global T-pose places (y up, left at -x).
    static readonly string[] kBones = { "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg",
                                        "LeftFoot", "RightFoot", "Spine", "Chest", "Neck", "Head", "LeftShoulder",
                                        "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
                                        "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes" };
    static readonly int[] kParents = { -1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8, 8, 11, 12, 13, 14, 15, 16, 5, 6 };
    static readonly Vector3[] kPlaces = {
        new Vector3(0, 1, 0),        new Vector3(-0.1f, 0.95f, 0), new Vector3(0.1f, 0.95f, 0),
        new Vector3(-0.1f, 0.5f, 0), new Vector3(0.1f, 0.5f, 0),   new Vector3(-0.1f, 0.08f, 0),
        new Vector3(0.1f, 0.08f, 0), new Vector3(0, 1.1f, 0),      new Vector3(0, 1.3f, 0),
        new Vector3(0, 1.55f, 0),    new Vector3(0, 1.65f, 0),     new Vector3(-0.05f, 1.5f, 0),
        new Vector3(0.05f, 1.5f, 0), new Vector3(-0.18f, 1.5f, 0), new Vector3(0.18f, 1.5f, 0),
        new Vector3(-0.45f, 1.5f, 0), new Vector3(0.45f, 1.5f, 0), new Vector3(-0.7f, 1.5f, 0),
        new Vector3(0.7f, 1.5f, 0),  new Vector3(-0.1f, 0.02f, 0.12f), new Vector3(0.1f, 0.02f, 0.12f) };

    internal static GameObject Figure(string name)
    {
        GameObject root = new GameObject(name);
        Transform[] bones = new Transform[kBones.Length];
        for (int i = 0; i < kBones.Length; ++i)
        {
            bones[i] = new GameObject(kBones[i]).transform;
            bones[i].parent = kParents[i] < 0 ? root.transform : bones[kParents[i]];
            bones[i].localPosition = kPlaces[i] - (kParents[i] < 0 ? Vector3.zero : kPlaces[kParents[i]]);
        }
        return root;
    }

    // Every bone onto its namesake, the skeleton from the transforms as they stand.
    internal static HumanDescription Describe(GameObject figure)
    {
        HumanDescription description = new HumanDescription();
        description.human = new HumanBone[kBones.Length];
        for (int i = 0; i < kBones.Length; ++i)
        {
            description.human[i].boneName = kBones[i];
            description.human[i].humanName = kBones[i];
            description.human[i].limit.useDefaultValues = true;
        }
        System.Collections.Generic.List<Transform> transforms = new System.Collections.Generic.List<Transform>();
        Collect(figure.transform, transforms);
        description.skeleton = new SkeletonBone[transforms.Count];
        for (int i = 0; i < transforms.Count; ++i)
        {
            description.skeleton[i].name = transforms[i].name;
            description.skeleton[i].position = transforms[i].localPosition;
            description.skeleton[i].rotation = transforms[i].localRotation;
            description.skeleton[i].scale = transforms[i].localScale;
        }
        description.armTwist = 0.5f;
        description.legStretch = 0.05f;
        return description;
    }

    static void Collect(Transform transform, System.Collections.Generic.List<Transform> into)
    {
        into.Add(transform);
        for (int i = 0; i < transform.childCount; ++i)
            Collect(transform.GetChild(i), into);
    }

    static void SetUseDefaultValuesWord(ref HumanBone bone, int word)
    {
        object limit = bone.limit;
        typeof(HumanLimit).GetField("m_UseDefaultValues", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(limit, word);
        bone.limit = (HumanLimit)limit;
    }

    static int Word(HumanLimit limit)
    {
        return (int)typeof(HumanLimit).GetField("m_UseDefaultValues", BindingFlags.Instance | BindingFlags.NonPublic)
            .GetValue(limit);
    }

    [Test]
    public void NullArraysReachTheBuilderAsEmptyListsAndTheAvatarComesBackInvalid()
    {
        GameObject figure = Figure("Figure");
        Avatar avatar = null;
        string[] logged = AnimationScenes.Logged(delegate {
            avatar = AvatarBuilder.BuildHumanAvatar(figure, new HumanDescription());
        });
        Assert.AreEqual("AvatarBuilder 'Figure': Required human bone 'Hips' not found", string.Join("|", logged));
        Assert.IsTrue(avatar != null, "an avatar is returned");
        Assert.IsTrue(!avatar.isValid, "not valid");
        Assert.IsTrue(!avatar.isHuman, "not human");
        Assert.IsTrue(!HumanTrait.HasCollider(avatar, 0), "no collider without a rig");
        Assert.AreEqual(0f, avatar.GetAxisLength(15));
    }

    [Test]
    public void AHumanoidBuiltFromItsOwnTransformsAnswersItsBoneQueries()
    {
        GameObject figure = Figure("Figure");
        Avatar avatar = null;
        string[] logged = AnimationScenes.Logged(delegate {
            avatar = AvatarBuilder.BuildHumanAvatar(figure, Describe(figure));
        });
        Assert.AreEqual("", string.Join("|", logged));
        Assert.IsTrue(avatar.isValid && avatar.isHuman, "a valid humanoid");
        Assert.AreNear(0.25f, avatar.GetAxisLength(15), 1e-5f, "lower arm length");
        Assert.AreEqual(0f, avatar.GetAxisLength(24));
        Assert.AreNear(1f, Quaternion.Dot(avatar.GetPreRotation(24), Quaternion.identity), 1e-6f, "no finger frame");
        Quaternion pre = avatar.GetPreRotation(15);
        Assert.AreNear(1f, pre.x * pre.x + pre.y * pre.y + pre.z * pre.z + pre.w * pre.w, 1e-5f, "normalised");
        Vector3 sign = avatar.GetLimitSign(15);
        Assert.AreEqual(1f, Mathf.Abs(sign.x) * Mathf.Abs(sign.y) * Mathf.Abs(sign.z));
        Assert.AreEqual(Vector3.one, avatar.GetLimitSign(30));
        Assert.IsTrue(HumanTrait.HasCollider(avatar, 0), "the hips have a collider");
        Assert.IsTrue(!HumanTrait.HasCollider(avatar, 30), "no finger has one");
        // A twist about the spine's own axis leaves its frame's pre-rotation.
        Quaternion spinePre = avatar.GetPreRotation(7);
        Quaternion twisted = spinePre * Quaternion.AngleAxis(30, Vector3.right) * Quaternion.Inverse(avatar.GetPostRotation(7));
        Assert.AreNear(1f, Mathf.Abs(Quaternion.Dot(spinePre, avatar.GetZYPostQ(7, Quaternion.identity, twisted))), 1e-5f,
                       "the twist is taken off");

        Quaternion roll = avatar.GetZYRoll(15, new Vector3(0, 0, 1));
        avatar.SetMuscleMinMax(39, -10, 10);
        Assert.IsTrue(Quaternion.Dot(roll, avatar.GetZYRoll(15, new Vector3(0, 0, 1))) < 0.9999f, "the limit moved");
        avatar.SetParameter(0, 0.25f);
        avatar.SetParameter(9, 1);
    }

    [Test]
    public void OnlyAUseDefaultValuesWordOfOneKeepsTheDefaultLimits()
    {
        HumanLimit limit = new HumanLimit();
        limit.useDefaultValues = true;
        Assert.AreEqual(1, Word(limit));
        limit.useDefaultValues = false;
        Assert.AreEqual(0, Word(limit));

        GameObject figure = Figure("Figure");
        Quaternion[] rolls = new Quaternion[3];
        int[] words = { 1, 0, 2 };
        for (int w = 0; w < words.Length; ++w)
        {
            HumanDescription description = Describe(figure);
            description.human[13].limit.min = new Vector3(-40, -80, 0);
            description.human[13].limit.max = new Vector3(40, 80, 0);
            SetUseDefaultValuesWord(ref description.human[13], words[w]);
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(figure, description);
            rolls[w] = avatar.GetZYRoll(13, new Vector3(0, 1, 0));
        }
        Assert.IsTrue(Mathf.Abs(Quaternion.Dot(rolls[0], rolls[1])) < 0.9999f, "0 replaces the default limit");
        Assert.AreNear(1f, Mathf.Abs(Quaternion.Dot(rolls[1], rolls[2])), 1e-6f, "2 is modified as 0 is");
        HumanLimit two = new HumanLimit();
        object boxed = two;
        typeof(HumanLimit).GetField("m_UseDefaultValues", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, 2);
        Assert.IsTrue(((HumanLimit)boxed).useDefaultValues, "2 reads as true");
    }

    [Test]
    public void NamesFromScriptsStayArgumentsOfTheMessage()
    {
        GameObject figure = Figure("Fig%n%s");
        HumanDescription description = Describe(figure);
        description.human[0].boneName = "%n%s%x";
        description.skeleton[1].name = null;
        string[] logged = AnimationScenes.Logged(delegate { AvatarBuilder.BuildHumanAvatar(figure, description); });
        Assert.AreEqual("AvatarBuilder 'Fig%n%s': Transform '%n%s%x' for human bone 'Hips' not found",
                        string.Join("|", logged));
        description.human[0].boneName = null;
        logged = AnimationScenes.Logged(delegate { AvatarBuilder.BuildHumanAvatar(figure, description); });
        Assert.AreEqual("AvatarBuilder 'Fig%n%s': Transform '' for human bone 'Hips' not found", string.Join("|", logged));
    }

    [Test]
    public void GenericAvatarsTakeAnOptionalRootMotionTransform()
    {
        GameObject figure = Figure("Figure");
        Avatar plain = AvatarBuilder.BuildGenericAvatar(figure, "");
        Assert.IsTrue(plain.isValid && !plain.isHuman, "valid, not human");
        Avatar rooted = AvatarBuilder.BuildGenericAvatar(figure, "Hips");
        Assert.IsTrue(rooted.isValid, "valid with the hips as root motion");
        Avatar missing = null;
        string[] logged = AnimationScenes.Logged(delegate { missing = AvatarBuilder.BuildGenericAvatar(figure, "Tail"); });
        Assert.AreEqual("AvatarBuilder 'Figure': Cannot find root motion transform 'Tail'", string.Join("|", logged));
        Assert.IsTrue(!missing.isValid, "not valid");
        Assert.Throws<NullReferenceException>(delegate { AvatarBuilder.BuildGenericAvatar(null, ""); });
        Assert.Throws<NullReferenceException>(delegate { AvatarBuilder.BuildHumanAvatar(null, new HumanDescription()); });
    }

    [Test]
    public void TheHumanTraitAnswersWithoutAnyAvatar()
    {
        Assert.AreEqual(92, HumanTrait.MuscleCount);
        Assert.AreEqual(54, HumanTrait.BoneCount);
        Assert.AreEqual(15, HumanTrait.RequiredBoneCount);
        string[] bones = HumanTrait.BoneName;
        Assert.AreEqual(54, bones.Length);
        Assert.AreEqual("Hips", bones[0]);
        Assert.AreEqual("Jaw", bones[23]);
        Assert.AreEqual("Left Thumb Proximal", bones[24]);
        Assert.AreEqual("Right Little Distal", bones[53]);
        bones[0] = "changed";
        Assert.IsTrue(!ReferenceEquals(bones, HumanTrait.BoneName), "a new array on every read");
        Assert.AreEqual("Hips", HumanTrait.BoneName[0]);
        string[] muscles = HumanTrait.MuscleName;
        Assert.AreEqual(92, muscles.Length);
        Assert.AreEqual("Left Thumb 1 Stretched", muscles[52]);
        Assert.AreEqual("Right Little 3 Stretched", muscles[91]);
        Assert.IsTrue(!ReferenceEquals(muscles, HumanTrait.MuscleName), "a new array on every read");

        for (int d = 0; d < 3; ++d)
            Assert.AreEqual(-1, HumanTrait.MuscleFromBone(0, d));
        int[][] fromBone = { new[] { 7, 0, 2 }, new[] { 24, 0, -1 }, new[] { 24, 1, 53 }, new[] { 24, 2, 52 },
                             new[] { 42, 2, 76 }, new[] { 54, 0, -1 }, new[] { 1, 3, -1 } };
        foreach (int[] c in fromBone)
            Assert.AreEqual(c[2], HumanTrait.MuscleFromBone(c[0], c[1]), "muscle of " + c[0] + ", " + c[1]);
        Assert.AreEqual(19, HumanTrait.BoneFromMuscle(25));
        Assert.AreEqual(24, HumanTrait.BoneFromMuscle(53));
        Assert.AreEqual(53, HumanTrait.BoneFromMuscle(91));
        Assert.AreEqual(-1, HumanTrait.BoneFromMuscle(92));
        Assert.AreEqual(-90f, HumanTrait.GetMuscleDefaultMin(18));
        Assert.AreEqual(50f, HumanTrait.GetMuscleDefaultMax(18));
        Assert.AreEqual(-25f, HumanTrait.GetMuscleDefaultMin(53));
        Assert.AreEqual(0f, HumanTrait.GetMuscleDefaultMax(92));
        Assert.IsTrue(HumanTrait.RequiredBone(0), "the hips are required");
        Assert.IsTrue(!HumanTrait.RequiredBone(8), "the chest is not");
        Assert.IsTrue(!HumanTrait.RequiredBone(24), "no finger is");
        Assert.Throws<NullReferenceException>(delegate { HumanTrait.HasCollider(null, 0); });
    }

    [Test]
    public void EveryInternalCallResolves()
    {
        foreach (Type type in new[] { typeof(Avatar), typeof(AvatarBuilder), typeof(HumanTrait) })
            Assert.AreEqual("", string.Join(", ", AnimationNatives.UnresolvedInternalCalls(type)), type.Name);
    }
}
}
