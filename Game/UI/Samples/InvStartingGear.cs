using OrvunEngine;

// Puts items of the given keys, each of a random grade and level, on the object's gear at start.
public class InvStartingGear : MonoBehaviour
{
    public int[] startKeys;

    void Start()
    {
        if (startKeys != null && startKeys.Length > 0)
        {
            InvGear gear = GetComponent<InvGear>();
            if (gear == null)
                gear = gameObject.AddComponent<InvGear>();
            foreach (int key in startKeys)
            {
                InvItemDef d = InvCatalog.LookupByKey(key);
                if (d != null)
                    gear.Wear(InvRandomGear.RandomItem(key, d));
                else
                    Debug.LogWarning(UIToolkitText.UnknownItemKey + key);
            }
        }
        OrvunEngine.Object.Destroy(this);
    }
}
