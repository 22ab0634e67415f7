using System;
using System.Collections.Generic;
using System.Xml;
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

    // A missing asset leaves the texts as they are, unreported. A damaged row is named in the log,
    // keeping the rows before it.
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
                ReadAsset(resourceNames[languageIndex], asset.text);
        }
        finally
        {
            Resources.UnloadUnusedAssets();
        }
    }

    // Reads the text asset of that resource name; a damaged row ends the read with an error that
    // names the asset, not with a script error on the first screen.
    public static void ReadAsset(string name, string document)
    {
        try
        {
            Read(document);
        }
        catch (XmlException error)
        {
            ReportDamage(name, error);
        }
        catch (FormatException error)
        {
            ReportDamage(name, error);
        }
        catch (OverflowException error)
        {
            ReportDamage(name, error);
        }
    }

    static void ReportDamage(string name, Exception error)
    {
        Debug.LogError("LocalizedText: the texts '" + name + "' are damaged (" + error.Message +
                       "); only the rows before the damage are read.");
    }

    // Stores the rows of a text document; a repeated id takes the later text; a damaged row raises,
    // keeping the rows before it.
    public static void Read(string document)
    {
        foreach (var row in XmlRows.Select(document, XmlNames.TextRow))
            texts[XmlRows.Int32(row, XmlNames.Id)] = XmlRows.Text(row, XmlNames.Text);
    }
}
}
