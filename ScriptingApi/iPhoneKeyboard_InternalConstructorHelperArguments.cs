using System.Runtime.InteropServices;

namespace OrvunEngine
{
// What iPhoneKeyboard's constructor hands the native keyboard by value: the two texts, then the
// layout and the flags (1 for true, 0 for false).
[StructLayout(LayoutKind.Sequential)]
public struct iPhoneKeyboard_InternalConstructorHelperArguments
{
    public string text;
    public string textPlaceholder;
    public uint keyboardType;
    public uint autocorrection;
    public uint multiline;
    public uint secure;
    public uint alert;
}
}
