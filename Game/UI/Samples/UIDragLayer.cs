using OrvunEngine;

// Marks the transform under which carried items are moved while dragged.
public class UIDragLayer : MonoBehaviour
{
    public static Transform root;

    void Awake()
    {
        root = transform;
    }
}
