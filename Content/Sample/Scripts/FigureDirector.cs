using OrvunEngine;

namespace Sample
{
// The stage's blocky figure: at its start, in its T-pose, it reports the avatar the content tool
// built for it, builds a second one from its own transforms as they stand, and once tries a
// description without the hips, which the builder refuses. Its animator then plays "FigureMoves":
// it idles, walks by root motion at the default "Speed" 0.5 and, from frame 80, at "Speed" 1 (as
// does "FigureOptimized"). Each
// frame it reports the time its frames lasted, where the figure stands and its left upper leg's
// turn; the slow walk's "Step" event is reported with the time. At frames 50 and 100 it bakes its
// body and that of "FigureOptimized", the same figure played without a transform hierarchy, and
// reports how far apart their vertices lie relative to their roots.
public class FigureDirector : MonoBehaviour
{
    public Avatar avatar;
    Animator animator;
    Transform leftUpperLeg;
    int frame;
    float played;
    Vector3[] firstBake;

    void Start()
    {
        animator = GetComponent<Animator>();
        leftUpperLeg = transform.Find("Hips/LeftUpperLeg");
        Debug.Log("Figure: human scale " + animator.humanScale.ToString("R"));
        Report("tool-built", avatar);
        Report("script-built", AvatarBuilder.BuildHumanAvatar(gameObject, Describe(true)));
        Debug.Log("Figure: human bone 24 is " + HumanTrait.BoneName[24]);
        Avatar refused = AvatarBuilder.BuildHumanAvatar(gameObject, Describe(false));
        Debug.Log("Figure: without the hips the avatar is " + (refused.isValid ? "valid" : "not valid"));
    }

    void Update()
    {
        if (frame == 80)
        {
            animator.SetFloat("Speed", 1);
            GameObject.Find("FigureOptimized").GetComponent<Animator>().SetFloat("Speed", 1);
            Debug.Log("Figure: speed 1 at frame 80");
        }
    }

    void Step()
    {
        Debug.Log("Figure: step after " + played.ToString("R"));
    }

    void LateUpdate()
    {
        ++frame;
        played += Time.deltaTime;
        Vector3 at = transform.position;
        Quaternion leg = leftUpperLeg.localRotation;
        if (frame == 50 || frame == 100)
            CompareBakes();
        Debug.Log("Figure: frame " + frame + " time " + played.ToString("R") + " at " + at.x.ToString("R") + " " +
                  at.y.ToString("R") + " " + at.z.ToString("R") + " leg " + leg.x.ToString("R") + " " +
                  leg.y.ToString("R") + " " + leg.z.ToString("R") + " " + leg.w.ToString("R"));
    }

    void CompareBakes()
    {
        Vector3[] own = Bake(gameObject);
        Vector3[] optimized = Bake(GameObject.Find("FigureOptimized"));
        float largest = 0;
        for (int i = 0; i < own.Length; ++i)
            largest = Mathf.Max(largest, (own[i] - optimized[i]).magnitude);
        float moved = 0;
        if (firstBake != null)
            for (int i = 0; i < own.Length; ++i)
                moved = Mathf.Max(moved, (own[i] - firstBake[i]).magnitude);
        else
            firstBake = own;
        Debug.Log("Figure: baked at frame " + frame + " " + own.Length + " vertices, " + optimized.Length +
                  " optimized, largest difference " + largest.ToString("R") + ", moved " + moved.ToString("R"));
    }

    static Vector3[] Bake(GameObject body)
    {
        Mesh mesh = new Mesh();
        body.GetComponent<SkinnedMeshRenderer>().BakeMesh(mesh);
        return mesh.vertices;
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
