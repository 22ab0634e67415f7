using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// The motion components frame by frame, the toolkit's real-time clock stepped 10 ms a frame.
public class UIMotionComponentTests
{
    static float clock = 500f;

    static void Frame()
    {
        clock += 0.01f;
        TweenClock.Frame(clock);
    }

    static T Started<T>(GameObject go) where T : MonoBehaviour
    {
        go.SetActive(false);
        T component = go.AddComponent<T>();
        go.SetActive(true);
        return component;
    }

    static void Leave(GameObject go)
    {
        OrvunEngine.Object.DestroyImmediate(go);
        Frame();
        Frame();
        UIToolkitPlatform.isPlaying = Application.isPlaying;
        TweenClock.Release();
    }

    // The parent jumps 10 to the right; after one frame its follower, 1 to its right, has moved part of
    // the way, in game time and, at time scale 0, in real time. Each case: unscaled time, time scale.
    [Test]
    public void ATrailFollowerLagsInTheTimeItIsGiven()
    {
        object[][] cases =
        {
            new object[] { false, 1f },
            new object[] { true, 0f },
        };
        UIToolkitPlatform.isPlaying = true;
        foreach (object[] c in cases)
        {
            string what = "unscaled " + c[0] + " at time scale " + c[1];
            GameObject parent = new GameObject("Parent");
            GameObject child = new GameObject("Follower");
            child.transform.parent = parent.transform;
            child.transform.localPosition = new Vector3(1f, 0f, 0f);
            child.SetActive(false);
            child.AddComponent<UITrailPosition>().unscaledTime = (bool)c[0];
            child.SetActive(true);
            Frame();
            Time.timeScale = (float)c[1];
            parent.transform.position = new Vector3(10f, 0f, 0f);
            Frame();
            float x = child.transform.position.x;
            Assert.IsTrue(x > 1.5f && x < 10.5f, what + ": part of the way, at " + x);
            Time.timeScale = 1f;
            Leave(parent);
        }
    }

    [Test]
    public void ATrailFollowerWithoutAParentStaysWhereItIsPut()
    {
        UIToolkitPlatform.isPlaying = true;
        GameObject alone = new GameObject("Alone");
        Started<UITrailPosition>(alone);
        Frame();
        alone.transform.position = new Vector3(3f, 2f, 0f);
        Frame();
        Frame();
        Assert.AreEqual(new Vector3(3f, 2f, 0f), alone.transform.position, "not pulled back");
        Leave(alone);
    }

    [Test]
    public void AFacerTurnsToItsTargetUnlessTheTargetIsOnIt()
    {
        GameObject facer = new GameObject("Facer");
        GameObject target = new GameObject("Target");
        UIFaceTarget face = Started<UIFaceTarget>(facer);
        face.lookTarget = target.transform;
        target.transform.position = new Vector3(0.0005f, 0f, 0f);
        Frame();
        Assert.AreEqual(Quaternion.identity, facer.transform.rotation, "within 0.001: not turned");
        target.transform.position = new Vector3(5f, 0f, 0f);
        Frame();
        Quaternion turned = facer.transform.rotation;
        Assert.IsTrue(turned != Quaternion.identity, "turned towards the target");
        float before = Quaternion.Angle(turned, Quaternion.LookRotation(Vector3.right));
        Frame();
        float after = Quaternion.Angle(facer.transform.rotation, Quaternion.LookRotation(Vector3.right));
        Assert.IsTrue(after < before && after > 0f, "closer each frame, smoothly: " + before + " then " + after);
        OrvunEngine.Object.DestroyImmediate(target);
        Leave(facer);
    }

    [Test]
    public void APointerTiltOfNoReachReachesATenth()
    {
        GameObject go = new GameObject("Tilt");
        UIPointerTilt tilt = Started<UIPointerTilt>(go);
        tilt.reach = 0f;
        Frame();
        Assert.AreNear(0.1f, tilt.reach, 1e-6f, "stored back");
        Leave(go);
    }
}
}
