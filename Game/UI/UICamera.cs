using System;
using System.Collections.Generic;
using OrvunEngine;

// The toolkit's input dispatcher: the primary event camera turns the frame's touches, mouse and keys
// into messages to the objects under the pointer, found by physics rays through every registered
// event camera, highest depth first. Every target may be destroyed by a receiver at any moment, so
// all of them are compared with the engine's equality, under which a destroyed object is none.
public class UICamera : MonoBehaviour
{
    public enum ClickMode
    {
        Suppressed = 0,
        Unconditional = 1,
        WithinTolerance = 2,
    }

    public class MouseOrTouch
    {
        public Camera pressCamera;
        public GameObject underPointer;
        public GameObject pressTarget;
        public GameObject dragTarget;
        public Vector2 position;
        public Vector2 moveDelta;
        public Vector2 travel;
        public float lastClickTime;
        public ClickMode clickMode = ClickMode.Unconditional;
        public bool isNew = true;
        public bool pressActive;
        public bool dragging;
    }

    public class HoverRecord
    {
        public GameObject target;
        public int refCount;
    }

    public string scrollAxis = UIToolkitText.ScrollAxis;
    public string upDownAxis = UIToolkitText.VerticalAxis;
    public string leftRightAxis = UIToolkitText.HorizontalAxis;
    public GameObject tooltipTarget;
    Camera cachedEngineCamera;
    public bool acceptMouse = true;
    public bool acceptTouch = true;
    public bool multiTouch = true;
    public bool acceptKeyboard = true;
    public bool acceptGamepad = true;
    public bool holdPressTarget = true;
    public int eventLayers = -1;
    public bool respectPanelClipping = true;
    public float tooltipWait = 1f;
    public bool keepTooltipOnMove = true;
    public float mouseDragDistance = 4f;
    public float mouseClickTolerance = 10f;
    public float touchDragDistance = 40f;
    public float touchClickTolerance = 40f;
    public float rayLength = -1f;
    public KeyCode confirmKeyA = KeyCode.Return;
    public KeyCode confirmKeyB = KeyCode.JoystickButton0;
    public KeyCode backKeyA = KeyCode.Escape;
    public KeyCode backKeyB = KeyCode.JoystickButton1;
    float tooltipDue;
    bool editorMouseAsTouch;

    public static Vector2 lastPointerPosition = Vector2.zero;
    public static RaycastHit lastRayHit;
    public static UICamera dispatchingCamera;
    public static Camera eventCamera;
    public static int pointerId = -1;
    public static MouseOrTouch activePointer;
    public static bool textFieldFocused;
    static List<UICamera> registeredCameras = new List<UICamera>();
    static List<HoverRecord> hoverRecords = new List<HoverRecord>();
    static GameObject selectedTarget;
    static MouseOrTouch[] mousePointers = { new MouseOrTouch(), new MouseOrTouch(), new MouseOrTouch() };
    static GameObject hoverTarget;
    static MouseOrTouch gamepadPointer = new MouseOrTouch();
    static float nextAxisStepTime;
    static Dictionary<int, MouseOrTouch> touchPointers = new Dictionary<int, MouseOrTouch>();
    static GameObject rayTarget;
    static Comparison<RaycastHit> hitDistanceOrder;
    // While set, only the objects it admits take touches; rays pass the others by, as if they lay
    // under a modal popup.
    public static Predicate<GameObject> inputScope;

    public static List<UICamera> cameras
    {
        get { return registeredCameras; }
    }

    public static GameObject hoveredObject
    {
        get { return hoverTarget; }
    }

    public Camera ownCamera
    {
        get
        {
            if (cachedEngineCamera == null)
                cachedEngineCamera = GetComponent<Camera>();
            return cachedEngineCamera;
        }
    }

    public bool isPrimary
    {
        get { return primary == this; }
    }

    public static UICamera primary
    {
        get
        {
            foreach (UICamera camera in registeredCameras)
                if (camera != null && camera.enabled && UIHelper.IsActive(camera.gameObject))
                    return camera;
            return null;
        }
    }

    public static Camera primaryEngineCamera
    {
        get
        {
            UICamera camera = primary;
            return camera != null ? camera.ownCamera : null;
        }
    }

