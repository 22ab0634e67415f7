using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Chat;
using OrvunGame.Lobby;
using OrvunGame.Panels;
using OrvunGame.Rooms;

namespace OrvunGameTests
{
// The hall panel and the room list on the game bundle's prefabs, opened by the lobby's panel
// manager. Their requests go to a port nobody listens on: what they send is read from the request
// layer's log of the paths it posts to.
public class HallRoomListTests
{
    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    // The posts to a path among the logged lines.
    internal static int Posts(string[] lines, string path)
    {
        int posts = 0;
        foreach (string line in lines)
            if (line.Contains("posting to http://127.0.0.1:9/" + path))
                ++posts;
        return posts;
    }

    internal static string[] Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return Natives.EndLogCapture();
    }

    static void Click(string name)
    {
        GameObject button = GameObject.Find(name);
        Assert.IsTrue(button != null, name + " is there");
        button.GetComponent<UIEventHooks>().clickHook(button);
    }

    static bool HallsEnabled(bool expected)
    {
        foreach (string name in HallPanel.HallButtonNames)
            if (GameObject.Find(name).GetComponent<UIStateTint>().GetEnabled() != expected)
                return false;
        return true;
    }

    [Test]
    public void AHallEntryEntersItsHallGreyingTheHallsUntilTheReplyAndSuccessOpensTheRoomList()
    {
        GameObject store = new GameObject("Messages");
        store.AddComponent<MessageStore>();
        using (var lobby = new PanelManagerTests.Lobby())
        {
            lobby.manager.OpenPanel(PanelManager.HallPanelName, true);
            Frame();
            HallPanel hall = lobby.manager.openPanels[PanelManager.HallPanelName].GetComponent<HallPanel>();
            var cases = new[] {
                new { entry = 2, number = 1 }, new { entry = 3, number = 2 }, new { entry = 4, number = 3 },
                new { entry = 0, number = 4 }, new { entry = 1, number = 5 },
            };
            foreach (var c in cases)
            {
                string[] lines = Logged(() => Click(WheelEntry.EntryNames[c.entry]));
                Assert.AreEqual(c.number, RoomListPanel.hall, "entry " + c.entry);
                Assert.AreEqual(1, Posts(lines, "enter-hall"), "entry " + c.entry + " asks once");
                Assert.IsTrue(HallsEnabled(false), "greyed while the request runs");
                hall.OnEnterHallReply("{\"status\":28}");
                Assert.IsTrue(HallsEnabled(true), "a refusal gives the halls back");
                Assert.IsTrue(!lobby.manager.IsPanelOpen(PanelManager.RoomListPanelName), "and opens nothing");
            }
            Click(WheelEntry.EntryNames[2]);
            hall.OnEnterHallReply("{\"status\":0}");
            Frame();
            Assert.IsTrue(lobby.manager.IsPanelOpen(PanelManager.RoomListPanelName), "the room list opens");
            Assert.IsTrue(GameObject.Find(PanelManager.HallPanelName) == null, "in place of the halls");
        }
        OrvunEngine.Object.DestroyImmediate(store);
    }

    static string Room(string name, int locked, int members, int id)
    {
        return "{\"text1\":\"" + name + "\",\"int1\":" + locked + ",\"int2\":" + members + ",\"int3\":" + id + "}";
    }

    static string List(int page, int pages, params string[] rooms)
    {
        return "{\"int1\":" + page + ",\"int2\":" + pages + ",\"entries\":[" + string.Join(",", rooms) + "],\"status\":0}";
    }

    // The lobby started on the room list of hall 2.
    static RoomListPanel OpenList(PanelManagerTests.Lobby lobby)
    {
        RoomListPanel.hall = 2;
        Assert.IsTrue(lobby.manager.IsPanelOpen(PanelManager.RoomListPanelName), "the room list is open");
        return lobby.manager.openPanels[PanelManager.RoomListPanelName].GetComponent<RoomListPanel>();
    }

