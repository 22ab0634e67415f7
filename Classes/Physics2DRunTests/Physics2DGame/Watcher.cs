using System.Globalization;
using OrvunEngine;

namespace Physics2DGame
{
// Watches its body's transform and logs, on lines starting "body:", the frame at which the body
// lands (it stops falling), its pose at frames 60, 150 and 300 and where it rests at frame 150, and
// on lines starting "contact:" the frame of each collision or trigger it enters.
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
        int frame = Time.frameCount;
        if (frame == 60 || frame == 150 || frame == 300)
            Debug.Log("body: " + gameObject.name + " at frame " + frame + " is at " + Pose());
        if (frame == 150)
            Debug.Log("body: " + gameObject.name + " rests at " + Pose());
    }

    void OnCollisionEnter2D()
    {
        Debug.Log("contact: " + gameObject.name + " OnCollisionEnter2D at frame " + Time.frameCount);
    }

    void OnTriggerEnter2D()
    {
        Debug.Log("contact: " + gameObject.name + " OnTriggerEnter2D at frame " + Time.frameCount);
    }

    string Pose()
    {
        Vector3 p = transform.position;
        return Text(p.x) + " " + Text(p.y) + " " + Text(transform.eulerAngles.z);
    }

    static string Text(float value)
    {
        return value.ToString("F3", CultureInfo.InvariantCulture);
    }
}
}
