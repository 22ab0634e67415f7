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
using OrvunGame.Friends;
using OrvunGame.FriendsFlow;
using OrvunGame.Records;

namespace OrvunGameTests
{
// The friend chat over the game bundle's prefabs with the local player "Ivo" (77) and his friend
// "Bobby" (42); no server: the replies are given in its form.
public class FriendChatTests
{
    const string Friend = "42";

    static void Frame() { SceneNatives.RunFrame(0.02f, 0); }

    static FriendChat Open(ChatScreenTests.Lobby lobby)
    {
        FriendRegistry registry = lobby.root.AddComponent<FriendRegistry>();
        registry.AddFriend(new FriendEntry { name = "Bobby", key = Friend });
        GameObject screen = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(FriendChat.PrefabName));
        screen.name = FriendChat.ScreenName;
        FriendChat chat = screen.GetComponent<FriendChat>();
        chat.FriendKey = Friend;
        Frame();
        Frame();
        return chat;
    }

    static void Close(FriendChat chat) { OrvunEngine.Object.DestroyImmediate(chat.gameObject); }

    static string Entry(string key, long sender, string text, int kind)
    {
        return "{\"content\":\"False|0|" + text + "\",\"key\":\"" + key + "\",\"kind\":" + kind + ",\"value\":0,\"senderId\":" + sender + "}";
    }

    static string Reply(params string[] entries) { return "{\"status\":0,\"entries\":[" + string.Join(",", entries) + "]}"; }

    static string Text(GameObject label) { return label.GetComponent<UITextBlock>().text; }

    static List<string> Bubbles(FriendChat chat)
    {
        var shown = new List<string>();
        foreach (Transform child in chat.messageTable.transform)
        {
            ChatBubble bubble = child.GetComponent<ChatBubble>();
            shown.Add(child.name + " " + Text(bubble.nameLabel) + " " + Text(bubble.textLabel));
        }
        return shown;
    }

    static void AssertSame(string[] expected, List<string> shown)
    {
        Assert.AreEqual(string.Join("\n", expected), string.Join("\n", shown.ToArray()));
    }

    [Test]
    public void TheConversationShowsOnceAsBubblesAndTheLocalPlayersEntriesAreItsOwn()
    {
        using (ChatScreenTests.Lobby lobby = new ChatScreenTests.Lobby())
        {
            FriendChat chat = Open(lobby);
            try
            {
                Assert.AreEqual("Bobby", Text(PanelAccess.FindDescendant(chat.gameObject, FriendChat.TitleName)), "the friend's name");
                Assert.AreEqual(1, chat.mode, "the chat opens in voice mode");
                Assert.IsTrue(chat.talkButton.activeSelf && !chat.inputField.activeSelf && !chat.sendButton.activeSelf,
                              "the talk button shows");
                string reply = Reply(Entry("k1", 42, "Hi | Ivo", 0), Entry("k2", 42, "2''", 1), Entry("k3", 77, "hello", 0));
                chat.OnMessagesLoaded(reply);
                Frame();
                AssertSame(new[] { "Bubble0 [M] Bobby: Hi | Ivo", "Bubble1 [M] Bobby: 2''", "Bubble2 [M] Ivo: hello" }, Bubbles(chat));
                List<ChatMessage> conversation = lobby.messages.conversations[Friend];
                Assert.AreEqual("Ivo", conversation[2].senderName, "the local player's entry is its own");
                Assert.AreEqual(Friend, conversation[2].receiverName);
                // The own bubble comes from its own template, placed apart from the friend's.
                float own = chat.messageTable.transform.GetChild(2).GetComponent<ChatBubble>().nameLabel.transform.localPosition.x;
                float theirs = chat.messageTable.transform.GetChild(0).GetComponent<ChatBubble>().nameLabel.transform.localPosition.x;
                Assert.IsTrue(own > theirs + 100, "own " + own + ", the friend's " + theirs);
                Assert.IsTrue(!chat.messageTable.transform.GetChild(0).GetComponent<ChatBubble>().playButton.activeSelf, "a line has no play button");
                Assert.IsTrue(chat.messageTable.transform.GetChild(1).GetComponent<ChatBubble>().playButton.activeSelf, "a voice has one");

                // The server answers the last messages each poll: those held, none new, an empty list
                // and a failure change nothing.
                foreach (string again in new[] { reply, Reply(Entry("k2", 42, "2''", 1)), Reply(), "{\"status\":50,\"entries\":[]}" })
                {
                    chat.OnMessagesLoaded(again);
                    Assert.IsTrue(!chat.dirty, again);
                    Assert.AreEqual(3, conversation.Count, again);
                }
                chat.OnMessagesLoaded(Reply(Entry("k3", 77, "hello", 0), Entry("k4", 42, "bye", 0)));
                Frame();
                Assert.AreEqual(4, chat.messageTable.transform.childCount, "one new entry, one new bubble");
            }
            finally
            {
                Close(chat);
            }
        }
    }

