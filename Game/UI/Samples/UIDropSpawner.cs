using OrvunEngine;

// Where a carried item is dropped on it, makes the item's spawn prefab at the hit point in its place.
public class UIDropSpawner : MonoBehaviour
{
    public bool rotateToSurface;

    void OnDrop(GameObject dropped)
    {
        if (dropped == null)
            return;
        UIPickupItem item = dropped.GetComponent<UIPickupItem>();
        if (item == null)
            return;
        GameObject made = item.spawnPrefab != null ? UIHelper.CreateChild(gameObject, item.spawnPrefab) : null;
        if (made != null)
        {
            RaycastHit hit = UICamera.lastRayHit;
            made.transform.position = hit.point;
            if (rotateToSurface)
                made.transform.rotation = Quaternion.LookRotation(hit.normal) * Quaternion.FromEulerDegrees(90f, 0f, 0f);
        }
        OrvunEngine.Object.Destroy(dropped);
    }
}