    [Test]
    public void AListReplyShowsItsPageAndOneRowARoomAndARefusalKeepsThem()
    {
        GameObject store = new GameObject("Messages");
        store.AddComponent<MessageStore>();
        using (var lobby = new PanelManagerTests.Lobby(3))
        {
            RoomListPanel list = OpenList(lobby);
            list.OnRoomList(List(1, 3, Room("Loft", 0, 1, 7), Room("Den", 1, 4, 9), Room("Loft again", 1, 2, 7)));
            Frame();
            Assert.AreEqual("1/3", PrefabParts.Label(list.gameObject, RoomListPanel.PageLabelName));
            Assert.AreEqual(2, list.rows.Count, "one row a room");
            RoomRow loft = list.rows[7].GetComponent<RoomRow>();
            Assert.IsTrue(loft.roomId == 7 && loft.hall == 2 && loft.locked == 1 && loft.memberCount == 2,
                          "the row took the room's second entry");
            Assert.AreEqual("Loft again", PrefabParts.Label(list.rows[7], RoomRow.TitleKey));
            Assert.AreEqual("2" + RoomRow.CountSuffix, PrefabParts.Label(list.rows[7], RoomRow.CountKey));
            Assert.AreEqual("7", PrefabParts.Label(list.rows[7], RoomRow.NumberKey));
            Assert.IsTrue(list.rows[7].transform.Find(RoomRow.LockKey).gameObject.activeSelf, "locked");
            Assert.IsTrue(list.rows[9].GetComponent<RoomRow>().memberCount == 4, "the den is full");
            list.OnRoomList("{\"int1\":2,\"int2\":3,\"entries\":[],\"status\":29}");
            Assert.AreEqual(2, list.rows.Count, "a refusal keeps the rows");
            Assert.AreEqual(1, list.page, "and the page");
            // A new page replaces the rows.
            list.OnRoomList(List(2, 3, Room("Attic", 0, 3, 12)));
            Frame();
            Assert.AreEqual(1, list.rows.Count);
            Assert.IsTrue(list.rows.ContainsKey(12), "the new page's room");
            Assert.AreEqual("2/3", PrefabParts.Label(list.gameObject, RoomListPanel.PageLabelName));
        }
        OrvunEngine.Object.DestroyImmediate(store);
    }

    [Test]
    public void SwipesTurnPagesWithinTheCountAndAPressAndReleaseAtOneHeightSendsNothing()
    {
        GameObject store = new GameObject("Messages");
        store.AddComponent<MessageStore>();
        using (var lobby = new PanelManagerTests.Lobby(3))
        {
            RoomListPanel list = OpenList(lobby);
            list.OnRoomList(List(3, 3, Room("Loft", 0, 1, 7)));
            var cases = new[] {
                new { what = "up on the last page", from = 100f, to = 180f, page = 3, asks = 1 },
                new { what = "at one height", from = 150f, to = 150f, page = 3, asks = 0 },
                new { what = "down", from = 180f, to = 100f, page = 2, asks = 1 },
                new { what = "down to page 1", from = 180f, to = 100f, page = 1, asks = 1 },
                new { what = "down on page 1", from = 180f, to = 100f, page = 0, asks = 1 },
                new { what = "up from page 0", from = 100f, to = 180f, page = 1, asks = 1 },
            };
            foreach (var c in cases)
            {
                string[] lines = Logged(() => {
                    list.Swipe(true, c.from);
                    list.Swipe(false, c.to);
                });
                Assert.AreEqual(c.page, list.page, c.what);
                Assert.AreEqual(c.asks, Posts(lines, "get-room-list"), c.what + ": pages asked for");
            }
        }
        OrvunEngine.Object.DestroyImmediate(store);
    }

    // Through the row's own press messages, once its start has run: a swipe turns the page and joins
    // nothing, a press released where it went down joins the room.
    [Test]
    public void ARowsPressSwipesThePageOrJoinsOnAStillRelease()
    {
        GameObject store = new GameObject("Messages");
        store.AddComponent<MessageStore>();
        using (var lobby = new PanelManagerTests.Lobby(3))
        {
            RoomListPanel list = OpenList(lobby);
            list.OnRoomList(List(1, 3, Room("Loft", 0, 1, 7)));
            Frame();
            GameObject row = list.rows[7];
            var cases = new[] {
                new { what = "a swipe up", from = 100f, to = 180f, page = 2, pages = 1, joins = 0 },
                new { what = "a still press", from = 150f, to = 150f, page = 2, pages = 0, joins = 1 },
            };
            foreach (var c in cases)
            {
                string[] down = Logged(() => {
                    GameNatives.SetMousePosition(10f, c.from);
                    row.SendMessage("OnPress", true);
                });
                Assert.AreEqual(0, Posts(down, "join-room"), c.what + ": nothing joins on the touch going down");
                string[] up = Logged(() => {
                    GameNatives.SetMousePosition(10f, c.to);
                    row.SendMessage("OnPress", false);
                });
                Assert.AreEqual(c.page, list.page, c.what);
                Assert.AreEqual(c.pages, Posts(up, "get-room-list"), c.what + ": pages asked for");
                Assert.AreEqual(c.joins, Posts(up, "join-room"), c.what + ": joins");
            }
        }
        OrvunEngine.Object.DestroyImmediate(store);
    }

