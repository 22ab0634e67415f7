namespace OrvunEngine
{
// The axes Translate and Rotate move along; overloads without one use Self.
public enum TransformSpace
{
    World = 0,
    Self = 1,
}
}
