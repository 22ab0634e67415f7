using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Bundles
{
// The game's asset bundles by location. Screens queue what the next scene needs, the loading scene
// starts the downloads and waits until nothing is pending, later code takes main assets by name.
// A download that fails or is stopped leaves the queue as failed, with its reason, and a later
// request fetches it again.
public class BundleLoader : MonoBehaviour
{
    readonly Dictionary<string, AssetBundle> loaded = new Dictionary<string, AssetBundle>();
    readonly Dictionary<string, int> pending = new Dictionary<string, int>();
    readonly Dictionary<string, BundleFetch> fetching = new Dictionary<string, BundleFetch>();
    readonly Dictionary<string, string> failed = new Dictionary<string, string>();

    public int PendingCount
    {
        get { return pending.Count; }
    }

    public bool IsIdle
    {
        get { return pending.Count == 0; }
    }

    // A name already loaded or queued keeps its entry and version.
    public void RequestBundle(string name, int version)
    {
        if (loaded.ContainsKey(name) || pending.ContainsKey(name))
            return;
        failed.Remove(name);
        pending.Add(name, version);
    }

    // Starts each queued name that is not being fetched already.
    public void DownloadQueued()
    {
        try
        {
            foreach (KeyValuePair<string, int> entry in pending)
            {
                if (loaded.ContainsKey(entry.Key) || fetching.ContainsKey(entry.Key))
                    continue;
                BundleFetch fetch = new BundleFetch(this, entry.Key, entry.Value);
                fetching.Add(entry.Key, fetch);
                StartCoroutine(fetch.Run());
            }
        }
        catch (Exception error)
        {
            Debug.Log(error.ToString());
        }
    }

    public bool IsLoaded(string name)
    {
        return loaded.ContainsKey(name);
    }

    // Why the last fetch of the name failed ("stopped" for a stopped one); null when it did not.
    public string GetError(string name)
    {
        string error;
        return failed.TryGetValue(name, out error) ? error : null;
    }

    // A name whose fetch failed since the failures were last forgotten, with its reason as
    // "location: reason"; null when none failed.
    public string FirstFailure()
    {
        foreach (KeyValuePair<string, string> entry in failed)
            return Location(entry.Key) + ": " + entry.Value;
        return null;
    }

    // A new load judges only its own fetches.
    public void ForgetFailures()
    {
        failed.Clear();
    }

    // A name not loaded raises an error whose message is the name.
    public AssetBundle GetBundle(string name)
    {
        AssetBundle bundle;
        if (!loaded.TryGetValue(name, out bundle))
            throw new KeyNotFoundException(name);
        return bundle;
    }

    public OrvunEngine.Object GetMainAsset(string name)
    {
        return GetBundle(name).mainAsset;
    }

    // The text of the name's main asset; null when that is not a text.
    public string GetMainText(string name)
    {
        TextAsset text = GetMainAsset(name) as TextAsset;
        return text != null ? text.text : null;
    }

    // Stores the bundle of a finished request unless the name has one.
    public void AddLoaded(string name, WWW request)
    {
        Store(name, 0, request);
    }

    // Fetches, one after another, each bundle (location and version) the loader does not hold
    // and stores what arrives: a second copy of a held bundle could never be unloaded. A failed
    // fetch is recorded as failed; whether all arrived is for `HoldsAll` to say.
    public IEnumerator FetchMissing(List<KeyValuePair<string, int>> bundles)
    {
        foreach (KeyValuePair<string, int> bundle in bundles)
        {
            if (IsLoaded(bundle.Key))
                continue;
            WWW download = WWW.OpenCachedOrDownload(bundle.Key, bundle.Value);
            yield return download;
            Store(bundle.Key, bundle.Value, download);
        }
    }

    public bool HoldsAll(List<KeyValuePair<string, int>> bundles)
    {
        foreach (KeyValuePair<string, int> bundle in bundles)
            if (!IsLoaded(bundle.Key))
                return false;
        return true;
    }

    public void UnloadAll(bool unloadAllLoadedObjects)
    {
        try
        {
            foreach (KeyValuePair<string, AssetBundle> entry in loaded)
            {
                if (entry.Value == null)
                    continue;
                Debug.Log("BundleLoader: unloading " + Location(entry.Key));
                entry.Value.Unload(unloadAllLoadedObjects);
            }
            loaded.Clear();
            GC.Collect();
        }
        catch (Exception error)
        {
            Debug.LogWarning(error.Message);
        }
    }

    // Stopped fetches leave the queue as failed, so a loading scene waiting on it goes on.
    public void StopDownloads()
    {
        StopAllCoroutines();
        foreach (KeyValuePair<string, BundleFetch> entry in fetching)
        {
            entry.Value.Cancel();
            pending.Remove(entry.Key);
            failed[entry.Key] = "stopped";
        }
        fetching.Clear();
    }

    internal void Finish(string name, int version, WWW request)
    {
        fetching.Remove(name);
        pending.Remove(name);
        Store(name, version, request);
    }

    void Store(string name, int version, WWW request)
    {
        AssetBundle bundle = string.IsNullOrEmpty(request.error) ? request.assetBundle : null;
        if (bundle == null)
        {
            string reason = string.IsNullOrEmpty(request.error) ? "the download holds no asset bundle" : request.error;
            failed[name] = reason;
            Debug.LogError("BundleLoader: the bundle " + Location(name) + " (version " + version +
                           ") could not be loaded: " + reason + ". It is fetched again when requested again.");
            return;
        }
        AssetBundle held;
        if (loaded.TryGetValue(name, out held))
        {
            // A second bundle of a loaded name would clash with the first.
            if (held != bundle)
                bundle.Unload(false);
            return;
        }
        loaded.Add(name, bundle);
        Debug.Log("BundleLoader: loaded " + Location(name) + " version " + version);
    }

    // The location without its user-info, for the log.
    static string Location(string name)
    {
        int scheme = name.IndexOf("://", StringComparison.Ordinal);
        if (scheme < 0)
            return name;
        int hostStart = scheme + 3;
        int pathStart = name.IndexOf('/', hostStart);
        int at = name.LastIndexOf('@', pathStart < 0 ? name.Length - 1 : pathStart - 1);
        return at < hostStart ? name : name.Substring(0, hostStart) + name.Substring(at + 1);
    }
}
}
