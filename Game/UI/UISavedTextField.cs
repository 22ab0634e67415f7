using OrvunEngine;

// A text field whose value lives in the player preferences under its key. A secure field keeps its
// value out of the store: a password must not outlive the screen on disk.
public class UISavedTextField : UITextField
{
    public string prefsKey;

    bool saves
    {
        get { return !string.IsNullOrEmpty(prefsKey) && !secureEntry; }
    }

    public override string value
    {
        get { return base.value; }
        set
        {
            base.value = value;
            SaveValue(valueText);
        }
    }

    void Start()
    {
        submitHandler = SaveValue;
        if (saves && PlayerPrefs.HasKey(prefsKey))
            value = PlayerPrefs.GetString(prefsKey);
    }

    public void SaveValue(string text)
    {
        if (!saves)
            return;
        try
        {
            PlayerPrefs.SetString(prefsKey, text ?? "");
        }
        catch (PlayerPrefsStoreException e)
        {
            Debug.LogWarning(string.Format(UIToolkitText.FieldNotSaved, prefsKey, e.Message), this);
        }
    }

    // Also runs when the player quits, so the last value is kept.
    void OnDestroy()
    {
        SaveValue(valueText);
    }
}
