using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using OrvunEngine.SocialPlatforms.Impl;

namespace OrvunEngine.SocialPlatforms.GameCenter
{
// The social platform over the device's Game Center. The native side answers every request once,
// in request order per kind, by calling the static entry points below by name on the main thread;
// so each kind keeps its callers waiting in a queue and each answer goes to the oldest one.
public class GameCenterPlatform : ISocialService
{
    static readonly Queue<Action<bool>> s_AuthenticateCallbacks = new Queue<Action<bool>>();
    static readonly Queue<Action<bool>> s_FriendsCallbacks = new Queue<Action<bool>>();
    static readonly Queue<Action<IAchievementDescription[]>> s_AchievementDescriptionsCallbacks =
        new Queue<Action<IAchievementDescription[]>>();
    static readonly Queue<Action<IAchievement[]>> s_AchievementsCallbacks = new Queue<Action<IAchievement[]>>();
    static readonly Queue<Action<bool>> s_ProgressCallbacks = new Queue<Action<bool>>();
    static readonly Queue<Action<bool>> s_ScoreCallbacks = new Queue<Action<bool>>();
    static readonly Queue<Action<IScore[]>> s_ScoresCallbacks = new Queue<Action<IScore[]>>();
    static readonly Queue<Action<bool>> s_LeaderboardCallbacks = new Queue<Action<bool>>();
    static readonly Queue<Action<IUserProfile[]>> s_UsersCallbacks = new Queue<Action<IUserProfile[]>>();
    static readonly Queue<Action<bool>> s_ResetAchievementsCallbacks = new Queue<Action<bool>>();

    internal static AchievementDescription[] s_AchievementDescriptionCache = new AchievementDescription[0];
    internal static UserProfile[] s_FriendBuffer = new UserProfile[0];
    internal static UserProfile[] s_UserBuffer = new UserProfile[0];
    static SignedInUser s_LocalUser;
    // Every loader stays here for the rest of the run: the native side calls them back by name.
    static readonly List<GcLeaderboard> s_ActiveLeaderboards = new List<GcLeaderboard>();

    // Null-safe: a request made without a callback still takes its turn.
    static T Next<T>(Queue<T> callbacks) where T : class
    {
        return callbacks.Count > 0 ? callbacks.Dequeue() : null;
    }

    public ISignedInUser localUser
    {
        get
        {
            if (s_LocalUser == null)
                s_LocalUser = new SignedInUser();
            if (Internal_Authenticated() && s_LocalUser.id == UserProfile.kPlaceholderId)
                RefreshLocalUser();
            return s_LocalUser;
        }
    }

    bool CheckAuthenticated()
    {
        if (localUser.authenticated)
            return true;
        Debug.Log("The local user is not authenticated: authenticate before using Game Center");
        return false;
    }

    public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
    {
        if (!CheckAuthenticated())
        {
            callback(new UserProfile[0]);
            return;
        }
        s_UsersCallbacks.Enqueue(callback);
        Internal_LoadUsers(userIDs);
    }

    public void ReportProgress(string id, double progress, Action<bool> callback)
    {
        if (!CheckAuthenticated())
        {
            callback(false);
            return;
        }
        s_ProgressCallbacks.Enqueue(callback);
        Internal_ReportProgress(id, progress);
    }

    public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
    {
        if (!CheckAuthenticated())
        {
            callback(new AchievementDescription[0]);
            return;
        }
        s_AchievementDescriptionsCallbacks.Enqueue(callback);
        Internal_LoadAchievementDescriptions();
    }

    public void LoadAchievements(Action<IAchievement[]> callback)
    {
        if (!CheckAuthenticated())
        {
            callback(new Achievement[0]);
            return;
        }
        s_AchievementsCallbacks.Enqueue(callback);
        Internal_LoadAchievements();
    }

    public IAchievement CreateAchievement()
    {
        return new Achievement();
    }

    public void ReportScore(long score, string board, Action<bool> callback)
    {
        if (!CheckAuthenticated())
        {
            callback(false);
            return;
        }
        s_ScoreCallbacks.Enqueue(callback);
        Internal_ReportScore(score, board);
    }

    public void LoadScores(string category, Action<IScore[]> callback)
    {
        if (!CheckAuthenticated())
        {
            callback(new Score[0]);
            return;
        }
        s_ScoresCallbacks.Enqueue(callback);
        Internal_LoadScores(category);
    }

