using OrvunEngine;

// Offers the string table's languages in the drop-down list on its object and switches to the one
// chosen.
public class UILanguagePicker : MonoBehaviour
{
    UIDropList picker;

    void Start()
    {
        picker = GetComponent<UIDropList>();
        if (picker == null)
            return;
        Fill();
        picker.notifyObject = gameObject;
        picker.notifyMessage = UIToolkitText.LanguageChosenMessage;
    }

    void Fill()
    {
        if (!UIStringTable.exists)
            return;
        UIStringTable table = UIStringTable.instance;
        if (table.languageAssets == null || table.languageAssets.Length == 0)
            return;
        picker.entries.Clear();
        foreach (TextAsset asset in table.languageAssets)
            if (asset != null)
                picker.entries.Add(asset.name);
        picker.selection = table.language;
    }

    void OnLanguageChosen(string language)
    {
        if (UIStringTable.exists)
            UIStringTable.instance.language = language;
    }
}
