using OrvunEngine;

// Copies its colour field onto the widget of its object every frame.
public class UIColorSync : MonoBehaviour
{
    public Color color = Color.white;
    UIWidget widget;

    void Awake()
    {
        widget = GetComponent<UIWidget>();
    }

    void Update()
    {
        if (widget != null)
            widget.color = color;
    }
}
