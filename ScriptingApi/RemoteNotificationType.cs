using System;

namespace OrvunEngine
{
// What remote notifications may do, as the platform's mask bits.
[Flags]
public enum RemoteNotificationType
{
    None = 0,
    Badge = 1,
    Sound = 2,
    Alert = 4,
}
}
