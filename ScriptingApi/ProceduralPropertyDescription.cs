namespace OrvunEngine
{
// One input of a procedural material, as GetProceduralPropertyDescriptions lists it.
public sealed class ProceduralPropertyDescription
{
    public string name;
    public string label;
    public string group;
    public ProceduralPropertyType type;
    public bool hasRange;
    public float minimum;
    public float maximum;
    public float step;
    public string[] enumOptions;
}
}
