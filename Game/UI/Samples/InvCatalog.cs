using System.Collections.Generic;
using OrvunEngine;

// A catalogue of item definitions; its key is the high 16 bits of its items' keys. The active
// catalogues are found again whenever one is enabled or disabled.
public class InvCatalog : MonoBehaviour
{
    public List<InvItemDef> definitions = new List<InvItemDef>();
    public int catalogKey;

    static List<InvCatalog> activeList = new List<InvCatalog>();
    static bool dirty = true;

    void OnEnable()
    {
        dirty = true;
    }

    void OnDisable()
    {
        dirty = true;
    }

    public static List<InvCatalog> activeCatalogs
    {
        get
        {
            if (dirty)
            {
                dirty = false;
                activeList.Clear();
                activeList.AddRange(UIHelper.FindAllOfType<InvCatalog>());
            }
            return activeList;
        }
    }

    public InvItemDef LookupLocal(int localId)
    {
        foreach (InvItemDef d in definitions)
            if (d.localId == localId)
                return d;
        return null;
    }

    public static InvItemDef LookupByKey(int key)
    {
        int catalog = key >> 16;
        foreach (InvCatalog c in activeCatalogs)
            if (c.catalogKey == catalog)
                return c.LookupLocal(key & 0xFFFF);
        return null;
    }

    public static InvItemDef LookupByTitle(string title)
    {
        foreach (InvCatalog c in activeCatalogs)
            foreach (InvItemDef d in c.definitions)
                if (string.Equals(d.title, title, System.StringComparison.Ordinal))
                    return d;
        return null;
    }

    public static int KeyOf(InvItemDef definition)
    {
        foreach (InvCatalog c in activeCatalogs)
            if (c.definitions.Contains(definition))
                return (c.catalogKey << 16) | definition.localId;
        return -1;
    }
}
