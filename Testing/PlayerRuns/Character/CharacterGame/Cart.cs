// A script author's four-wheeled cart: its rear wheels drive it along +x for a while, then it
// rolls on freely. Each frame it says its wheels' mean rpm, its speed along its heading and how
// many wheels stand on ground, prefixed "cart: ".
using OrvunEngine;

namespace CharacterGame
{
    public class Cart : MonoBehaviour
    {
        public float torque = 20.0f;
        public int driveFrames = 100;
        WheelCollider[] m_Wheels = new WheelCollider[4];

        void Start()
        {
            int found = 0;
            foreach (Transform child in transform)
            {
                WheelCollider wheel = child.GetComponent<WheelCollider>();
                if (wheel != null && found < m_Wheels.Length)
                    m_Wheels[found++] = wheel;
            }
        }

        void FixedUpdate()
        {
            // The rear pair, the last two children, drives.
            float drive = Time.frameCount <= driveFrames ? torque : 0.0f;
            m_Wheels[2].motorTorque = drive;
            m_Wheels[3].motorTorque = drive;
        }

        void Update()
        {
            float rpm = 0.0f;
            int grounded = 0;
            foreach (WheelCollider wheel in m_Wheels)
            {
                rpm += wheel.rpm / m_Wheels.Length;
                if (wheel.isGrounded)
                    ++grounded;
            }
            float speed = Vector3.Dot(rigidbody.velocity, transform.forward);
            Debug.Log("cart: " + Time.frameCount + " " + rpm.ToString("F3") + " " + speed.ToString("F4") + " " +
                      grounded);
        }
    }
}
