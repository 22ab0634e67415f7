namespace OrvunEngine
{
// When a listener or source takes its velocity from its movement: decided once by the engine
// (the fixed step under a rigid body, else every frame), in the fixed step, or every frame.
public enum AudioVelocityUpdateMode
{
    Automatic = 0,
    FixedStep = 1,
    EveryFrame = 2,
}
}
