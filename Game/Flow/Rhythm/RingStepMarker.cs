using OrvunEngine;

namespace OrvunGame.Rhythm
{
// The finishing marker of a numbered step; it looks the rhythm clock up only when it misses.
public class RingStepMarker : StepMarker
{
    public GameObject ring;

    protected override Transform RingTransform() { return ring != null ? ring.transform : null; }

    void Awake()
    {
        Place();
        Transform child = transform.Find(StageNames.RingChild);
        ring = child != null ? child.gameObject : null;
    }

    void Start() { ResetRing(); }

    public void Setup(float duration) { SetupRing(duration); }

    void Update()
    {
        if (!ShrinkRing())
            return;
        ReportMiss(FindGame());
        RestartRing();
    }
}
}
