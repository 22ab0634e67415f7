using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Chat;
using OrvunGame.Dancers;
using OrvunGame.Effects;
using OrvunGame.Friends;
using OrvunGame.Items;
using OrvunGame.Messages;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Tables;
using OrvunGame.Text;

namespace OrvunGame.Startup
{
// The first scene's script: makes the persistent service objects every later scene reaches
// through PanelAccess (the message store through its instance), then asks the server whether
// this version may start.
public class GameBootstrap : MonoBehaviour
{
    // The game's version, the start-up request's text.
    public const string Version = "1.0.0";
    // In the bundle's streaming assets.
    public const string IntroMovie = "Intro.mp4";

    // The root's service components, in their order.
    static readonly Type[] kServices = {
        typeof(BundleLoader), typeof(MusicItemTable), typeof(EquipItemTable), typeof(EffectItemTable),
        typeof(EffectSpawner), typeof(FriendRegistry), typeof(ServerRequests), typeof(LocalizedText),
        typeof(NotificationStore),
    };

    void Awake()
    {
        try
        {
            Caching.CleanCache();
            MakeServiceObjects();
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    // The service root with its components, and the utility object under it.
    public static void MakeServiceObjects()
    {
        GameObject root = new GameObject(PanelAccess.RootName);
        foreach (Type service in kServices)
            if (root.AddComponent(service) == null)
                throw new NullReferenceException(service.Name);
        GameObject utility = new GameObject(PanelAccess.UtilityName);
        utility.transform.parent = root.transform;
        if (utility.AddComponent<GameUtil>() == null)
            throw new NullReferenceException(typeof(GameUtil).Name);
        GameObject messages = new GameObject(MessageStore.ObjectName);
        messages.transform.parent = root.transform;
        if (messages.AddComponent<MessageStore>() == null)
            throw new NullReferenceException(typeof(MessageStore).Name);
    }

    void Start()
    {
        Zuvarova.PlayFullScreenMovie(IntroMovie, Color.white, FullScreenMovieControlMode.Hidden,
                                     FullScreenMovieScalingMode.AspectFit);
        PanelAccess.GetServerRequests().RequestStartup(Version, OnStartupReply);
    }

    void OnApplicationQuit()
    {
        long id = GameUtil.userId;
        if (id > 0)
            PanelAccess.GetServerRequests().RequestLeave(id, OnLeaveReply);
    }

    public void OnStartupReply(string replyText)
    {
        try
        {
            ServerReply reply = JsonText.Read<ServerReply>(replyText);
            PanelAccess.LoadLevel(reply.status == 0 ? 1 : 6);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    public void OnLeaveReply(string replyText)
    {
    }
}
}
