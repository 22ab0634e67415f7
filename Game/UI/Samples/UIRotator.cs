using OrvunEngine;

// Turns its object steadily; a rigid body is turned through the physics step.
public class UIRotator : MonoBehaviour
{
    Rigidbody body;
    Transform ownTransform;
    public Vector3 turnsPerSecond = new Vector3(0f, 0.1f, 0f);

    void Start()
    {
        ownTransform = transform;
        body = rigidbody;
    }

    void Update()
    {
        if (body == null)
            Turn(Time.deltaTime);
    }

    void FixedUpdate()
    {
        if (body != null)
            Turn(Time.fixedDeltaTime);
    }

    void Turn(float seconds)
    {
        Vector3 degrees = turnsPerSecond * seconds * 360f;
        Quaternion offset = Quaternion.FromEulerDegrees(degrees.x, degrees.y, degrees.z);
        if (body != null)
            body.MoveRotation(body.rotation * offset);
        else if (ownTransform != null)
            ownTransform.rotation = ownTransform.rotation * offset;
    }
}
