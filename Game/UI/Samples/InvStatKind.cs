// The kinds of stat an item gives; Armour (4) and Damage (6) lead the stat orderings.
public enum InvStatKind
{
    Strength = 0,
    Agility = 1,
    Stamina = 2,
    Intellect = 3,
    Armour = 4,
    Critical = 5,
    Damage = 6,
    Haste = 7,
    Luck = 8,
}
