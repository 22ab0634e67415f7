using System.Runtime.InteropServices;

namespace OrvunEngine
{
// What TouchScreenKeyboard's constructor hands the native keyboard: each flag 1 for true, 0 for false.
[StructLayout(LayoutKind.Sequential)]
public struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    public uint keyboardType;
    public uint autocorrection;
    public uint multiline;
    public uint secure;
    public uint alert;
}
}
