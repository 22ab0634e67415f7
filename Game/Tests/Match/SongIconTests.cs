using System;
using System.Collections.Generic;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Lobby;
using OrvunGame.Match;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// The game's song table against the game bundle's prefabs: every screen that shows a song's icon
// finds that sprite in the atlas its icon widget draws from.
public class SongIconTests
{
    sealed class IconScreen
    {
        public string prefab;
        public string iconWidget;
        // The screen's own setter, as its panel calls it.
        public Action<GameObject, string> setIcon;
        // The song lists never offer the practice song; the stage's card shows it too.
        public bool showsPractice;
    }

    static readonly IconScreen[] kScreens =
    {
        new IconScreen { prefab = SongRecordsPanel.RowPrefabName, iconWidget = SongRecordRow.IconName,
                         setIcon = (copy, name) => copy.GetComponent<SongRecordRow>().SetIcon(name) },
        new IconScreen { prefab = SongListPanel.RowPrefabName, iconWidget = SongRow.IconName,
                         setIcon = (copy, name) => copy.GetComponent<SongRow>().SetIcon(name) },
        new IconScreen { prefab = PanelManager.SongDetailPanelName, iconWidget = SongDetailPanel.IconName,
                         setIcon = (copy, name) => copy.GetComponent<SongDetailPanel>().SetIcon(name) },
        new IconScreen { prefab = Game.SongCardPrefab, iconWidget = PlayerCard.IconPart,
                         setIcon = (copy, name) => copy.GetComponent<PlayerCard>().SetIcon(name), showsPractice = true },
    };

    [Test]
    public void EverySongOfTheTableFindsItsIconInTheAtlasOfEveryScreenThatShowsIt()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        GameObject root = ServiceRoot.New();
        try
        {
            MusicItemTable songs = root.AddComponent<MusicItemTable>();
            songs.Load(File.ReadAllText(GameTestPaths.Songs));
            Assert.IsTrue(songs.items.Count > 1, "the song table read");
            var missing = new List<string>();
            foreach (IconScreen screen in kScreens)
            {
                GameObject source = Resources.Load(screen.prefab, typeof(GameObject)) as GameObject;
                Assert.IsTrue(source != null, "the bundle has the prefab " + screen.prefab);
                foreach (MusicItem item in songs.items.Values)
                {
                    if (item.id == MusicItemTable.PracticeSongId && !screen.showsPractice)
                        continue;
                    GameObject copy = OrvunEngine.Object.Instantiate(source) as GameObject;
                    try
                    {
                        GameObject widget = PanelAccess.FindDescendant(copy, screen.iconWidget);
                        UIAtlasImage icon = widget != null ? widget.GetComponent<UIAtlasImage>() : null;
                        Assert.IsTrue(icon != null && icon.atlas != null, screen.prefab + " has its icon image on an atlas");
                        screen.setIcon(copy, item.iconName);
                        Assert.AreEqual(item.iconName, icon.spriteLabel, screen.prefab + " was given the icon of song " + item.id);
                        UISpriteAtlas.SpriteEntry shown = icon.sprite;
                        if (shown == null || shown.name != item.iconName)
                            missing.Add(screen.prefab + ": " + item.iconName + " (song " + item.id + ") in " + icon.atlas.name);
                    }
                    finally
                    {
                        OrvunEngine.Object.DestroyImmediate(copy);
                    }
                }
            }
            Assert.IsTrue(missing.Count == 0, "icons without their sprite:\n" + string.Join("\n", missing.ToArray()));
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }
}
}
