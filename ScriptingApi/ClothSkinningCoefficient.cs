namespace OrvunEngine
{
// One skinned cloth vertex's constraint, copied to and from the engine as 16 raw bytes.
public struct ClothSkinningCoefficient
{
    public float maxDistance;
    public float maxDistanceBias;
    public float collisionSphereRadius;
    public float collisionSphereDistance;
}
}
