// A script author's bodies: a pickup that is only a trigger, a body without a collider, a crate
// dropped three metres, kinematic movers under each interpolation mode, and boxes standing on the
// floor with their centre of mass where the script puts it. Each says what it met
// and where it went, prefixed "body: ".
using OrvunEngine;

namespace BodyGame
{
    // Tells the triggers it passes through and how far it fell by the last frame.
    public class Faller : MonoBehaviour
    {
        float m_StartY;

        void Start() { m_StartY = transform.position.y; }

        void OnTriggerEnter(Collider other) { Debug.Log("body: " + name + " enters " + other.name); }

        void OnTriggerExit(Collider other) { Debug.Log("body: " + name + " leaves " + other.name); }

        void Update()
        {
            if (Time.frameCount == 100)
                Debug.Log("body: " + name + " fell " + (m_StartY - transform.position.y).ToString("F3"));
        }
    }

    // Tells the speed of its first landing.
    public class Lander : MonoBehaviour
    {
        bool m_Landed;

        void OnCollisionEnter(Collision collision)
        {
            if (m_Landed)
                return;
            m_Landed = true;
            Debug.Log("body: " + name + " lands at " + collision.relativeVelocity.magnitude.ToString("F3"));
        }
    }

    // Moves its kinematic body by its own speed each fixed step and tells how far it came.
    public class Mover : MonoBehaviour
    {
        const float kSpeed = 3.0f;
        float m_StartX;
        int m_Steps;

        void Start() { m_StartX = GetComponent<Rigidbody>().position.x; }

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            body.MovePosition(body.position + new Vector3(kSpeed, 0, 0) * Time.fixedDeltaTime);
            ++m_Steps;
        }

        void Update()
        {
            if (Time.frameCount == 100)
                Debug.Log("body: " + name + " moved " + (GetComponent<Rigidbody>().position.x - m_StartX).ToString("F3") +
                          " in " + m_Steps + " steps of " + (kSpeed * Time.fixedDeltaTime).ToString("F3"));
        }
    }
    // Moves its body's centre of mass sideways by centreX and tells how upright it stands.
    public class Stander : MonoBehaviour
    {
        public float centreX;

        void Start() { GetComponent<Rigidbody>().centerOfMass = new Vector3(centreX, 0, 0); }

        void Update()
        {
            if (Time.frameCount == 100)
                Debug.Log("body: " + name + " stands " + transform.up.y.ToString("F3"));
        }
    }
}
