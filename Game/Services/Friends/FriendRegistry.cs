using System;
using System.Collections.Generic;
using System.Collections.ObjectModel;
using OrvunEngine;
using OrvunGame.Records;

namespace OrvunGame.Friends
{
// The friends and pending friend requests known this run, each keyed by the player's name: of
// two records of one name the first is kept.
public class FriendRegistry : MonoBehaviour
{
    readonly Dictionary<string, FriendEntry> friendsByName = new Dictionary<string, FriendEntry>();
    readonly Dictionary<string, FriendEntry> requestsByName = new Dictionary<string, FriendEntry>();

    public ReadOnlyDictionary<string, FriendEntry> friends
    {
        get { return new ReadOnlyDictionary<string, FriendEntry>(friendsByName); }
    }

    public ReadOnlyDictionary<string, FriendEntry> requests
    {
        get { return new ReadOnlyDictionary<string, FriendEntry>(requestsByName); }
    }

    public void AddFriend(FriendEntry friend) { AddFirst(friendsByName, friend); }

    // A reply's friends or requests: those without a name, which nothing could file, are left out.
    // The number of records taken.
    public int AddFriends(List<FriendEntry> records) { return AddNamed(friendsByName, records); }
    public int AddRequests(List<FriendEntry> records) { return AddNamed(requestsByName, records); }
    public void RemoveFriend(string name) { friendsByName.Remove(name); }
    public void AddRequest(FriendEntry request) { AddFirst(requestsByName, request); }
    public void RemoveRequest(string name) { requestsByName.Remove(name); }

    // An unknown name raises a null-reference error whose message is the name.
    public FriendEntry GetFriend(string name)
    {
        FriendEntry friend;
        if (!friendsByName.TryGetValue(name, out friend))
            throw new NullReferenceException(name);
        return friend;
    }

    public const string NamelessText = "The server's reply listed {0} player(s) without a name; the game left them out.";

    static int AddNamed(Dictionary<string, FriendEntry> entries, List<FriendEntry> records)
    {
        List<FriendEntry> present = ReplyRecords.Present(records);
        int taken = 0;
        foreach (FriendEntry record in present)
            if (record.name != null)
            {
                AddFirst(entries, record);
                ++taken;
            }
        if (taken < present.Count)
            Debug.LogWarning(string.Format(NamelessText, present.Count - taken));
        return taken;
    }

    // A record without a name raises the argument-null error.
    static void AddFirst(Dictionary<string, FriendEntry> entries, FriendEntry entry)
    {
        if (!entries.ContainsKey(entry.name))
            entries.Add(entry.name, entry);
    }
}
}
