using OrvunEngine;

// Each grade's stat factor and colour; a value outside the grades has factor 0 and white.
public static class InvGradeTable
{
    static readonly float[] factors = { 0f, -1f, 0.25f, 0.9f, 1f, 1.1f, 1.25f, 1.5f, 1.75f, 2f, 2.5f, 3f };
    static readonly Color[] colors =
    {
        new Color(0.4f, 0.2f, 0.2f, 1f),
        new Color(1f, 0f, 0f, 1f),
        new Color(0.4f, 0.4f, 0.4f, 1f),
        new Color(0.7f, 0.7f, 0.7f, 1f),
        new Color(1f, 1f, 1f, 1f),
        UILayoutMath.ColorFromHex(unchecked((int)0xE0FFBEFF)),
        UILayoutMath.ColorFromHex(unchecked((int)0x93D749FF)),
        UILayoutMath.ColorFromHex(unchecked((int)0x4EFF00FF)),
        UILayoutMath.ColorFromHex(unchecked((int)0x00BAFFFF)),
        UILayoutMath.ColorFromHex(unchecked((int)0x7376FDFF)),
        UILayoutMath.ColorFromHex(unchecked((int)0x9600FFFF)),
        UILayoutMath.ColorFromHex(unchecked((int)0xFF9000FF)),
    };

    public static float Factor(InvGrade grade)
    {
        int i = (int)grade;
        return i >= 0 && i < factors.Length ? factors[i] : 0f;
    }

    public static Color ColorOf(InvGrade grade)
    {
        int i = (int)grade;
        return i >= 0 && i < colors.Length ? colors[i] : Color.white;
    }
}
