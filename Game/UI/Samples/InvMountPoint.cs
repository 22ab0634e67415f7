using OrvunEngine;

// A point on a character where the model of the item worn in its slot is shown.
public class InvMountPoint : MonoBehaviour
{
    public InvSlotKind slotKind;
    public GameObject shownPrefab;
    public GameObject shownObject;

    public GameObject Show(GameObject prefab)
    {
        if (prefab == shownPrefab)
            return shownObject;
        shownPrefab = prefab;
        if (shownObject != null)
            OrvunEngine.Object.Destroy(shownObject);
        shownObject = null;
        if (prefab != null)
        {
            Transform t = transform;
            shownObject = OrvunEngine.Object.Instantiate(prefab, t.position, t.rotation) as GameObject;
            if (shownObject != null)
            {
                Transform shown = shownObject.transform;
                shown.parent = t;
                shown.localPosition = Vector3.zero;
                shown.localRotation = Quaternion.identity;
                shown.localScale = Vector3.one;
            }
        }
        return shownObject;
    }
}
