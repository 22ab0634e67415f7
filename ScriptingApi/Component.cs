using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// Anything attached to a game object. Members that need the game object raise OrvunException
// "The component is not attached to any game object!" on a detached component.
public class Component : Object
{
    public Component()
    {
    }

    public Transform transform
    {
        get { return InternalGetTransform(); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern Transform InternalGetTransform();

    // The same classes and matches as the shortcut properties of GameObject.
    public extern Rigidbody rigidbody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Rigidbody2D rigidbody2D { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Camera camera { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Light light { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Animation animation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern ConstantForce constantForce { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Renderer renderer { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern AudioSource audio { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern GUIText guiText { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern NetworkView networkView { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern GUIElement guiElement { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern GUITexture guiTexture { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Collider collider { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern Collider2D collider2D { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern HingeJoint hingeJoint { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern ParticleEmitter particleEmitter { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern ParticleSystem particleSystem { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // Null for a detached component.
    public GameObject gameObject
    {
        get { return InternalGetGameObject(); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern GameObject InternalGetGameObject();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Component GetComponent(Type type);

    public T GetComponent<T>() where T : Component
    {
        return GetComponent(typeof(T)) as T;
    }

    // The members below go through gameObject: a detached component raises NullReferenceException.
    public Component GetComponent(string type)
    {
        return gameObject.GetComponent(type);
    }

    public Component GetComponentInSubtree(Type t)
    {
        return gameObject.GetComponentInSubtree(t);
    }

    public T GetComponentInSubtree<T>() where T : Component
    {
        return (T)GetComponentInSubtree(typeof(T));
    }

    public Component[] GetComponentsInSubtree(Type t)
    {
        return GetComponentsInSubtree(t, false);
    }

    public Component[] GetComponentsInSubtree(Type t, bool includeInactive)
    {
        return gameObject.GetComponentsInSubtree(t, includeInactive);
    }

    public T[] GetComponentsInSubtree<T>(bool includeInactive) where T : Component
    {
        return gameObject.GetComponentsInSubtree<T>(includeInactive);
    }

    public T[] GetComponentsInSubtree<T>() where T : Component
    {
        return GetComponentsInSubtree<T>(false);
    }

    // The components of this game object only, also while it is inactive.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Component[] GetComponents(Type type);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Component[] GetComponentsWithCorrectReturnType(Type type);

    public T[] GetComponents<T>() where T : Component
    {
        return (T[])GetComponentsWithCorrectReturnType(typeof(T));
    }

    // The whole game object's activity, not only this component's.
    public extern bool active
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern string tag
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // An unknown tag name raises instead of answering false.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool CompareTag(string tag);

    // The scripts of this game object (and its ancestors, or its children) whose method of that name
    // takes the value, while the game object is active.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SendMessageUpwards(string methodName, object value, SendMessageOptions options);

    public void SendMessageUpwards(string methodName, object value)
    {
        SendMessageUpwards(methodName, value, SendMessageOptions.RequireReceiver);
    }

    public void SendMessageUpwards(string methodName)
    {
        SendMessageUpwards(methodName, null, SendMessageOptions.RequireReceiver);
    }

    public void SendMessageUpwards(string methodName, SendMessageOptions options)
    {
        SendMessageUpwards(methodName, null, options);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SendMessage(string methodName, object value, SendMessageOptions options);

    public void SendMessage(string methodName, object value)
    {
        SendMessage(methodName, value, SendMessageOptions.RequireReceiver);
    }

    public void SendMessage(string methodName)
    {
        SendMessage(methodName, null, SendMessageOptions.RequireReceiver);
    }

    public void SendMessage(string methodName, SendMessageOptions options)
    {
        SendMessage(methodName, null, options);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void BroadcastMessage(string methodName, object value, SendMessageOptions options);

    public void BroadcastMessage(string methodName, object value)
    {
        BroadcastMessage(methodName, value, SendMessageOptions.RequireReceiver);
    }

    public void BroadcastMessage(string methodName)
    {
        BroadcastMessage(methodName, null, SendMessageOptions.RequireReceiver);
    }

    public void BroadcastMessage(string methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, null, options);
    }
}
}
