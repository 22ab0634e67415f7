using OrvunEngine;

namespace OrvunGame.Effects
{
// Publishes the object's local-to-world matrix and its inverse to every shader, for shaders that
// project in this object's space.
public class TransformMatrixPublisher : MonoBehaviour
{
    public const string ObjectToWorldName = "_PublishedObjectToWorld";
    public const string WorldToObjectName = "_PublishedWorldToObject";

    void Update()
    {
        Matrix4x4 m = transform.localToWorldMatrix;
        Shader.SetGlobalMatrix(ObjectToWorldName, m);
        Shader.SetGlobalMatrix(WorldToObjectName, m.inverse);
    }
}
}
