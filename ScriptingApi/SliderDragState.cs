namespace OrvunEngine
{
// A slider's drag between events, kept per control ID.
internal class SliderDragState
{
    public float dragStartOffset;
    public float dragStartValue;
    public bool dragging;
}
}
