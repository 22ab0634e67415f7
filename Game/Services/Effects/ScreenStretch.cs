using OrvunEngine;

namespace OrvunGame.Effects
{
// Stretches an object (a backdrop) to the screen, every frame, so that it follows a change of the
// screen's size.
public class ScreenStretch : MonoBehaviour
{
    public StretchMode mode;

    void Update()
    {
        Vector3 scale = transform.localScale;
        if (mode == StretchMode.Both)
            transform.localScale = new Vector3(Screen.width * 1.3f, Screen.height * 1.2f, 1f);
        else if (mode == StretchMode.WidthOnly)
            transform.localScale = new Vector3(Screen.width, scale.y, 1f);
        else if (mode == StretchMode.HeightOnly)
            transform.localScale = new Vector3(scale.x, Screen.height, 1f);
    }
}
}
