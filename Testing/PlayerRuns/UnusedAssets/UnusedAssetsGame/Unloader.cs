using System.Collections;
using OrvunEngine;

namespace UnusedAssetsGame
{
// Makes three textures, keeps one in a static field and one in its coroutine, drops the third,
// then asks for the unused assets to be unloaded and prints which are still there; last, a
// screenshot at twice the screen size.
public class Unloader : MonoBehaviour
{
    static Texture2D s_Kept;

    static bool IsLoaded(int instanceID)
    {
        foreach (Object texture in Resources.FindObjectsOfTypeAll(typeof(Texture2D)))
            if (texture.GetInstanceIdentifier() == instanceID)
                return true;
        return false;
    }

    IEnumerator Start()
    {
        s_Kept = new Texture2D(4, 4);
        Texture2D local = new Texture2D(4, 4);
        int dropped = new Texture2D(4, 4).GetInstanceIdentifier();
        yield return null;
        AsyncOperation unloading = Resources.UnloadUnusedAssets();
        yield return unloading;
        Debug.Log("unload: done " + unloading.isDone);
        Debug.Log("unload: static kept " + IsLoaded(s_Kept.GetInstanceIdentifier()));
        Debug.Log("unload: local kept " + IsLoaded(local.GetInstanceIdentifier()));
        Debug.Log("unload: dropped kept " + IsLoaded(dropped));
        Application.CaptureScreenshot("shot.png", 2);
        yield return null;
        Application.Quit();
    }
}
}
