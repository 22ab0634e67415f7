using System.Collections;
using System.Collections.Generic;
using OrvunEngine;

// Per-frame callbacks run in a chosen order in three phases (update, late update, real time) and
// objects destroyed after a delay of real time. One manager object makes itself on first use,
// survives scene loads and destroys itself when nothing is left. Entries leave only with their
// owner; one registered without an owner runs for ever and keeps its callback's target alive.
public class UpdateManager : MonoBehaviour
{
    public delegate void Callback(float delta);

    public class UpdateEntry
    {
        public Callback callback;
        public MonoBehaviour owner;
        public int order;
        public bool ownedByBehaviour;
    }

    public class PendingDestroy
    {
        public OrvunEngine.Object target;
        public float dueTime;
    }

    List<UpdateEntry> updateList = new List<UpdateEntry>();
    List<UpdateEntry> lateList = new List<UpdateEntry>();
    List<UpdateEntry> realTimeList = new List<UpdateEntry>();
    BufferList<PendingDestroy> destroyList = new BufferList<PendingDestroy>();
    float lastRealTime;
    static UpdateManager instance;

    // Outside play mode no manager is made, and the callers' requests do nothing.
    static bool EnsureInstance()
    {
        if (instance == null)
        {
            instance = OrvunEngine.Object.FindFirstObjectOfType<UpdateManager>();
            if (instance == null && UIToolkitPlatform.isPlaying)
            {
                GameObject go = new GameObject(UIToolkitText.UpdateManagerObjectName);
                OrvunEngine.Object.DontDestroyOnLoad(go);
                instance = go.AddComponent<UpdateManager>();
            }
        }
        return instance != null;
    }

    // The list is kept in descending order and walked from its end: the smallest order runs first.
    static int OrderCompare(UpdateEntry a, UpdateEntry b)
    {
        if (a.order < b.order)
            return 1;
        return a.order > b.order ? -1 : 0;
    }

    void Enlist(MonoBehaviour owner, int order, Callback callback, List<UpdateEntry> list)
    {
        for (int i = 0; i < list.Count; ++i)
            if (list[i].callback == callback)
                return;
        UpdateEntry entry = new UpdateEntry();
        entry.order = order;
        entry.callback = callback;
        entry.owner = owner;
        entry.ownedByBehaviour = owner != null;
        list.Add(entry);
        if (order != 0)
            list.Sort(OrderCompare);
    }

    public static void RegisterUpdate(MonoBehaviour owner, int order, Callback callback)
    {
        if (EnsureInstance())
            instance.Enlist(owner, order, callback, instance.updateList);
    }

    public static void RegisterLateUpdate(MonoBehaviour owner, int order, Callback callback)
    {
        if (EnsureInstance())
            instance.Enlist(owner, order, callback, instance.lateList);
    }

    public static void RegisterRealTime(MonoBehaviour owner, int order, Callback callback)
    {
        if (EnsureInstance())
            instance.Enlist(owner, order, callback, instance.realTimeList);
    }

    public static void ScheduleDestroy(OrvunEngine.Object target, float delay)
    {
        if (target == null)
            return;
        if (!UIToolkitPlatform.isPlaying)
            OrvunEngine.Object.DestroyImmediate(target);
        else if (delay > 0f)
        {
            if (!EnsureInstance())
                return;
            PendingDestroy pending = new PendingDestroy();
            pending.target = target;
            pending.dueTime = UIToolkitClock.realTime + delay;
            instance.destroyList.Add(pending);
        }
        else
            OrvunEngine.Object.Destroy(target);
    }

    static void RunList(List<UpdateEntry> list, float delta)
    {
        for (int i = list.Count - 1; i >= 0; --i)
        {
            UpdateEntry entry = list[i];
            if (entry.ownedByBehaviour)
            {
                if (entry.owner == null)
                {
                    list.RemoveAt(i);
                    continue;
                }
                if (!entry.owner.enabled || !UIHelper.IsActive(entry.owner.gameObject))
                    continue;
            }
            entry.callback(delta);
        }
    }

    void Start()
    {
        if (UIToolkitPlatform.isPlaying)
        {
            lastRealTime = UIToolkitClock.realTime;
            StartCoroutine(RealTimeLoop());
        }
    }

    void Update()
    {
        if (instance != this)
        {
            UIHelper.DestroyObject(gameObject);
            return;
        }
        RunList(updateList, Time.deltaTime);
    }

    void LateUpdate()
    {
        RunList(lateList, Time.deltaTime);
        if (!UIToolkitPlatform.isPlaying)
            RealTimeStep();
    }

    IEnumerator RealTimeLoop()
    {
        while (UIToolkitPlatform.isPlaying)
        {
            if (!RealTimeStep())
                yield break;
            yield return null;
        }
    }

    // At most once per millisecond of real time; shorter gaps add up to the next step.
    bool RealTimeStep()
    {
        float now = UIToolkitClock.realTime;
        float delta = now - lastRealTime;
        if (delta < 0.001f)
            return true;
        lastRealTime = now;
        RunList(realTimeList, delta);
        bool playing = UIToolkitPlatform.isPlaying;
        for (int i = destroyList.count - 1; i >= 0; --i)
        {
            PendingDestroy pending = destroyList[i];
            if (playing && !(pending.dueTime < lastRealTime))
                continue;
            if (pending.target != null)
            {
                UIHelper.DestroyObject(pending.target);
                pending.target = null;
            }
            destroyList.RemoveAt(i);
        }
        if (updateList.Count == 0 && lateList.Count == 0 && realTimeList.Count == 0 && destroyList.count == 0)
        {
            UIHelper.DestroyObject(gameObject);
            return false;
        }
        return true;
    }

    void OnApplicationQuit()
    {
        OrvunEngine.Object.DestroyImmediate(gameObject);
    }
}
