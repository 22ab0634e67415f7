using OrvunEngine;

// Colours a widget along a gradient as the slider on its object moves, keeping the widget's own alpha.
public class UISliderTint : MonoBehaviour
{
    public UIWidget tintTarget;
    public Color[] gradient = {
        new Color(1f, 0f, 0f, 1f), new Color(1f, 0.9215686f, 0.015686275f, 1f), new Color(0f, 1f, 0f, 1f),
    };
    UIValueSlider slider;

    void Start()
    {
        slider = GetComponent<UIValueSlider>();
        Apply();
    }

    void Update()
    {
        Apply();
    }

    public static Color ColorAt(Color[] gradient, float amount)
    {
        int n = gradient.Length;
        float v = amount * (n - 1);
        int i = Mathf.FloorAsInt(v);
        Color c = gradient[0];
        if (i >= 0)
        {
            if (i + 1 < n)
                c = Color.Lerp(gradient[i], gradient[i + 1], Mathf.Clamp(v - i, 0f, 1f));
            else
                c = i < n ? gradient[i] : gradient[n - 1];
        }
        return c;
    }

    void Apply()
    {
        if (tintTarget == null || gradient == null || gradient.Length == 0 || slider == null)
            return;
        Color c = ColorAt(gradient, slider.value);
        c.a = tintTarget.color.a;
        tintTarget.color = c;
    }
}
