using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Settings;

namespace OrvunGameTests
{
public class SettingsStoreTests
{
    [Test]
    public void AFreshStoreReadsEmptyTextsAndZerosButRemembersTheAccount()
    {
        PlayerPrefs.DeleteAll();
        Assert.AreEqual("", SettingsStore.SavedAccountName);
        Assert.AreEqual("", SettingsStore.PlayerKey);
        Assert.AreEqual(0, SettingsStore.LastMusicId);
        Assert.AreEqual(0, SettingsStore.LastMusicListMode);
        Assert.AreEqual(0, SettingsStore.OptionsSwitch1);
        Assert.AreEqual(0, SettingsStore.OptionsSwitch2);
        Assert.AreEqual(0, SettingsStore.SoundSwitch);
        Assert.AreEqual(1, SettingsStore.RememberAccount);
    }

    [Test]
    public void EachSettingReadsBackWhatWasWrittenUnderItsOwnKey()
    {
        PlayerPrefs.DeleteAll();
        SettingsStore.SavedAccountName = "dancer";
        SettingsStore.PlayerKey = "guest-1";
        SettingsStore.LastMusicId = 12;
        SettingsStore.LastMusicListMode = 2;
        SettingsStore.OptionsSwitch1 = 1;
        SettingsStore.OptionsSwitch2 = 7;
        SettingsStore.SoundSwitch = 3;
        SettingsStore.RememberAccount = 0;
        Assert.AreEqual("dancer", SettingsStore.SavedAccountName);
        Assert.AreEqual("guest-1", SettingsStore.PlayerKey);
        Assert.AreEqual(12, SettingsStore.LastMusicId);
        Assert.AreEqual(2, SettingsStore.LastMusicListMode);
        Assert.AreEqual(1, SettingsStore.OptionsSwitch1);
        Assert.AreEqual(7, SettingsStore.OptionsSwitch2);
        Assert.AreEqual(3, SettingsStore.SoundSwitch);
        Assert.AreEqual(0, SettingsStore.RememberAccount);
        PlayerPrefs.DeleteAll();
    }

    [Test]
    public void AMissingPlayerKeyIsRefusedBeforeAnythingIsStored()
    {
        PlayerPrefs.DeleteAll();
        SettingsStore.PlayerKey = "kept";
        Assert.Throws<NullReferenceException>(() => SettingsStore.PlayerKey = null);
        Assert.AreEqual("kept", SettingsStore.PlayerKey);
        PlayerPrefs.DeleteAll();
    }
}
}