    static IEnumerable<MouseOrTouch> AllPointers()
    {
        foreach (MouseOrTouch touch in touchPointers.Values)
            yield return touch;
        foreach (MouseOrTouch mouse in mousePointers)
            yield return mouse;
        yield return gamepadPointer;
    }

    public static int pressedPointerCount
    {
        get
        {
            int count = 0;
            foreach (MouseOrTouch pointer in AllPointers())
                if (pointer.pressTarget != null)
                    ++count;
            return count;
        }
    }

    public static int draggingPointerCount
    {
        get
        {
            int count = 0;
            foreach (MouseOrTouch pointer in AllPointers())
                if (pointer.dragTarget != null)
                    ++count;
            return count;
        }
    }

    public static int ByDepthDescending(UICamera a, UICamera b)
    {
        float da = a.ownCamera.depth;
        float db = b.ownCamera.depth;
        return da < db ? 1 : da > db ? -1 : 0;
    }

    public static bool RayPick(Vector3 screenPoint, out RaycastHit hit)
    {
        hit = new RaycastHit();
        foreach (UICamera camera in registeredCameras)
        {
            if (camera == null || !camera.enabled || !UIHelper.IsActive(camera.gameObject))
                continue;
            Camera engine = camera.ownCamera;
            if (engine == null)
                continue;
            eventCamera = engine;
            Vector3 viewport = engine.ScreenToViewportPoint(screenPoint);
            if (viewport.x < 0f || viewport.x > 1f || viewport.y < 0f || viewport.y > 1f)
                continue;
            Ray ray = engine.ScreenPointToRay(screenPoint);
            int mask = engine.cullingMask & camera.eventLayers;
            float length = camera.rayLength > 0f ? camera.rayLength : engine.farClipPlane - engine.nearClipPlane;
            // A ray of no length, or one the physics layer would cast backwards, finds nothing here.
            if (!(length > 0f))
                continue;
            if (camera.respectPanelClipping || inputScope != null)
            {
                RaycastHit[] hits = Physics.RaycastAll(ray, length, mask);
                if (hits.Length > 1)
                {
                    if (hitDistanceOrder == null)
                        hitDistanceOrder = (x, y) => x.distance.CompareTo(y.distance);
                    Array.Sort(hits, hitDistanceOrder);
                }
                foreach (RaycastHit candidate in hits)
                    if ((!camera.respectPanelClipping || PassesPanelClip(candidate)) &&
                        (inputScope == null || inputScope(candidate.collider.gameObject)))
                    {
                        hit = candidate;
                        return true;
                    }
            }
            else if (Physics.Raycast(ray, out hit, length, mask))
                return true;
        }
        return false;
    }

    public static bool PassesPanelClip(RaycastHit hit)
    {
        UIRenderPanel panel = UIHelper.FindUpwards<UIRenderPanel>(hit.collider.gameObject);
        return panel == null || panel.IsPointVisible(hit.point);
    }

    public static UICamera CameraForLayer(int layer)
    {
        int bit = 1 << (layer & 31);
        foreach (UICamera camera in registeredCameras)
        {
            Camera engine = camera != null ? camera.ownCamera : null;
            if (engine != null && (engine.cullingMask & bit) != 0)
                return camera;
        }
        return null;
    }

    public static bool IsHovered(GameObject go)
    {
        for (int i = hoverRecords.Count - 1; i >= 0; --i)
            if (hoverRecords[i].target == go)
                return true;
        return false;
    }

    public static void SetHovered(GameObject go, bool on)
    {
        if (go == null)
            return;
        for (int i = hoverRecords.Count - 1; i >= 0; --i)
        {
            HoverRecord record = hoverRecords[i];
            if (record == null || record.target == null)
            {
                hoverRecords.RemoveAt(i);
                continue;
            }
            if (record.target != go)
                continue;
            if (on)
                ++record.refCount;
            else if (--record.refCount < 1)
            {
                hoverRecords.RemoveAt(i);
                Dispatch(go, UIToolkitText.HoverMessage, false);
            }
            return;
        }
        if (on)
        {
            hoverRecords.Add(new HoverRecord { target = go, refCount = 1 });
            Dispatch(go, UIToolkitText.HoverMessage, true);
        }
    }

