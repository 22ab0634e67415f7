using System.Collections.Generic;
using OrvunEngine;

// The one table of the chosen language's texts; a key without an entry is shown as itself.
public class UIStringTable : MonoBehaviour
{
    public string defaultLanguage = UIToolkitText.DefaultLanguage;
    public TextAsset[] languageAssets;
    public Dictionary<string, string> entries = new Dictionary<string, string>();
    public string activeLanguage;

    static UIStringTable current;

    public static bool exists
    {
        get { return current != null; }
    }

    public static UIStringTable instance
    {
        get
        {
            if (current == null)
            {
                current = FindFirstObjectOfType<UIStringTable>();
                if (current == null)
                {
                    GameObject go = new GameObject(UIToolkitText.StringTableObjectName);
                    DontDestroyOnLoad(go);
                    current = go.AddComponent<UIStringTable>();
                }
            }
            return current;
        }
    }

    public string language
    {
        get { return activeLanguage; }
        set
        {
            if (value == activeLanguage)
                return;
            defaultLanguage = value;
            if (!string.IsNullOrEmpty(value))
            {
                TextAsset asset = FindAsset(value);
                if (asset != null)
                {
                    LoadLanguage(asset);
                    return;
                }
            }
            // Forgetting the language too lets the same choice load again once its file exists.
            entries.Clear();
            PlayerPrefs.DeleteKey(UIToolkitText.LanguageKey);
            activeLanguage = null;
        }
    }

    TextAsset FindAsset(string name)
    {
        // A scene's table that names no files has an empty list: the resources are asked then.
        if (languageAssets != null && languageAssets.Length > 0)
        {
            foreach (TextAsset asset in languageAssets)
                if (asset != null && asset.name == name)
                    return asset;
            return null;
        }
        return Resources.Load(name, typeof(TextAsset)) as TextAsset;
    }

    public void LoadLanguage(TextAsset asset)
    {
        activeLanguage = asset.name;
        UIHelper.KeepPreference(UIToolkitText.LanguageKey, activeLanguage);
        entries = new TextLineReader(asset).ReadKeyValues();
        UIScaleRoot.BroadcastToAll(UIToolkitText.LocalizeMessage, this);
    }

    public string Lookup(string key)
    {
        string text;
        if (key == null)
            return null;
        if (entries.TryGetValue(key + UIToolkitText.TouchVariantSuffix, out text))
            return text;
        if (entries.TryGetValue(key, out text))
            return text;
        return key;
    }

    public static string Translate(string key)
    {
        UIStringTable table = instance;
        return table != null ? table.Lookup(key) : key;
    }

    void Awake()
    {
        if (current == null)
        {
            current = this;
            DontDestroyOnLoad(gameObject);
            language = PlayerPrefs.GetString(UIToolkitText.LanguageKey, defaultLanguage);
            if (string.IsNullOrEmpty(activeLanguage) && languageAssets != null && languageAssets.Length > 0
                && languageAssets[0] != null)
                language = languageAssets[0].name;
        }
        else if (current != this)
        {
            Destroy(gameObject);
        }
    }

    void OnEnable()
    {
        if (current == null)
            current = this;
    }

    void OnDestroy()
    {
        if (current == this)
            current = null;
    }
}
