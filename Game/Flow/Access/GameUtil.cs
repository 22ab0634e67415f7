using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Access
{
// The local player and the dancers of the current scene. The dancers themselves come with the
// dancers' screens; until then the map stays empty.
public class GameUtil : MonoBehaviour
{
    // 0 while nobody is logged in.
    public static long userId;

    public readonly Dictionary<long, GameObject> dancers = new Dictionary<long, GameObject>();

    public void DestroyAllDancers()
    {
        foreach (GameObject dancer in dancers.Values)
            if (dancer != null)
                Destroy(dancer);
        dancers.Clear();
    }
}
}