    public ILeaderboard CreateLeaderboard()
    {
        return new Leaderboard();
    }

    public void ShowAchievementsUI()
    {
        Internal_ShowAchievementsUI();
    }

    public void ShowLeaderboardUI()
    {
        Internal_ShowLeaderboardUI();
    }

    // The user is not used: Game Center signs in its own local player.
    public void Authenticate(ISignedInUser user, Action<bool> callback)
    {
        s_AuthenticateCallbacks.Enqueue(callback);
        Internal_Authenticate();
    }

    public void LoadFriends(ISignedInUser user, Action<bool> callback)
    {
        s_FriendsCallbacks.Enqueue(callback);
        Internal_LoadFriends();
    }

    public void LoadScores(ILeaderboard board, Action<bool> callback)
    {
        if (!CheckAuthenticated())
        {
            callback(false);
            return;
        }
        Leaderboard genericBoard = board as Leaderboard;
        if (genericBoard == null)
        {
            Debug.LogError("Game Center loads only leaderboards made by CreateLeaderboard");
            callback(false);
            return;
        }
        s_LeaderboardCallbacks.Enqueue(callback);
        GcLeaderboard loader = new GcLeaderboard(genericBoard);
        s_ActiveLeaderboards.Add(loader);
        string[] userFilter = genericBoard.GetUserFilter();
        if (userFilter.Length > 0)
            loader.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, userFilter);
        else
            loader.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.userScope,
                                       (int)board.timeScope);
    }

    public bool GetLoading(ILeaderboard board)
    {
        if (!CheckAuthenticated())
            return false;
        Leaderboard genericBoard = board as Leaderboard;
        foreach (GcLeaderboard loader in s_ActiveLeaderboards)
            if (loader.Contains(genericBoard))
                return loader.Loading();
        return false;
    }

    public static void ResetAllAchievements(Action<bool> callback)
    {
        s_ResetAchievementsCallbacks.Enqueue(callback);
        Internal_ResetAllAchievements();
    }

    public static void ShowDefaultAchievementBanner(bool show)
    {
        Internal_ShowDefaultAchievementBanner(show);
    }

    public static void ShowSpecificLeaderboardUI(string leaderboardID, ScorePeriod timeScope)
    {
        Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
    }

    static void RefreshLocalUser()
    {
        if (s_LocalUser == null)
            s_LocalUser = new SignedInUser();
        s_LocalUser.SetAuthenticated(Internal_Authenticated());
        s_LocalUser.SetUserName(Internal_UserName());
        s_LocalUser.SetUserID(Internal_UserID());
        s_LocalUser.SetUnderage(Internal_Underage());
        s_LocalUser.SetImage(Internal_UserImage());
    }

    static void ResizeProfileBuffer(ref UserProfile[] buffer, int size)
    {
        if (buffer == null || buffer.Length != size)
            buffer = new UserProfile[size];
    }

    static void StoreProfileImage(UserProfile[] buffer, Texture2D texture, int index)
    {
        if (buffer == null || index < 0 || index >= buffer.Length || buffer[index] == null)
        {
            Debug.Log("Failed to set a player's image at index " + index + ": the buffer holds " +
                      (buffer == null ? 0 : buffer.Length));
            return;
        }
        buffer[index].SetImage(texture);
    }

    // The entry points below are called by name by the native side; scripts never call them.
    internal static void AuthenticateCallbackWrapper(int result)
    {
        Action<bool> callback = Next(s_AuthenticateCallbacks);
        if (callback == null)
            return;
        RefreshLocalUser();
        callback(result == 1);
    }

    internal static void ClearFriends(int size)
    {
        ResizeProfileBuffer(ref s_FriendBuffer, size);
    }

    internal static void SetFriends(GcUserProfileData data, int index)
    {
        data.StoreInto(s_FriendBuffer, index);
    }

    internal static void SetFriendImage(Texture2D texture, int index)
    {
        StoreProfileImage(s_FriendBuffer, texture, index);
    }

    internal static void TriggerFriendsCallbackWrapper(int result)
    {
        // A friends request may come before anything read the local user: it gets the list all the same.
        if (s_FriendBuffer != null)
        {
            if (s_LocalUser == null)
                s_LocalUser = new SignedInUser();
            s_LocalUser.SetFriends(s_FriendBuffer);
        }
        Action<bool> callback = Next(s_FriendsCallbacks);
        if (callback != null)
            callback(result == 1);
    }

    internal static void ClearUsers(int size)
    {
        ResizeProfileBuffer(ref s_UserBuffer, size);
    }

    internal static void SetUser(GcUserProfileData data, int index)
    {
        data.StoreInto(s_UserBuffer, index);
    }

    internal static void SetUserImage(Texture2D texture, int index)
    {
        StoreProfileImage(s_UserBuffer, texture, index);
    }

    internal static void TriggerUsersCallbackWrapper()
    {
        Action<IUserProfile[]> callback = Next(s_UsersCallbacks);
        if (callback != null)
            callback(s_UserBuffer);
    }

    internal static void ClearAchievementDescriptions(int size)
    {
        if (s_AchievementDescriptionCache == null || s_AchievementDescriptionCache.Length != size)
            s_AchievementDescriptionCache = new AchievementDescription[size];
    }

    internal static void SetAchievementDescription(GcAchievementDescriptionData data, int index)
    {
        if (index < 0 || index >= s_AchievementDescriptionCache.Length)
        {
            Debug.Log("Failed to store an achievement description at index " + index + ": the cache holds " +
                      s_AchievementDescriptionCache.Length);
            return;
        }
        s_AchievementDescriptionCache[index] = data.ToAchievementDescription();
    }

    internal static void SetAchievementDescriptionImage(Texture2D texture, int index)
    {
        if (index < 0 || index >= s_AchievementDescriptionCache.Length ||
            s_AchievementDescriptionCache[index] == null)
        {
            Debug.Log("Failed to set an achievement description's image at index " + index + ": the cache holds " +
                      s_AchievementDescriptionCache.Length);
            return;
        }
        s_AchievementDescriptionCache[index].SetImage(texture);
    }

    internal static void TriggerAchievementDescriptionCallback()
    {
        Action<IAchievementDescription[]> callback = Next(s_AchievementDescriptionsCallbacks);
        if (callback == null || s_AchievementDescriptionCache == null)
            return;
        if (s_AchievementDescriptionCache.Length == 0)
            Debug.Log("No achievement descriptions returned");
        callback(s_AchievementDescriptionCache);
    }

    internal static void AchievementCallbackWrapper(GcAchievementData[] result)
    {
        Action<IAchievement[]> callback = Next(s_AchievementsCallbacks);
        if (callback == null)
            return;
        if (result.Length == 0)
            Debug.Log("No achievements returned");
        Achievement[] achievements = new Achievement[result.Length];
        for (int i = 0; i < result.Length; ++i)
            achievements[i] = result[i].ToAchievement();
        callback(achievements);
    }

    internal static void ProgressCallbackWrapper(bool success)
    {
        Action<bool> callback = Next(s_ProgressCallbacks);
        if (callback != null)
            callback(success);
    }

    internal static void ScoreCallbackWrapper(bool success)
    {
        Action<bool> callback = Next(s_ScoreCallbacks);
        if (callback != null)
            callback(success);
    }

    internal static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
    {
        Action<IScore[]> callback = Next(s_ScoresCallbacks);
        if (callback == null)
            return;
        Score[] scores = new Score[result.Length];
        for (int i = 0; i < result.Length; ++i)
            scores[i] = result[i].ToScore();
        callback(scores);
    }

    internal static void LeaderboardCallbackWrapper(bool success)
    {
        Action<bool> callback = Next(s_LeaderboardCallbacks);
        if (callback != null)
            callback(success);
    }

    internal static void TriggerResetAchievementCallback(bool success)
    {
        Action<bool> callback = Next(s_ResetAchievementsCallbacks);
        if (callback != null)
            callback(success);
    }

    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_Authenticate();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static bool Internal_Authenticated();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static string Internal_UserName();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static string Internal_UserID();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static bool Internal_Underage();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static Texture2D Internal_UserImage();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_LoadFriends();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_LoadAchievementDescriptions();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_LoadAchievements();
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern static void Internal_ReportProgress(string id, double progress);
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_ReportScore(long score, string category);
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_LoadScores(string category);
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_ShowAchievementsUI();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_ShowLeaderboardUI();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_LoadUsers(string[] userIds);
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_ResetAllAchievements();
    [MethodImpl(MethodImplOptions.InternalCall)] internal extern static void Internal_ShowDefaultAchievementBanner(bool value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern static void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
}
}
