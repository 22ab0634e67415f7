using System;
using System.Collections.Generic;
using System.Globalization;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Effects;
using OrvunGame.Tables;

namespace OrvunGame.Rhythm
{
// Turns each due step into markers on the stage's touch pads, judges the touches through the
// markers' grades and removes a step's markers when it is done.
public class TouchDanceStep : MonoBehaviour
{
    public delegate bool DanceStepCreateDelegate(DanceStep step);

    public class TouchData
    {
        public string name;
        public int order;

        public TouchData(int order, string name)
        {
            this.order = order;
            this.name = name;
        }

        public static int Compare(TouchData a, TouchData b)
        {
            if (a.order < b.order)
                return -1;
            return a.order > b.order ? 1 : 0;
        }
    }

    public const int NumberedPressEffect = 1007;
    public const int PressBurstEffect = 1009;
    public const int JudgedEffect = 1010;
    public const int FinishDancerEffect = 3009;
    public static readonly string[] markerPrefabs = { MarkerPrefabs.Numbered, MarkerPrefabs.Hold, MarkerPrefabs.Tap };
    public static readonly int finishPadA = 18;
    public static readonly int finishPadB = 19;
    // Pad child names under the two pad groups; the last pad is group A's child "20".
    static readonly int[] s_PadsA = { 0, 1, 2, 3, 4, 5, 6, 7, 8 };
    static readonly int[] s_PadsB = { 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 };
    const int kLastPadName = 20;
    // Indexed by grade; 0 shows nothing.
    static readonly int[] s_GradeEffects = { 0, 1008, 1008, 1008, 1008 };

    public readonly Dictionary<int, DanceStepCreateDelegate> factories = new Dictionary<int, DanceStepCreateDelegate>();
    public readonly List<GameObject> pads = new List<GameObject>();
    public readonly Dictionary<int, List<GameObject>> activeSteps = new Dictionary<int, List<GameObject>>();
    public EffectSpawner effects;
    public GameUtil gameUtil;
    public Game game;
    public GameObject stageAnchor;
    public readonly List<string> tapOrder = new List<string>();
    public int orderPos;

    void Start()
    {
        GameObject holder = GameObject.Find(StageNames.GameObject);
        if (holder == null)
            throw new NullReferenceException(StageNames.GameObject);
        game = holder.GetComponent<Game>();
        if (game == null)
            throw new NullReferenceException("Game");
        effects = PanelAccess.GetEffectSpawner();
        if (effects == null)
            throw new NullReferenceException("EffectSpawner");
        gameUtil = PanelAccess.GetGameUtil();
        if (gameUtil == null)
            throw new NullReferenceException("GameUtil");
        GameObject groupA = GameObject.Find(StageNames.PadGroupA);
        GameObject groupB = GameObject.Find(StageNames.PadGroupB);
        if (groupA != null)
            AddPads(groupA, s_PadsA);
        if (groupB != null)
        {
            AddPads(groupB, s_PadsB);
            if (groupA != null)
                AddPads(groupA, new[] { kLastPadName });
        }
        stageAnchor = GameObject.Find(StageNames.StageAnchor);
        if (stageAnchor == null)
            throw new NullReferenceException(StageNames.StageAnchor);
        stageAnchor.transform.localEulerAngles = new Vector3(0f, -180f, 0f);
        factories[0] = CreateNumberedStep;
        factories[1] = CreateHoldStep;
        factories[2] = CreateTapStep;
    }

    void AddPads(GameObject group, int[] names)
    {
        foreach (int n in names)
        {
            Transform pad = group.transform.Find(n.ToString(CultureInfo.InvariantCulture));
            if (pad != null)
                pads.Add(pad.gameObject);
        }
    }

    public void CreateStep(DanceStep step)
    {
        DanceStepCreateDelegate factory;
        if (!factories.TryGetValue(step.kind, out factory))
            throw new NullReferenceException(step.kind.ToString(CultureInfo.InvariantCulture));
        factory(step);
    }

    static int PadValue(string part)
    {
        return int.Parse(part, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture);
    }

