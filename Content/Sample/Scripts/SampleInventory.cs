using OrvunEngine;

namespace Sample
{
// The Samples level's bag starts with items of these keys, one a slot, of the default grade and level.
public class SampleInventory : MonoBehaviour
{
    public UIBagGrid bag;
    public int[] keys;

    void Start()
    {
        if (bag == null || keys == null)
            return;
        for (int i = 0; i < keys.Length; ++i)
            bag.Exchange(i, new InvItem(keys[i]));
    }
}
}
