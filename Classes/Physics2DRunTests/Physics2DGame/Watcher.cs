using System.Globalization;
using OrvunEngine;

namespace Physics2DGame
{
// Watches its body's transform and logs, on lines starting "body:", the frame at which the body
// lands (it stops falling) and its pose at frame 150, and on lines starting "contact:" the frame of
// each collision or trigger it enters.
public class Watcher : MonoBehaviour
{
    float lastY;
    bool falling;
    bool landed;

    void Start()
    {
        lastY = transform.position.y;
    }

    void Update()
    {
        float y = transform.position.y;
        if (!landed)
        {
            if (y < lastY - 0.0001f)
                falling = true;
            else if (falling)
            {
                landed = true;
                Debug.Log("body: " + gameObject.name + " landed at frame " + Time.frameCount);
            }
        }
        lastY = y;
        if (Time.frameCount == 150)
        {
            Vector3 p = transform.position;
            Debug.Log("body: " + gameObject.name + " rests at " + Text(p.x) + " " + Text(p.y) + " " +
                      Text(transform.eulerAngles.z));
        }
    }

    void OnCollisionEnter2D()
    {
        Debug.Log("contact: " + gameObject.name + " OnCollisionEnter2D at frame " + Time.frameCount);
    }

    void OnTriggerEnter2D()
    {
        Debug.Log("contact: " + gameObject.name + " OnTriggerEnter2D at frame " + Time.frameCount);
    }

    static string Text(float value)
    {
        return value.ToString("F3", CultureInfo.InvariantCulture);
    }
}
}
