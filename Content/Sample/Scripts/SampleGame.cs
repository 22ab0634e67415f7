using System.Collections;
using OrvunEngine;

// The session object of the boot level: kept for the whole run.
public class KeepAlive : MonoBehaviour
{
    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        Debug.Log("Sample: the session is kept across levels");
    }

    void OnLevelWasLoaded(int level)
    {
        Debug.Log("Sample: level " + level + " (" + Application.loadedLevelName + ") is loaded");
    }
}

namespace Sample
{
// Shows the boot level for a second, then the menu.
public class Boot : MonoBehaviour
{
    IEnumerator Start()
    {
        Debug.Log("Sample: booting");
        yield return new WaitForSeconds(1);
        Application.LoadLevel("Menu");
    }
}

// Shows the menu for two seconds, then the stage.
public class MenuController : MonoBehaviour
{
    IEnumerator Start()
    {
        Debug.Log("Sample: the menu is shown");
        yield return new WaitForSeconds(2);
        Application.LoadLevel("Stage");
    }
}
}
