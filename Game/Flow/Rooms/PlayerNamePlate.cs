using OrvunEngine;
using OrvunGame.Panels;
using OrvunGame.Text;

namespace OrvunGame.Rooms
{
// The plate over an avatar in the waiting room: name, owner and ready marks, the level's title in
// the level band's colour, and the membership badge.
public class PlayerNamePlate : PanelBase
{
    public const string NameLabel = "PlateName";
    public const string OwnerMark = "PlateOwner";
    public const string ReadyMark = "PlateReady";
    public const string LevelLabel = "PlateLevel";
    public const string Badge = "PlateBadge";
    public static readonly string[] BadgeSprites = { "", "Badge1", "Badge2" };
    public const int FirstTitleText = 10050;

    static readonly string[] kKeys = { NameLabel, OwnerMark, ReadyMark, LevelLabel, Badge };
    // Three levels a band; the last band ends at 30.
    static readonly Color32[] kBandColors = {
        new Color32(255, 247, 214, 255), new Color32(201, 253, 75, 255), new Color32(148, 252, 236, 255),
        new Color32(35, 199, 255, 255), new Color32(255, 130, 130, 255), new Color32(245, 17, 0, 255),
        new Color32(234, 132, 255, 255), new Color32(153, 85, 253, 255), new Color32(255, 250, 104, 255),
        new Color32(255, 174, 0, 255),
    };

    public static readonly string[] levelTitles = new string[10];

    void Start()
    {
        RegisterChildren(kKeys);
        for (int i = 0; i < levelTitles.Length; ++i)
            levelTitles[i] = LocalizedText.GetText(FirstTitleText + i);
    }

    public void SetDisplayName(string text) { SetText(NameLabel, text); }

    public void SetOwner(bool isOwner)
    {
        GameObject mark;
        if (widgets.TryGetValue(OwnerMark, out mark))
            mark.SetActive(isOwner);
        SetReady(false);
    }

    public void SetReady(bool ready)
    {
        GameObject mark;
        if (widgets.TryGetValue(ReadyMark, out mark))
            mark.SetActive(ready);
    }

    public void ShowLevelTitle(short level)
    {
        GameObject label;
        if (widgets.TryGetValue(LevelLabel, out label))
            ApplyLevelTitle(label, level);
    }

    // A grade the badge table lacks hides the badge instead of failing the room's refresh.
    public void SetMembership(int grade)
    {
        GameObject badge;
        if (!widgets.TryGetValue(Badge, out badge))
            return;
        if (grade >= BadgeSprites.Length)
        {
            Debug.LogWarning("PlayerNamePlate: no badge for membership grade " + grade);
            badge.SetActive(false);
            return;
        }
        badge.SetActive(grade > 0);
        if (grade >= 1)
            SetSpriteName(Badge, BadgeSprites[grade]);
    }

    public static void ApplyLevelTitle(GameObject labelObject, short level)
    {
        UITextBlock label = labelObject.GetComponent<UITextBlock>();
        if (label == null)
            return;
        int band = level <= 3 ? 0 : (level - 1) / 3;
        if (band >= kBandColors.Length)
            return;
        label.text = levelTitles[band];
        label.color = kBandColors[band];
    }
}
}
