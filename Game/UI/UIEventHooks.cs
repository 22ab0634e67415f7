using OrvunEngine;

// Lets outside code react to the event camera's messages to one object through callback slots.
// Each callback gets the object carrying this component, not the sender.
public class UIEventHooks : MonoBehaviour
{
    public delegate void PlainHook(GameObject go);
    public delegate void FlagHook(GameObject go, bool state);
    public delegate void AmountHook(GameObject go, float amount);
    public delegate void DeltaHook(GameObject go, Vector2 delta);
    public delegate void TextHook(GameObject go, string text);
    public delegate void ObjectHook(GameObject go, GameObject other);
    public delegate void KeyHook(GameObject go, KeyCode key);

    public object payload;
    public PlainHook confirmHook;
    public PlainHook clickHook;
    public PlainHook doubleClickHook;
    public FlagHook hoverHook;
    public FlagHook pressHook;
    public FlagHook selectHook;
    public AmountHook scrollHook;
    public DeltaHook dragHook;
    public ObjectHook dropHook;
    public TextHook textHook;
    public KeyHook keyHook;

    void OnSubmit()
    {
        if (confirmHook != null)
            confirmHook(gameObject);
    }

    void OnClick()
    {
        if (clickHook != null)
            clickHook(gameObject);
    }

    void OnDoubleClick()
    {
        if (doubleClickHook != null)
            doubleClickHook(gameObject);
    }

    void OnHover(bool isOver)
    {
        if (hoverHook != null)
            hoverHook(gameObject, isOver);
    }

    void OnPress(bool isPressed)
    {
        if (pressHook != null)
            pressHook(gameObject, isPressed);
    }

    void OnSelect(bool selected)
    {
        if (selectHook != null)
            selectHook(gameObject, selected);
    }

    void OnScroll(float delta)
    {
        if (scrollHook != null)
            scrollHook(gameObject, delta);
    }

    void OnDrag(Vector2 delta)
    {
        if (dragHook != null)
            dragHook(gameObject, delta);
    }

    void OnDrop(GameObject dropped)
    {
        if (dropHook != null)
            dropHook(gameObject, dropped);
    }

    void OnInput(string text)
    {
        if (textHook != null)
            textHook(gameObject, text);
    }

    void OnKey(KeyCode key)
    {
        if (keyHook != null)
            keyHook(gameObject, key);
    }

    // Two callers attaching to one object share the one component.
    public static UIEventHooks Attach(GameObject go)
    {
        UIEventHooks hooks = go.GetComponent<UIEventHooks>();
        if (hooks == null)
            hooks = go.AddComponent<UIEventHooks>();
        return hooks;
    }
}