    // On the pad's own place and scale: parented as it is made, a copy would keep its place and size
    // in the world, a screen-wide box in the middle of the stage that takes every touch.
    GameObject MakeMarker(string prefabName, int pad)
    {
        GameObject prefab = Resources.Load(prefabName, typeof(GameObject)) as GameObject;
        // On the pad itself: parented alone, the copy would keep its world size, hundreds of
        // times the pad's under the stage's scaled panel, and cover the screen.
        return prefab != null ? UIHelper.CreateChild(PadTransform(pad).gameObject, prefab) : null;
    }

    public bool CreateNumberedStep(DanceStep step)
    {
        try
        {
            List<GameObject> made = new List<GameObject>();
            tapOrder.Clear();
            orderPos = 0;
            List<TouchData> numbered = new List<TouchData>();
            string[] parts = step.pads.Split(',');
            for (int i = 0; i < parts.Length; ++i)
            {
                int n = PadValue(parts[i]);
                if (n == 0)
                    continue;
                GameObject marker;
                if (i == finishPadA || i == finishPadB)
                {
                    marker = MakeMarker(MarkerPrefabs.Finish, i);
                    if (marker == null)
                        throw new NullReferenceException(MarkerPrefabs.Finish);
                    RingStepMarker ring = marker.GetComponent<RingStepMarker>();
                    if (ring != null)
                    {
                        ring.SetStepIndex(step.id);
                        ring.Setup(step.approachTime);
                    }
                    PanelAccess.BindPressHandler(marker, OnFinishMarkerPress);
                }
                else
                {
                    marker = MakeMarker(markerPrefabs[step.kind], i);
                    if (marker == null)
                        throw new NullReferenceException(markerPrefabs[step.kind]);
                    marker.name = n.ToString(CultureInfo.InvariantCulture);
                    StepNumberMarker badge = marker.GetComponent<StepNumberMarker>();
                    if (badge != null)
                    {
                        badge.SetNumber(step.id);
                        badge.ShowNumber(n);
                    }
                    numbered.Add(new TouchData(n, marker.name));
                    PanelAccess.BindPressHandler(marker, OnNumberedMarkerPress);
                }
                made.Add(marker);
            }
            numbered.Sort(TouchData.Compare);
            foreach (TouchData entry in numbered)
                tapOrder.Add(entry.name);
            activeSteps.Add(step.id, made);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        return true;
    }

    public bool CreateHoldStep(DanceStep step)
    {
        return CreatePadMarkers(step, OnHoldMarkerPress, marker =>
        {
            HoldStepMarker hold = marker.GetComponent<HoldStepMarker>();
            if (hold != null)
            {
                hold.Setup(step.approachTime, float.Parse(step.holdTime, NumberStyles.Float, CultureInfo.InvariantCulture));
                hold.SetStepIndex(step.id);
            }
        });
    }

    public bool CreateTapStep(DanceStep step)
    {
        return CreatePadMarkers(step, OnTapMarkerPress, marker =>
        {
            TapStepMarker tap = marker.GetComponent<TapStepMarker>();
            if (tap != null)
            {
                tap.SetStepIndex(step.id);
                tap.Setup(step.approachTime);
            }
        });
    }

    // One marker of the step's kind on every pad its list marks, set up and bound to the press.
    bool CreatePadMarkers(DanceStep step, UIEventHooks.FlagHook onPress, Action<GameObject> setup)
    {
        List<GameObject> made = new List<GameObject>();
        string[] parts = step.pads.Split(',');
        for (int i = 0; i < parts.Length; ++i)
        {
            if (PadValue(parts[i]) == 0)
                continue;
            GameObject marker = MakeMarker(markerPrefabs[step.kind], i);
            if (marker == null)
                continue;
            setup(marker);
            PanelAccess.BindPressHandler(marker, onPress);
            made.Add(marker);
        }
        activeSteps[step.id] = made;
        return true;
    }

    public void RemoveStep(int stepId)
    {
        List<GameObject> markers;
        if (!activeSteps.TryGetValue(stepId, out markers))
            return;
        foreach (GameObject marker in markers)
            UIHelper.DestroyObject(marker);
        activeSteps.Remove(stepId);
    }

    public void ClearSteps()
    {
        StopAllCoroutines();
        foreach (List<GameObject> markers in activeSteps.Values)
            foreach (GameObject marker in markers)
                UIHelper.DestroyObject(marker);
        activeSteps.Clear();
    }

    public Transform PadTransform(int index) { return pads[index].transform; }

    public bool TryAdvanceOrder(string name)
    {
        if (tapOrder.Count == 0 || orderPos >= tapOrder.Count)
            return false;
        if (!string.Equals(tapOrder[orderPos], name, StringComparison.Ordinal))
            return false;
        orderPos += 1;
        return true;
    }

    public int OrderState() { return orderPos == tapOrder.Count ? 2 : 0; }
    public bool IsOrderComplete() { return OrderState() == 2; }

    public void ResetOrder(int stepId)
    {
        List<GameObject> markers;
        if (activeSteps.TryGetValue(stepId, out markers))
            foreach (GameObject marker in markers)
                SetMarkerActive(marker, true);
        orderPos = 0;
    }

    public void SetMarkerActive(GameObject marker, bool on)
    {
        UIStateTint tint = marker.GetComponent<UIStateTint>();
        if (tint != null)
            tint.SetEnabled(on);
    }

    public void OnNumberedMarkerPress(GameObject marker, bool pressed)
    {
        if (!pressed)
            return;
        if (TryAdvanceOrder(marker.name))
        {
            effects.Show(NumberedPressEffect, marker.transform, false);
            effects.PlayAt(PressBurstEffect, marker.transform.position);
            SetMarkerActive(marker, false);
            return;
        }
        StepNumberMarker badge = marker.GetComponent<StepNumberMarker>();
        if (badge != null)
            ResetOrder(badge.GetNumber());
    }

    public void OnFinishMarkerPress(GameObject marker, bool pressed)
    {
        if (!pressed)
            return;
        RingStepMarker ring = marker.GetComponent<RingStepMarker>();
        if (ring == null)
            return;
        int stepIndex = ring.GetStepIndex();
        if (!activeSteps.ContainsKey(stepIndex))
            return;
        if (OrderState() != 2)
        {
            ResetOrder(stepIndex);
            return;
        }
        int grade = ring.Grade();
        game.OnHit(stepIndex, grade);
        ShowFinishOnDancer();
        ShowGrade(grade);
        effects.PlayAt(JudgedEffect, marker.transform.position);
        RemoveStep(stepIndex);
    }

    // The dancer's effect only decorates the judgement: failing it must not keep the step alive.
    void ShowFinishOnDancer()
    {
        if (!gameUtil.HasDancer(GameUtil.userId))
            return;
        try
        {
            gameUtil.GetLocalAvatar().PlayEffect(FinishDancerEffect);
        }
        catch (Exception error)
        {
            Debug.LogWarning("TouchDanceStep: the local dancer cannot show the finishing effect " + FinishDancerEffect +
                             ": " + error.Message);
        }
    }

    public void OnHoldMarkerPress(GameObject marker, bool pressed)
    {
        HoldStepMarker hold = marker.GetComponent<HoldStepMarker>();
        if (hold == null)
            return;
        if (!pressed)
        {
            RemoveStep(hold.GetStepIndex());
            return;
        }
        int grade = hold.Grade();
        ShowGrade(grade);
        hold.SetTickValue(grade);
        hold.SetPressed(true);
        hold.SetFill(0f);
    }

    public void OnTapMarkerPress(GameObject marker, bool pressed)
    {
        if (!pressed)
            return;
        TapStepMarker tap = marker.GetComponent<TapStepMarker>();
        // A second finger in the frame that judged the step finds its markers going, not gone.
        if (tap == null || !activeSteps.ContainsKey(tap.GetStepIndex()))
            return;
        int grade = tap.Grade();
        game.OnHit(tap.GetStepIndex(), grade);
        ShowGrade(grade);
        effects.PlayAt(JudgedEffect, marker.transform.position);
        RemoveStep(tap.GetStepIndex());
    }

    public void ShowGrade(int grade)
    {
        if (grade <= 0 || grade >= s_GradeEffects.Length)
            return;
        effects.Show(s_GradeEffects[grade], stageAnchor.transform, true);
    }
}
}
