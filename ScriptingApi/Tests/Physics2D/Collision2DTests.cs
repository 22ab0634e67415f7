using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Keeps the first 2D collision and trigger its game object is told of.
public class Collision2DRecorder : MonoBehaviour
{
    public Collision2D first;
    public Collider2D trigger;

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (first == null)
            first = collision;
    }

    void OnTriggerEnter2D(Collider2D other)
    {
        if (trigger == null)
            trigger = other;
    }
}

public class Collision2DTests
{
    static Collision2DRecorder Recorder(GameObject gameObject)
    {
        return (Collision2DRecorder)SceneNatives.AddScript(gameObject, typeof(Collision2DRecorder));
    }

    static GameObject Box(string name, Vector2 position, Vector2 velocity)
    {
        GameObject gameObject = new GameObject(name);
        gameObject.transform.position = position;
        Rigidbody2D body = gameObject.AddComponent<Rigidbody2D>();
        gameObject.AddComponent<BoxCollider2D>();
        body.gravityScale = 0;
        body.velocity = velocity;
        return gameObject;
    }

    static void Step(Collision2DRecorder a, Collision2DRecorder b)
    {
        for (int i = 0; i < 60 && (a.first == null || b.first == null); ++i)
            Physics2DNatives.Step(1);
    }

    // Two boxes meeting head on: each side sees the other, with the normal towards itself and its
    // own velocity less the other's.
    [Test]
    public void BothSidesOfOneContactSeeItFromTheirEnd()
    {
        GameObject left = Box("Left", new Vector2(0, 0), new Vector2(2, 0));
        GameObject right = Box("Right", new Vector2(1.3f, 0), new Vector2(-1, 0));
        Collision2DRecorder fromLeft = Recorder(left), fromRight = Recorder(right);
        Step(fromLeft, fromRight);
        Assert.IsTrue(fromLeft.first != null && fromRight.first != null, "both told");
        Collision2D a = fromLeft.first, b = fromRight.first;
        Collider2D leftCollider = left.GetComponent<BoxCollider2D>(), rightCollider = right.GetComponent<BoxCollider2D>();
        Assert.IsTrue(a.collider == rightCollider && a.rigidbody == right.GetComponent<Rigidbody2D>(), "left meets right");
        Assert.IsTrue(b.collider == leftCollider && b.gameObject == left && b.transform == left.transform, "and back");
        Assert.IsTrue(a.contacts.Length > 0 && a.contacts.Length == b.contacts.Length, "the same points");
        for (int i = 0; i < a.contacts.Length; ++i)
        {
            Assert.AreEqual(a.contacts[i].point, b.contacts[i].point);
            Assert.AreEqual(-a.contacts[i].normal, b.contacts[i].normal);
            Assert.IsTrue(a.contacts[i].collider == rightCollider && a.contacts[i].otherCollider == leftCollider, "own last");
            Assert.IsTrue(b.contacts[i].collider == leftCollider && b.contacts[i].otherCollider == rightCollider, "swapped");
        }
        Assert.AreNear(-1.0f, a.contacts[0].normal.x, 1e-4f, "from the right box towards the left one");
        Assert.AreEqual(-a.relativeVelocity, b.relativeVelocity);
        Assert.AreNear(3.0f, a.relativeVelocity.x, 0.1f, "the left box's velocity less the right one's");
    }

    [Test]
    public void ATriggerAndABodyGetEachOthersCollider()
    {
        GameObject zone = new GameObject("Zone");
        zone.transform.position = new Vector3(20, 0, 0);
        BoxCollider2D zoneCollider = zone.AddComponent<BoxCollider2D>();
        zoneCollider.isTrigger = true;
        GameObject ball = new GameObject("Ball");
        ball.transform.position = new Vector3(20, 3, 0);
        Rigidbody2D body = ball.AddComponent<Rigidbody2D>();
        CircleCollider2D ballCollider = ball.AddComponent<CircleCollider2D>();
        body.gravityScale = 0;
        body.velocity = new Vector2(0, -5);
        Collision2DRecorder inZone = Recorder(zone), onBall = Recorder(ball);
        for (int i = 0; i < 60 && (inZone.trigger == null || onBall.trigger == null); ++i)
            Physics2DNatives.Step(1);
        Assert.IsTrue(inZone.trigger == ballCollider, "the zone hears the ball's collider");
        Assert.IsTrue(onBall.trigger == zoneCollider, "the ball hears the zone's");
        Assert.IsTrue(inZone.first == null && onBall.first == null, "no collision");
    }
}
}
