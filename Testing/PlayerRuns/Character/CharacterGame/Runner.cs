// A script author's character walked by Move along +x through pickups and zones that are only
// triggers. Each frame it says where it is and what its move touched, prefixed "runner: "; the
// trigger messages it and the triggers hear are said as "trigger: <frame> <hearer> <message>
// <other>".
using OrvunEngine;

namespace CharacterGame
{
    public class Runner : MonoBehaviour
    {
        public float speed = 2.0f;
        CharacterController m_Controller;
        string m_Hits = "";

        void Start() { m_Controller = GetComponent<CharacterController>(); }

        void OnControllerColliderHit(ControllerColliderHit hit) { m_Hits += " " + hit.collider.name; }

        void Update()
        {
            m_Controller.Move(new Vector3(speed * Time.deltaTime, -0.5f * Time.deltaTime, 0));
            Debug.Log("runner: " + Time.frameCount + " " + transform.position.x.ToString("F4") + m_Hits);
            m_Hits = "";
        }

        void OnTriggerEnter(Collider other) { TriggerProbe.Say(name, "enter", other); }
        void OnTriggerStay(Collider other) { TriggerProbe.Say(name, "stay", other); }
        void OnTriggerExit(Collider other) { TriggerProbe.Say(name, "exit", other); }
    }

    public class TriggerProbe : MonoBehaviour
    {
        public static void Say(string hearer, string message, Collider other)
        {
            Debug.Log("trigger: " + Time.frameCount + " " + hearer + " " + message + " " + other.name);
        }

        void OnTriggerEnter(Collider other) { Say(name, "enter", other); }
        void OnTriggerStay(Collider other) { Say(name, "stay", other); }
        void OnTriggerExit(Collider other) { Say(name, "exit", other); }
    }
}
