namespace OrvunEngine
{
// Holds the two bodies together with every motion locked.
public class FixedJoint : Joint
{
    public FixedJoint()
    {
    }
}
}
