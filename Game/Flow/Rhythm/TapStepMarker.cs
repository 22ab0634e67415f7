using OrvunEngine;

namespace OrvunGame.Rhythm
{
// A one-touch marker; finds the rhythm clock once, when it wakes.
public class TapStepMarker : StepMarker
{
    public UIAtlasImage ring;
    public Game game;

    protected override Transform RingTransform() { return ring != null ? ring.transform : null; }

    void Awake()
    {
        Place();
        ring = FindChildComponent<UIAtlasImage>(transform, StageNames.RingChild);
        game = FindGame();
    }

    void Start() { ResetRing(); }

    public void Setup(float duration) { SetupRing(duration); }

    void Update()
    {
        if (!ShrinkRing())
            return;
        ReportMiss(game);
        RestartRing();
    }
}
}
