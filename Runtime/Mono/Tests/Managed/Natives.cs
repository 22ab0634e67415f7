using System;
using System.Runtime.CompilerServices;

namespace ScriptingTests
{
public class Natives
{
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseNull();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseLongArgument(int length);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseOutOfRange();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseSecurity();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseOrvun();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static void RaiseNoMessage();
    [MethodImpl(MethodImplOptions.InternalCall)] public extern static object CheckNotNull(object value);

    // "<exception class>|<message>" of what the action raised, or "none".
    public static string Catch(int which)
    {
        try
        {
            switch (which)
            {
                case 0: RaiseNull(); break;
                case 1: RaiseLongArgument(6000); break;
                case 2: RaiseOutOfRange(); break;
                case 3: RaiseSecurity(); break;
                case 4: RaiseOrvun(); break;
                case 5: RaiseNoMessage(); break;
                case 6: CheckNotNull(null); break;
                case 7: CheckNotNull("present"); break;
            }
        }
        catch (Exception e)
        {
            return e.GetType().FullName + "|" + e.Message;
        }
        return "none";
    }
}
}
