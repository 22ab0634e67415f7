using OrvunEngine;

// Follows its parent's movement with a lag, keeping its offset from the parent.
public class UITrailPosition : MonoBehaviour
{
    Transform ownTransform;
    public int runOrder;
    public Vector3 followSpeed = new Vector3(10f, 10f, 10f);
    public bool unscaledTime;
    Vector3 localOffset;
    Vector3 worldPosition;

    void Start()
    {
        ownTransform = transform;
        localOffset = ownTransform.localPosition;
        if (unscaledTime)
            UpdateManager.RegisterRealTime(this, runOrder, Step);
        else
            UpdateManager.RegisterLateUpdate(this, runOrder, Step);
    }

    void OnEnable()
    {
        ownTransform = transform;
        worldPosition = ownTransform.position;
    }

    void Step(float delta)
    {
        Transform parent = ownTransform.parent;
        if (parent == null)
            return;
        Vector3 target = parent.position + parent.rotation * localOffset;
        worldPosition.x = Mathf.Lerp(worldPosition.x, target.x, Mathf.ClampToUnitRange(delta * followSpeed.x));
        worldPosition.y = Mathf.Lerp(worldPosition.y, target.y, Mathf.ClampToUnitRange(delta * followSpeed.y));
        worldPosition.z = Mathf.Lerp(worldPosition.z, target.z, Mathf.ClampToUnitRange(delta * followSpeed.z));
        ownTransform.position = worldPosition;
    }
}
