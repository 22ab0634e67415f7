using System;
using System.Collections.Generic;
using System.Text;
using OrvunGame.FriendsFlow;
using OrvunGame.Json;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace GameReplyFuzz
{
// Runs one input through the request layer's result code, the start-up and login reply reads, the
// friend screen's and the friend chat's reply reads as their handlers take them apart, the room
// list's, the waiting room's and the game start's reply reads, the friend screen's reading of a
// location answer, and the lobby's profile, ranking and play gift reply reads.
// The result code may raise only its format error; the mapper only its JSON error (and the number
// conversions it documents). Anything else is a fault, returned as text for the native side to
// stop on. The features (outcomes) stand in for the coverage the fuzzer cannot see inside managed
// code.
public static class Harness
{
    static readonly List<int> s_Features = new List<int>();
    static string s_Fault;

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Fault = null;
        string text = Encoding.UTF8.GetString(data);
        Guard(0, () => ServerRequests.ParseResultCode(text) & 15);
        // JSON null maps to no record, which the game's handlers guard against.
        Guard(1, () => { ServerReply reply = JsonText.Read<ServerReply>(text); return reply == null ? 48 : reply.status & 15; });
        Guard(2, () => {
            LoginReply reply = JsonText.Read<LoginReply>(text);
            return reply == null ? 48 : (reply.sessionNumber & 7) + (reply.sessionText == null ? 0 : 8);
        });
        Guard(3, () => { FriendListReply reply = JsonText.Read<FriendListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.name); });
        Guard(4, () => { PlayerListReply reply = JsonText.Read<PlayerListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.name); });
        Guard(5, () => { NearbyListReply reply = JsonText.Read<NearbyListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.name); });
        Guard(6, () => {
            NoticeReply reply = JsonText.Read<NoticeReply>(text);
            return reply == null ? 48 : Keys(reply.status, reply.notices, e => e.text + e.secondText) + (reply.count == null ? 0 : reply.count.count & 1);
        });
        Guard(7, () => { ConversationReply reply = JsonText.Read<ConversationReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.key + e.content); });
        Guard(8, () => { ChatMessageSentReply reply = JsonText.Read<ChatMessageSentReply>(text); return reply == null ? 48 : (reply.status & 7) + (reply.text == null ? 0 : 8); });
        Guard(10, () => { EntryPageReply reply = JsonText.Read<EntryPageReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.text1); });
        Guard(11, () => { RoomInfoReply reply = JsonText.Read<RoomInfoReply>(text); return reply == null ? 48 : Keys(reply.status, reply.members, e => e.name + e.outfit) + (reply.startCount > 0 ? 16 : 0); });
        Guard(12, () => { GameStartReply reply = JsonText.Read<GameStartReply>(text); return reply == null ? 48 : Keys(reply.status, reply.participants, e => e.name + e.outfit); });
        Guard(9, () => {
            double latitude, longitude;
            return UIFriend.ParseLocation(text, out latitude, out longitude) ? 1 + (latitude < 0 ? 2 : 0) + (longitude < 0 ? 4 : 0) : 0;
        });
        LobbyReplies(text);
        if (s_Fault != null)
            throw new InvalidOperationException(s_Fault);
        return s_Features.ToArray();
    }

    // The profile setters' stored value, a ranking page with the own rank, the gift list, a
    // collection's play count and the player information with the level's goal.
    static void LobbyReplies(string text)
    {
        Guard(20, () => { QuintListReply reply = JsonText.Read<QuintListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.text1) + (reply.int1 < 0 ? 16 : 0); });
        Guard(21, () => { ValueTextListReply reply = JsonText.Read<ValueTextListReply>(text); return reply == null ? 48 : Keys(reply.status, reply.entries, e => e.text1); });
        Guard(22, () => { ValueStatusReply reply = JsonText.Read<ValueStatusReply>(text); return reply == null ? 48 : (reply.status & 7) + ((short)reply.value > 6 ? 8 : 0); });
        Guard(23, () => { StatsRecord reply = JsonText.Read<StatsRecord>(text); return reply == null ? 48 : (reply.int9 > 0 ? 1 : 0) + (reply.int8 >= reply.int9 ? 2 : 0) + (reply.text1 == null ? 0 : 4); });
    }

    // A list reply's status and how many of its entries carry a text, as the handlers walk them.
    static int Keys<T>(int status, List<T> entries, Func<T, string> texts)
    {
        if (entries == null)
            return 32 + (status & 7);
        int shown = 0;
        foreach (T entry in entries)
            if (entry != null && !string.IsNullOrEmpty(texts(entry)))
                ++shown;
        return (status & 7) + (shown > 0 ? 8 : 0);
    }

    static void Guard(int place, Func<int> read)
    {
        int outcome;
        try
        {
            outcome = read();
        }
        catch (FormatException)
        {
            outcome = 50;
        }
        catch (JsonError error)
        {
            outcome = 16 + (error.Message.GetHashCode() & 31);
        }
        catch (OverflowException)
        {
            outcome = 51;
        }
        catch (InvalidCastException)
        {
            outcome = 52;
        }
        catch (Exception other)
        {
            if (s_Fault == null)
                s_Fault = "reader " + place + ": " + other;
            outcome = 63;
        }
        s_Features.Add(place * 64 + outcome);
    }
}
}
