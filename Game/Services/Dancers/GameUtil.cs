using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace OrvunGame.Dancers
{
// The local player's id, one child object per dancer shown, and the heartbeat that keeps the
// server session alive while someone is logged in.
public class GameUtil : MonoBehaviour
{
    public const string HeartbeatPath = "heartbeat";
    const float kFirstHeartbeat = 1f;
    const float kHeartbeatPeriod = 30f;

    // 0 while nobody is logged in.
    public static long userId;

    public readonly Dictionary<long, GameObject> dancers = new Dictionary<long, GameObject>();

    // An id already shown keeps its first values.
    public AvatarModel GetOrCreateDancer(long id, bool gender, string name, short level)
    {
        GameObject existing;
        if (dancers.TryGetValue(id, out existing))
            return existing.GetComponent<AvatarModel>();
        GameObject dancer = new GameObject(id.ToString());
        dancer.transform.parent = transform;
        AvatarModel model = dancer.AddComponent<AvatarModel>();
        if (model == null)
            throw new NullReferenceException(id.ToString());
        model.userId = id;
        model.gender = gender;
        model.displayName = name;
        model.level = level;
        model.generated = false;
        model.note = "";
        dancers.Add(id, dancer);
        return model;
    }

    public AvatarModel CreateDancer(long id, string name, short level)
    {
        AvatarModel model = GetOrCreateDancer(id, OrvunEngine.Random.Range(0, 2) == 1, name, level);
        if (model == null)
            throw new NullReferenceException(id.ToString());
        model.generated = true;
        return model;
    }

    public void RemoveDancer(long id)
    {
        GameObject dancer;
        if (!dancers.TryGetValue(id, out dancer))
            return;
        if (dancer != null)
            Destroy(dancer);
        dancers.Remove(id);
    }

    // The local player's object and entry stay; only its built character goes.
    public void ClearDancers(bool unused)
    {
        List<long> others = new List<long>();
        foreach (long id in dancers.Keys)
            if (id != userId)
                others.Add(id);
        foreach (long id in others)
            RemoveDancer(id);
        GameObject local;
        if (dancers.TryGetValue(userId, out local) && local != null)
        {
            AvatarModel model = local.GetComponent<AvatarModel>();
            if (model != null)
                model.Destroy();
        }
    }

    // Everyone goes, and with them the logged-in id, so no heartbeat outlives the session.
    public void DestroyAllDancers()
    {
        foreach (GameObject dancer in dancers.Values)
            if (dancer != null)
                Destroy(dancer);
        dancers.Clear();
        userId = 0;
    }

    public AvatarModel GetDancer(long id)
    {
        GameObject dancer;
        if (!dancers.TryGetValue(id, out dancer))
            throw new KeyNotFoundException(id.ToString());
        return dancer.GetComponent<AvatarModel>();
    }

    public bool HasDancer(long id) { return dancers.ContainsKey(id); }
    public AvatarModel GetLocalAvatar() { return GetDancer(userId); }
    public bool IsLocalUser(long id) { return id == userId; }

    // The same registry under the names the lobby screens use; their lookups give null, not an error.
    public static long currentUserId { get { return userId; } set { userId = value; } }
    public AvatarModel GetLocalPlayer() { return GetPlayer(userId); }

    public AvatarModel GetPlayer(long id)
    {
        GameObject dancer;
        return dancers.TryGetValue(id, out dancer) && dancer != null ? dancer.GetComponent<AvatarModel>() : null;
    }

    public bool HasPlayer(long id) { return HasDancer(id); }
    public void RemovePlayer(long id) { RemoveDancer(id); }
    public void ClearPlayers() { DestroyAllDancers(); }
    public void ClearOthers() { ClearDancers(false); }

    // Gender 0 is the false flag, 1 the true one.
    public AvatarModel GetOrCreatePlayer(long id, byte gender, string name, short level)
    {
        return GetOrCreateDancer(id, gender != 0, name, level);
    }

    public AvatarModel CreateRobot(long index, string name, short level)
    {
        AvatarModel robot = CreateDancer(index, name, level);
        robot.robot = true;
        return robot;
    }

    // The notice popup; its kind is the alert code.
    public static void ShowNotice(int kind, string text) { PopupUtil.ShowAlert((AlertCode)kind, text); }

    public static void ShowNotice(int kind, string text, object userData, AlertCallback callback)
    {
        PopupUtil.ShowAlert((AlertCode)kind, text, userData, callback);
    }

    // Nothing when the id has no text.
    public static void ShowCodeNotice(int kind, int textId) { PopupUtil.ShowAlertText((AlertCode)kind, textId); }

    void Start() { StartHeartbeat(); }

    public void StartHeartbeat() { InvokeRepeating("SendHeartbeat", kFirstHeartbeat, kHeartbeatPeriod); }

    public void SendHeartbeat()
    {
        if (userId == 0)
            return;
        ServerRequests requests = PanelAccess.GetServerRequests();
        if (requests == null)
            return;
        requests.Post(HeartbeatPath, JsonText.Write(new IdBody { id = userId }), OnHeartbeatReply, false);
    }

    public void OnHeartbeatReply(string reply) { }
}
}