    public static void Dispatch(GameObject go, string message, object argument)
    {
        if (go != null)
            go.SendMessage(message, argument, SendMessageOptions.DontRequireReceiver);
    }

    public static MouseOrTouch TouchPointer(int id)
    {
        MouseOrTouch record;
        if (!touchPointers.TryGetValue(id, out record))
        {
            record = new MouseOrTouch();
            touchPointers[id] = record;
        }
        return record;
    }

    public static void ReleaseTouch(int id)
    {
        touchPointers.Remove(id);
    }

    public void SetTooltipVisible(bool show)
    {
        tooltipDue = 0f;
        Dispatch(tooltipTarget, UIToolkitText.TooltipMessage, show);
        if (!show)
            tooltipTarget = null;
    }

    void HideTooltip()
    {
        if (tooltipTarget != null)
            SetTooltipVisible(false);
    }

    // The selection is shared by all event cameras; its messages go out through the camera that
    // draws its layer, and nothing is sent when none does.
    public static GameObject selection
    {
        get { return selectedTarget; }
        set
        {
            if (selectedTarget == value)
                return;
            GameObject old = selectedTarget;
            if (old != null)
            {
                UICamera camera = CameraForLayer(old.layer);
                if (camera != null)
                {
                    try
                    {
                        dispatchingCamera = camera;
                        eventCamera = camera.ownCamera;
                        Dispatch(old, UIToolkitText.SelectMessage, false);
                        if (camera.acceptGamepad || camera.acceptKeyboard)
                            SetHovered(old, false);
                    }
                    finally
                    {
                        dispatchingCamera = null;
                    }
                }
            }
            selectedTarget = value;
            if (value != null)
            {
                UICamera camera = CameraForLayer(value.layer);
                if (camera != null)
                {
                    try
                    {
                        dispatchingCamera = camera;
                        eventCamera = camera.ownCamera;
                        if (camera.acceptGamepad || camera.acceptKeyboard)
                            SetHovered(value, true);
                        Dispatch(value, UIToolkitText.SelectMessage, true);
                    }
                    finally
                    {
                        dispatchingCamera = null;
                    }
                }
            }
        }
    }

    public static int ReadStep(KeyCode keyUp, KeyCode keyDown)
    {
        if (Input.GetKeyDown(keyUp))
            return 1;
        return Input.GetKeyDown(keyDown) ? -1 : 0;
    }

    public static int ReadStep(KeyCode upA, KeyCode upB, KeyCode downA, KeyCode downB)
    {
        if (Input.GetKeyDown(upA) || Input.GetKeyDown(upB))
            return 1;
        return Input.GetKeyDown(downA) || Input.GetKeyDown(downB) ? -1 : 0;
    }

    // One step per 0.25 s, shared by both axes, while the stick is held past 0.75.
    public static int ReadStep(string axisName)
    {
        float now = UIToolkitClock.realTime;
        if (nextAxisStepTime < now)
        {
            float v = Input.GetAxis(axisName);
            if (v > 0.75f)
            {
                nextAxisStepTime = now + 0.25f;
                return 1;
            }
            if (v < -0.75f)
            {
                nextAxisStepTime = now + 0.25f;
                return -1;
            }
        }
        return 0;
    }

    static bool KeyWentDown(KeyCode key)
    {
        return key != KeyCode.None && Input.GetKeyDown(key);
    }

    static bool KeyWentUp(KeyCode key)
    {
        return key != KeyCode.None && Input.GetKeyUp(key);
    }

