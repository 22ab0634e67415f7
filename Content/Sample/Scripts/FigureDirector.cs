using OrvunEngine;

namespace Sample
{
// The stage's blocky figure stands in its T-pose: it reports the avatar the content tool built for
// it, builds a second one from its own transforms as they stand, and once tries a description
// without the hips, which the builder refuses.
public class FigureDirector : MonoBehaviour
{
    public Avatar avatar;

    void Start()
    {
        Report("tool-built", avatar);
        Report("script-built", AvatarBuilder.BuildHumanAvatar(gameObject, Describe(true)));
        Debug.Log("Figure: human bone 24 is " + HumanTrait.BoneName[24]);
        Avatar refused = AvatarBuilder.BuildHumanAvatar(gameObject, Describe(false));
        Debug.Log("Figure: without the hips the avatar is " + (refused.isValid ? "valid" : "not valid"));
    }

    static void Report(string how, Avatar built)
    {
        Debug.Log("Figure: the " + how + " avatar is " + (built.isValid ? "valid" : "not valid") + " and " +
                  (built.isHuman ? "human" : "not human") + "; LeftLowerArm axis length " +
                  built.GetAxisLength(15).ToString("R") + ", Head axis length " + built.GetAxisLength(10).ToString("R"));
    }

    // Every transform below the figure that carries a human bone's name plays that bone.
    HumanDescription Describe(bool withHips)
    {
        System.Collections.Generic.List<Transform> transforms = new System.Collections.Generic.List<Transform>();
        Collect(transform, transforms);
        string[] names = HumanTrait.BoneName;
        System.Collections.Generic.List<HumanBone> human = new System.Collections.Generic.List<HumanBone>();
        HumanDescription description = new HumanDescription();
        description.skeleton = new SkeletonBone[transforms.Count];
        for (int i = 0; i < transforms.Count; ++i)
        {
            Transform t = transforms[i];
            description.skeleton[i].name = t.name;
            description.skeleton[i].position = t.localPosition;
            description.skeleton[i].rotation = t.localRotation;
            description.skeleton[i].scale = t.localScale;
            if (System.Array.IndexOf(names, t.name) < 0 || (!withHips && t.name == "Hips"))
                continue;
            HumanBone bone = new HumanBone();
            bone.boneName = t.name;
            bone.humanName = t.name;
            bone.limit.useDefaultValues = true;
            human.Add(bone);
        }
        description.human = human.ToArray();
        description.armTwist = 0.5f;
        description.foreArmTwist = 0.5f;
        description.upperLegTwist = 0.5f;
        description.legTwist = 0.5f;
        description.armStretch = 0.05f;
        description.legStretch = 0.05f;
        return description;
    }

    static void Collect(Transform node, System.Collections.Generic.List<Transform> into)
    {
        into.Add(node);
        for (int i = 0; i < node.childCount; ++i)
            Collect(node.GetChild(i), into);
    }
}
}
