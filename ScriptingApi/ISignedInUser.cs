using System;

namespace OrvunEngine.SocialPlatforms
{
// The player signed in on this device.
public interface ISignedInUser : IUserProfile
{
    void Authenticate(Action<bool> callback);
    void LoadFriends(Action<bool> callback);
    IUserProfile[] friends { get; }
    bool authenticated { get; }
    bool underage { get; }
}
}
