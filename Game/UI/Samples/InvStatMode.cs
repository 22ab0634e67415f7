// How a stat's value counts: as a number or as a percentage.
public enum InvStatMode
{
    Number = 0,
    Percent = 1,
}
