using OrvunEngine;

namespace OrvunGame.Panels
{
// One row of the ranking panel: a player's name, rank and two values, the first three ranks
// yellow with a medal.
public class RankingRow : PanelBase
{
    public const string FrameKey = "RankFrame";
    public const string NameKey = "RankName";
    public const string RankKey = "RankNumber";
    public const string SecondValueKey = "RankSecondValue";
    public const string FirstValueKey = "RankFirstValue";
    public const string MedalKey = "RankMedal";
    public const string RankPrefix = "No.";

    static readonly string[] kKeys = { FrameKey, NameKey, RankKey, SecondValueKey, FirstValueKey, MedalKey };

    void Start() { RegisterChildren(kKeys); }

    public void SetName(string text) { SetText(NameKey, text); }
    public void SetRank(int rank) { SetText(RankKey, RankPrefix + rank); }
    public void SetSecondValue(string text) { SetText(SecondValueKey, text); }
    public void SetFirstValue(string text) { SetText(FirstValueKey, text); }

    public void ShowMedal(bool shown)
    {
        GameObject medal;
        if (widgets.TryGetValue(MedalKey, out medal) && medal != null)
            medal.SetActive(shown);
    }

    public void SetRowColor(Color colour)
    {
        SetColor(FirstValueKey, colour.r, colour.g, colour.b, colour.a);
        SetColor(SecondValueKey, colour.r, colour.g, colour.b, colour.a);
        SetColor(NameKey, colour.r, colour.g, colour.b, colour.a);
    }
}
}