    void ApplyPointerState(bool pressed, bool released)
    {
        MouseOrTouch pointer = activePointer;
        bool isMouse = Array.IndexOf(mousePointers, pointer) >= 0;
        float dragDistance = isMouse ? mouseDragDistance : touchDragDistance;
        float clickTolerance = isMouse ? mouseClickTolerance : touchClickTolerance;
        if (pressed)
        {
            HideTooltip();
            pointer.pressActive = true;
            Dispatch(pointer.pressTarget, UIToolkitText.PressMessage, false);
            pointer.pressTarget = pointer.underPointer;
            pointer.dragTarget = pointer.underPointer;
            pointer.clickMode = isMouse ? ClickMode.WithinTolerance : ClickMode.Unconditional;
            pointer.travel = Vector2.zero;
            pointer.dragging = false;
            Dispatch(pointer.pressTarget, UIToolkitText.PressMessage, true);
            if (pointer.pressTarget != selectedTarget)
            {
                HideTooltip();
                selection = null;
            }
        }
        else
        {
            if (pointer.clickMode != ClickMode.Suppressed && !holdPressTarget && !released && pointer.pressActive &&
                pointer.pressTarget != rayTarget)
            {
                Dispatch(pointer.pressTarget, UIToolkitText.PressMessage, false);
                pointer.pressTarget = rayTarget;
                Dispatch(pointer.pressTarget, UIToolkitText.PressMessage, true);
            }
            if (pointer.pressTarget != null && pointer.moveDelta.magnitude != 0f)
            {
                pointer.travel += pointer.moveDelta;
                if (!pointer.dragging && pointer.travel.magnitude > dragDistance)
                {
                    pointer.dragging = true;
                    pointer.moveDelta = pointer.travel;
                }
                if (pointer.dragging)
                {
                    HideTooltip();
                    bool suppressed = pointer.clickMode == ClickMode.Suppressed;
                    Dispatch(pointer.dragTarget, UIToolkitText.DragMessage, pointer.moveDelta);
                    if (suppressed)
                        pointer.clickMode = ClickMode.Suppressed;
                    else if (pointer.clickMode == ClickMode.WithinTolerance && pointer.travel.magnitude > clickTolerance)
                        pointer.clickMode = ClickMode.Suppressed;
                }
            }
        }
        if (released)
        {
            pointer.pressActive = false;
            HideTooltip();
            if (pointer.pressTarget != null)
            {
                Dispatch(pointer.pressTarget, UIToolkitText.PressMessage, false);
                if (acceptMouse && pointer.pressTarget == hoverTarget)
                    Dispatch(pointer.pressTarget, UIToolkitText.HoverMessage, true);
                if (pointer.dragTarget == pointer.underPointer ||
                    (pointer.clickMode != ClickMode.Suppressed && pointer.travel.magnitude < dragDistance))
                {
                    if (pointer.pressTarget != selectedTarget)
                    {
                        selectedTarget = pointer.pressTarget;
                        Dispatch(selectedTarget, UIToolkitText.SelectMessage, true);
                    }
                    if (pointer.clickMode != ClickMode.Suppressed)
                    {
                        float now = UIToolkitClock.realTime;
                        Dispatch(pointer.pressTarget, UIToolkitText.ClickMessage, null);
                        if (now < pointer.lastClickTime + 0.35f)
                            Dispatch(pointer.pressTarget, UIToolkitText.DoubleClickMessage, null);
                        pointer.lastClickTime = now;
                    }
                }
                else
                    Dispatch(pointer.underPointer, UIToolkitText.DropMessage, pointer.dragTarget);
            }
            pointer.dragging = false;
            pointer.pressTarget = null;
            pointer.dragTarget = null;
        }
    }

    // A pick that finds nothing leaves no hit: a drop read from it lands on nothing, not on what
    // the pointer last passed over.
    GameObject PickObject(Vector2 position)
    {
        RaycastHit hit;
        if (RayPick(new Vector3(position.x, position.y, 0f), out hit))
        {
            lastRayHit = hit;
            return hit.collider.gameObject;
        }
        lastRayHit = new RaycastHit();
        return null;
    }

