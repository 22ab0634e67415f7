using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Match;
using OrvunGame.Rooms;
using OrvunGame.Shop;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The waiting room's panel on a room screen made of the objects scene 9 has, with the game bundle's
// plate and menu prefabs and the dancers built from its bundles. The room replies are given in the
// server's form; the requests go to a port nobody listens on.
public class RoomPanelTests
{
    const long kOther = 77;
    const int kSong = 2;

    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static int Posts(string[] lines, string path) { return HallRoomListTests.Posts(lines, path); }
    static string[] Logged(Action action) { return HallRoomListTests.Logged(action); }

    sealed class Room : IDisposable
    {
        public readonly PanelManagerTests.Lobby lobby = new PanelManagerTests.Lobby();
        public readonly RoomPanel panel;
        readonly List<GameObject> made = new List<GameObject>();

        public Room()
        {
            LocalizedText.Read(System.IO.File.ReadAllText(GameTestPaths.LocalizedTexts));
            Make("Messages").AddComponent<MessageStore>();
            MusicItemTable songs = GameObject.Find(PanelAccess.RootName).AddComponent<MusicItemTable>();
            songs.items.Add(kSong, new MusicItem { id = kSong, title = "Night Runner", group = 1, name = "song102" });
            GameObject screen = Make(RoomPanel.RoomScreenName);
            foreach (string name in new[] { RoomPanel.LeaveButtonName, RoomPanel.PopupButtonName, RoomPanel.WardrobeButtonName,
                                            RoomPanel.ReadyButtonName, RoomPanel.InfoBarName })
                Child(screen, name);
            foreach (string name in new[] { RoomPanel.ReadyLabelName, RoomPanel.RoomNameLabel, RoomPanel.RoomNumberLabel,
                                            SongRow.SharedTitleName })
                Child(screen, name).AddComponent<UITextBlock>();
            foreach (string name in new[] { SongRow.SharedIconName, SongRow.SharedDifficultyName })
                Child(screen, name).AddComponent<UIAtlasImage>();
            GameObject slots = Child(screen, RoomPanel.SlotsName);
            for (int slot = 1; slot <= 4; ++slot)
            {
                GameObject anchor = Child(slots, slot.ToString());
                anchor.transform.position = new Vector3(slot, -1f, 0f);
                Child(anchor, RoomPanel.PlateHolderName);
                Child(anchor, RoomPanel.MenuAnchorName);
            }
            panel = screen.AddComponent<RoomPanel>();
            Frame();
        }

        GameObject Make(string name)
        {
            GameObject made = new GameObject(name);
            this.made.Add(made);
            return made;
        }

        static GameObject Child(GameObject parent, string name)
        {
            GameObject child = new GameObject(name);
            child.transform.parent = parent.transform;
            return child;
        }

        public Transform Plate(int slot)
        {
            return GameObject.Find(RoomPanel.SlotsName).transform.Find(slot + "/" + RoomPanel.PlateHolderName + "/" + RoomPanel.PlatePrefab);
        }

        public void Dispose()
        {
            foreach (string popup in new[] { RoomPanel.MenuPrefab, "ChatTicker" })
            {
                GameObject open = GameObject.Find(popup);
                if (open != null)
                    OrvunEngine.Object.DestroyImmediate(open);
            }
            foreach (GameObject gone in made)
                if (gone != null)
                    OrvunEngine.Object.DestroyImmediate(gone);
            lobby.Dispose();
        }
    }

    static string Member(long id, string name, int slot, int ready, string outfit, int gender = 0, int slotState = 2, int level = 5)
    {
        return "{\"userId\":" + id + ",\"name\":\"" + name + "\",\"gender\":" + gender + ",\"level\":" + level + ",\"outfit\":\"" +
               outfit + "\",\"membership\":1,\"slot\":" + slot + ",\"slotState\":" + slotState + ",\"ready\":" + ready + "}";
    }

