using OrvunEngine;

// Copies its alpha field onto the widget and the panel of its object every frame, so a clip can fade them.
public class UIAlphaSync : MonoBehaviour
{
    public float alpha = 1f;
    UIWidget widget;
    UIRenderPanel panel;

    void Start()
    {
        widget = GetComponent<UIWidget>();
        panel = GetComponent<UIRenderPanel>();
        Update();
    }

    void Update()
    {
        if (widget != null)
            widget.alpha = alpha;
        if (panel != null)
            panel.alpha = alpha;
    }
}
