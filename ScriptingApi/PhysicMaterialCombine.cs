namespace OrvunEngine
{
// How two touching materials' frictions or bouncinesses combine.
public enum PhysicMaterialCombine
{
    Average = 0,
    Multiply = 1,
    Minimum = 2,
    Maximum = 3,
}
}
