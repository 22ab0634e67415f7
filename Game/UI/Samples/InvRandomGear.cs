using System.Collections.Generic;
using OrvunEngine;

// Puts one random item of the first active catalogue on the target gear at start.
public class InvRandomGear : MonoBehaviour
{
    public InvGear targetGear;

    void Start()
    {
        if (targetGear == null)
            return;
        List<InvCatalog> catalogs = InvCatalog.activeCatalogs;
        // Without a catalogue there is nothing to wear.
        if (catalogs.Count == 0 || catalogs[0].definitions.Count == 0)
            return;
        List<InvItemDef> definitions = catalogs[0].definitions;
        InvItemDef d = definitions[OrvunEngine.Random.Range(0, definitions.Count)];
        targetGear.Wear(RandomItem(InvCatalog.KeyOf(d), d));
    }

    // An item of a random grade and a level in the definition's range.
    public static InvItem RandomItem(int key, InvItemDef definition)
    {
        InvItem item = new InvItem(key, definition);
        item.grade = (InvGrade)OrvunEngine.Random.Range(0, 12);
        item.level = UIHelper.RandomBetween(definition.levelMin, definition.levelMax);
        return item;
    }
}
