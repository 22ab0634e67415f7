using System.Collections.Generic;
using OrvunEngine;

// A button showing the chosen text; a click opens a temporary list of the choices beside it. One entry's
// height divides the row colliders, so a zero height (no line size or text size) refuses to open.
public class UIDropList : MonoBehaviour
{
    public enum Placement
    {
        Auto = 0,
        Above = 1,
        Below = 2,
    }

    public delegate void ChoiceCallback(string choice);

    const float FadeTime = 0.15f;
    const float MarkTime = 0.1f;

    public static UIDropList announcingList;

    public UISpriteAtlas atlas;
    public UITypeface typeface;
    public UITextBlock valueLabel;
    public string panelSprite;
    public string markSprite;
    public List<string> entries = new List<string>();
    public GameObject notifyObject;
    public string notifyMessage = UIToolkitText.ChoiceChangeMessage;
    public ChoiceCallback choiceChanged;
    public string chosen;
    public UIRenderPanel ownerPanel;
    public GameObject dropObject;
    public UIAtlasImage panelImage;
    public UIAtlasImage markImage;
    public UITextBlock markedEntry;
    public List<UITextBlock> entryBlocks = new List<UITextBlock>();
    public Placement placement = Placement.Auto;
    public Vector2 margin = new Vector2(4f, 4f);
    public float textSize = 1f;
    public Color textColor = Color.white;
    public Color panelColor = Color.white;
    public Color markColor = new Color(0.5960785f, 1f, 0.2f, 1f);
    public bool animated = true;
    public bool translate;
    public float panelBorderTop;

    public bool isOpen
    {
        get { return dropObject != null; }
    }

    public string selection
    {
        get { return chosen; }
        set
        {
            if (value == chosen)
                return;
            chosen = value;
            if (valueLabel != null)
                valueLabel.text = translate ? UIStringTable.Translate(value) : value;
            announcingList = this;
            if (choiceChanged != null)
                choiceChanged(chosen);
            if (notifyObject != null && !string.IsNullOrEmpty(notifyMessage) && UIToolkitPlatform.isPlaying)
                notifyObject.SendMessage(notifyMessage, chosen, SendMessageOptions.DontRequireReceiver);
            announcingList = null;
            if (valueLabel == null)
                chosen = null;
        }
    }

    public bool keysToList
    {
        get
        {
            UIArrowFocus focus = GetComponent<UIArrowFocus>();
            return focus == null || !focus.enabled;
        }
        set
        {
            UIArrowFocus focus = GetComponent<UIArrowFocus>();
            if (focus != null)
                focus.enabled = !value;
        }
    }

    void Start()
    {
        if (valueLabel == null)
            return;
        if (string.IsNullOrEmpty(chosen))
        {
            if (entries.Count > 0)
                selection = entries[0];
        }
        else
        {
            string s = chosen;
            chosen = null;
            selection = s;
        }
    }

    void OnClick()
    {
        if (isOpen)
            Close();
        else
            Open();
    }

    void OnSelect(bool selected)
    {
        if (!selected)
            Close();
    }

    void OnKey(KeyCode key)
    {
        if (!enabled || !gameObject.activeInHierarchy || !keysToList)
            return;
        int i = entryBlocks.IndexOf(markedEntry);
        if (key == KeyCode.UpArrow)
        {
            if (i > 0)
                ChooseEntry(entryBlocks[i - 1], false);
        }
        else if (key == KeyCode.DownArrow)
        {
            if (i + 1 < entryBlocks.Count)
                ChooseEntry(entryBlocks[i + 1], false);
        }
        else if (key == KeyCode.Escape)
        {
            Close();
        }
    }

    void OnLocalize(UIStringTable table)
    {
        if (translate && valueLabel != null)
            valueLabel.text = table.Lookup(chosen);
    }

    float entryHeight
    {
        get { return typeface.lineSize * typeface.pixelScale * textSize; }
    }

