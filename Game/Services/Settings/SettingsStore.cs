using OrvunEngine;

namespace OrvunGame.Settings
{
// The game's persistent user settings, each read from and written to its own preference key on
// every access: the preference store is the only copy. PlayerKey is a guest login's only
// credential; it is never logged (this platform has no device-encrypted store, only the user's
// preference file, which only the user may read).
public class SettingsStore
{
    const string kSavedAccountName = "SavedAccountName";
    const string kPlayerKey = "PlayerKey";
    const string kLastMusicId = "LastMusicId";
    const string kLastMusicListMode = "LastMusicListMode";
    const string kOptionsSwitch1 = "OptionsSwitch1";
    const string kOptionsSwitch2 = "OptionsSwitch2";
    const string kSoundSwitch = "SoundSwitch";
    const string kRememberAccount = "RememberAccount";

    public static string SavedAccountName
    {
        get { return PlayerPrefs.GetString(kSavedAccountName, ""); }
        set { PlayerPrefs.SetString(kSavedAccountName, value); }
    }

    public static string PlayerKey
    {
        get { return PlayerPrefs.GetString(kPlayerKey); }
        set
        {
            if (value == null)
                throw new System.NullReferenceException("PlayerKey");
            PlayerPrefs.SetString(kPlayerKey, value);
        }
    }

    public static int LastMusicId
    {
        get { return PlayerPrefs.GetInt(kLastMusicId, 0); }
        set { PlayerPrefs.SetInt(kLastMusicId, value); }
    }

    public static int LastMusicListMode
    {
        get { return PlayerPrefs.GetInt(kLastMusicListMode, 0); }
        set { PlayerPrefs.SetInt(kLastMusicListMode, value); }
    }

    // The three switches store 0 for on.
    public static int OptionsSwitch1
    {
        get { return PlayerPrefs.GetInt(kOptionsSwitch1); }
        set { PlayerPrefs.SetInt(kOptionsSwitch1, value); }
    }

    public static int OptionsSwitch2
    {
        get { return PlayerPrefs.GetInt(kOptionsSwitch2); }
        set { PlayerPrefs.SetInt(kOptionsSwitch2, value); }
    }

    public static int SoundSwitch
    {
        get { return PlayerPrefs.GetInt(kSoundSwitch); }
        set { PlayerPrefs.SetInt(kSoundSwitch, value); }
    }

    // 1: the login screen remembers the account name.
    public static int RememberAccount
    {
        get { return PlayerPrefs.GetInt(kRememberAccount, 1); }
        set { PlayerPrefs.SetInt(kRememberAccount, value); }
    }
}
}
