using OrvunEngine;

namespace ScriptFieldBench
{
// Twenty numeric and vector fields, as a typical game script stores.
public class Mover : MonoBehaviour
{
    public int a0, a1, a2, a3, a4, a5, a6, a7;
    public float f0, f1, f2, f3, f4, f5;
    public Vector3 v0, v1, v2, v3;
    public Quaternion q0, q1;
}
}
