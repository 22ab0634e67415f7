using OrvunEngine;

// Follows its parent's turning with a lag, keeping its turn relative to the parent.
public class UITrailRotation : MonoBehaviour
{
    Transform ownTransform;
    public int runOrder;
    public float followSpeed = 10f;
    public bool unscaledTime;
    Quaternion localTurn;
    Quaternion worldTurn;

    void Start()
    {
        ownTransform = transform;
        localTurn = ownTransform.localRotation;
        worldTurn = ownTransform.rotation;
        if (unscaledTime)
            UpdateManager.RegisterRealTime(this, runOrder, Step);
        else
            UpdateManager.RegisterLateUpdate(this, runOrder, Step);
    }

    void Step(float delta)
    {
        Transform parent = ownTransform.parent;
        if (parent == null)
            return;
        worldTurn = Quaternion.Slerp(worldTurn, parent.rotation * localTurn, delta * followSpeed);
        ownTransform.rotation = worldTurn;
    }
}
