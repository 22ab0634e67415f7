namespace OrvunEngine
{
// Turns the mouse into messages to the objects under it, once a frame from the player loop.
// Slot 0 holds GUI elements found through a camera's GUILayer, slot 1 colliders hit by its ray.
internal class SendMouseEvents
{
    const int kGUISlot = 0;
    const int kColliderSlot = 1;
    const int kIgnoreRaycastMask = 4;

    internal struct MouseTarget
    {
        public GameObject hitObject;
        public Camera hitCamera;

        public MouseTarget(GameObject hitObject, Camera hitCamera)
        {
            this.hitObject = hitObject;
            this.hitCamera = hitCamera;
        }

        public void SendToTarget(string messageName)
        {
            hitObject.SendMessage(messageName, null, SendMessageOptions.DontRequireReceiver);
        }

        // Object equality is liveness-aware, so two records of destroyed objects compare equal.
        public static bool SameHit(MouseTarget lhs, MouseTarget rhs)
        {
            return lhs.hitObject == rhs.hitObject && lhs.hitCamera == rhs.hitCamera;
        }

        // A stored record may name an object destroyed since; it then names nothing.
        public static bool IsSet(MouseTarget hit)
        {
            return (bool)hit.hitObject && (bool)hit.hitCamera;
        }

        public static implicit operator bool(MouseTarget hit)
        {
            return IsSet(hit);
        }
    }

    static readonly MouseTarget[] previousTargets;
    static readonly MouseTarget[] pressedTargets;
    static readonly RaycastHit2D[] rayHit2DBuffer;

    static SendMouseEvents()
    {
        previousTargets = new MouseTarget[2];
        pressedTargets = new MouseTarget[2];
        rayHit2DBuffer = new RaycastHit2D[1];
    }

    SendMouseEvents()
    {
    }

    static void DoSendMouseEvents(int mouseUsed, int skipTextureCameras)
    {
        MouseTarget[] current = new MouseTarget[2];
        // Read once: a handler may move the mouse or change the cameras while the messages go out.
        Vector3 mousePosition = Input.mousePosition;
        Camera[] cameras = Camera.allCameras;

        if (mouseUsed == 0)
        {
            foreach (Camera camera in cameras)
            {
                if (skipTextureCameras != 0 && camera.targetTexture != null)
                    continue;
                if (!camera.pixelRect.Contains(mousePosition))
                    continue;

                GUILayer layer = camera.GetComponent(typeof(GUILayer)) as GUILayer;
                if (layer)
                {
                    GUIElement element = layer.HitTest(mousePosition);
                    if (element)
                        current[kGUISlot] = new MouseTarget(element.gameObject, camera);
                }

                if (camera.eventMask == 0)
                    continue;

                float distance = camera.farClipPlane;
                if (distance > 0.0f)
                {
                    int mask = camera.cullingMask & camera.eventMask & ~kIgnoreRaycastMask;
                    RaycastHit hit;
                    if (Physics.Raycast(camera.ScreenPointToRay(mousePosition), out hit, distance, mask))
                    {
                        Rigidbody body = hit.rigidbody;
                        GameObject target = body ? body.gameObject : hit.collider.gameObject;
                        current[kColliderSlot] = new MouseTarget(target, camera);
                        continue;
                    }
                    if (Physics2D.GetRayIntersectionNonAlloc(camera.ScreenPointToRay(mousePosition), rayHit2DBuffer,
                                                             distance, mask) == 1)
                    {
                        RaycastHit2D hit2D = rayHit2DBuffer[0];
                        if (hit2D.collider)
                        {
                            Rigidbody2D body2D = hit2D.rigidbody;
                            GameObject target = body2D ? body2D.gameObject : hit2D.collider.gameObject;
                            current[kColliderSlot] = new MouseTarget(target, camera);
                        }
                    }
                }
                else if (camera.clearFlags == CameraClearFlags.Skybox || camera.clearFlags == CameraClearFlags.SolidColor)
                {
                    current[kColliderSlot] = new MouseTarget();
                }
            }
        }

        DispatchHitEvents(kGUISlot, current[kGUISlot]);
        DispatchHitEvents(kColliderSlot, current[kColliderSlot]);
    }

    // Every send is preceded by its own liveness test: an earlier handler may have destroyed the
    // object or its camera.
    static void DispatchHitEvents(int slot, MouseTarget hit)
    {
        bool down = Input.GetMouseButtonDown(0);
        bool held = Input.GetMouseButton(0);

        if (down)
        {
            if (hit)
            {
                pressedTargets[slot] = hit;
                hit.SendToTarget("OnMouseDown");
            }
        }
        else if (!held)
        {
            if (pressedTargets[slot])
            {
                if (MouseTarget.SameHit(hit, pressedTargets[slot]))
                    pressedTargets[slot].SendToTarget("OnMouseClick");
                if (pressedTargets[slot])
                    pressedTargets[slot].SendToTarget("OnMouseUp");
                pressedTargets[slot] = new MouseTarget();
            }
        }
        else if (pressedTargets[slot])
        {
            pressedTargets[slot].SendToTarget("OnMouseDrag");
        }

        if (MouseTarget.SameHit(hit, previousTargets[slot]))
        {
            if (hit)
                hit.SendToTarget("OnMouseOver");
        }
        else
        {
            if (previousTargets[slot])
                previousTargets[slot].SendToTarget("OnMouseExit");
            if (hit)
                hit.SendToTarget("OnMouseEnter");
            if (hit)
                hit.SendToTarget("OnMouseOver");
        }
        previousTargets[slot] = hit;
    }
}
}
