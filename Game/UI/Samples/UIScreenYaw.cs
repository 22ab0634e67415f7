using OrvunEngine;

// Turns its object about the vertical axis by where it stands across the screen.
public class UIScreenYaw : MonoBehaviour
{
    public Camera viewCamera;
    Transform ownTransform;
    public int runOrder;
    public float maxYaw = 20f;

    void Start()
    {
        if (viewCamera == null)
            viewCamera = UIHelper.CameraForLayer(gameObject.layer);
        ownTransform = transform;
        UpdateManager.RegisterRealTime(this, runOrder, Step);
    }

    void Step(float delta)
    {
        if (viewCamera == null)
            return;
        float vx = viewCamera.WorldToViewportPoint(ownTransform.position).x;
        ownTransform.localRotation = Quaternion.FromEulerDegrees(0f, (vx * 2f - 1f) * maxYaw, 0f);
    }

    void OnDisable()
    {
        transform.localRotation = Quaternion.identity;
    }
}
