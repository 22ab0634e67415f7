using OrvunEngine;

namespace Sample
{
// Walks its character controller back and forth along the garden ledge with SimpleMove, turning at
// either end.
public class SampleStrider : MonoBehaviour
{
    public float speed = 0.4f;
    public float leftX = -2.1f;
    public float rightX = -1.25f;
    CharacterController m_Controller;
    float m_Direction = 1.0f;

    void Start()
    {
        m_Controller = GetComponent<CharacterController>();
    }

    void Update()
    {
        float x = transform.position.x;
        if (x > rightX)
            m_Direction = -1.0f;
        else if (x < leftX)
            m_Direction = 1.0f;
        m_Controller.SimpleMove(new Vector3(speed * m_Direction, 0, 0));
    }
}
}
