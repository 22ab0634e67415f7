using OrvunEngine;

// Tilts its object toward the pointer, on real time so it moves while the game is paused.
public class UIPointerTilt : UIRealTimeBehaviour
{
    Transform ownTransform;
    public Vector2 tiltDegrees = new Vector2(5f, 3f);
    public float reach = 1f;
    Quaternion startRotation;
    Vector2 tilt = Vector2.zero;

    void Start()
    {
        ownTransform = transform;
        startRotation = ownTransform.localRotation;
    }

    void Update()
    {
        float delta = StepRealTime();
        Vector3 p = Input.mousePosition;
        float hx = Screen.width * 0.5f;
        float hy = Screen.height * 0.5f;
        if (reach < 0.1f)
            reach = 0.1f;
        float x = Mathf.Clamp((p.x - hx) / hx / reach, -1f, 1f);
        float y = Mathf.Clamp((p.y - hy) / hy / reach, -1f, 1f);
        tilt = Vector2.Lerp(tilt, new Vector2(x, y), delta * 5f);
        ownTransform.localRotation = startRotation * Quaternion.FromEulerDegrees(-tilt.y * tiltDegrees.y, tilt.x * tiltDegrees.x, 0f);
    }
}
