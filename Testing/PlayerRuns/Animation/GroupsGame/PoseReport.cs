// Reports a character at frames 30 and 45 (half a walk apart): where it stands in its parent and
// where each transform below it stands in its own space, prefixed by its name. With buildAvatar it
// first builds its avatar from itself at run time: a humanoid from the transforms named as human
// bones, or a generic rig whose root-motion transform is rootMotion.
using OrvunEngine;
using System.Collections.Generic;

namespace GroupsGame
{
public class PoseReport : MonoBehaviour
{
    public bool buildAvatar;
    public string rootMotion = "";

    void Awake()
    {
        if (!buildAvatar)
            return;
        Avatar avatar = rootMotion != "" ? AvatarBuilder.BuildGenericAvatar(gameObject, rootMotion)
                                         : AvatarBuilder.BuildHumanAvatar(gameObject, Describe());
        GetComponent<Animator>().avatar = avatar;
    }

    // Every transform is a skeleton bone at its local place; those named as human bones play them.
    HumanDescription Describe()
    {
        List<Transform> below = new List<Transform>();
        Collect(transform, below);
        List<SkeletonBone> skeleton = new List<SkeletonBone>();
        List<HumanBone> human = new List<HumanBone>();
        foreach (Transform t in below)
        {
            SkeletonBone at = new SkeletonBone();
            at.name = t.name;
            at.position = t.localPosition;
            at.rotation = t.localRotation;
            at.scale = t.localScale;
            skeleton.Add(at);
            if (System.Array.IndexOf(HumanTrait.BoneName, t.name) < 0)
                continue;
            HumanBone plays = new HumanBone();
            plays.boneName = plays.humanName = t.name;
            plays.limit.useDefaultValues = true;
            human.Add(plays);
        }
        HumanDescription description = new HumanDescription();
        description.skeleton = skeleton.ToArray();
        description.human = human.ToArray();
        return description;
    }

    static void Collect(Transform node, List<Transform> into)
    {
        into.Add(node);
        for (int i = 0; i < node.childCount; ++i)
            Collect(node.GetChild(i), into);
    }

    static string Numbers(Vector3 v)
    {
        return " " + v.x.ToString("R") + " " + v.y.ToString("R") + " " + v.z.ToString("R");
    }

    void LateUpdate()
    {
        if (Time.frameCount != 30 && Time.frameCount != 45)
            return;
        List<Transform> below = new List<Transform>();
        Collect(transform, below);
        string line = name + ": frame " + Time.frameCount + " at" + Numbers(transform.localPosition) + " pose " +
                      (below.Count - 1);
        for (int i = 1; i < below.Count; ++i)
            line += Numbers(transform.InverseTransformPoint(below[i].position));
        Debug.Log(line);
    }
}
}
