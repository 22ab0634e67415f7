using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Tables;

namespace OrvunGame.Rhythm
{
// Drives the stage's camera rig during a song: timed shots from the shot table, the shot camera
// in front while a shot runs, and a follower object kept above the target.
public class CameraFollower : MonoBehaviour
{
    public static readonly string RigPrefab = "Rhythm/CameraRig";
    public static readonly string MainCameraTag = "StageCamera";
    public static readonly string ShotCameraTag = "ShotCamera";
    public static readonly string FollowerName = "CameraFocus";
    public static readonly string NoShotClip = "none";
    public static readonly string ShotTable = "Rhythm/CameraShots";
    public static readonly string ShotPath = "Shots/Shot";
    public static readonly string IdAttribute = "id";
    public static readonly string ClipAttribute = "clip";
    public static readonly string DurationAttribute = "duration";
    const float kFrontDepth = 10f;

    public GameObject mainCamera;
    public GameObject shotCamera;
    public GameObject target;
    public GameObject rig;
    public GameObject follower;
    public string clipName = "";
    public List<CameraShot> shots;
    public float startDelay;
    public bool started;
    public int setting;
    public int shotId;
    public float shotTimer;
    public int shotCount;

    public int GetSetting() { return setting; }
    public void SetSetting(int value) { setting = value; }
    public int GetShotId() { return shotId; }
    public float GetShotTimer() { return shotTimer; }
    public string GetClipName() { return clipName; }
    public List<CameraShot> GetShots() { return shots; }
    public int GetShotCount() { return shotCount; }

    void Awake()
    {
        shots = new List<CameraShot>();
        LoadShots();
        InitRig();
        FindFollower();
    }

    public void LoadShots()
    {
        TextAsset table = Resources.Load(ShotTable, typeof(TextAsset)) as TextAsset;
        if (table != null)
            ReadShots(table.text, shots);
    }

    // Every shot row of the document, in document order; a row that does not read raises.
    public static void ReadShots(string document, List<CameraShot> into)
    {
        foreach (var row in XmlRows.Select(document, ShotPath))
            into.Add(new CameraShot(XmlRows.Int32(row, IdAttribute), XmlRows.Text(row, ClipAttribute),
                                    XmlRows.Single(row, DurationAttribute)));
    }

    public void InitRig()
    {
        GameObject prefab = Resources.Load(RigPrefab, typeof(GameObject)) as GameObject;
        if (prefab == null)
            return;
        rig = Instantiate(prefab) as GameObject;
        if (rig == null)
            return;
        GameObject found = TaggedInRig(MainCameraTag);
        if (found != null)
            mainCamera = found;
        found = TaggedInRig(ShotCameraTag);
        if (found != null)
            shotCamera = found;
    }

    // The cameras of this follower's own rig: the rig of the follower it replaces is only destroyed
    // at the end of the frame, and its cameras carry the same tags.
    GameObject TaggedInRig(string tag)
    {
        foreach (Transform t in rig.GetComponentsInSubtree<Transform>(true))
            if (t.gameObject.CompareTag(tag))
                return t.gameObject;
        return null;
    }

    // The rig goes with its follower, so that a song danced again has one rig.
    void OnDestroy()
    {
        if (rig != null)
            Destroy(rig);
    }

    public void FindFollower()
    {
        follower = GameObject.Find(FollowerName);
        if (follower == null)
            Debug.Log("CameraFollower: no object named " + FollowerName);
    }

    public void Follow(GameObject from, GameObject followed)
    {
        if (followed != null)
            target = followed;
        else
            Debug.Log("CameraFollower: nothing to follow");
        Debug.Log("CameraFollower: target " + (followed != null ? followed.name : "none"));
        Debug.Log("CameraFollower: from " + (from != null ? from.name : "none"));
        if (rig != null && from != null)
            rig.transform.position = from.transform.position;
        if (started)
            return;
        started = true;
        if (clipName.Length == 0)
            return;
        Animation animation = shotCamera.GetComponent<Animation>();
        Debug.Log("CameraFollower: shot camera playing: " + animation.isPlaying);
        if (animation.isPlaying)
            animation.Play(clipName);
    }

    public void Stop()
    {
        started = false;
        shotCamera.GetComponent<Animation>().Stop(clipName);
        mainCamera.GetComponent<Camera>().depth = kFrontDepth;
    }

    public void Restart()
    {
        shots.Clear();
        shotTimer = 0f;
        clipName = "";
        LoadShots();
    }

    public void SetTargetByName(string name)
    {
        GameObject found = GameObject.Find(name);
        if (found != null)
            target = found;
        else
            Debug.Log("CameraFollower: no object named " + name);
    }

    public void SetTargetByTag(string tag)
    {
        GameObject found = GameObject.FindGameObjectWithTag(tag);
        if (found != null)
            target = found;
    }

    public void AddShot(int id, string clip, float duration) { shots.Add(new CameraShot(id, clip, duration)); }

    public void PlayClip(string name) { shotCamera.GetComponent<Animation>().Play(name); }

    void Update() { Tick(); }

    public void Tick()
    {
        if (started)
        {
            if (startDelay >= 0f)
            {
                startDelay -= Time.deltaTime;
            }
            else if (shots.Count != 0 || shotTimer > 0f)
            {
                // The last shot runs its whole duration before the shot camera steps back.
                bool noShot = string.Equals(clipName, NoShotClip, StringComparison.Ordinal);
                shotCamera.GetComponent<Camera>().depth = noShot ? 0f : kFrontDepth;
                shotTimer -= Time.deltaTime;
                if (shotTimer > 0f)
                {
                    if (!noShot)
                        PlayClip(clipName);
                }
                else if (shots.Count == 0)
                {
                    shotCamera.GetComponent<Camera>().depth = 0f;
                }
                else
                {
                    CameraShot next = shots[0];
                    shotCount = shots.Count;
                    shotTimer = next.duration;
                    clipName = next.clipName;
                    shotId = next.shotId;
                    shots.RemoveAt(0);
                }
            }
            else
            {
                shotCamera.GetComponent<Camera>().depth = 0f;
            }
        }
        if (target != null && follower != null)
        {
            Vector3 at = target.transform.position;
            follower.transform.position = new Vector3(at.x, follower.transform.position.y, at.z);
        }
    }
}
}
