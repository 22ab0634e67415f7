// A script author's character walking up a ramp with SimpleMove. Each frame it says where it is,
// whether it stands on ground and what its move touched, prefixed "character: ".
using OrvunEngine;

namespace CharacterGame
{
    public class Walker : MonoBehaviour
    {
        public float speed = 2.0f;
        public float stopX = 1.6f;
        CharacterController m_Controller;
        string m_Hits = "";

        void Start() { m_Controller = GetComponent<CharacterController>(); }

        void OnControllerColliderHit(ControllerColliderHit hit) { m_Hits += " " + hit.collider.name; }

        void Update()
        {
            float x = transform.position.x;
            bool grounded = m_Controller.SimpleMove(new Vector3(x < stopX ? speed : 0, 0, 0));
            Vector3 at = transform.position;
            Debug.Log("character: " + Time.frameCount + " " + at.x.ToString("F4") + " " + at.y.ToString("F4") + " " +
                      (grounded ? "grounded" : "air") + m_Hits);
            m_Hits = "";
        }
    }
}
