using OrvunEngine;

// Turns a keyboard key into press and click events of its own object, unless a text field has the
// input focus.
public class UIHotkey : MonoBehaviour
{
    public KeyCode key = KeyCode.None;

    void Update()
    {
        if (UICamera.textFieldFocused || key == KeyCode.None)
            return;
        if (Input.GetKeyDown(key))
            UICamera.Dispatch(gameObject, UIToolkitText.PressMessage, true);
        if (Input.GetKeyUp(key))
        {
            UICamera.Dispatch(gameObject, UIToolkitText.PressMessage, false);
            UICamera.Dispatch(gameObject, UIToolkitText.ClickMessage, null);
        }
    }
}
