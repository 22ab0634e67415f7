using System.Collections.Generic;
using OrvunEngine;

// Plays the idle clip on the animation below it and now and then cross-fades to one of the other
// clips whose names start like the idle's, never the same one twice in a row.
public class UIIdleBreaks : MonoBehaviour
{
    Animation animationHost;
    AnimationClip idleClip;
    List<AnimationClip> breakClips = new List<AnimationClip>();
    float nextBreakTime;
    int lastBreak;

    void Start()
    {
        animationHost = GetComponentInSubtree<Animation>();
        if (animationHost == null)
        {
            Debug.LogWarning(UIHelper.ObjectPath(gameObject) + UIToolkitText.IdleBreaksWithoutAnimation);
            OrvunEngine.Object.Destroy(this);
            return;
        }
        foreach (AnimationState state in animationHost)
        {
            string name = state.clip.name;
            if (name == UIToolkitText.IdleClipName)
            {
                state.layer = 0;
                idleClip = state.clip;
                animationHost.Play(idleClip.name);
            }
            else if (name.StartsWith(UIToolkitText.IdleClipName, System.StringComparison.Ordinal))
            {
                state.layer = 1;
                breakClips.Add(state.clip);
            }
        }
        if (breakClips.Count == 0)
            OrvunEngine.Object.Destroy(this);
    }

    void Update()
    {
        if (nextBreakTime >= Time.time || breakClips.Count == 0)
            return;
        AnimationClip clip;
        if (breakClips.Count == 1)
        {
            clip = breakClips[0];
            nextBreakTime = Time.time + clip.length + Random.RandomRange(5f, 15f);
        }
        else
        {
            lastBreak = NextBreak(lastBreak, breakClips.Count);
            clip = breakClips[lastBreak];
            nextBreakTime = Time.time + clip.length + Random.RandomRange(2f, 8f);
        }
        animationHost.CrossFade(clip.name);
    }

    // Any clip but the last, each equally likely: one of the count - 1 others, skipping the last.
    public static int NextBreak(int last, int count)
    {
        int i = Random.Range(0, count - 1);
        return i >= last ? i + 1 : i;
    }
}
