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

// Hears the 2D messages with their parameters and logs, on lines starting "report:", each
// collision it enters (the other object, the contact count, the first contact's normal and the
// relative velocity) and each trigger it enters (the other object and its collider's class); a
// crate also casts a ray down at frame 150 and logs what it sees ("ray:"), and a tap on the body
// logs "mouse:".
public class Reporter : MonoBehaviour
{
    void OnCollisionEnter2D(Collision2D collision)
    {
        Vector2 normal = collision.contacts.Length > 0 ? collision.contacts[0].normal : Vector2.zero;
        Debug.Log("report: " + gameObject.name + " meets " + collision.gameObject.name + " with " +
                  collision.contacts.Length + " contacts, normal " + Text(normal) + ", relative velocity " +
                  Text(collision.relativeVelocity) + " at frame " + Time.frameCount);
    }

    void OnTriggerEnter2D(Collider2D other)
    {
        Debug.Log("report: " + gameObject.name + " holds " + other.gameObject.name + "'s " + other.GetType().Name +
                  " at frame " + Time.frameCount);
    }

    void OnMouseDown()
    {
        Debug.Log("mouse: " + gameObject.name + " OnMouseDown at frame " + Time.frameCount);
    }

    void Update()
    {
        if (Time.frameCount != 150 || !gameObject.name.EndsWith("Crate"))
            return;
        // From just below the crate's bottom, which rests on what the ray should name.
        Vector3 p = transform.position;
        RaycastHit2D hit = Physics2D.Raycast(new Vector2(p.x, p.y - 0.52f), -Vector2.up, 5);
        Debug.Log("ray: " + gameObject.name + " sees " + (hit ? hit.collider.gameObject.name : "nothing") + " below");
    }

    static string Text(Vector2 v)
    {
        return "(" + v.x.ToString("F2", CultureInfo.InvariantCulture) + ", " +
               v.y.ToString("F2", CultureInfo.InvariantCulture) + ")";
    }
}

// On the slider platform: drives the slider through its motor, logs ("slider:") the frame it
// reaches its limit, and gives the blue ball a bouncy material made here.
public class Director : MonoBehaviour
{
    const float kLimitX = 0.5f;
    bool reached;

    void Start()
    {
        SliderJoint2D slider = GetComponent<SliderJoint2D>();
        JointMotor2D motor = new JointMotor2D();
        motor.motorSpeed = -22.918312f;
        motor.maximumMotorForce = 10000;
        slider.motor = motor;
        PhysicsMaterial2D bouncy = new PhysicsMaterial2D("Bouncy");
        bouncy.bounciness = 0.3f;
        Collider2D ball = GameObject.Find("Blue Ball").GetComponent<CircleCollider2D>();
        ball.sharedMaterial = bouncy;
        // The material reaches the shapes when they are built again.
        ball.enabled = false;
        ball.enabled = true;
    }

    void Update()
    {
        if (reached || transform.position.x < kLimitX - 0.001f)
            return;
        reached = true;
        Debug.Log("slider: " + gameObject.name + " reached its limit at frame " + Time.frameCount);
    }
}
}