    void PollMouse()
    {
        bool buttonInvolved = false;
        for (int i = 0; i < 3; ++i)
            buttonInvolved = buttonInvolved || Input.GetMouseButton(i) || Input.GetMouseButtonUp(i);
        bool cast = (acceptMouse && Time.timeScale < 0.9f) || buttonInvolved;
        MouseOrTouch first = mousePointers[0];
        Vector3 mouse = Input.mousePosition;
        first.position = new Vector2(mouse.x, mouse.y);
        first.moveDelta = first.position - lastPointerPosition;
        bool moved = first.position != lastPointerPosition;
        lastPointerPosition = first.position;
        if (cast)
        {
            rayTarget = PickObject(first.position);
            first.underPointer = rayTarget;
        }
        for (int i = 1; i < 3; ++i)
        {
            mousePointers[i].position = first.position;
            mousePointers[i].moveDelta = first.moveDelta;
            mousePointers[i].underPointer = first.underPointer;
        }
        bool held = Input.GetMouseButton(0) || Input.GetMouseButton(1) || Input.GetMouseButton(2);
        float now = UIToolkitClock.realTime;
        if (held)
            tooltipDue = 0f;
        else if (acceptMouse && moved && (!keepTooltipOnMove || hoverTarget != first.underPointer))
        {
            if (tooltipDue != 0f)
                tooltipDue = now + tooltipWait;
            else
                HideTooltip();
        }
        if (acceptMouse && !held && hoverTarget != null && hoverTarget != first.underPointer)
        {
            HideTooltip();
            SetHovered(hoverTarget, false);
            hoverTarget = null;
        }
        if (acceptMouse)
        {
            for (int i = 0; i < 3; ++i)
            {
                bool down = Input.GetMouseButtonDown(i);
                bool up = Input.GetMouseButtonUp(i);
                activePointer = mousePointers[i];
                pointerId = -1 - i;
                if (down)
                    activePointer.pressCamera = eventCamera;
                else if (activePointer.pressTarget != null)
                    eventCamera = activePointer.pressCamera;
                ApplyPointerState(down, up);
            }
            activePointer = null;
        }
        if (acceptMouse && !held && hoverTarget != first.underPointer)
        {
            tooltipDue = now + tooltipWait;
            hoverTarget = first.underPointer;
            SetHovered(hoverTarget, true);
        }
    }

    void PollTouches()
    {
        int count = Input.touchCount;
        for (int i = 0; i < count; ++i)
        {
            Touch touch = Input.GetTouch(i);
            pointerId = multiTouch ? touch.touchId : 1;
            activePointer = TouchPointer(pointerId);
            bool pressed = touch.phase == TouchPhase.Began || activePointer.isNew;
            bool released = touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled;
            activePointer.isNew = false;
            activePointer.moveDelta = pressed ? Vector2.zero : touch.position - activePointer.position;
            activePointer.position = touch.position;
            rayTarget = PickObject(activePointer.position);
            activePointer.underPointer = rayTarget;
            lastPointerPosition = activePointer.position;
            if (pressed)
                activePointer.pressCamera = eventCamera;
            else if (activePointer.pressTarget != null)
                eventCamera = activePointer.pressCamera;
            if (touch.tapCount > 1)
                activePointer.lastClickTime = UIToolkitClock.realTime;
            ApplyPointerState(pressed, released);
            if (released)
                ReleaseTouch(pointerId);
            activePointer = null;
            if (!multiTouch)
                break;
        }
    }

    void PollSelection()
    {
        if (acceptMouse && selectedTarget != null && (KeyWentDown(backKeyA) || KeyWentDown(backKeyB)))
            selection = null;
        if (selectedTarget != null)
        {
            string typed = Input.inputString;
            if (acceptKeyboard && Input.GetKeyDown(KeyCode.Delete))
                typed += UIToolkitText.DeleteCharacter;
            if (!string.IsNullOrEmpty(typed))
            {
                if (!keepTooltipOnMove && tooltipTarget != null)
                    HideTooltip();
                Dispatch(selectedTarget, UIToolkitText.InputMessage, typed);
            }
        }
        else
            textFieldFocused = false;
        if (selectedTarget != null)
            PollKeysAndGamepad();
    }

