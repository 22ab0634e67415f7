using OrvunEngine;

// Shows the string table's text for its key on the label or image beside it, again when the language changes.
public class UILocalizedText : MonoBehaviour
{
    public string key = "";
    string appliedLanguage;
    bool started;

    void Start()
    {
        started = true;
        if (UIStringTable.instance != null)
            Apply();
    }

    void OnEnable()
    {
        if (started && UIStringTable.instance != null)
            Apply();
    }

    void OnLocalize(UIStringTable table)
    {
        if (table.language != appliedLanguage)
            Apply();
    }

    public void Apply()
    {
        UIStringTable table = UIStringTable.instance;
        UIWidget widget = GetComponent<UIWidget>();
        UITextBlock label = widget as UITextBlock;
        UIAtlasImage image = widget as UIAtlasImage;
        if (string.IsNullOrEmpty(appliedLanguage) && string.IsNullOrEmpty(key) && label != null)
            key = label.text;
        string text = string.IsNullOrEmpty(key) ? "" : table.Lookup(key);
        if (label != null)
        {
            UITextField field = UIHelper.FindUpwards<UITextField>(gameObject);
            if (field != null && field.textBlock == label)
                field.placeholderText = text;
            else
                label.text = text;
        }
        else if (image != null)
        {
            image.spriteLabel = text;
            image.SnapToPixels();
        }
        appliedLanguage = table.language;
    }
}
