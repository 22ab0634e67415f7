using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// Cameras and colliders under the emulated mouse at the middle of the 640 x 960 screen.
public class MouseEventCameraTests
{
    static string Frame(int mouseUsed)
    {
        MouseMessageRecorder.log.Clear();
        MouseEventSender.SendFrame(mouseUsed);
        return MouseMessageRecorder.Logged();
    }

    static GameObject Box(string name, Vector3 position, int layer)
    {
        GameObject box = MouseEventSender.Receiver(name);
        box.AddComponent("BoxCollider");
        box.transform.position = position;
        box.layer = layer;
        return box;
    }

    static Camera Eye(string name, Vector3 position)
    {
        GameObject eye = new GameObject(name, typeof(Camera));
        eye.transform.position = position;
        return eye.camera;
    }

    // A press and release over the middle of the screen, through the cameras of the scene each case makes.
    [Test]
    public void APressAndReleaseReachWhatTheCamerasFind()
    {
        var cases = new[] {
            new { scene = "one box", down = "OnMouseDown(A) OnMouseEnter(A) OnMouseOver(A)",
                  up = "OnMouseClick(A) OnMouseUp(A) OnMouseOver(A)" },
            new { scene = "ignore raycast layer", down = "", up = "" },
            new { scene = "event mask 0", down = "", up = "" },
            new { scene = "texture camera", down = "", up = "" },
            new { scene = "later camera wins", down = "OnMouseDown(B) OnMouseEnter(B) OnMouseOver(B)",
                  up = "OnMouseClick(B) OnMouseUp(B) OnMouseOver(B)" },
            new { scene = "child collider of a body", down = "OnMouseDown(Body) OnMouseEnter(Body) OnMouseOver(Body)",
                  up = "OnMouseClick(Body) OnMouseUp(Body) OnMouseOver(Body)" },
        };
        foreach (var c in cases)
        {
            Camera eye = Eye("Eye", new Vector3(0, 0, -10));
            GameObject a = Box("A", Vector3.zero, c.scene == "ignore raycast layer" ? 2 : 8);
            GameObject b = null, body = null;
            Camera other = null;
            RenderTexture target = null;
            if (c.scene == "event mask 0")
                eye.eventMask = 0;
            if (c.scene == "texture camera")
            {
                target = new RenderTexture(64, 64, 16);
                eye.targetTexture = target;
            }
            if (c.scene == "later camera wins")
            {
                other = Eye("Other", new Vector3(100, 0, -10));
                b = Box("B", new Vector3(100, 0, 0), 0);
            }
            if (c.scene == "child collider of a body")
            {
                Object.DestroyImmediate(a);
                body = MouseEventSender.Receiver("Body");
                body.transform.position = new Vector3(0, 0, 3);
                Rigidbody rigidbody = body.AddComponent<Rigidbody>();
                rigidbody.isKinematic = true;
                // The collider is made under the body, so it belongs to it from the start.
                a = MouseEventSender.Receiver("A");
                a.transform.parent = body.transform;
                a.transform.localPosition = new Vector3(0, 0, -3);
                a.AddComponent("BoxCollider");
            }

            InputNatives.Touch(0, 0, 160, 240, 1);
            InputNatives.Frame();
            Assert.AreEqual(c.down, Frame(0), c.scene + ": the press");
            InputNatives.Touch(3, 0, 160, 240, 1);
            InputNatives.Frame();
            Assert.AreEqual(c.up, Frame(0), c.scene + ": the release");

            foreach (Object o in new Object[] { a, b, body, eye.gameObject, other ? other.gameObject : null, target })
                if (o)
                    Object.DestroyImmediate(o);
            Frame(0);
            MouseEventSender.ClearTargets();
            InputNatives.Frame();
        }
    }
}
}
