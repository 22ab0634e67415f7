using OrvunEngine;

namespace ManagedGUIBench
{
// A behaviour whose GUI code does nothing, and a method as empty for the baseline's calls.
public class EmptyGUI : MonoBehaviour
{
    void OnGUI() {}

    public void Plain() {}
}
}
