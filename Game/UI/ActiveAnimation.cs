using OrvunEngine;

// Plays the clips of a legacy animation forward or backward on real time, whatever the game's time
// scale, and reports the end of each play once. The engine component is switched off while this
// one advances and samples its states.
public class ActiveAnimation : UIRealTimeBehaviour
{
    public delegate void FinishedHandler(ActiveAnimation anim);

    public FinishedHandler finishedHandler;
    public GameObject finishReceiver;
    public string finishMessage;
    Animation driven;
    PlayDirection lastDirection;
    FinishRule finishRule;
    bool notifyPending;

    public bool IsPlaying
    {
        get
        {
            if (driven == null)
                return false;
            foreach (AnimationState state in driven)
            {
                if (!driven.IsPlaying(state.name))
                    continue;
                if (lastDirection == PlayDirection.Forward)
                {
                    if (state.time < state.length)
                        return true;
                }
                else if (lastDirection == PlayDirection.Backward)
                {
                    if (state.time > 0f)
                        return true;
                }
                else
                    return true;
            }
            return false;
        }
    }

    public void ResetToStart()
    {
        if (driven == null)
            return;
        foreach (AnimationState state in driven)
        {
            if (lastDirection == PlayDirection.Backward)
                state.time = state.length;
            else if (lastDirection == PlayDirection.Forward)
                state.time = 0f;
        }
    }

    void Update()
    {
        float delta = StepRealTime();
        if (delta == 0f)
            return;
        if (driven == null)
        {
            enabled = false;
            return;
        }
        bool moving = false;
        foreach (AnimationState state in driven)
        {
            if (!driven.IsPlaying(state.name))
                continue;
            float step = state.speed * delta;
            state.time += step;
            if (step < 0f)
            {
                if (state.time > 0f)
                    moving = true;
                else
                    state.time = 0f;
            }
            else if (state.time < state.length)
                moving = true;
            else
                state.time = state.length;
        }
        driven.Sample();
        if (moving)
            return;
        enabled = false;
        if (!notifyPending)
            return;
        notifyPending = false;
        if (finishedHandler != null)
            finishedHandler(this);
        if (finishReceiver != null && !string.IsNullOrEmpty(finishMessage))
            finishReceiver.SendMessage(finishMessage, this, SendMessageOptions.DontRequireReceiver);
        if (finishRule != FinishRule.KeepActive && (int)finishRule == (int)lastDirection)
            UIHelper.SetActiveState(driven.gameObject, false);
    }

    void StartPlay(string clipName, PlayDirection direction)
    {
        if (driven == null)
            return;
        enabled = true;
        driven.enabled = false;
        if (direction == PlayDirection.Switch)
            direction = lastDirection == PlayDirection.Forward ? PlayDirection.Backward : PlayDirection.Forward;
        bool unnamed = string.IsNullOrEmpty(clipName);
        if (unnamed)
        {
            if (!driven.isPlaying)
                driven.Play();
        }
        else if (!driven.IsPlaying(clipName))
            driven.Play(clipName);
        foreach (AnimationState state in driven)
        {
            if (!unnamed && state.name != clipName)
                continue;
            float speed = Mathf.Abs(state.speed);
            state.speed = direction == PlayDirection.Backward ? -speed : speed;
            if (direction == PlayDirection.Backward && state.time == 0f)
                state.time = state.length;
            else if (direction == PlayDirection.Forward && state.time == state.length)
                state.time = 0f;
        }
        lastDirection = direction;
        notifyPending = true;
        driven.Sample();
    }

    // Nothing for a missing animation, rather than failing on its object.
    public static ActiveAnimation Play(Animation anim, string clipName, PlayDirection playDirection,
                                       StartRule enableBeforePlay, FinishRule disableCondition)
    {
        if (anim == null)
            return null;
        GameObject go = anim.gameObject;
        if (!UIHelper.IsActive(go))
        {
            if (enableBeforePlay != StartRule.ActivateFirst)
                return null;
            UIHelper.SetActiveState(go, true);
            foreach (UIRenderPanel panel in go.GetComponentsInSubtree<UIRenderPanel>())
                panel.RebuildNow();
        }
        ActiveAnimation player = go.GetComponent<ActiveAnimation>();
        if (player == null)
            player = go.AddComponent<ActiveAnimation>();
        player.driven = anim;
        player.finishRule = disableCondition;
        player.finishReceiver = null;
        player.finishMessage = null;
        player.finishedHandler = null;
        player.StartPlay(clipName, playDirection);
        return player;
    }

    public static ActiveAnimation Play(Animation anim, string clipName, PlayDirection playDirection)
    {
        return Play(anim, clipName, playDirection, StartRule.LeaveInactive, FinishRule.KeepActive);
    }

    public static ActiveAnimation Play(Animation anim, PlayDirection playDirection)
    {
        return Play(anim, null, playDirection, StartRule.LeaveInactive, FinishRule.KeepActive);
    }
}
