using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGameUiTests
{
// A catalogue of key 2 with a hat (local id 5) and a shield (local id 7), and a character wearing
// nothing, for the inventory sample's tests; CleanUp removes both.
public class InvSampleFixture
{
    public GameObject catalogObject;
    public InvCatalog catalog;
    public InvItemDef hat, shield;
    public GameObject character;
    public InvGear gear;

    public InvSampleFixture()
    {
        catalogObject = new GameObject("Catalog");
        catalog = catalogObject.AddComponent<InvCatalog>();
        catalog.catalogKey = 2;
        hat = Definition("Hat", 5, InvSlotKind.Hat);
        shield = Definition("Shield", 7, InvSlotKind.Shield);
        catalog.definitions.Add(hat);
        catalog.definitions.Add(shield);
        character = new GameObject("Character");
        gear = character.AddComponent<InvGear>();
    }

    public static InvItemDef Definition(string title, int localId, InvSlotKind slot)
    {
        InvItemDef d = new InvItemDef();
        d.title = title;
        d.localId = localId;
        d.slotKind = slot;
        return d;
    }

    public InvItem Item(InvItemDef definition)
    {
        return new InvItem(InvCatalog.KeyOf(definition));
    }

    public void CleanUp()
    {
        OrvunEngine.Object.DestroyImmediate(character);
        OrvunEngine.Object.DestroyImmediate(catalogObject);
    }
}
}
