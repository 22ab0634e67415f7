using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
public class Joint2DTests
{
    static T Joint<T>(string name) where T : Joint2D
    {
        GameObject gameObject = new GameObject(name);
        gameObject.AddComponent<Rigidbody2D>();
        return gameObject.AddComponent<T>();
    }

    [Test]
    public void MotorsAndLimitsSwitchThemselvesOnAndAreClamped()
    {
        HingeJoint2D hinge = Joint<HingeJoint2D>("Hinge");
        Assert.IsTrue(!hinge.useMotor && !hinge.useLimits, "off at first");
        JointMotor2D motor = new JointMotor2D();
        motor.motorSpeed = -720;
        motor.maximumMotorForce = 720;
        hinge.motor = motor;
        Assert.IsTrue(hinge.useMotor, "the motor on");
        Assert.AreEqual(-720.0f, hinge.motor.motorSpeed);
        Assert.AreEqual(720.0f, hinge.motor.maximumMotorForce);
        JointAngleLimits2D limits = new JointAngleLimits2D();
        limits.lowerAngle = -720;
        limits.upperAngle = 720;
        hinge.limits = limits;
        Assert.IsTrue(hinge.useLimits, "the limits on");
        Assert.AreEqual(-359.9999f, hinge.limits.lowerAngle);
        Assert.AreEqual(359.9999f, hinge.limits.upperAngle);
        hinge.useMotor = false;
        Assert.IsTrue(!hinge.useMotor, "off again");
        hinge.anchor = new Vector2(1, 2);
        hinge.connectedAnchor = new Vector2(-3, 4);
        Assert.AreEqual(new Vector2(1, 2), hinge.anchor);
        Assert.AreEqual(new Vector2(-3, 4), hinge.connectedAnchor);
    }

    [Test]
    public void SpringDistanceAndSliderValuesAreClamped()
    {
        SpringJoint2D spring = Joint<SpringJoint2D>("Spring");
        spring.distance = 0;
        Assert.AreEqual(0.005f, spring.distance);
        spring.dampingRatio = 2;
        Assert.AreEqual(1.0f, spring.dampingRatio);
        spring.frequency = 3;
        Assert.AreEqual(3.0f, spring.frequency);
        DistanceJoint2D rope = Joint<DistanceJoint2D>("Rope");
        rope.distance = 2e6f;
        Assert.AreEqual(1e6f, rope.distance);
        SliderJoint2D slider = Joint<SliderJoint2D>("Slider");
        slider.angle = -10;
        Assert.AreEqual(0.0f, slider.angle);
        slider.angle = 360;
        Assert.AreEqual(359.9999f, slider.angle);
        JointTranslationLimits2D limits = new JointTranslationLimits2D();
        limits.lowerTranslation = 2;
        limits.upperTranslation = -1;
        slider.limits = limits;
        Assert.IsTrue(slider.useLimits, "the limits on");
        Assert.AreEqual(2.0f, slider.limits.lowerTranslation);
        Assert.AreEqual(-1.0f, slider.limits.upperTranslation);
    }

    [Test]
    public void TheConnectedBodyRoundTripsAndTheCollideSwitchIsKept()
    {
        DistanceJoint2D rope = Joint<DistanceJoint2D>("Hook");
        Assert.IsTrue(rope.connectedBody == null, "none at first");
        Rigidbody2D other = new GameObject("Load").AddComponent<Rigidbody2D>();
        rope.connectedBody = other;
        Assert.IsTrue(ReferenceEquals(other, rope.connectedBody), "the body back");
        rope.connectedBody = null;
        Assert.IsTrue(rope.connectedBody == null, "none again");
        rope.collideConnected = true;
        Assert.IsTrue(rope.collideConnected, "kept");
    }

    // A motor drives a slider platform along +x until its limit, through the script API alone.
    [Test]
    public void ASliderDrivenByItsMotorStopsAtItsLimit()
    {
        Physics2D.gravity = Vector2.zero;
        SliderJoint2D slider = Joint<SliderJoint2D>("Platform");
        slider.connectedAnchor = Vector2.zero;
        slider.angle = 90;
        JointMotor2D motor = new JointMotor2D();
        motor.motorSpeed = -57.29578f;
        motor.maximumMotorForce = 1000;
        slider.motor = motor;
        JointTranslationLimits2D limits = new JointTranslationLimits2D();
        limits.lowerTranslation = -1.5f;
        limits.upperTranslation = 0;
        slider.limits = limits;
        Physics2DNatives.Step(200);
        Assert.AreNear(1.5f, slider.transform.position.x, 0.02f, "at the limit");
        Assert.AreNear(0.0f, slider.transform.position.y, 1e-3f, "along its axis");
    }
}
}
