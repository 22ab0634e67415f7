using System.Collections;
using OrvunEngine;

namespace OrvunGame.Bundles
{
// One download of a loader's bundle through the bundle cache, handed back to the loader once the
// request has finished, well or not.
public class BundleFetch
{
    readonly BundleLoader loader;
    readonly string name;
    readonly int version;
    WWW request;

    public BundleFetch(BundleLoader loader, string name, int version)
    {
        this.loader = loader;
        this.name = name;
        this.version = version;
    }

    public IEnumerator Run()
    {
        request = WWW.OpenCachedOrDownload(name, version);
        yield return request;
        loader.Finish(name, version, request);
    }

    // A stopped fetch is never resumed: its transfer is cancelled.
    public void Cancel()
    {
        if (request != null)
            request.Dispose();
    }
}
}
