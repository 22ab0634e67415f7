using System.Collections;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The base of every script component. Native code creates and binds the instance; delayed calls
// and coroutines are scheduled natively and belong to the behaviour.
public class MonoBehaviour : Behaviour
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern MonoBehaviour();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_CancelInvokeAll();

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool Internal_IsInvokingAll();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Invoke(string methodName, float time);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void InvokeRepeating(string methodName, float time, float repeatRate);

    public void CancelInvoke()
    {
        Internal_CancelInvokeAll();
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void CancelInvoke(string methodName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsInvoking(string methodName);

    public bool IsInvoking()
    {
        return Internal_IsInvokingAll();
    }

    public Coroutine StartCoroutine(IEnumerator routine)
    {
        return StartCoroutine_Auto(routine);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Coroutine StartCoroutine_Auto(IEnumerator routine);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Coroutine StartCoroutine(string methodName, object value);

    public Coroutine StartCoroutine(string methodName)
    {
        return StartCoroutine(methodName, null);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void StopCoroutine(string methodName);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void StopAllCoroutines();


    public static void LogToConsole(object message)
    {
        Debug.Log(message);
    }

    public extern bool useGUILayout
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }
}
}
