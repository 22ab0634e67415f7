using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Effects;

namespace OrvunGame.Rhythm
{
// A press-and-keep marker: unpressed it shrinks like a tap; pressed it ticks every holdTick
// seconds of holding and fills its bar, and a full bar ends it.
public class HoldStepMarker : StepMarker
{
    public const int FullEffect = 1011;

    public UIAtlasImage ring;
    public UIAtlasImage holdBar;
    public Game game;
    public EffectSpawner effects;
    public float holdTick = 0.4f;
    public float fillRate;
    public bool pressed;
    public float holdTimer;
    public int tickValue;

    protected override Transform RingTransform() { return ring != null ? ring.transform : null; }

    void Awake()
    {
        Place();
        ring = FindChildComponent<UIAtlasImage>(transform, StageNames.RingChild);
        holdBar = FindChildComponent<UIAtlasImage>(transform, StageNames.HoldBarChild);
        game = FindGame();
        effects = PanelAccess.GetEffectSpawner();
        if (effects == null)
            throw new NullReferenceException("EffectSpawner");
    }

    void Start()
    {
        ResetRing();
        pressed = false;
        holdTimer = 0f;
    }

    public void Setup(float duration, float fillTime)
    {
        SetupRing(duration);
        fillRate = 1f / fillTime;
    }

    public void SetTickValue(int value) { tickValue = value; }
    public bool GetPressed() { return pressed; }
    public void SetPressed(bool value) { pressed = value; }
    public float GetFill() { return holdBar.fillFraction; }
    public void SetFill(float amount) { holdBar.fillFraction = amount; }

    void Update()
    {
        if (!pressed)
        {
            if (!ShrinkRing())
                return;
            ReportMiss(game);
            RestartRing();
            return;
        }
        holdTimer += Time.deltaTime;
        if (holdTimer >= holdTick)
        {
            holdBar.transform.localScale = holdBar.transform.localScale * 1.1f;
            if (game != null)
                game.OnHit(stepIndex, tickValue);
            holdTimer = 0f;
        }
        SetFill(GetFill() + fillRate * Time.deltaTime);
        if (GetFill() >= 1.0f)
        {
            effects.PlayAt(FullEffect, transform.position);
            gameObject.SetActive(false);
        }
        if (ring != null)
            ring.gameObject.SetActive(false);
    }
}
}