    [Test]
    public void EachSendReplyCompletesItsOwnMessageAndOnlyAVoiceIsKept()
    {
        using (ChatScreenTests.Lobby lobby = new ChatScreenTests.Lobby())
        {
            FriendChat chat = Open(lobby);
            try
            {
                File.Delete(LocalStore.FilePath());
                chat.OnModeToggle(null);
                Assert.IsTrue(chat.inputField.activeSelf && chat.sendButton.activeSelf && !chat.talkButton.activeSelf, "text mode");
                chat.OnSendClicked(null);
                Assert.IsTrue(!lobby.messages.conversations.ContainsKey(Friend), "an empty line is not sent");

                var first = new ChatMessage { senderName = "Ivo", receiverName = Friend, kind = 0, content = "False|0|one" };
                var second = new ChatMessage { senderName = "Ivo", receiverName = Friend, kind = 0, content = "False|0|two" };
                byte[] voice = { 1, 2, 3 };
                // The second's reply comes first; a line keeps no voice even when one is at hand.
                chat.OnMessageSent("{\"status\":0,\"text\":\"m2\"}", second, voice);
                chat.OnMessageSent("{\"status\":0,\"text\":\"m1\"}", first, null);
                chat.OnMessageSent("{\"status\":28,\"text\":\"\"}", new ChatMessage { senderName = "Ivo", receiverName = Friend, content = "False|0|x" }, null);
                Assert.AreEqual("m1", first.extraText);
                Assert.AreEqual("m2", second.extraText);
                Assert.AreEqual(2, lobby.messages.conversations[Friend].Count, "a refused send files nothing");
                LocalStore store = new LocalStore();
                Assert.IsTrue(store.ReadData("m2") == null, "a line keeps no voice");
                store.Close();
                Frame();
                AssertSame(new[] { "Bubble0 [M] Ivo: two", "Bubble1 [M] Ivo: one" }, Bubbles(chat));
            }
            finally
            {
                Close(chat);
            }
        }
    }

    // A stored voice plays in the chat for the seconds its text gives, or for the clip's own
    // length when the text gives none.
    [Test]
    public void AStoredVoicePlaysInTheChatForItsLengthOrTheClipsOwn()
    {
        using (ChatScreenTests.Lobby lobby = new ChatScreenTests.Lobby())
        {
            FriendChat chat = Open(lobby);
            try
            {
                File.Delete(LocalStore.FilePath());
                LocalStore store = new LocalStore();
                store.Insert("v9", Friend, "Ivo", VoiceClipPacker.EncodeClip(TestTone.Clip(16000), 1f));
                store.Close();
                var cases = new[] { new { text = "x''", playing = 2f }, new { text = "5''", playing = 5f }, new { text = "7''", playing = 7f } };
                foreach (var c in cases)
                {
                    lobby.messages.Clear();
                    chat.OnMessagesLoaded(Reply(Entry("v9", 42, c.text, 1)));
                    Frame();
                    ChatBubble bubble = chat.messageTable.transform.GetChild(0).GetComponent<ChatBubble>();
                    Frame();
                    bubble.OnPlay(null);
                    Frame();
                    AudioSource source = chat.GetComponent<AudioSource>();
                    Assert.IsTrue(source != null && source.clip != null && source.clip.samples == 16000, c.text + ": the voice plays in the chat");
                    Assert.IsTrue(bubble.playingIcon.activeSelf && !bubble.stateIcon.activeSelf, c.text + ": shown playing");
                    for (float t = 0; t < c.playing - 0.2f; t += 0.02f)
                        Frame();
                    Assert.IsTrue(bubble.playingIcon.activeSelf, c.text + ": still playing before its end");
                    for (int i = 0; i < 25; ++i)
                        Frame();
                    Assert.IsTrue(!bubble.playingIcon.activeSelf && bubble.stateIcon.activeSelf, c.text + ": the icons come back");
                }
            }
            finally
            {
                Close(chat);
            }
        }
    }

    [Test]
    public void ABubbleTakesItsTextsWidthAndHalfItsGapUpTo660()
    {
        var cases = new[] {
            new { characters = 100, width = 8f, gap = 20f, size = new Vector3(660, 30, 1) },
            new { characters = 5, width = 8f, gap = 20f, size = new Vector3(70, 30, 1) },
            new { characters = 0, width = 0f, gap = 8f, size = new Vector3(12, 30, 1) },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.size, ChatBubble.BubbleSize(c.characters, c.width, c.gap, 20f), c.characters + " characters");
        using (ChatScreenTests.Lobby lobby = new ChatScreenTests.Lobby())
        {
            FriendChat chat = Open(lobby);
            try
            {
                chat.OnMessagesLoaded(Reply(Entry("k1", 42, "hi", 0), Entry("k2", 42, new string('w', 100), 0)));
                Frame();
                Vector3 small = chat.messageTable.transform.GetChild(0).GetComponent<ChatBubble>().background.transform.localScale;
                Vector3 wide = chat.messageTable.transform.GetChild(1).GetComponent<ChatBubble>().background.transform.localScale;
                Assert.IsTrue(small.x > 12 && small.x < 100, "a short line's bubble: " + small);
                Assert.AreEqual(660f, wide.x, "a long line's bubble stops at 660");
            }
            finally
            {
                Close(chat);
            }
        }
    }

    [Test]
    public void AVoicesLengthIsTheWholeSecondsBeforeItsFirstApostrophe()
    {
        var cases = new[] {
            new { text = "5''", seconds = 5 }, new { text = "12's", seconds = 12 }, new { text = "''", seconds = -1 },
            new { text = "x''", seconds = -1 }, new { text = "7", seconds = 7 }, new { text = "-3''", seconds = -1 },
        };
        foreach (var c in cases)
            Assert.AreEqual(c.seconds, VoicePlayback.Seconds("False|0|" + c.text), c.text);
    }
}
}
