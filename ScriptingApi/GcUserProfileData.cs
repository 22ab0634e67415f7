using System.Runtime.InteropServices;
using OrvunEngine.SocialPlatforms.Impl;

namespace OrvunEngine.SocialPlatforms.GameCenter
{
// A player as the native side hands it over; it writes the fields at the offsets the runtime gives.
[StructLayout(LayoutKind.Sequential)]
public struct GcUserProfileData
{
    public string userName;
    public string userID;
    public int isFriend;
    public Texture2D image;

    public UserProfile ToProfile()
    {
        return new UserProfile(userName, userID, isFriend == 1, PresenceState.Offline, image);
    }

    public void StoreInto(UserProfile[] buffer, int index)
    {
        if (buffer == null || index < 0 || index >= buffer.Length)
        {
            Debug.Log("Failed to store a player profile at index " + index + ": the buffer holds " +
                      (buffer == null ? 0 : buffer.Length));
            return;
        }
        buffer[index] = ToProfile();
    }
}
}
