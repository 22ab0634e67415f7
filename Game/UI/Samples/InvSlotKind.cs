// The gear slot an item is worn in; None is no slot.
public enum InvSlotKind
{
    None = 0,
    Hat = 1,
    Necklace = 2,
    Armour = 3,
    Gloves = 4,
    Boots = 5,
    Weapon = 6,
    Shield = 7,
    Ring = 8,
}
