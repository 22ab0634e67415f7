using System;
using System.Collections.Generic;
using System.IO;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Audio;
using OrvunGame.Chat;
using OrvunGame.ChatFlow;
using OrvunGame.Dancers;
using OrvunGame.Lobby;
using OrvunGame.Messages;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGameTests
{
// The chat input, the message rows' voices and the notice watcher's claims against the real game
// server, with a logged-in local player "Ada" of the second gender.
public class ChatRunTests
{
    sealed class Chat : IDisposable
    {
        public readonly ServerRequestRunTests.GameServer server;
        public readonly ServerRequests requests;
        public readonly MessageStore messages;
        public readonly AvatarModel local;
        readonly long saved = GameUtil.userId;
        readonly List<GameObject> made = new List<GameObject>();

        public Chat()
        {
            server = new ServerRequestRunTests.GameServer(600);
            requests = ServerRequestRunTests.NewRoot(server.address);
            GameObject utility = new GameObject(PanelAccess.UtilityName);
            utility.transform.parent = requests.transform;
            GameUtil util = utility.AddComponent<GameUtil>();
            GameObject store = new GameObject(MessageStore.ObjectName);
            store.transform.parent = requests.transform;
            messages = store.AddComponent<MessageStore>();
            requests.gameObject.AddComponent<NotificationStore>();
            long player = ServerRequestRunTests.NewPlayer(requests, "chatter1", "chat-pass-1", 1, "Ada");
            GameUtil.userId = player;
            local = util.GetOrCreateDancer(player, true, "Ada", 1);
            File.Delete(LocalStore.FilePath());
        }

        public GameObject Make(string name, GameObject parent)
        {
            GameObject made = new GameObject(name);
            if (parent != null)
                made.transform.parent = parent.transform;
            else
                this.made.Add(made);
            return made;
        }

        public int Count(string part)
        {
            string log = server.Log;
            int count = 0;
            for (int at = log.IndexOf(part, StringComparison.Ordinal); at >= 0; at = log.IndexOf(part, at + 1, StringComparison.Ordinal))
                ++count;
            return count;
        }

        public void Dispose()
        {
            foreach (GameObject gone in made)
                if (gone != null)
                    OrvunEngine.Object.DestroyImmediate(gone);
            GameUtil.userId = saved;
            OrvunEngine.Object.DestroyImmediate(requests.gameObject);
            server.Dispose();
        }
    }

    // The uploads and downloads show the wait indicator, which each hides again.
    static void RunUntil(Func<bool> done, double seconds)
    {
        ServerRequestRunTests.RunUntil(() => { ServerRequestRunTests.ShowIndicator(); return done(); }, seconds);
    }

    // The input panel's children as the prefab has them, outside the room scene and any hall.
    static ChatInput NewInput(Chat chat)
    {
        chat.Make(ChatInput.ChannelIndicatorName, null).AddComponent<UIAtlasImage>();
        GameObject panel = chat.Make("ChatInput", null);
        foreach (string name in new[] { ChatInput.VoiceButtonName, ChatInput.SendButtonName, ChatInput.ModeButtonName,
                                        ChatInput.RecordingIndicatorName, ChatInput.CloseButtonName })
            chat.Make(name, panel);
        chat.Make(ChatInput.TextInputName, panel).AddComponent<UITextField>();
        chat.Make(ChatInput.ChannelPopupName, panel).AddComponent<UIDropList>();
        chat.Make(ChatInput.CostLabelName, panel).AddComponent<UITextBlock>();
        ChatInput input = panel.AddComponent<ChatInput>();
        SceneNatives.RunFrame(0.02f, 0);
        return input;
    }

    static ChatItem NewRow(Chat chat, ChatMessage message)
    {
        GameObject row = chat.Make("ChatItem", null);
        foreach (string name in new[] { ChatItem.VoiceButtonName, ChatItem.VoiceIconName, ChatItem.PlayingIconName })
            chat.Make(name, row);
        chat.Make(ChatItem.BubbleName, row).AddComponent<UIAtlasImage>();
        chat.Make(ChatItem.TextLabelName, row).AddComponent<UITextBlock>();
        chat.Make(ChatItem.HeaderLabelName, row).AddComponent<UITextBlock>();
        ChatItem item = row.AddComponent<ChatItem>();
        item.Setup(message);
        return item;
    }

    static List<string> Texts(MessageStore messages)
    {
        var texts = new List<string>();
        foreach (ChatMessage message in messages.shared)
            texts.Add(ChatMessage.ContentParts(message.content)[2]);
        texts.Sort(StringComparer.Ordinal);
        return texts;
    }

    [Test]
    public void TwoLinesSentBeforeTheFirstReplyEachFileTheirOwnText()
    {
        using (Chat chat = new Chat())
        {
            ChatInput input = NewInput(chat);
            Assert.AreEqual(2, input.channel, "outside a room and a hall only everyone is offered");
            UITextField field = input.textInput.GetComponent<UITextField>();
            field.value = "   ";
            input.SendText(null);
            field.value = " first | with a bar ";
            input.SendText(null);
            field.value = "second";
            input.SendText(null);
            RunUntil(() => chat.messages.shared.Count == 2, 20);
            RunUntil(() => false, 0.3);
            Assert.AreEqual(2, chat.Count("access POST /send-chat 200 0 "), "the blank line is not sent");
            Assert.AreEqual("first | with a bar|second", string.Join("|", Texts(chat.messages).ToArray()));
            foreach (ChatMessage message in chat.messages.shared)
            {
                Assert.AreEqual("Ada", message.senderName);
                Assert.AreEqual(2, message.channel);
                Assert.Contains("True|" + chat.local.membership + "|", message.content);
            }
            Assert.IsTrue(input == null, "the first reply closed the panel");
        }
    }

    static string Base64(byte[] bytes) { return bytes == null ? "null" : Convert.ToBase64String(bytes); }

    static byte[] Stored(string key)
    {
        LocalStore store = new LocalStore();
        byte[] data = store.ReadData(key);
        store.Close();
        return data;
    }

    // A line longer than the server takes stays in the field with the limit said, and is not sent;
    // the same line sent past the field is the server's refusal, alerted as one, and neither alert's
    // OK leaves the lobby.
    [Test]
    public void ALineTooLongIsKeptWithItsLimitAndTheServersRefusalIsNoOutage()
    {
        using (Chat chat = new Chat())
        {
            OrvunGame.Scenes.Loading.SetTargetLevel(3);
            ChatInput input = NewInput(chat);
            UITextField field = input.textInput.GetComponent<UITextField>();
            string line = new string('x', 300) + new string('\u00e9', 150);
            field.value = line;
            input.SendText(null);
            string alert = WebNatives.OldestAlert();
            Assert.Contains("This line is too long to send: a chat line holds 505 bytes of text and this one has 600", alert);
            WebNatives.TouchAlertButton(0);
            RunUntil(() => false, 0.3);
            Assert.AreEqual(0, chat.Count("/send-chat"), "nothing is sent");
            Assert.IsTrue(input != null, "the panel stays");
            Assert.AreEqual(line, field.value, "the line stays to be shortened");

            int calls = 0;
            chat.requests.SendChat(chat.local.userId,
                                   new RecordingDescription { secondText = ChatMessage.Content(true, 0, line), shortValue = 0, value = 2 },
                                   reply => ++calls);
            RunUntil(() => WebNatives.OldestAlert() != "none", 20);
            Assert.Contains("|The game server refused the request: 400 Bad Request|", WebNatives.OldestAlert());
            WebNatives.TouchAlertButton(0);
            RunUntil(() => false, 0.3);
            Assert.AreEqual(0, calls, "a refusal has no reply to call back with");
            Assert.AreEqual(3, OrvunGame.Scenes.Loading.GetTargetLevel(), "the player stays in the lobby");
            Assert.AreEqual("none", WebNatives.OldestAlert());
        }
    }

    [Test]
    public void AVoiceIsUploadedUnderItsIdAndPlaysFromTheStoreOrOneDownload()
    {
        using (Chat chat = new Chat())
        {
            ChatInput input = NewInput(chat);
            byte[] voice = VoiceClipPacker.EncodeClip(TestTone.Clip(16000), 1f);
            var message = new ChatMessage { senderName = "Ada", receiverName = "", kind = 1, channel = 2,
                                            content = ChatMessage.Content(true, 0, "2" + ChatInput.SecondsSuffix) };
            chat.requests.SendChat(chat.local.userId,
                                   new RecordingDescription { secondText = message.content, shortValue = 1, value = 2 },
                                   reply => input.OnSendReply(reply, message, voice));
            RunUntil(() => chat.Count("access POST /upload ") == 1, 20);
            Assert.Contains("access POST /upload 200 0 ", chat.server.Log);
            Assert.IsTrue(!string.IsNullOrEmpty(message.extraText), "the voice id");
            Assert.AreEqual(Base64(voice), Base64(Stored(message.extraText)), "the sender keeps its voice");
            Assert.IsTrue(chat.messages.shared.Contains(message), "the message is filed");
            Assert.AreEqual(2, VoicePlayback.Seconds(message.content));

            // Another device: nothing stored, so the first tap downloads and the second plays the store's.
            File.Delete(LocalStore.FilePath());
            ChatItem row = NewRow(chat, message);
            ServerRequestRunTests.ShowIndicator();
            row.OnVoiceClicked(null);
            RunUntil(() => Stored(message.extraText) != null, 20);
            row.OnVoiceClicked(null);
            RunUntil(() => false, 0.5);
            Assert.AreEqual(1, chat.Count("access POST /download "));
            Assert.AreEqual(Base64(voice), Base64(Stored(message.extraText)), "the downloaded voice is kept");
        }
    }

    // The server answers an unknown voice with no bytes; stored, it would never be fetched again.
    [Test]
    public void AMissingOrDamagedVoiceIsNeitherPlayedNorStored()
    {
        using (Chat chat = new Chat())
        {
            var cases = new[] {
                new { name = "empty", bytes = new byte[0] },
                new { name = "no gzip", bytes = new byte[] { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 } },
                new { name = "cut", bytes = new byte[] { 0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0x63, 0x60, 0x18 } },
            };
            foreach (var c in cases)
            {
                ChatItem row = NewRow(chat, new ChatMessage { senderName = "Sam", kind = 1, extraText = "v-" + c.name,
                                                              content = "False|0|3" + ChatInput.SecondsSuffix });
                string log = ServerRequestRunTests.Logged(() => row.OnVoiceDownloaded(c.bytes));
                Assert.Contains("ChatItem: the voice v-" + c.name + " from Sam is missing or damaged", log);
                Assert.IsTrue(Stored("v-" + c.name) == null, c.name + " is not stored");
                Assert.IsTrue(row.voiceIcon.activeSelf, c.name + ": the row does not show it playing");
            }
            ChatItem unknown = NewRow(chat, new ChatMessage { senderName = "Sam", kind = 1, extraText = "no-such-voice",
                                                              content = "False|0|1" + ChatInput.SecondsSuffix });
            ServerRequestRunTests.ShowIndicator();
            Natives.BeginLogCapture();
            unknown.OnVoiceClicked(null);
            RunUntil(() => chat.Count("access POST /download ") == 1, 20);
            RunUntil(() => false, 0.3);
            string downloaded = string.Join("\n", Natives.EndLogCapture());
            Assert.Contains("ChatItem: the voice no-such-voice from Sam is missing or damaged", downloaded);
            Assert.IsTrue(Stored("no-such-voice") == null, "the empty download is not stored");
        }
    }


    static string NoticeReply(int reward)
    {
        return "{\"notices\":[],\"count\":{\"count\":0},\"status\":0,\"value\":0,\"int1\":" + reward + "}";
    }

    // The server pays once, but each poll reporting the reward would claim again while one is on
    // its way.
    [Test]
    public void AReportedRewardIsClaimedOneClaimAtATime()
    {
        using (Chat chat = new Chat())
        {
            GameObject popup = chat.Make(NoticeWatcher.PopupName, null);
            chat.Make(NoticeWatcher.ToggleName, popup);
            chat.Make(NoticeWatcher.ListName, popup);
            NoticeWatcher watcher = chat.Make("Watcher", null).AddComponent<NoticeWatcher>();
            // Its own polls would report the reward too: this test feeds them.
            watcher.enabled = false;
            chat.server.Query("INSERT INTO rewards(player_id, first_amount, second_amount) VALUES (" + chat.local.userId + ", 50, 5)");
            watcher.OnNotices(NoticeReply(0));
            RunUntil(() => false, 0.3);
            Assert.AreEqual(0, chat.Count("/claim-notice-reward"), "no reward reported, no claim");
            watcher.OnNotices(NoticeReply(1));
            watcher.OnNotices(NoticeReply(1));
            RunUntil(() => chat.Count("access POST /claim-notice-reward ") == 1, 20);
            RunUntil(() => false, 0.5);
            Assert.AreEqual(1, chat.Count("access POST /claim-notice-reward "), "one claim for the two reports");
            Assert.AreEqual(1, chat.Count("access POST /claim-notice-reward 200 0 "), "and it was paid");
            watcher.OnNotices(NoticeReply(1));
            RunUntil(() => chat.Count("access POST /claim-notice-reward ") == 2, 20);
            Assert.AreEqual(2, chat.Count("access POST /claim-notice-reward "), "a later report claims again");
            Assert.IsTrue(!popup.activeSelf, "no notices, no popup");
        }
    }
}
}
