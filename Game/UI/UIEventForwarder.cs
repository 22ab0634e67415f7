using OrvunEngine;

// Passes the chosen input messages of its object on to another object, unchanged.
public class UIEventForwarder : MonoBehaviour
{
    public GameObject receiver;
    public bool passHover;
    public bool passPress;
    public bool passClick;
    public bool passDoubleClick;
    public bool passSelect;
    public bool passDrag;
    public bool passDrop;
    public bool passInput;
    public bool passSubmit;
    public bool passScroll;

    void Pass(bool flag, string message, object argument)
    {
        if (flag && receiver != null)
            receiver.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    void OnHover(bool over)
    {
        Pass(passHover, UIToolkitText.HoverMessage, over);
    }

    void OnPress(bool pressed)
    {
        Pass(passPress, UIToolkitText.PressMessage, pressed);
    }

    void OnClick()
    {
        Pass(passClick, UIToolkitText.ClickMessage, null);
    }

    void OnDoubleClick()
    {
        Pass(passDoubleClick, UIToolkitText.DoubleClickMessage, null);
    }

    void OnSelect(bool selected)
    {
        Pass(passSelect, UIToolkitText.SelectMessage, selected);
    }

    void OnDrag(Vector2 delta)
    {
        Pass(passDrag, UIToolkitText.DragMessage, delta);
    }

    void OnDrop(GameObject dropped)
    {
        Pass(passDrop, UIToolkitText.DropMessage, dropped);
    }

    void OnInput(string text)
    {
        Pass(passInput, UIToolkitText.InputMessage, text);
    }

    void OnSubmit()
    {
        Pass(passSubmit, UIToolkitText.SubmitMessage, null);
    }

    void OnScroll(float delta)
    {
        Pass(passScroll, UIToolkitText.ScrollMessage, delta);
    }
}
