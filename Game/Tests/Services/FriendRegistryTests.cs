using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunGame.Friends;
using OrvunGame.Records;

namespace OrvunGameTests
{
public class FriendRegistryTests
{
    static FriendEntry Entry(string name, int level)
    {
        return new FriendEntry { name = name, value = level, key = "k-" + level };
    }

    [Test]
    public void TheFirstRecordOfANameStaysAndANameMayBeFriendAndRequestAtOnce()
    {
        FriendRegistry registry = new GameObject("friends").AddComponent<FriendRegistry>();
        registry.AddFriend(Entry("Mira", 3));
        registry.AddFriend(Entry("Mira", 9));
        registry.AddRequest(Entry("Mira", 5));
        registry.AddFriend(Entry("", 1));
        Assert.AreEqual(3, registry.GetFriend("Mira").value);
        Assert.AreEqual(1, registry.GetFriend("").value);
        Assert.AreEqual(2, registry.friends.Count);
        Assert.AreEqual(5, registry.requests["Mira"].value);
        // Accepting: the record moves from the requests to the friends.
        registry.AddFriend(Entry("Lena", 4));
        registry.RemoveRequest("Mira");
        Assert.AreEqual(0, registry.requests.Count);
        Assert.AreEqual(3, registry.friends.Count);
        registry.RemoveFriend("Nobody");
        registry.RemoveRequest("Nobody");
        registry.RemoveFriend("Lena");
        Assert.AreEqual(2, registry.friends.Count);
    }

    [Test]
    public void AnUnknownFriendRaisesItsNameAndANamelessRecordIsRefused()
    {
        FriendRegistry registry = new GameObject("friends").AddComponent<FriendRegistry>();
        Assert.AreEqual("Ghost", Assert.Throws<NullReferenceException>(() => registry.GetFriend("Ghost")).Message);
        Assert.Throws<ArgumentNullException>(() => registry.AddFriend(new FriendEntry()));
        Assert.Throws<ArgumentNullException>(() => registry.AddRequest(new FriendEntry()));
        Assert.AreEqual(0, registry.friends.Count + registry.requests.Count);
    }
}
}
