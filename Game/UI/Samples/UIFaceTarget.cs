using OrvunEngine;

// Turns its object smoothly to face a target.
public class UIFaceTarget : MonoBehaviour
{
    public Transform lookTarget;
    Transform ownTransform;
    public float turnSpeed = 8f;

    void Start()
    {
        ownTransform = transform;
    }

    void Update()
    {
        if (lookTarget == null)
            return;
        Vector3 dir = lookTarget.position - ownTransform.position;
        if (dir.magnitude > 0.001f)
            ownTransform.rotation = Quaternion.Slerp(ownTransform.rotation, Quaternion.LookRotation(dir),
                                                     Mathf.ClampToUnitRange(turnSpeed * Time.deltaTime));
    }
}
