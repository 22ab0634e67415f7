using System;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Chat;
using OrvunGame.ChatFlow;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Messages;
using OrvunGame.Scenes;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The chat's window, ticker, rows and input and the lobby's notice popup over the game bundle's
// prefabs, with a local player and the message store; no server: the replies are given in its form.
public class ChatScreenTests
{
    internal sealed class Lobby : IDisposable
    {
        public readonly GameObject root;
        public readonly MessageStore messages;
        public readonly AvatarModel local;
        readonly long saved = GameUtil.userId;

        public Lobby()
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
            root = ServiceRoot.New();
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = root.transform;
            GameUtil util = utility.AddComponent<GameUtil>();
            GameUtil.userId = 77;
            local = util.GetOrCreateDancer(77, false, "Ivo", 1);
            local.channelOneCount = 4;
            local.channelTwoCount = 9;
            GameObject store = new GameObject(MessageStore.ObjectName);
            store.transform.parent = root.transform;
            messages = store.AddComponent<MessageStore>();
            root.AddComponent<NotificationStore>();
        }

        public void Dispose()
        {
            foreach (MonoBehaviour open in new MonoBehaviour[] { ChatWindow.instance, ChatTicker.instance, NoticeWatcher.instance })
                if (open != null)
                    OrvunEngine.Object.DestroyImmediate(open.gameObject);
            GameUtil.userId = saved;
            Loading.SetTargetLevel(0);
            OrvunEngine.Object.DestroyImmediate(root);
        }
    }

    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static ChatItem Row(ChatMessage message)
    {
        GameObject row = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(ChatWindow.RowPrefabName));
        ChatItem item = row.GetComponent<ChatItem>();
        item.Setup(message);
        return item;
    }

    static string Text(GameObject label) { return label.GetComponent<UITextBlock>().text; }

    [Test]
    public void ARowShowsTheHeaderTheWholeTextAndTheBubbleOfItsSender()
    {
        using (new Lobby())
        {
            var cases = new[] {
                new { name = "second gender", content = "True|0|hello", header = "[F] Sam:", text = "hello", sprite = ChatItem.SecondGenderBubbleSprite },
                new { name = "first gender", content = "False|0|hi", header = "[M] Sam:", text = "hi", sprite = ChatItem.FirstGenderBubbleSprite },
                new { name = "a member", content = "False|2|hi", header = "[M] Sam:", text = "hi", sprite = ChatItem.SpecialBubbleSprite },
                new { name = "a typed bar", content = "True|0|a|b|c", header = "[F] Sam:", text = "a|b|c", sprite = ChatItem.SecondGenderBubbleSprite },
                new { name = "no parts", content = "plain", header = "[M] Sam:", text = "", sprite = ChatItem.SpecialBubbleSprite },
            };
            foreach (var c in cases)
            {
                ChatItem row = Row(new ChatMessage { senderName = "Sam", content = c.content });
                Assert.AreEqual(c.header, Text(PanelAccess.FindDescendant(row.gameObject, ChatItem.HeaderLabelName)), c.name);
                Assert.AreEqual(c.text, Text(row.textLabel), c.name);
                Assert.AreEqual(c.sprite, row.bubble.GetComponent<UIAtlasImage>().spriteLabel, c.name);
                Assert.IsTrue(!row.voiceButton.activeSelf, c.name + ": a text has no voice button");
                OrvunEngine.Object.DestroyImmediate(row.gameObject);
            }
        }
    }

    [Test]
    public void ATextsBubbleGrowsWithItsTextAndAVoicesKeepsThePrefabsSize()
    {
        using (new Lobby())
        {
            ChatItem shortRow = Row(new ChatMessage { senderName = "Sam", content = "False|0|hi" });
            ChatItem longRow = Row(new ChatMessage { senderName = "Sam", content = "False|0|a much longer line of chat" });
            ChatItem voiceRow = Row(new ChatMessage { senderName = "Sam", kind = 1, extraText = "v1",
                                                      content = "False|0|3" + ChatInput.SecondsSuffix });
            GameObject prefab = (GameObject)Resources.Load(ChatWindow.RowPrefabName);
            Vector3 prefabBubble = prefab.transform.Find(ChatItem.BubbleName).localScale;
            Assert.IsTrue(longRow.bubble.transform.localScale.x > shortRow.bubble.transform.localScale.x + 50,
                          "longer text, wider bubble: " + shortRow.bubble.transform.localScale.x + " and " + longRow.bubble.transform.localScale.x);
            Assert.AreEqual(1f, longRow.bubble.transform.localScale.z);
            Assert.AreEqual(prefabBubble, voiceRow.bubble.transform.localScale);
            Assert.IsTrue(voiceRow.voiceButton.activeSelf, "a voice has its button");
            Assert.AreEqual(3, VoicePlayback.Seconds(voiceRow.message.content));
            foreach (ChatItem row in new[] { shortRow, longRow, voiceRow })
                OrvunEngine.Object.DestroyImmediate(row.gameObject);
        }
    }

    [Test]
    public void TheWindowListsTheMessagesAndTheFormsSwapWithoutDoubling()
    {
        using (Lobby lobby = new Lobby())
        {
            ChatTicker.Open();
            Frame();
            string before = Text(ChatTicker.instance.textLabel);
            ChatTicker.instance.SetDirty();
            Frame();
            Assert.AreEqual(before, Text(ChatTicker.instance.textLabel), "an empty list leaves the ticker's line");
            lobby.messages.OnPollReply("{\"status\":0,\"entries\":[{\"senderName\":\"Sam\",\"content\":\"False|0|one\",\"voiceId\":\"\",\"value\":0,\"kind\":0}," +
                                       "{\"senderName\":\"Ana\",\"content\":\"True|0|two\",\"voiceId\":\"\",\"value\":0,\"kind\":0}],\"channel\":2,\"mark\":2}");
            Frame();
            Assert.AreEqual("[F] Ana:", Text(ChatTicker.instance.nameLabel), "the newest message's header");
            Assert.AreEqual("two", Text(ChatTicker.instance.textLabel));
            ChatTicker.instance.OpenChat(null);
            Frame();
            Frame();
            Assert.IsTrue(ChatTicker.instance == null && ChatWindow.instance != null, "the ticker became the window");
            Assert.AreEqual(2, ChatWindow.instance.content.transform.childCount, "a row a message");
            Assert.AreEqual("one", Text(ChatWindow.instance.content.transform.GetChild(0).GetComponent<ChatItem>().textLabel));
            ChatTicker.Open();
            Frame();
            ChatWindow.instance.Close(null);
            Frame();
            Assert.IsTrue(ChatWindow.instance == null, "the window closed");
            Assert.AreEqual(1, OrvunEngine.Object.FindObjectsOfType<ChatTicker>().Length, "the open ticker stays the only one");
        }
    }

    static ChatInput OpenInput()
    {
        ChatTicker.Open();
        Frame();
        ChatTicker.instance.OpenInput(null);
        Frame();
        return ChatTicker.instance.inputPanel.GetComponent<ChatInput>();
    }

    [Test]
    public void TheChannelsOfferedFollowTheSceneAndTheFirstIsChosen()
    {
        var cases = new[] {
            new { name = "the room scene", level = ChatInput.RoomLevel, hall = false, first = 0, offered = 3, cost = "" },
            new { name = "a hall", level = 3, hall = true, first = 1, offered = 2, cost = "4" },
            new { name = "the lobby", level = 3, hall = false, first = 2, offered = 1, cost = "9" },
        };
        foreach (var c in cases)
        {
            using (new Lobby())
            {
                Loading.SetTargetLevel(c.level);
                GameObject hall = c.hall ? new GameObject(ChatInput.HallMarkerName) : null;
                ChatInput input = OpenInput();
                UIDropList list = input.channelPopup.GetComponent<UIDropList>();
                Assert.AreEqual(c.offered, list.entries.Count, c.name);
                Assert.AreEqual(LocalizedText.GetText(ChatInput.ChannelText + c.first), list.entries[0], c.name);
                Assert.AreEqual(c.first, input.channel, c.name);
                Assert.AreEqual(c.cost, Text(input.costLabel), c.name);
                Assert.AreEqual(0, input.mode, c.name + ": text mode at start");
                Assert.IsTrue(input.textInput.activeSelf && !input.voiceButton.activeSelf, c.name);
                input.ToggleMode(null);
                Assert.IsTrue(!input.textInput.activeSelf && input.voiceButton.activeSelf, c.name + ": voice mode");
                if (hall != null)
                    OrvunEngine.Object.DestroyImmediate(hall);
            }
        }
    }

    [Test]
    public void AVoiceIsSentWithItsWholeSecondsOrWaitsForOneSecond()
    {
        var cases = new[] {
            new { name = "1.9 s", recording = true, position = 15200, seconds = 1 },
            new { name = "exactly 8000 samples", recording = true, position = 8000, seconds = 1 },
            new { name = "under a second", recording = true, position = 7999, seconds = 0 },
            new { name = "5.5 s", recording = true, position = 44000, seconds = 5 },
            new { name = "the full clip", recording = false, position = 0, seconds = 10 },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.seconds, ChatInput.RecordedSeconds(c.recording, c.position), c.name);
        Assert.AreEqual(7, VoicePlayback.Seconds(ChatMessage.Content(false, 0, "7" + ChatInput.SecondsSuffix)));
    }

    static string Notices(int notices, int pending, int count)
    {
        var rows = new string[notices];
        for (int i = 0; i < notices; ++i)
            rows[i] = "{\"text\":\"Ana\",\"secondText\":\"note " + i + "\"}";
        return "{\"notices\":[" + string.Join(",", rows) + "],\"count\":{\"count\":" + pending + "},\"status\":0,\"value\":" + count +
               ",\"int1\":0}";
    }

    [Test]
    public void NoticesShowThePopupCollapsedThenKeepItsStateAndNoneHideIt()
    {
        using (Lobby lobby = new Lobby())
        {
            GameObject first = new GameObject(PanelManager.ButtonNames[0]);
            new GameObject(NoticeWatcher.BadgeName).transform.parent = first.transform;
            GameObject popup = new GameObject(NoticeWatcher.PopupName);
            new GameObject(NoticeWatcher.ToggleName).transform.parent = popup.transform;
            GameObject list = new GameObject(NoticeWatcher.ListName);
            list.transform.parent = popup.transform;
            NoticeWatcher watcher = new GameObject("Watcher").AddComponent<NoticeWatcher>();
            watcher.enabled = false;
            Assert.IsTrue(!popup.activeSelf && !watcher.firstBadge.activeSelf, "hidden at start");
            Assert.IsTrue(watcher.secondBadge == null, "no second button, no badge");

            watcher.OnNotices(Notices(2, 1, 3));
            Assert.IsTrue(popup.activeSelf && !list.activeSelf, "shown with the list collapsed");
            Assert.AreEqual(2, list.transform.childCount);
            Assert.AreEqual("note 1", Text(list.transform.GetChild(1).Find(NoticeRow.SecondTextName).gameObject), "the rows are filled collapsed");
            Assert.IsTrue(watcher.firstBadge.activeSelf, "the count shows the first badge");
            watcher.ToggleList(null);
            Assert.IsTrue(list.activeSelf, "the toggle opens the list");
            watcher.OnNotices(Notices(3, 0, 0));
            Assert.IsTrue(list.activeSelf, "a later poll keeps the list open");
            Assert.AreEqual(3, list.transform.childCount, "and rebuilds its rows");
            watcher.ToggleList(null);
            Assert.IsTrue(!list.activeSelf, "the toggle closes it again");
            watcher.OnNotices(Notices(1, 0, 0));
            Assert.IsTrue(!list.activeSelf, "a later poll keeps it closed");
            Assert.IsTrue(!watcher.firstBadge.activeSelf, "no count, no badge");
            watcher.OnNotices(Notices(0, 0, 5));
            Assert.IsTrue(!popup.activeSelf, "no notices hide the popup");
            Assert.IsTrue(watcher.firstBadge.activeSelf, "the badges still follow the reply");
            foreach (GameObject made in new[] { first, popup, watcher.gameObject })
                OrvunEngine.Object.DestroyImmediate(made);
        }
    }
}
}
