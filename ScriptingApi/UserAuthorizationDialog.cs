namespace OrvunEngine
{
// The modal window asking the user to let the application use the camera, the microphone or both.
// The GUI makes it while a request is pending and sends it alone the GUI events; its answer ends the
// request, and the GUI then destroys it.
public class UserAuthorizationDialog : MonoBehaviour
{
    const int kWidth = 385, kHeight = 155;
    const string kIconPath = "UserAuthorization/icon.png";
    const string kBoxPath = "UserAuthorization/box.png";
    const string kButtonPath = "UserAuthorization/button.png";
    const string kButtonHoverPath = "UserAuthorization/button hover.png";
    const string kButtonActivePath = "UserAuthorization/button active.png";
    const string kWindowPath = "UserAuthorization/window.png";
    const string kQuestionRowStyle = "box";
    const string kTitle = "Permission";
    const string kCameraAndMicrophoneQuestion = "Use the camera and microphone?";
    const string kCameraQuestion = "Use the camera?";
    const string kMicrophoneQuestion = "Use the microphone?";
    const string kDenyCaption = "Deny";
    const string kAlwaysAllowCaption = "Always allow";
    const string kAllowCaption = "Allow";

    static readonly Color kText = new Color(0.9f, 0.9f, 0.9f, 1);

    Texture2D icon;
    Rect windowRect;

    void Start()
    {
        icon = Resources.GetBuiltinResource(typeof(Texture2D), kIconPath) as Texture2D;
        if (Screen.width < kWidth || Screen.height < kHeight)
        {
            Debug.LogError("The screen (" + Screen.width + " × " + Screen.height + ") is too small for the user " +
                           "authorization dialog, which needs " + kWidth + " × " + kHeight + " pixels: the request is refused.");
            Application.ReplyToUserAuthorizationRequest(false);
        }
        windowRect = new Rect(Screen.width / 2 - 192, Screen.height / 2 - 77, kWidth, kHeight);
    }

    static Texture2D BuiltinTexture(string path)
    {
        return (Texture2D)Resources.GetBuiltinResource(typeof(Texture2D), path);
    }

    static void SetState(GUIStyleState state, string backgroundPath, Color textColor)
    {
        if (backgroundPath != null)
            state.background = BuiltinTexture(backgroundPath);
        state.textColor = textColor;
    }

    // A skin of its own for every event; the script's skin is in effect again afterwards.
    void OnGUI()
    {
        GUISkin saved = GUI.skin;
        GUISkin skin = (GUISkin)ScriptableObject.CreateInstance("GUISkin");
        GUIStyle box = skin.box;
        SetState(box.normal, kBoxPath, kText);
        box.border = new RectOffset(6, 6, 6, 6);
        box.padding = new RectOffset(6, 6, 4, 4);
        box.margin = new RectOffset(4, 4, 4, 4);
        GUIStyle button = skin.button;
        SetState(button.normal, kButtonPath, kText);
        SetState(button.hover, kButtonHoverPath, Color.white);
        SetState(button.active, kButtonActivePath, kText);
        button.border = new RectOffset(6, 6, 6, 6);
        button.padding = new RectOffset(8, 8, 4, 4);
        button.margin = new RectOffset(4, 4, 4, 4);
        GUIStyle label = skin.label;
        SetState(label.normal, null, kText);
        label.padding = new RectOffset(6, 6, 4, 4);
        label.margin = new RectOffset(4, 4, 4, 4);
        label.alignment = TextAnchor.UpperLeft;
        GUIStyle window = skin.window;
        SetState(window.normal, kWindowPath, Color.white);
        window.border = new RectOffset(8, 8, 18, 8);
        window.padding = new RectOffset(8, 8, 20, 5);
        window.alignment = TextAnchor.UpperCenter;
        window.contentOffset = new Vector2(0, -18);
        GUI.skin = skin;
        windowRect = GUI.Window(0, windowRect, DoUserAuthorizationWindow, kTitle);
        GUI.skin = saved;
    }

    void DoUserAuthorizationWindow(int windowID)
    {
        UserAuthorization mode = Application.GetUserAuthorizationRequestMode();
        GUILayout.FlexibleSpace();
        GUI.backgroundColor = new Color(0.9f, 0.9f, 0.9f, 0.7f);
        GUILayout.BeginHorizontal(kQuestionRowStyle);
        GUILayout.FlexibleSpace();
        GUILayout.BeginVertical();
        GUILayout.FlexibleSpace();
        GUILayout.Label(icon);
        GUILayout.FlexibleSpace();
        GUILayout.EndVertical();
        GUILayout.FlexibleSpace();
        GUILayout.BeginVertical();
        GUILayout.FlexibleSpace();
        string question = Question(mode);
        if (question != null)
            GUILayout.Label(question);
        GUILayout.FlexibleSpace();
        GUILayout.EndVertical();
        GUILayout.FlexibleSpace();
        GUILayout.EndHorizontal();
        GUILayout.FlexibleSpace();
        GUI.backgroundColor = Color.white;
        GUILayout.BeginHorizontal();
        if (GUILayout.Button(kDenyCaption))
            Application.ReplyToUserAuthorizationRequest(false);
        GUILayout.FlexibleSpace();
        if (GUILayout.Button(kAlwaysAllowCaption))
            Application.ReplyToUserAuthorizationRequest(true, true);
        GUILayout.Space(5);
        if (GUILayout.Button(kAllowCaption))
            Application.ReplyToUserAuthorizationRequest(true);
        GUILayout.EndHorizontal();
        GUILayout.FlexibleSpace();
    }

    static string Question(UserAuthorization mode)
    {
        switch ((int)mode)
        {
        case 3: return kCameraAndMicrophoneQuestion;
        case 1: return kCameraQuestion;
        case 2: return kMicrophoneQuestion;
        default: return null;
        }
    }
}
}
