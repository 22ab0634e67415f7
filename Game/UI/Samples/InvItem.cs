using System.Collections.Generic;
using OrvunEngine;

// One item: the key of its definition (catalogue in the high 16 bits, local id in the low), its
// grade and its level.
public class InvItem
{
    public int defKey;
    InvItemDef cachedDefinition;
    public InvGrade grade = InvGrade.Sound;
    public int level = 1;

    public InvItem(int key)
    {
        defKey = key;
    }

    public InvItem(int key, InvItemDef definition)
    {
        defKey = key;
        cachedDefinition = definition;
    }

    public InvItemDef definition
    {
        get
        {
            if (cachedDefinition == null)
                cachedDefinition = InvCatalog.LookupByKey(defKey);
            return cachedDefinition;
        }
    }

    public string displayName
    {
        get
        {
            InvItemDef d = definition;
            return d == null ? null : grade + UIToolkitText.ItemNameSeparator + d.title;
        }
    }

    public float gradeFactor
    {
        get
        {
            float t = level / 50f;
            return InvGradeTable.Factor(grade) * Mathf.Lerp(t, t * t, 0.5f);
        }
    }

    public Color gradeColor
    {
        get { return InvGradeTable.ColorOf(grade); }
    }

    public List<InvStat> EffectiveStats()
    {
        List<InvStat> stats = new List<InvStat>();
        InvItemDef d = definition;
        if (d == null)
            return stats;
        float factor = gradeFactor;
        foreach (InvStat stat in d.baseStats)
        {
            int v = (int)System.Math.Round(factor * stat.value, System.MidpointRounding.ToEven);
            if (v == 0)
                continue;
            InvStat merged = stats.Find(s => s.kind == stat.kind && s.mode == stat.mode);
            if (merged != null)
                merged.value += v;
            else
                stats.Add(new InvStat { kind = stat.kind, mode = stat.mode, value = v });
        }
        stats.Sort(InvStat.ComparePrimary);
        return stats;
    }
}