    [Test]
    public void OnlyTheLivePanelsOwnLeaveReplyStartsItsRefresh()
    {
        GameObject store = new GameObject("Messages");
        store.AddComponent<MessageStore>();
        using (var lobby = new PanelManagerTests.Lobby(3))
        {
            RoomListPanel closed = OpenList(lobby);
            lobby.manager.OpenPanel(PanelManager.HallPanelName, true);
            Frame();
            lobby.manager.OpenPanel(PanelManager.RoomListPanelName, true);
            Frame();
            RoomListPanel open = OpenList(lobby);
            Assert.IsTrue(open != closed && RoomListPanel.instance == open, "a second list");
            closed.OnLeaveRoomReply("{\"status\":0}");
            Assert.IsTrue(!open.IsInvoking("Refresh"), "the closed list's reply starts nothing");
            open.OnLeaveRoomReply("{\"status\":0}");
            Assert.IsTrue(open.IsInvoking("Refresh"), "its own reply starts the refresh");
        }
        OrvunEngine.Object.DestroyImmediate(store);
    }

    [Test]
    public void JoiningByNumberTakesOnlyANumberAndQuickJoinSkipsOnlyFullRooms()
    {
        GameObject store = new GameObject("Messages");
        store.AddComponent<MessageStore>();
        using (var lobby = new PanelManagerTests.Lobby(3))
        {
            RoomListPanel list = OpenList(lobby);
            list.OnRoomList(List(1, 1, Room("Full", 0, 4, 5), Room("Packed", 0, 5, 6)));
            UITextField number = GameObject.Find(RoomListPanel.NumberInputName).GetComponent<UITextField>();
            number.value = "seven";
            string[] lines = Logged(() => Click(RoomListPanel.NumberButtonName));
            Assert.AreEqual(0, Posts(lines, "join-room"), "no join for a text");
            Assert.Contains("RoomListPanel: \"seven\" is not a room number", string.Join("\n", lines));
            number.value = "6";
            Assert.AreEqual(1, Posts(Logged(() => Click(RoomListPanel.NumberButtonName)), "join-room"), "room 6 by its number");
            number.value = "8";
            Assert.AreEqual(0, Posts(Logged(() => Click(RoomListPanel.NumberButtonName)), "join-room"), "no row has 8");
            Assert.AreEqual(0, Posts(Logged(() => Click(RoomListPanel.QuickJoinButtonName)), "join-room"), "every room is full");
            list.OnRoomList(List(1, 1, Room("Full", 0, 4, 5), Room("Free", 0, 3, 11)));
            Assert.AreEqual(1, Posts(Logged(() => Click(RoomListPanel.QuickJoinButtonName)), "join-room"), "the free room");
        }
        OrvunEngine.Object.DestroyImmediate(store);
    }

    [Test]
    public void ARoomPasswordLeavesAsTheDashedHexOfItsDigest()
    {
        var cases = new[] {
            new { password = "", digest = "" },
            new { password = "abc", digest = "90-01-50-98-3C-D2-4F-B0-D6-96-3F-7D-28-E1-7F-72" },
            new { password = "message digest", digest = "F9-6B-69-7D-7C-B7-93-8D-52-5A-2F-31-AA-F1-61-D0" },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.digest, RoomListPanel.PasswordDigest(c.password), "'" + c.password + "'");
        Assert.AreEqual(47, RoomListPanel.PasswordDigest("x").Length);
    }
}
}
