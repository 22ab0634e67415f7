using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Tables;

namespace OrvunGame.Text
{
// Every text the player sees, by text id, from the text asset of the device's language. The texts
// stay for the life of the process; until a component has started every id reads "".
public class LocalizedText : MonoBehaviour
{
    static readonly Dictionary<int, string> texts = new Dictionary<int, string>();

    // The resource of each language index; only index 0 ships.
    static readonly string[] resourceNames = { "Texts/LocalizedTexts" };

    void Start()
    {
        Load(LanguageIndex(Application.systemLanguage));
    }

    // Vietnamese has index 1; every other language, an undetermined one too, index 0.
    public static int LanguageIndex(DeviceLanguage language)
    {
        return language == DeviceLanguage.Vietnamese ? 1 : 0;
    }

    public static string GetText(int id)
    {
        string text;
        return texts.TryGetValue(id, out text) ? text : "";
    }

    // A missing asset leaves the texts as they are, unreported. A damaged row raises, keeping the
    // rows before it.
    public static void Load(int languageIndex)
    {
        try
        {
            if (languageIndex < 0 || languageIndex >= resourceNames.Length)
            {
                Debug.LogWarning("LocalizedText: no texts for language index " + languageIndex +
                                 "; the texts of index 0 are used.");
                languageIndex = 0;
            }
            TextAsset asset = Resources.Load(resourceNames[languageIndex], typeof(TextAsset)) as TextAsset;
            if (asset != null)
                Read(asset.text);
        }
        finally
        {
            Resources.UnloadUnusedAssets();
        }
    }

    // Stores the rows of a text document; a repeated id takes the later text.
    public static void Read(string document)
    {
        foreach (var row in XmlRows.Select(document, XmlNames.TextRow))
            texts[XmlRows.Int32(row, XmlNames.Id)] = XmlRows.Text(row, XmlNames.Text);
    }
}
}
