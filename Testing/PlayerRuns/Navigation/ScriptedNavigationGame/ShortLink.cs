using OrvunEngine;

namespace ScriptedNavigationGame
{
// Makes, as a script author would, an off-mesh link named after its game object from linkStart to
// linkEnd, each end a new game object of its own.
public class ShortLink : MonoBehaviour
{
    public Vector3 linkStart;
    public Vector3 linkEnd;

    void Start()
    {
        GameObject from = new GameObject(name + " Start");
        from.transform.position = linkStart;
        GameObject to = new GameObject(name + " End");
        to.transform.position = linkEnd;
        OffMeshLink link = (OffMeshLink)gameObject.AddComponent("OffMeshLink");
        link.startTransform = from.transform;
        link.endTransform = to.transform;
    }
}
}
