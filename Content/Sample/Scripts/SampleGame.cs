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
// Shows the boot level for a while, then the next level; the content sets both.
public class Boot : MonoBehaviour
{
    public int seconds;
    public string nextLevel = "";
    public GameObject session;

    IEnumerator Start()
    {
        Debug.Log("Sample: booting for " + seconds + " s, then " + nextLevel + "; the session is " +
                  (session != null ? session.name : "missing"));
        yield return new WaitForSeconds(seconds);
        Application.LoadLevel(nextLevel);
    }
}

// Shows the menu for a while, then the stage.
public class MenuController : MonoBehaviour
{
    public string title = "";
    public int seconds;
    public string[] entries;

    IEnumerator Start()
    {
        Debug.Log("Sample: the menu '" + title + "' is shown with " + string.Join(", ", entries));
        yield return new WaitForSeconds(seconds);
        Application.LoadLevel("Stage");
    }
}
}
