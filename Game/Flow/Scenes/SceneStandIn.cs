using OrvunEngine;

namespace OrvunGame.Scenes
{
// Holds a scene's place until its screens exist: says which scene is shown.
public class SceneStandIn : MonoBehaviour
{
    public string sceneName = "";

    void Start()
    {
        Debug.Log("Game: scene " + Application.loadedLevel + " (" + sceneName + ") is shown");
    }
}
}
