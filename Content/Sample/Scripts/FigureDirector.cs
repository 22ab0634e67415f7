using OrvunEngine;

namespace Sample
{
// The stage's blocky figure: at its start, in its T-pose, it reports the avatar the content tool
// built for it, builds a second one from its own transforms as they stand, and once tries a
// description without the hips, which the builder refuses. The figure keeps its T-pose through the
// stage's frame (152): its animator, and that of "FigureOptimized" (the same figure played without
// a transform hierarchy, given the same parameters), start off, and the director turns them on at
// frame 153. The animator plays "FigureMoves", which the director drives by the player's frame:
// "Speed" rises from 0 to 1 over frames 100 to 160, so the figure goes from the idle to the walk
// as soon as it plays, walks by root motion, and stands again when "Speed" drops to 0 at 180;
// "Wave" is set at frame 200, and from frame 260 its left hand reaches for the "Ball" placed before
// it while it looks at the camera. Each frame it reports the time its frames lasted, where the
// figure stands, its left upper leg's turn, "Speed", both layers' states and transitions, the base
// layer's clip weights (the next state's too, during a transition) and the hand's distance from
// the ball;
// the slow walk's "Step" events are reported with the time. At frames 158 and 170, both animators
// playing, it bakes its body and that of "FigureOptimized" and reports how far apart their vertices
// lie relative to their roots. In the frames the sample's scenario takes pictures of (150, 205, 240 and 300) and
// in the stage's it reports the left forearm's and hand's bone matrices and the camera's, which the
// pictures are checked by.
public class FigureDirector : MonoBehaviour
{
    public Avatar avatar;
    Animator animator;
    Animator optimized;
    Transform leftUpperLeg;
    Transform leftHand;
    Transform ball;
    float played;
    Vector3[] firstBake;

    void Start()
    {
        animator = GetComponent<Animator>();
        optimized = GameObject.Find("FigureOptimized").GetComponent<Animator>();
        leftUpperLeg = transform.Find("Hips/LeftUpperLeg");
        leftHand = transform.Find("Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand");
        ball = GameObject.Find("Ball").transform;
        Debug.Log("Figure: human scale " + animator.humanScale.ToString("R"));
        Report("tool-built", avatar);
        Report("script-built", AvatarBuilder.BuildHumanAvatar(gameObject, Describe(true)));
        Debug.Log("Figure: human bone 24 is " + HumanTrait.BoneName[24]);
        Avatar refused = AvatarBuilder.BuildHumanAvatar(gameObject, Describe(false));
        Debug.Log("Figure: without the hips the avatar is " + (refused.isValid ? "valid" : "not valid"));
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 153)
        {
            animator.enabled = true;
            optimized.enabled = true;
        }
        if (frame >= 100 && frame <= 180)
            SetSpeed(frame < 160 ? (frame - 100) / 60.0f : (frame < 180 ? 1 : 0));
        if (frame == 200)
        {
            // The upper layer's empty state would hold the upper body in the muscles' zero pose, so
            // the layer comes in with the wave.
            animator.SetLayerWeight(1, 1);
            animator.SetTrigger("Wave");
            Debug.Log("Figure: wave set at frame " + frame);
        }
        if (frame == 250)
            ball.position = transform.TransformPoint(new Vector3(-0.45f, 1.1f, 0.1f));
    }

    void SetSpeed(float speed)
    {
        animator.SetFloat("Speed", speed);
        optimized.SetFloat("Speed", speed);
    }

    void OnAnimatorIK(int layer)
    {
        if (Time.frameCount < 260)
            return;
        animator.SetIKPositionWeight(AvatarIKGoal.LeftHand, 1);
        animator.SetIKPosition(AvatarIKGoal.LeftHand, ball.position);
        animator.SetLookAtWeight(1);
        animator.SetLookAtPosition(Camera.main.transform.position);
    }

    void Step()
    {
        Debug.Log("Figure: step after " + played.ToString("R"));
    }

    void LateUpdate()
    {
        int frame = Time.frameCount;
        played += Time.deltaTime;
        if (frame == 158 || frame == 170)
            CompareBakes(frame);
        if (frame == 150 || frame == 152 || frame == 205 || frame == 240 || frame == 300)
            ReportBones(frame);
        Vector3 at = transform.position;
        Quaternion leg = leftUpperLeg.localRotation;
        string weights = "";
        foreach (AnimationInfo info in animator.GetCurrentAnimationClipState(0))
            weights += " " + info.clip.name + " " + info.weight.ToString("R");
        weights += " next";
        foreach (AnimationInfo info in animator.GetNextAnimationClipState(0))
            weights += " " + info.clip.name + " " + info.weight.ToString("R");
        Debug.Log("Figure: frame " + frame + " time " + played.ToString("R") + " at " + at.x.ToString("R") + " " +
                  at.y.ToString("R") + " " + at.z.ToString("R") + " leg " + leg.x.ToString("R") + " " +
                  leg.y.ToString("R") + " " + leg.z.ToString("R") + " " + leg.w.ToString("R") + " speed " +
                  animator.GetFloat("Speed").ToString("R") + " states " + State(0) + " " + State(1) + " hand " +
                  (leftHand.position - ball.position).magnitude.ToString("R") + " clips" + weights);
    }

    // The layer's current state's name hash, and the next one's during a transition (else 0).
    string State(int layer)
    {
        int next = animator.IsInTransition(layer) ? animator.GetNextAnimatorStateInfo(layer).nameHash : 0;
        return animator.GetCurrentAnimatorStateInfo(layer).nameHash + "/" + next;
    }

    // What the frame's picture is checked by: the left forearm's and hand's bone matrices as the
    // skin takes them, where the ball is, and the main camera's matrix from world to clip space.
    void ReportBones(int frame)
    {
        Camera camera = Camera.main;
        Debug.Log("Figure: bones at frame " + frame + " lower arm" + Numbers(leftHand.parent.localToWorldMatrix) +
                  " hand" + Numbers(leftHand.localToWorldMatrix) + " ball " + ball.position.x.ToString("R") + " " +
                  ball.position.y.ToString("R") + " " + ball.position.z.ToString("R") + " camera" +
                  Numbers(camera.projectionMatrix * camera.worldToCameraMatrix) + " screen " + camera.pixelWidth +
                  " " + camera.pixelHeight);
    }

    // The matrix's sixteen numbers, row by row.
    static string Numbers(Matrix4x4 m)
    {
        string text = "";
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                text += " " + m[row, column].ToString("R");
        return text;
    }

    void CompareBakes(int frame)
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
                  built.GetAxisLength(15).ToString("R") + ", Head axis length " + built.GetAxisLength(10).ToString("R") +
                  ", human scale " + HumanScale(built).ToString("R"));
    }

    // Scripts read an avatar's human scale through an animator that holds it.
    static float HumanScale(Avatar built)
    {
        GameObject probe = new GameObject("Scale Probe");
        Animator holder = (Animator)probe.AddComponent(typeof(Animator));
        holder.avatar = built;
        float scale = holder.humanScale;
        Object.Destroy(probe);
        return scale;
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
