using System;
using System.Collections;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Audio;
using OrvunGame.Chat;
using OrvunGame.Requests;

namespace OrvunGame.ChatFlow
{
// A voice message's play button, shared by the lobby's rows and the friend chat's bubbles: the voice
// comes from the device's store or from a download, plays through its chat's player, and the button
// shows its playing icon for the message's length.
public static class VoicePlayback
{
    public const int Frequency = 8000;

    public static AudioClip Decode(byte[] voice) { return VoiceClipPacker.DecodeClip(voice, 1, false, Frequency, 1f); }

    public static void PlayOrDownload(MonoBehaviour owner, ChatMessage message, Func<byte[], IEnumerator> play,
                                      BytesReplyCallback downloaded)
    {
        LocalStore store = new LocalStore();
        byte[] voice = store.ReadData(message.extraText);
        store.Close();
        if (voice != null)
        {
            owner.StartCoroutine(play(voice));
            return;
        }
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests != null)
            requests.DownloadVoice(message.extraText, downloaded);
    }

    // Only a voice that decodes is played and kept: a failed or empty download stored for good would
    // never be fetched again.
    public static void Downloaded(MonoBehaviour owner, ChatMessage message, byte[] voice, Func<byte[], IEnumerator> play)
    {
        string who = owner.GetType().Name;
        Debug.Log(who + ": the voice " + message.extraText + " came with " + (voice == null ? 0 : voice.Length) + " bytes");
        if (voice == null || voice.Length == 0 || Decode(voice) == null)
        {
            Debug.LogWarning(who + ": the voice " + message.extraText + " from " + message.senderName +
                             " is missing or damaged on the server; it is not played");
            return;
        }
        owner.StartCoroutine(play(voice));
        LocalStore store = new LocalStore();
        store.Insert(message.extraText, message.senderName, message.receiverName ?? "", voice);
        store.Close();
    }

    // A length the content does not give in digits lasts as long as the clip.
    public static IEnumerator Play(MonoBehaviour owner, ChatMessage message, byte[] voice, Action<AudioClip> player,
                                   GameObject stateIcon, GameObject playingIcon)
    {
        AudioClip clip = Decode(voice);
        if (clip == null)
        {
            Debug.LogWarning(owner.GetType().Name + ": the stored voice " + message.extraText + " is damaged; it is not played");
            yield break;
        }
        player(clip);
        stateIcon.SetActive(false);
        playingIcon.SetActive(true);
        int seconds = Seconds(message.content);
        yield return new WaitForSeconds(seconds >= 0 ? seconds : clip.length);
        playingIcon.SetActive(false);
        stateIcon.SetActive(true);
    }

    // The voice's length: the whole seconds before the text's first apostrophe; -1 when there are none.
    public static int Seconds(string content)
    {
        string text = ChatMessage.ContentParts(content)[2];
        int mark = text.IndexOf('\'');
        int seconds;
        return int.TryParse(mark >= 0 ? text.Substring(0, mark) : text, out seconds) && seconds >= 0 ? seconds : -1;
    }
}
}
