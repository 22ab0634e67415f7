using OrvunEngine;

namespace OrvunGame.Panels
{
// Turns its object a tenth of a degree a frame about its own axis, tipped to lie flat.
public class Spinner : MonoBehaviour
{
    public float angle = 0.01f;

    void Update()
    {
        transform.localEulerAngles = new Vector3(-90f, angle, 0f);
        angle += 0.1f;
    }
}
}
