using OrvunEngine;

// The gear of one character: the item worn in each of the eight slots, shown at the mount points
// among its children.
public class InvGear : MonoBehaviour
{
    InvItem[] wornItems;
    InvMountPoint[] mountPoints;

    public InvItem[] worn
    {
        get { return wornItems; }
    }

    public InvItem Swap(InvSlotKind slot, InvItem item)
    {
        InvItemDef d = item != null ? item.definition : null;
        if (slot == InvSlotKind.None)
        {
            if (item != null)
                Debug.LogWarning(UIToolkitText.NoSlotBefore + item.displayName + UIToolkitText.NoSlotAfter);
            return item;
        }
        if (d != null && d.slotKind != slot)
            return item;
        if (wornItems == null)
            wornItems = new InvItem[8];
        int index = (int)slot - 1;
        InvItem previous = wornItems[index];
        wornItems[index] = item;
        if (mountPoints == null)
            mountPoints = GetComponentsInSubtree<InvMountPoint>(false);
        foreach (InvMountPoint point in mountPoints)
        {
            if (point.slotKind != slot)
                continue;
            GameObject shown = point.Show(d != null ? d.modelPrefab : null);
            if (d != null && shown != null && shown.renderer != null)
                shown.renderer.material.color = d.tint;
        }
        return previous;
    }

    public InvItem Wear(InvItem item)
    {
        if (item == null)
            return null;
        if (item.definition != null)
            return Swap(item.definition.slotKind, item);
        Debug.LogWarning(UIToolkitText.UnknownItemKey + item.defKey);
        return item;
    }

    public InvItem TakeOff(InvItem item)
    {
        if (item == null)
            return null;
        if (item.definition != null)
            return Swap(item.definition.slotKind, null);
        return item;
    }

    public InvItem TakeOff(InvSlotKind slot)
    {
        return Swap(slot, null);
    }

    public bool IsWearing(InvItem item)
    {
        if (wornItems != null)
            foreach (InvItem worn in wornItems)
                if (worn != null && ReferenceEquals(worn, item))
                    return true;
        return false;
    }

    public bool IsWearing(InvSlotKind slot)
    {
        if (wornItems != null)
            foreach (InvItem worn in wornItems)
                if (worn != null && worn.definition != null && worn.definition.slotKind == slot)
                    return true;
        return false;
    }

    public InvItem WornIn(InvSlotKind slot)
    {
        int index = (int)slot - 1;
        if (slot == InvSlotKind.None || wornItems == null || index < 0 || index >= wornItems.Length)
            return null;
        return wornItems[index];
    }
}