    static string Info(long owner, int startCount, params string[] members)
    {
        return "{\"status\":0,\"members\":[" + string.Join(",", members) + "],\"roomName\":\"Loft\",\"ownerId\":" + owner +
               ",\"roomNumber\":31,\"songId\":" + kSong + ",\"startCount\":" + startCount + "}";
    }

    const string kOutfit = "10001|10002";

    static string ReadyText() { return PrefabParts.Label(GameObject.Find(RoomPanel.RoomScreenName), RoomPanel.ReadyLabelName); }

    [Test]
    public void ARefreshStandsTheMembersOnTheirSlotsWithPlatesAndLabelsTheButtonByOwnership()
    {
        using (var room = new Room())
        {
            long me = PanelManagerTests.kPlayer;
            string info = Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Bo", 2, 1, kOutfit));
            room.panel.OnRoomInfo(info);
            Frame();
            room.panel.OnRoomInfo(info);
            Frame();
            Assert.AreEqual(LocalizedText.GetText(RoomPanel.OwnerText), ReadyText(), "the owner starts");
            GameObject screen = GameObject.Find(RoomPanel.RoomScreenName);
            Assert.AreEqual("Loft", PrefabParts.Label(screen, RoomPanel.RoomNameLabel));
            Assert.AreEqual("31", PrefabParts.Label(screen, RoomPanel.RoomNumberLabel));
            Assert.AreEqual("Night Runner", PrefabParts.Label(screen, SongRow.SharedTitleName));
            Assert.AreEqual("difficulty1", PrefabParts.Sprite(screen, SongRow.SharedDifficultyName));
            AvatarModel other = room.lobby.util.GetPlayer(kOther);
            Assert.IsTrue(other != null && other.slot == 2 && other.readyFlag == 1, "the other member is on slot 2");
            Assert.IsTrue(other.model != null, "and built");
            Assert.AreEqual(new Vector3(0.45f, 0.45f, 0.45f), other.model.transform.localScale);
            Frame();
            Frame();
            Assert.AreEqual(new Vector3(2f, -1f, 0f), other.model.transform.position, "on its slot's anchor");
            Transform mine = room.Plate(1), theirs = room.Plate(2);
            Assert.IsTrue(mine != null && theirs != null, "a plate on each slot");
            Assert.AreEqual("Dee", PrefabParts.Label(mine.gameObject, PlayerNamePlate.NameLabel));
            Assert.AreEqual("Bo", PrefabParts.Label(theirs.gameObject, PlayerNamePlate.NameLabel));
            Assert.IsTrue(mine.Find(PlayerNamePlate.OwnerMark).gameObject.activeSelf, "the owner's mark");
            Assert.IsTrue(!mine.Find(PlayerNamePlate.ReadyMark).gameObject.activeSelf, "hides the owner's ready mark");
            Assert.IsTrue(!theirs.Find(PlayerNamePlate.OwnerMark).gameObject.activeSelf, "the other is no owner");
            Assert.IsTrue(theirs.Find(PlayerNamePlate.ReadyMark).gameObject.activeSelf, "and ready");

            // A new outfit after the loader has finished dresses the same avatar from the bundles held:
            // nothing is fetched.
            // (A fetch would keep the loader waiting for its download.)
            GameObject built = other.model;
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Bo", 2, 1, "10001|20002")));
            Assert.AreEqual("10001|20002", other.outfit);
            Assert.IsTrue(other.model == built, "the same avatar, dressed again");
            Assert.IsTrue(!room.panel.avatarBundles.ContainsKey((int)kOther), "its loader ended at once");

            // Not the owner: ready or not.
            room.panel.OnRoomInfo(Info(kOther, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Bo", 2, 1, kOutfit)));
            Assert.AreEqual(LocalizedText.GetText(RoomPanel.NotReadyText), ReadyText(), "a member who is not ready");
            room.panel.OnRoomInfo(Info(kOther, 0, Member(me, "Dee", 1, 1, kOutfit), Member(kOther, "Bo", 2, 1, kOutfit)));
            Assert.AreEqual(LocalizedText.GetText(RoomPanel.ReadyText), ReadyText(), "a ready member");
            Assert.IsTrue(room.panel.isReady, "kept for the button");

            // An empty seat in slot 2 clears it: the other member and its plate go.
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(0, "", 2, 0, "", 0, 0)));
            Frame();
            Assert.IsTrue(!room.lobby.util.HasPlayer(kOther), "the other member went");
            Assert.IsTrue(room.Plate(2) == null, "with its plate");
            Assert.IsTrue(room.lobby.util.HasPlayer(me), "the empty seat touched nobody else");
        }
    }