    public void Open()
    {
        if (atlas == null || typeface == null || entries.Count == 0)
            return;
        float h = entryHeight;
        if (h == 0f || float.IsNaN(h) || float.IsInfinity(h))
        {
            Debug.LogWarning(UIToolkitText.DropListZeroLine, this);
            return;
        }
        entryBlocks.Clear();
        keysToList = true;
        if (ownerPanel == null)
            ownerPanel = UIRenderPanel.FindResponsible(transform, true);

        Transform own = transform;
        Bounds b = UILayoutMath.LocalBoundsOfWidgets(own.parent != null ? own.parent : own, own);
        dropObject = new GameObject(UIToolkitText.DropListObjectName);
        dropObject.layer = gameObject.layer;
        Transform drop = dropObject.transform;
        drop.parent = own.parent;
        drop.localPosition = b.min;
        drop.localRotation = Quaternion.identity;
        drop.localScale = Vector3.one;

        panelImage = UIHelper.CreateImage(dropObject, atlas, panelSprite);
        panelImage.pivot = UIPivot.TopLeft;
        panelImage.depth = UIHelper.NextFreeDepth(ownerPanel.gameObject);
        panelImage.color = panelColor;
        Vector4 bd = panelImage.sliceBorder;
        panelBorderTop = bd.y;
        panelImage.transform.localPosition = new Vector3(0f, bd.y, 0f);

        markImage = UIHelper.CreateImage(dropObject, atlas, markSprite);
        markImage.pivot = UIPivot.TopLeft;
        markImage.color = markColor;
        UISpriteAtlas.SpriteEntry hs = markImage.sprite;
        if (hs == null)
            return;
        float markTop = hs.innerRect.y - hs.outerRect.y;
        float markLeft = hs.innerRect.x - hs.outerRect.x;

        float x = 0f;
        float y = -margin.y;
        float inset = bd.x + margin.x;
        foreach (string e in entries)
        {
            UITextBlock label = UIHelper.CreateWidget<UITextBlock>(dropObject);
            label.pivot = UIPivot.TopLeft;
            label.typeface = typeface;
            label.text = translate && UIStringTable.exists ? UIStringTable.instance.Lookup(e) : e;
            label.color = textColor;
            label.transform.localPosition = new Vector3(inset, y, -1f);
            label.SnapToPixels();
            if (textSize != 1f)
                label.transform.localScale = label.transform.localScale * textSize;
            y -= h;
            y -= margin.y;
            x = Mathf.Max(x, label.contentSize.x * h);
            UIEventHooks hooks = UIEventHooks.Attach(label.gameObject);
            hooks.hoverHook = OnEntryHover;
            hooks.pressHook = OnEntryPress;
            hooks.payload = e;
            if (e == chosen)
                MarkEntry(label, true);
            entryBlocks.Add(label);
        }

        x = Mathf.Max(x, b.size.x - inset * 2f);
        Vector2 center = new Vector2(x * 0.5f / h, -0.5f);
        Vector3 size = new Vector3(x / h, (h + margin.y) / h, 1f);
        foreach (UITextBlock label in entryBlocks)
        {
            BoxCollider box = UIHelper.EnsureWidgetCollider(label.gameObject);
            box.center = new Vector3(center.x, center.y, box.center.z);
            box.size = size;
        }

        x += inset * 2f;
        y -= bd.y;
        panelImage.transform.localScale = new Vector3(x, bd.y - y, 1f);
        markImage.transform.localScale = new Vector3(x - inset * 2f + markLeft * 2f, h + markTop * 2f, 1f);

        bool above = placement == Placement.Above;
        if (placement == Placement.Auto)
        {
            UICamera eventCamera = UICamera.CameraForLayer(gameObject.layer);
            if (eventCamera != null && eventCamera.ownCamera != null)
                above = eventCamera.ownCamera.WorldToViewportPoint(own.position).y < 0.5f;
        }

        if (animated)
        {
            float bottom = y + h;
            Appear(markImage, above, bottom);
            foreach (UITextBlock label in entryBlocks)
                Appear(label, above, bottom);
            FadeIn(panelImage);
            GrowIn(panelImage, above);
        }

        if (above)
            drop.localPosition = new Vector3(b.min.x, b.max.y - y - bd.y, b.min.z);
    }

