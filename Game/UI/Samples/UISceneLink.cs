using OrvunEngine;

// A button that loads a scene when clicked.
public class UISceneLink : MonoBehaviour
{
    public string sceneName;

    void OnClick()
    {
        if (!string.IsNullOrEmpty(sceneName))
            Application.LoadLevel(sceneName);
    }
}
