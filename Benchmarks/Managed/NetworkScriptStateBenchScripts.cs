using OrvunEngine;

namespace NetworkScriptStateBench
{
// Packs its transform's position and rotation, as a script that synchronises an object by hand does.
public class PackedTransform : MonoBehaviour
{
    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = transform.localPosition;
        Quaternion rotation = transform.localRotation;
        stream.Serialize(ref position);
        stream.Serialize(ref rotation);
        if (stream.isReading)
        {
            transform.localPosition = position;
            transform.localRotation = rotation;
        }
    }
}
}
