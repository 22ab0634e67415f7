// An item's grade: its name is the display name, InvGradeTable gives its factor and colour.
public enum InvGrade
{
    Broken = 0,
    Cursed = 1,
    Damaged = 2,
    Worn = 3,
    Sound = 4,
    Fine = 5,
    Choice = 6,
    Superior = 7,
    Rare = 8,
    Heroic = 9,
    Epic = 10,
    Legendary = 11,
}
