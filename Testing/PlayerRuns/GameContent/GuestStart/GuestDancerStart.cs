using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.LoginFlow;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Startup;
using OrvunGame.Tables;

namespace GameRunScripts
{
// The first scene of a stage run's bundle: the game's service objects and the tables the login and
// lobby scenes would have read, then a fresh guest with a new character through the request layer.
// What the guest does next is the run's own.
public abstract class GuestDancerStart : MonoBehaviour
{
    bool m_LoggingIn;

    protected virtual void Awake() { GameBootstrap.MakeServiceObjects(); }

    protected void Start()
    {
        BundleLoader loader = PanelAccess.GetBundleLoader();
        foreach (string name in new[] { BundleNames.Items, BundleNames.Songs, BundleNames.Effects })
            loader.RequestBundle(ContentUrls.DataBundleUrl(name), 0);
        loader.DownloadQueued();
    }

    protected void Update()
    {
        BundleLoader loader = PanelAccess.GetBundleLoader();
        if (m_LoggingIn || loader.PendingCount != 0)
            return;
        m_LoggingIn = true;
        PanelAccess.GetMusicItemTable().Load(loader);
        PanelAccess.GetEquipItemTable().Load();
        PanelAccess.GetEffectItemTable().Load();
        PanelAccess.GetServerRequests().RequestLogin(Guid.NewGuid().ToString(), "", "", 1, OnLogin);
    }

    public void OnLogin(string replyText)
    {
        LoginReply reply = JsonText.Read<LoginReply>(replyText);
        if (reply.status != 0)
        {
            Debug.LogError(GetType().Name + ": the server refused the guest login with status " + reply.status);
            return;
        }
        ServerRequests requests = PanelAccess.GetServerRequests();
        requests.sessionNumber = reply.sessionNumber;
        requests.sessionText = reply.sessionText;
        requests.CreateCharacter(0, "Runner", OnCharacter);
    }

    public void OnCharacter(string replyText)
    {
        ProfileListReply reply = JsonText.Read<ProfileListReply>(replyText);
        if (reply.status != 0 || reply.profiles.Count == 0)
        {
            Debug.LogError(GetType().Name + ": the server made no character, status " + reply.status);
            return;
        }
        PlayerProfile profile = reply.profiles[0];
        GameUtil util = PanelAccess.GetGameUtil();
        AvatarModel me = util.GetOrCreateDancer(profile.playerId, profile.genderFlag, profile.name, profile.first16BitValue);
        GameUtil.userId = profile.playerId;
        Login.CopyProfile(profile, me);
        OnDancer(me);
    }

    // The guest's dancer exists and is the local one.
    protected abstract void OnDancer(AvatarModel me);
}
}