    // The server lists only the members still there: one missing from the reply has left.
    [Test]
    public void AMemberMissingFromTheReplyLosesItsAvatarAndPlate()
    {
        using (var room = new Room())
        {
            long me = PanelManagerTests.kPlayer;
            const long third = 78;
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Bo", 2, 0, kOutfit),
                                       Member(third, "Cy", 3, 0, kOutfit)));
            Frame();
            Assert.IsTrue(room.Plate(2) != null && room.Plate(3) != null, "plates on slots 2 and 3");
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(third, "Cy", 3, 0, kOutfit)));
            Frame();
            Assert.IsTrue(!room.lobby.util.HasPlayer(kOther), "the member who left went");
            Assert.IsTrue(room.Plate(2) == null, "with its plate");
            Assert.IsTrue(room.lobby.util.HasPlayer(third) && room.Plate(3) != null, "the one who stayed keeps both");
            Assert.IsTrue(room.lobby.util.HasPlayer(me) && room.Plate(1) != null, "and so does the local player");
        }
    }

    [Test]
    public void OddFramesMoveNoAvatar()
    {
        using (var room = new Room())
        {
            long me = PanelManagerTests.kPlayer;
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Bo", 3, 0, kOutfit)));
            GameObject model = room.lobby.util.GetPlayer(kOther).model;
            for (int i = 0; i < 4; ++i)
            {
                model.transform.position = Vector3.zero;
                Frame();
                bool even = Time.frameCount % 2 == 0;
                Assert.AreEqual(even ? new Vector3(3f, -1f, 0f) : Vector3.zero, model.transform.position,
                                "frame " + Time.frameCount);
            }
        }
    }

    [Test]
    public void AStartingRoomAsksForTheGameStartOneAtATime()
    {
        using (var room = new Room())
        {
            long me = PanelManagerTests.kPlayer;
            string starting = Info(kOther, 1, Member(me, "Dee", 1, 1, kOutfit), Member(kOther, "Bo", 2, 0, kOutfit));
            string[] lines = Logged(() => {
                room.panel.OnRoomInfo(starting);
                room.panel.OnRoomInfo(starting);
                room.panel.OnRoomInfo(starting);
            });
            Assert.AreEqual(1, Posts(lines, "get-game-start"), "one request until its reply");
            room.panel.OnStart("{\"status\":29,\"participants\":[],\"songId\":0}");
            lines = Logged(() => room.panel.OnRoomInfo(starting));
            Assert.AreEqual(1, Posts(lines, "get-game-start"), "the next after the reply");
            // Nobody answers this one: its failure, with no reply, lets the next refresh ask again.
            lines = Logged(() => Pump(() => !room.panel.startAsked));
            Assert.Contains("The game server could not be reached", string.Join("\n", lines));
            lines = Logged(() => room.panel.OnRoomInfo(starting));
            Assert.AreEqual(1, Posts(lines, "get-game-start"), "asked again after the failure");
        }
    }

    // Once the room ends, by the game's start or by leaving, the refresh stops.
    [Test]
    public void TheStartAndTheLeavingStopTheRoomsRefresh()
    {
        foreach (bool start in new[] { true, false })
            using (var room = new Room())
            {
                Assert.IsTrue(room.panel.IsInvoking("RefreshRoom"), "the room refreshes");
                Logged(() => {
                    if (start)
                        room.panel.OnStart("{\"status\":0,\"participants\":[],\"songId\":" + kSong + "}");
                    else
                        room.panel.OnLeft("{\"status\":0}");
                });
                Assert.IsTrue(!room.panel.IsInvoking("RefreshRoom"), (start ? "the start" : "the leaving") + " stops it");
            }
    }

    // Replies that arrive after the room ended, by leaving or by the start, change nothing.
    [Test]
    public void RepliesAfterTheRoomEndedChangeNothing()
    {
        long me = PanelManagerTests.kPlayer;
        string info = Info(kOther, 1, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Bo", 2, 0, kOutfit));
        string started = "{\"status\":0,\"participants\":[" + Member(kOther, "Bo", 0, 0, kOutfit) + "],\"songId\":" + kSong + "}";
        foreach (bool start in new[] { true, false })
            using (var room = new Room())
            {
                string ended = start ? "the start" : "the leaving";
                string[] first = Logged(() => {
                    if (start)
                        room.panel.OnStart(started);
                    else
                        room.panel.OnLeft("{\"status\":0}");
                });
                string[] late = Logged(() => {
                    room.panel.OnRoomInfo(info);
                    room.panel.OnRoomInfo("{\"status\":28,\"members\":[]}");
                    room.panel.OnLeft("{\"status\":0}");
                    room.panel.OnStart(started);
                });
                Assert.AreEqual(start, room.lobby.util.HasPlayer(kOther), ended + ": only the start's players");
                Assert.AreEqual(0, Posts(late, "get-game-start"), ended + ": no start asked");
                Assert.AreEqual(1, Levels(first), ended + " changes the scene");
                Assert.AreEqual(0, Levels(late), ended + ": and nothing changes it again");
            }
    }

    static int Levels(string[] lines)
    {
        int changes = 0;
        foreach (string line in lines)
            if (line.Contains("PanelAccess: there is no level"))
                ++changes;
        return changes;
    }

    [Test]
    public void AnAvatarClickOpensTheMenuOnlyOverAnotherAndASecondClickClosesIt()
    {
        using (var room = new Room())
        {
            long me = PanelManagerTests.kPlayer;
            const long third = 78;
            // Whoever owns the room, the menu over the third member offers the slot actions only
            // when the local player owns it.
            foreach (bool owner in new[] { true, false })
            {
                room.panel.OnRoomInfo(Info(owner ? me : kOther, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Bo", 2, 0, kOutfit),
                                           Member(third, "Cy", 3, 0, kOutfit)));
                room.panel.OnAvatarClicked(room.lobby.util.GetPlayer(me).model);
                Assert.IsTrue(GameObject.Find(RoomPanel.MenuPrefab) == null, "one's own avatar has no menu");
                room.panel.OnAvatarClicked(room.lobby.util.GetPlayer(third).model);
                GameObject menu = GameObject.Find(RoomPanel.MenuPrefab);
                Assert.IsTrue(menu != null, "the menu over the other avatar");
                Assert.AreEqual(RoomPanel.MenuAnchorName, menu.transform.parent.name);
                Assert.AreEqual("3", menu.transform.parent.parent.name, "on its slot");
                PlayerMenuPopup popup = menu.GetComponent<PlayerMenuPopup>();
                Assert.IsTrue(popup.displayName == "Cy" && popup.slot == 3, "for that player");
                Frame();
                GameObject free = GameObject.Find(PlayerMenuPopup.FreeSlotButtonName);
                Assert.AreEqual(owner, free.GetComponent<UIStateTint>().GetEnabled(), "slot actions only for the owner: " + owner);
                room.panel.OnAvatarClicked(room.lobby.util.GetPlayer(third).model);
                Frame();
                Assert.IsTrue(GameObject.Find(RoomPanel.MenuPrefab) == null, "a second click closes it");
            }
        }
    }

    // The waiting room has no panel manager: the fixture's lobby is out of the way for this one.
    [Test]
    public void TheWardrobeOverTheRoomHidesTheRoomsWidgetsAndItsCloseShowsThemAgain()
    {
        using (var room = new Room())
        {
            room.lobby.manager.gameObject.name = "ElsewhereLobby";
            try
            {
                room.panel.OnOwnedItems("{\"int1\":1,\"entries\":[{\"int1\":10001,\"int2\":-1}],\"status\":0}");
                Frame();
                GameObject wardrobe = GameObject.Find(PanelManager.WardrobePanelName);
                Assert.IsTrue(wardrobe != null, "the wardrobe opens over the room");
                Assert.IsTrue(room.lobby.player.ownedItems.Count == 1 && room.lobby.player.ownedItems[0].int1 == 10001,
                              "with the owned items of the reply");
                Assert.AreEqual(7, room.panel.widgets.Count, "the room's widgets that exist");
                foreach (GameObject widget in room.panel.widgets.Values)
                    Assert.IsTrue(!widget.activeSelf, widget.name + " is hidden");
                wardrobe.GetComponent<WardrobePanel>().ReturnHome();
                Frame();
                Assert.IsTrue(GameObject.Find(PanelManager.WardrobePanelName) == null, "the wardrobe closes");
                foreach (GameObject widget in room.panel.widgets.Values)
                    Assert.IsTrue(widget.activeSelf, widget.name + " is shown again");
            }
            finally
            {
                room.lobby.manager.gameObject.name = PanelManager.ObjectName;
            }
        }
    }

    static void Pump(Func<bool> done)
    {
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!done() && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            Frame();
        }
    }

    // The second gender's body is not among the bundles read: its download fails.
    [Test]
    public void AFailedAvatarDownloadBuildsNothingAndTheNextRefreshAsksAgainWhileARunningOneOnlyTakesTheOutfit()
    {
        using (var room = new Room())
        {
            long me = PanelManagerTests.kPlayer;
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Ann", 2, 0, "10001", 1)));
            Assert.IsTrue(room.panel.avatarBundles.ContainsKey((int)kOther), "the loader runs");
            List<KeyValuePair<string, int>> asked = room.panel.avatarBundles[(int)kOther];
            Assert.AreEqual(3, asked.Count, "the body, the item and the idle clip");
            // While it runs, a new outfit changes the texts only.
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Ann", 2, 0, "10001|20002", 1)));
            AvatarModel ann = room.lobby.util.GetPlayer(kOther);
            Assert.AreEqual("10001|20002", ann.outfit);
            Assert.AreEqual("10001|20002", ann.workingOutfit);
            Assert.IsTrue(room.panel.avatarBundles[(int)kOther] == asked, "no second list");
            string[] lines = Logged(() => Pump(() => !room.panel.avatarBundles.ContainsKey((int)kOther)));
            Assert.IsTrue(!room.panel.avatarBundles.ContainsKey((int)kOther), "the loader ended");
            Assert.Contains("could not be loaded", string.Join("\n", lines));
            Assert.IsTrue(ann.model == null, "no avatar without its body");
            Assert.IsTrue(string.Join("\n", lines).IndexOf("is not loaded", StringComparison.Ordinal) < 0, "and no build is tried");
            room.panel.OnRoomInfo(Info(me, 0, Member(me, "Dee", 1, 0, kOutfit), Member(kOther, "Ann", 2, 0, "10001|20002", 1)));
            Assert.IsTrue(room.panel.avatarBundles.ContainsKey((int)kOther), "the next refresh asks again");
            Assert.AreEqual(4, room.panel.avatarBundles[(int)kOther].Count, "for the new outfit");
            Pump(() => !room.panel.avatarBundles.ContainsKey((int)kOther));
        }
    }
}
}
