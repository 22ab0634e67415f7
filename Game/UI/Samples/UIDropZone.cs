using OrvunEngine;

// Marks an object, and the colliders beneath it, as a place where carried items may be put.
public class UIDropZone : MonoBehaviour
{
}
