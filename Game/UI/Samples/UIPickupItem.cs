using OrvunEngine;

// An item the pointer carries: dragged, it moves under the drag layer; released, it lands in the
// drop zone under the pointer, or goes back where it came from.
public class UIPickupItem : MonoBehaviour
{
    public GameObject spawnPrefab;
    Transform ownTransform;
    Transform homeParent;
    bool dragging;
    bool sticky;

    void Awake()
    {
        ownTransform = transform;
    }

    void OnDrag(Vector2 delta)
    {
        // Only touches and the first mouse button carry items.
        if (!enabled || UICamera.pointerId < -1)
            return;
        if (!dragging)
        {
            dragging = true;
            homeParent = ownTransform.parent;
            ownTransform.parent = UIDragLayer.root;
            Vector3 p = ownTransform.localPosition;
            p.z = 0f;
            ownTransform.localPosition = p;
            UIHelper.RecheckPanels(gameObject);
        }
        else
            ownTransform.localPosition += new Vector3(delta.x, delta.y, 0f);
    }

    void OnPress(bool pressed)
    {
        if (!enabled)
            return;
        UICamera events = UICamera.dispatchingCamera;
        if (pressed && events != null && !events.holdPressTarget)
        {
            sticky = true;
            events.holdPressTarget = true;
        }
        else if (!pressed && sticky)
        {
            sticky = false;
            if (events != null)
                events.holdPressTarget = false;
        }
        dragging = false;
        Collider own = GetComponent<Collider>();
        if (own != null)
            own.enabled = !pressed;
        if (!pressed)
            Drop();
    }

    void Drop()
    {
        Collider hit = UICamera.lastRayHit.collider;
        UIDropZone zone = hit != null ? UIHelper.FindUpwards<UIDropZone>(hit.gameObject) : null;
        if (zone != null)
        {
            ownTransform.parent = zone.transform;
            Vector3 p = ownTransform.localPosition;
            p.z = 0f;
            ownTransform.localPosition = p;
        }
        else
            ownTransform.parent = homeParent;
        UILayoutTable table = UIHelper.FindUpwards<UILayoutTable>(gameObject);
        if (table != null)
            table.ArrangeChildren();
        UIHelper.RecheckPanels(gameObject);
    }
}
