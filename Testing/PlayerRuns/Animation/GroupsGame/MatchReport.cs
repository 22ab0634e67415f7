// Target matching as a script author asks for it: at frame 10 its animator is asked to bring the
// root, between 0.4 and 0.71 of the state, reach metres ahead and a quarter metre to the right of
// where it stands. It says the match, then each frame the state's time, where the root is and
// whether the match still runs, prefixed by its name.
using OrvunEngine;

namespace GroupsGame
{
public class MatchReport : MonoBehaviour
{
    public float reach = 1;
    public const float kTarget = 0.71f;

    static string Numbers(Vector3 v)
    {
        return v.x.ToString("R") + " " + v.y.ToString("R") + " " + v.z.ToString("R");
    }

    void LateUpdate()
    {
        Animator animator = GetComponent<Animator>();
        if (Time.frameCount == 10)
        {
            Vector3 match = transform.position + transform.forward * reach + transform.right * 0.25f;
            animator.MatchTarget(match, transform.rotation, AvatarTarget.Root,
                                 new MatchTargetWeightMask(Vector3.one, 0), 0.4f, kTarget);
            Debug.Log(name + ": match " + Numbers(match) + " at " + kTarget.ToString("R"));
        }
        if (Time.frameCount < 10)
            return;
        Debug.Log(name + ": frame " + Time.frameCount + " state " +
                  animator.GetCurrentAnimatorStateInfo(0).normalizedTime.ToString("R") + " at " +
                  Numbers(transform.position) + " matching " + (animator.isMatchingTarget ? 1 : 0));
    }
}
}
