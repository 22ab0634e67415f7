using OrvunEngine;

// Leans its object against its sideways movement, springing back upright.
public class UIDragSway : MonoBehaviour
{
    Transform ownTransform;
    public int runOrder;
    public float swayDegrees = 30f;
    Vector3 lastPosition;
    float angle;
    bool needInit = true;

    void Start()
    {
        UpdateManager.RegisterRealTime(this, runOrder, Step);
    }

    void OnEnable()
    {
        needInit = true;
    }

    void Step(float delta)
    {
        if (needInit)
        {
            needInit = false;
            ownTransform = transform;
            lastPosition = ownTransform.position;
        }
        Vector3 d = ownTransform.position - lastPosition;
        lastPosition = ownTransform.position;
        angle += d.x * swayDegrees;
        angle = UILayoutMath.SpringApproach(angle, 0f, 20f, delta);
        ownTransform.localRotation = Quaternion.FromEulerDegrees(0f, 0f, -angle);
    }
}
