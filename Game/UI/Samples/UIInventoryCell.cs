using System.Collections.Generic;
using System.Text;
using OrvunEngine;

// A cell showing the item of one slot: click or drag takes it up, a drop or a click while carrying
// puts the carried item in, and the hover tip lists its stats.
public abstract class UIInventoryCell : MonoBehaviour
{
    public UIAtlasImage iconSprite;
    public UIWidget backdrop;
    public UITextBlock caption;
    public AudioClip pickSound;
    public AudioClip putSound;
    public AudioClip denySound;
    InvItem shownItem;
    string savedText = "";

    public static InvItem carried;

    public abstract InvItem Exchange(InvItem item);

    public abstract InvItem boundItem { get; }

    void OnClick()
    {
        if (carried != null)
        {
            OnDrop(null);
            return;
        }
        if (shownItem == null)
            return;
        carried = Exchange(null);
        if (carried != null)
            UIHelper.PlayEffect(pickSound);
        UpdateIcon();
    }

    void OnDrag(Vector2 delta)
    {
        if (carried != null || shownItem == null)
            return;
        if (UICamera.activePointer != null)
            UICamera.activePointer.clickMode = UICamera.ClickMode.WithinTolerance;
        carried = Exchange(null);
        UIHelper.PlayEffect(pickSound);
        UpdateIcon();
    }

    void OnDrop(GameObject dropped)
    {
        InvItem result = Exchange(carried);
        if (result != null && ReferenceEquals(result, carried))
            UIHelper.PlayEffect(denySound);
        else if (result != null)
            UIHelper.PlayEffect(pickSound);
        else
            UIHelper.PlayEffect(putSound);
        carried = result;
        UpdateIcon();
    }

    static void UpdateIcon()
    {
        InvItemDef d = carried != null ? carried.definition : null;
        if (d != null)
            UIDragIcon.Show(d.spriteAtlas, d.iconSprite);
        else
            UIDragIcon.Reset();
    }

    void OnTooltip(bool show)
    {
        InvItemDef d = show && shownItem != null ? shownItem.definition : null;
        UIHoverTip.Show(d != null ? TooltipText(shownItem) : null);
    }

    public static string TooltipText(InvItem item)
    {
        InvItemDef d = item.definition;
        StringBuilder text = new StringBuilder();
        text.Append(string.Format(UIToolkitText.TipGradeOpen, UIHelper.WriteHexColor(item.gradeColor)));
        text.Append(item.displayName).Append(UIToolkitText.TipClose).Append('\n');
        text.Append(UIToolkitText.TipLevelPrefix).Append(item.level).Append(' ').Append(d.slotKind.ToString());
        foreach (InvStat stat in item.EffectiveStats())
        {
            if (stat.value == 0)
                continue;
            text.Append('\n').Append(stat.value < 0 ? UIToolkitText.TipNegativeStat : UIToolkitText.TipPositiveStat);
            text.Append(stat.value);
            if (stat.mode == InvStatMode.Percent)
                text.Append(UIToolkitText.TipPercent);
            text.Append(' ').Append(InvStat.KindName(stat.kind)).Append(UIToolkitText.TipClose);
        }
        if (!string.IsNullOrEmpty(d.summary))
            text.Append('\n').Append(UIToolkitText.TipSummary).Append(d.summary);
        return text.ToString();
    }

    void Update()
    {
        InvItem observed = boundItem;
        if (ReferenceEquals(observed, shownItem))
            return;
        shownItem = observed;
        InvItemDef d = observed != null ? observed.definition : null;
        if (caption != null)
        {
            if (string.IsNullOrEmpty(savedText))
                savedText = caption.text;
            string name = observed != null ? observed.displayName : null;
            caption.text = name ?? savedText;
        }
        if (iconSprite != null)
        {
            if (d == null || d.spriteAtlas == null)
                iconSprite.enabled = false;
            else
            {
                iconSprite.atlas = d.spriteAtlas;
                iconSprite.spriteLabel = d.iconSprite;
                iconSprite.enabled = true;
                iconSprite.SnapToPixels();
            }
        }
        if (backdrop != null)
            backdrop.color = observed != null ? observed.gradeColor : Color.white;
    }
}
