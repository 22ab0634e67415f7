using System;
using System.Collections.Generic;
using System.Globalization;
using OrvunEngine;
using OrvunGame.Text;

namespace OrvunGame.Rhythm
{
// The song card shown during the countdown: icon, title, kind text and up to six level pips.
public class PlayerCard : MonoBehaviour
{
    public static readonly string IconPart = "Icon";
    public static readonly string TitlePart = "Title";
    public static readonly string KindPart = "Kind";
    public static readonly string PipGroupName = "Pips";
    static readonly string[] s_PartNames = { IconPart, TitlePart, KindPart };
    static readonly int[] s_KindTexts = { 10015, 10016, 10017 };
    static readonly Vector3 s_OffScreen = new Vector3(-1100f, 0f, 0f);

    public readonly Dictionary<string, GameObject> parts = new Dictionary<string, GameObject>();
    public readonly List<GameObject> levelPips = new List<GameObject>();

    // The parts are collected when the card wakes, not when it starts: the countdown fills the card
    // right after making it, before its first frame.
    void Awake()
    {
        foreach (Transform t in gameObject.GetComponentsInSubtree<Transform>(true))
        {
            foreach (string name in s_PartNames)
                if (string.Equals(t.name, name, StringComparison.Ordinal))
                    parts.Add(name, t.gameObject);
            if (!string.Equals(t.name, PipGroupName, StringComparison.Ordinal))
                continue;
            for (int i = 1; i <= 6; ++i)
            {
                Transform pip = t.Find(i.ToString(CultureInfo.InvariantCulture));
                if (pip == null)
                    throw new NullReferenceException(PipGroupName + "/" + i);
                levelPips.Add(pip.gameObject);
            }
        }
    }

    void Start() { transform.localPosition = s_OffScreen; }

    public void SlideIn()
    {
        UIPositionTween slide = GetComponent<UIPositionTween>();
        if (slide == null)
            return;
        slide.from = s_OffScreen;
        slide.to = Vector3.zero;
        slide.duration = 1.5f;
        slide.easing = UITweener.Easing.EaseIn;
    }

    Transform Part(string name)
    {
        GameObject part;
        return parts.TryGetValue(name, out part) ? part.transform : null;
    }

    public void SetIcon(string spriteName) { ResultsBoard.SetRowSprite(Part(IconPart), spriteName); }
    public void SetTitle(string title) { ResultsBoard.SetRowText(Part(TitlePart), title); }

    public void SetKind(int kind)
    {
        Transform part = Part(KindPart);
        if (part != null)
            ResultsBoard.SetRowText(part, LocalizedText.GetText(s_KindTexts[kind]));
    }

    public void SetLevel(int n)
    {
        for (int i = 0; i < levelPips.Count; ++i)
            levelPips[i].SetActive(i < n);
    }
}
}
