using OrvunEngine;

namespace EffectsGame
{
// Watches one box against the cloth named by "sheet": once the run's third fixed step is past,
// a thrown box gets its speed along +z and a kinematic one is carried along +z at that speed by
// MovePosition, for the distance "travel". After every fixed step it logs how deep the cloth's deepest vertex lies inside
// the box (0 outside), how many vertices lie within the box's cross-section behind its middle
// (the side it comes from), the highest vertex and where the box is.
public class SheetWatch : MonoBehaviour
{
    public InteractiveCloth sheet;
    public float speed;
    public float travel = 1.0f;
    public float halfSize = 0.15f;
    int m_Steps;
    Vector3 m_Start;

    void Start()
    {
        m_Start = transform.position;
    }

    void FixedUpdate()
    {
        ++m_Steps;
        Rigidbody body = GetComponent<Rigidbody>();
        if (body != null && body.isKinematic && m_Steps > 3)
            body.MovePosition(m_Start + new Vector3(0, 0, Mathf.Min(travel, speed * (m_Steps - 3) * Time.fixedDeltaTime)));
        else if (body != null && m_Steps == 3)
            body.velocity = new Vector3(0, 0, speed);
        float deepest = 0;
        float highest = float.MinValue;
        int behind = 0;
        foreach (Vector3 vertex in sheet.vertices)
        {
            Vector3 local = transform.InverseTransformPoint(vertex);
            float depth = halfSize - Mathf.Max(Mathf.Abs(local.x), Mathf.Max(Mathf.Abs(local.y), Mathf.Abs(local.z)));
            deepest = Mathf.Max(deepest, depth);
            highest = Mathf.Max(highest, vertex.y);
            if (Mathf.Abs(local.x) < halfSize && Mathf.Abs(local.y) < halfSize && local.z < 0)
                ++behind;
        }
        Debug.Log("sheet: " + name + " step " + m_Steps + " depth " + deepest.ToString("F4") + " behind " + behind +
                  " highest " + highest.ToString("F3") + " z " + transform.position.z.ToString("F3"));
    }
}
}
