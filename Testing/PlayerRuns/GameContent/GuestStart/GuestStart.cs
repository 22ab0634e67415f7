using System;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Startup;

namespace GameRunScripts
{
// The first scene of the creation run's bundle: the game's service objects, a fresh guest's login
// through the request layer, then the character creation scene.
public class GuestStart : MonoBehaviour
{
    public const int CreationLevel = 2;

    void Awake() { GameBootstrap.MakeServiceObjects(); }

    void Start()
    {
        PanelAccess.GetServerRequests().RequestLogin(Guid.NewGuid().ToString(), "", "", 1, OnLogin);
    }

    public void OnLogin(string replyText)
    {
        LoginReply reply = JsonText.Read<LoginReply>(replyText);
        if (reply.status != 0)
        {
            Debug.LogError("GuestStart: the server refused the guest login with status " + reply.status);
            return;
        }
        ServerRequests requests = PanelAccess.GetServerRequests();
        requests.sessionNumber = reply.sessionNumber;
        requests.sessionText = reply.sessionText;
        PanelAccess.LoadLevel(CreationLevel);
    }
}
}
