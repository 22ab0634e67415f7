using System;
using OrvunEngine;

namespace OrvunGame.Rhythm
{
// The ring timing the three ring markers share: a ring shrinking at a steady rate from its start
// size to its end size, graded by its distance from the target size.
public abstract class StepMarker : MonoBehaviour
{
    public float targetScale = 0.4f;
    public float perfectWindow = 0.05f;
    public float goodWindow = 0.15f;
    public float fairWindow = 0.4f;
    public float startScale = 1.0f;
    public float endScale = 0.2f;
    public float currentScale;
    public float shrinkSpeed;
    public Vector3 baseScale;
    public int stepIndex;

    protected abstract Transform RingTransform();

    public int GetStepIndex() { return stepIndex; }
    public void SetStepIndex(int index) { stepIndex = index; }

    protected void Place()
    {
        transform.localPosition = Vector3.zero;
        transform.localScale = Vector3.one;
    }

    protected void ResetRing()
    {
        currentScale = startScale;
        Transform ring = RingTransform();
        if (ring != null)
            baseScale = ring.localScale;
    }

    protected void SetupRing(float duration)
    {
        shrinkSpeed = (startScale - endScale) / duration;
        currentScale = startScale;
    }

    // One frame of shrinking; true when the ring reached its end size (the caller reports the
    // miss, then RestartRing).
    protected bool ShrinkRing()
    {
        Transform ring = RingTransform();
        if (ring != null)
            ring.localScale = baseScale * currentScale;
        currentScale -= shrinkSpeed * Time.deltaTime;
        return currentScale <= endScale;
    }

    protected void RestartRing() { currentScale = startScale; }

    // Inclusive bounds; a size that is not a number compares false everywhere and gets 1.
    public int Grade()
    {
        if (Within(perfectWindow))
            return 4;
        if (Within(goodWindow))
            return 3;
        if (Within(fairWindow))
            return 2;
        return 1;
    }

    bool Within(float window)
    {
        return targetScale - window <= currentScale && currentScale <= targetScale + window;
    }

    protected static Game FindGame()
    {
        GameObject holder = GameObject.Find(StageNames.GameObject);
        if (holder == null)
            throw new NullReferenceException(StageNames.GameObject);
        return holder.GetComponent<Game>();
    }

    protected static T FindChildComponent<T>(Transform parent, string name) where T : Component
    {
        Transform child = parent.Find(name);
        return child != null ? child.GetComponent<T>() : null;
    }

    protected void ReportMiss(Game game)
    {
        if (game == null)
            return;
        game.EndStep(stepIndex);
        game.OnMiss(stepIndex);
    }
}
}
