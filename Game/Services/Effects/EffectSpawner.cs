using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Items;
using OrvunGame.Tables;

namespace OrvunGame.Effects
{
// Shows effects by id: the effect's bundle prefab cloned, named by the id and placed, and for a
// timed effect destroyed after its duration. A show that ends early (stopped, or failing) still
// removes its instance and its once-mode id, so later once-mode shows of that id appear.
public class EffectSpawner : MonoBehaviour
{
    sealed class RunningShow
    {
        public int id;
        public bool once;
        public GameObject instance;
    }

    public EffectItemTable table;
    public readonly Dictionary<int, int> activeOnce = new Dictionary<int, int>();
    readonly List<RunningShow> running = new List<RunningShow>();

    void Start()
    {
        table = PanelAccess.GetEffectItemTable();
        if (table == null)
            throw new NullReferenceException();
    }

    void OnDisable()
    {
        StopAll();
    }

    public void StopAll()
    {
        StopAllCoroutines();
        foreach (RunningShow show in running.ToArray())
            End(show);
    }

    public void Show(int id, Transform parent, bool once)
    {
        try
        {
            EffectItem item = Lookup(id);
            if (item.duration > 0)
            {
                if (!(once && activeOnce.ContainsKey(id)))
                    StartCoroutine(ShowTimed(item, parent, once));
                return;
            }
            Place(Instantiate(item), parent, item.id);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    public void PlayAt(int id, Vector3 position)
    {
        try
        {
            StartCoroutine(ShowAtPosition(id, position));
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    public void PlayAttached(int id)
    {
        try
        {
            StartCoroutine(ShowAttached(id));
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    IEnumerator ShowTimed(EffectItem item, Transform parent, bool once)
    {
        RunningShow show = Begin(item.id, once);
        try
        {
            show.instance = Instantiate(item);
            Place(show.instance, parent, item.id);
            yield return Wait(item.duration);
        }
        finally
        {
            End(show);
        }
    }

    IEnumerator ShowAtPosition(int id, Vector3 position)
    {
        RunningShow show = Begin(id, false);
        try
        {
            EffectItem item = Lookup(id);
            show.instance = Instantiate(item);
            Place(show.instance, transform, item.id);
            show.instance.transform.position = position;
            yield return Wait(item.duration);
        }
        finally
        {
            End(show);
        }
    }

    IEnumerator ShowAttached(int id)
    {
        RunningShow show = Begin(id, false);
        try
        {
            EffectItem item = Lookup(id);
            show.instance = Instantiate(item);
            Transform parent = transform;
            if (!string.IsNullOrEmpty(item.attachTarget))
            {
                GameObject target = GameObject.Find(item.attachTarget);
                if (target != null)
                    parent = target.transform;
            }
            Place(show.instance, parent, item.id);
            yield return Wait(item.duration);
        }
        finally
        {
            End(show);
        }
    }

    static EffectItem Lookup(int id)
    {
        EffectItemTable effects = PanelAccess.GetEffectItemTable();
        if (effects == null)
            throw new NullReferenceException();
        return effects.GetItem(id);
    }

    // A duration of 0 or less ends at the next frame.
    static object Wait(float duration)
    {
        return duration > 0 ? new WaitForSeconds(duration) : null;
    }

    internal static GameObject Instantiate(EffectItem item)
    {
        OrvunEngine.Object prefab = PanelAccess.GetBundleLoader().GetMainAsset(ContentUrls.EffectBundleUrl(item.assetName));
        if (prefab == null)
            throw new NullReferenceException(item.assetName);
        GameObject instance = OrvunEngine.Object.Instantiate(prefab) as GameObject;
        if (instance == null)
            throw new NullReferenceException();
        return instance;
    }

    internal static void Place(GameObject instance, Transform parent, int id)
    {
        instance.name = id.ToString();
        instance.transform.parent = parent;
        instance.transform.localPosition = Vector3.zero;
    }

    RunningShow Begin(int id, bool once)
    {
        RunningShow show = new RunningShow { id = id, once = once };
        if (once)
            activeOnce[id] = id;
        running.Add(show);
        return show;
    }

    // Idempotent: a stopped show ends here, and again if its coroutine is disposed.
    void End(RunningShow show)
    {
        if (!running.Remove(show))
            return;
        if (show.once)
            activeOnce.Remove(show.id);
        if (show.instance != null)
            Destroy(show.instance);
    }
}
}
