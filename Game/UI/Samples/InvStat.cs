// One stat of an item: a kind, whether it counts as a number or a percentage, and its value.
[System.Serializable]
public class InvStat
{
    public InvStatKind kind;
    public InvStatMode mode;
    public int value;

    public static string KindName(InvStatKind kind)
    {
        return kind.ToString();
    }

    public static string KindDescription(InvStatKind kind)
    {
        int i = (int)kind;
        string[] texts = UIToolkitText.StatDescriptions;
        return i >= 0 && i < texts.Length ? texts[i] : null;
    }

    public static int ComparePrimary(InvStat a, InvStat b)
    {
        return Compare(OrderKey(a, InvStatKind.Damage, InvStatKind.Armour), OrderKey(b, InvStatKind.Damage, InvStatKind.Armour));
    }

    public static int CompareSecondary(InvStat a, InvStat b)
    {
        return Compare(OrderKey(a, InvStatKind.Armour, InvStatKind.Damage), OrderKey(b, InvStatKind.Armour, InvStatKind.Damage));
    }

    static int OrderKey(InvStat stat, InvStatKind first, InvStatKind second)
    {
        int key = (int)stat.kind;
        if (stat.kind == first)
            key -= 10000;
        else if (stat.kind == second)
            key -= 5000;
        if (stat.value < 0)
            key += 1000;
        if (stat.mode == InvStatMode.Percent)
            key += 100;
        return key;
    }

    static int Compare(int a, int b)
    {
        return a < b ? -1 : a > b ? 1 : 0;
    }
}