    public void PollKeysAndGamepad()
    {
        pointerId = -100;
        activePointer = gamepadPointer;
        textFieldFocused = selectedTarget != null && selectedTarget.GetComponent("UITextField") != null;
        bool down = KeyWentDown(confirmKeyA) || KeyWentDown(confirmKeyB);
        bool up = KeyWentUp(confirmKeyA) || KeyWentUp(confirmKeyB);
        if (down || up)
        {
            gamepadPointer.underPointer = selectedTarget;
            ApplyPointerState(down, up);
            gamepadPointer.underPointer = null;
        }
        int vertical = 0;
        int horizontal = 0;
        if (acceptKeyboard)
        {
            if (textFieldFocused)
            {
                vertical += ReadStep(KeyCode.UpArrow, KeyCode.DownArrow);
                horizontal += ReadStep(KeyCode.RightArrow, KeyCode.LeftArrow);
            }
            else
            {
                vertical += ReadStep(KeyCode.W, KeyCode.UpArrow, KeyCode.S, KeyCode.DownArrow);
                horizontal += ReadStep(KeyCode.D, KeyCode.RightArrow, KeyCode.A, KeyCode.LeftArrow);
            }
        }
        if (acceptGamepad)
        {
            if (!string.IsNullOrEmpty(upDownAxis))
                vertical += ReadStep(upDownAxis);
            if (!string.IsNullOrEmpty(leftRightAxis))
                horizontal += ReadStep(leftRightAxis);
        }
        if (vertical != 0)
            Dispatch(selectedTarget, UIToolkitText.KeyMessage, vertical > 0 ? KeyCode.UpArrow : KeyCode.DownArrow);
        if (horizontal != 0)
            Dispatch(selectedTarget, UIToolkitText.KeyMessage, horizontal > 0 ? KeyCode.RightArrow : KeyCode.LeftArrow);
        if (acceptKeyboard && Input.GetKeyDown(KeyCode.Tab))
            Dispatch(selectedTarget, UIToolkitText.KeyMessage, KeyCode.Tab);
        if (KeyWentDown(backKeyA))
            Dispatch(selectedTarget, UIToolkitText.KeyMessage, KeyCode.Escape);
        if (KeyWentDown(backKeyB))
            Dispatch(selectedTarget, UIToolkitText.KeyMessage, KeyCode.Escape);
        activePointer = null;
    }

    void Awake()
    {
        Camera engine = ownCamera;
        if (engine != null)
            engine.eventMask = 0;
        int platform = UIToolkitPlatform.platformCode;
        if (platform == 8 || platform == 11)
        {
            acceptMouse = false;
            acceptTouch = true;
            if (platform == 8)
            {
                acceptKeyboard = false;
                acceptGamepad = false;
            }
        }
        else if (platform == 9 || platform == 10)
        {
            acceptMouse = false;
            acceptTouch = false;
            acceptKeyboard = false;
            acceptGamepad = true;
        }
        else if (platform == 7 || platform == 0)
            editorMouseAsTouch = true;
        Vector3 mouse = Input.mousePosition;
        mousePointers[0].position = new Vector2(mouse.x, mouse.y);
        lastPointerPosition = mousePointers[0].position;
        if (eventLayers == -1 && engine != null)
            eventLayers = engine.cullingMask;
    }

    void OnEnable()
    {
        registeredCameras.Add(this);
        registeredCameras.Sort(ByDepthDescending);
    }

    void OnDisable()
    {
        registeredCameras.Remove(this);
    }

    void FixedUpdate()
    {
        if (!acceptMouse || !UIToolkitPlatform.isPlaying || !isPrimary)
            return;
        Vector3 mouse = Input.mousePosition;
        rayTarget = PickObject(new Vector2(mouse.x, mouse.y));
        foreach (MouseOrTouch pointer in mousePointers)
            pointer.underPointer = rayTarget;
    }

    // A receiver may throw or destroy this camera mid-frame; the next frame still starts clean.
    void Update()
    {
        if (!UIToolkitPlatform.isPlaying || !isPrimary)
            return;
        try
        {
            dispatchingCamera = this;
            if (acceptMouse || (acceptTouch && editorMouseAsTouch))
                PollMouse();
            if (acceptTouch)
                PollTouches();
            PollSelection();
            if (acceptMouse && hoverTarget != null)
            {
                float scroll = string.IsNullOrEmpty(scrollAxis) ? 0f : Input.GetAxis(scrollAxis);
                if (scroll != 0f)
                    Dispatch(hoverTarget, UIToolkitText.ScrollMessage, scroll);
                float now = UIToolkitClock.realTime;
                if (tooltipDue != 0f &&
                    (tooltipDue < now || Input.GetKey(KeyCode.LeftShift) || Input.GetKey(KeyCode.RightShift)))
                {
                    tooltipTarget = hoverTarget;
                    SetTooltipVisible(true);
                }
            }
        }
        finally
        {
            dispatchingCamera = null;
            activePointer = null;
        }
    }

    void OnDestroy()
    {
        hoverRecords.Clear();
    }
}
