using OrvunEngine;

// Moves the keyboard selection between buttons with the arrow keys and tab.
public class UIArrowFocus : MonoBehaviour
{
    public Component clickFocus;
    public Component upFocus;
    public Component downFocus;
    public Component leftFocus;
    public Component rightFocus;
    public bool selectAtStart;

    void Start()
    {
        if (selectAtStart && (UICamera.selection == null || !UIHelper.IsActive(UICamera.selection)))
            UICamera.selection = gameObject;
    }

    static bool Select(Component focus)
    {
        if (focus == null)
            return false;
        UICamera.selection = focus.gameObject;
        return true;
    }

    void OnKey(KeyCode key)
    {
        if (!enabled || !UIHelper.IsActive(gameObject))
            return;
        switch (key)
        {
            case KeyCode.UpArrow:
                Select(upFocus);
                break;
            case KeyCode.DownArrow:
                Select(downFocus);
                break;
            case KeyCode.RightArrow:
                Select(rightFocus);
                break;
            case KeyCode.LeftArrow:
                Select(leftFocus);
                break;
            case KeyCode.Tab:
                if (Input.GetKey(KeyCode.LeftShift) || Input.GetKey(KeyCode.RightShift))
                {
                    if (!Select(leftFocus) && !Select(upFocus) && !Select(downFocus))
                        Select(rightFocus);
                }
                else if (!Select(rightFocus) && !Select(downFocus) && !Select(upFocus))
                    Select(leftFocus);
                break;
        }
    }

    void OnClick()
    {
        if (enabled)
            Select(clickFocus);
    }
}