    void Appear(UIWidget w, bool above, float bottom)
    {
        Transform t = w.transform;
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(p.x, above ? bottom : 0f, p.z);
        UIPositionTween.Launch(w.gameObject, FadeTime, p).easing = UITweener.Easing.EaseOut;
        FadeIn(w);
    }

    static void FadeIn(UIWidget w)
    {
        Color c = w.color;
        w.color = new Color(c.r, c.g, c.b, 0f);
        UIColorTween.Launch(w.gameObject, FadeTime, c).easing = UITweener.Easing.EaseOut;
    }

    void GrowIn(UIWidget w, bool above)
    {
        Transform t = w.transform;
        Vector3 s = t.localScale;
        float m = typeface.lineSize * textSize + panelBorderTop * 2f;
        t.localScale = new Vector3(s.x, m, s.z);
        UIScaleTween.Launch(w.gameObject, FadeTime, s).easing = UITweener.Easing.EaseOut;
        if (above)
        {
            Vector3 p = t.localPosition;
            t.localPosition = new Vector3(p.x, p.y - s.y + m, p.z);
            UIPositionTween.Launch(w.gameObject, FadeTime, p).easing = UITweener.Easing.EaseOut;
        }
    }

    void MarkEntry(UITextBlock label, bool instant)
    {
        if (markImage == null)
            return;
        UIPositionTween sliding = label.GetComponent<UIPositionTween>();
        if (sliding != null && sliding.enabled)
            return;
        markedEntry = label;
        UISpriteAtlas.SpriteEntry hs = markImage.sprite;
        if (hs == null)
            return;
        Vector3 target = label.transform.localPosition
                         + new Vector3(-(hs.innerRect.x - hs.outerRect.x), hs.innerRect.y - hs.outerRect.y, 1f);
        if (instant || !animated)
            markImage.transform.localPosition = target;
        else
            UIPositionTween.Launch(markImage.gameObject, MarkTime, target).easing = UITweener.Easing.EaseOut;
    }

    void OnEntryHover(GameObject go, bool over)
    {
        if (over)
            MarkEntry(go.GetComponent<UITextBlock>(), false);
    }

    void OnEntryPress(GameObject go, bool pressed)
    {
        if (pressed)
            ChooseEntry(go.GetComponent<UITextBlock>(), true);
    }

    // The click on an entry does not reach the button, so its click sounds play here, at pitch 1.
    void ChooseEntry(UITextBlock label, bool instant)
    {
        MarkEntry(label, instant);
        UIEventHooks hooks = label.GetComponent<UIEventHooks>();
        selection = hooks != null ? hooks.payload as string : null;
        foreach (UISoundTrigger trigger in GetComponents<UISoundTrigger>())
            if (trigger.fireOn == UISoundTrigger.Trigger.OnClick)
                UIHelper.PlayEffect(trigger.clip, trigger.volume, 1f);
    }

    public void Close()
    {
        if (!isOpen)
            return;
        entryBlocks.Clear();
        keysToList = false;
        if (animated)
        {
            foreach (UIWidget w in dropObject.GetComponentsInSubtree<UIWidget>())
            {
                Color c = w.color;
                UIColorTween.Launch(w.gameObject, FadeTime, new Color(c.r, c.g, c.b, 0f)).easing =
                    UITweener.Easing.EaseOut;
            }
            foreach (Collider c in dropObject.GetComponentsInSubtree<Collider>())
                c.enabled = false;
            Destroy(dropObject, FadeTime);
        }
        else
        {
            Destroy(dropObject);
        }
        panelImage = null;
        markImage = null;
        dropObject = null;
    }
}
