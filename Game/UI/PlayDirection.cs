// Play enumerations shared by tweens, the animation player and the trigger components, which pass
// them as plain numbers.
public enum PlayDirection
{
    Backward = -1,
    Switch = 0,
    Forward = 1,
}

// What a play does when the animated object is inactive.
public enum StartRule
{
    LeaveInactive = 0,
    ActivateFirst = 1,
}

// Whether the animated object is deactivated at the end of a play in that direction.
public enum FinishRule
{
    DeactivateAfterBackward = -1,
    KeepActive = 0,
    DeactivateAfterForward = 1,
}
