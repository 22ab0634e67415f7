using System;
using System.Collections;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The managed face of a game object: its components, activity, layer, tag and the messages to its
// scripts. All state lives in the native game object.
public sealed class GameObject : Object
{
    public GameObject(string name)
    {
        Internal_CreateGameObject(this, name);
    }

    public GameObject()
    {
        Internal_CreateGameObject(this, null);
    }

    // The object is made before the list is read: a null list raises after it exists.
    public GameObject(string name, params Type[] components)
    {
        Internal_CreateGameObject(this, name);
        for (int i = 0; i < components.Length; ++i)
            AddComponent(components[i]);
    }

    // Null for a value outside PrimitiveType.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static GameObject CreatePrimitive(PrimitiveType type);

    // A null type raises ArgumentException.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Component GetComponent(Type type);

    public T GetComponent<T>() where T : Component
    {
        return GetComponent(typeof(T)) as T;
    }

    public Component GetComponent(string type)
    {
        return GetComponentByName(type);
    }

    // A native component class name, else a script class name; subclasses match.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Component GetComponentByName(string type);

    // Depth first in child order; an inactive object offers none of its own components, but its
    // children are still searched.
    public Component GetComponentInSubtree(Type type)
    {
        if (activeInHierarchy)
        {
            Component found = GetComponent(type);
            if (found != null)
                return found;
        }
        Transform own = transform;
        if (own == null)
            return null;
        IEnumerator children = own.GetEnumerator();
        try
        {
            while (children.MoveNext())
            {
                Component found = ((Transform)children.Current).gameObject.GetComponentInSubtree(type);
                if (found != null)
                    return found;
            }
        }
        finally
        {
            IDisposable disposable = children as IDisposable;
            if (disposable != null)
                disposable.Dispose();
        }
        return null;
    }

    public T GetComponentInSubtree<T>() where T : Component
    {
        return GetComponentInSubtree(typeof(T)) as T;
    }

    public extern bool isStatic
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool isStaticBatchable
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // Also while the object is inactive.
    public Component[] GetComponents(Type type)
    {
        return (Component[])GetComponentsInternal(type, false, false, true);
    }

    public T[] GetComponents<T>() where T : Component
    {
        return (T[])GetComponentsInternal(typeof(T), true, false, true);
    }

    public Component[] GetComponentsInSubtree(Type type)
    {
        return GetComponentsInSubtree(type, false);
    }

    public Component[] GetComponentsInSubtree(Type type, bool includeInactive)
    {
        return (Component[])GetComponentsInternal(type, false, true, includeInactive);
    }

    public T[] GetComponentsInSubtree<T>(bool includeInactive) where T : Component
    {
        return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive);
    }

    public T[] GetComponentsInSubtree<T>() where T : Component
    {
        return GetComponentsInSubtree<T>(false);
    }

    // The element type is the requested type when typedArray, else Component.
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Array GetComponentsInternal(Type type, bool typedArray, bool recursive, bool includeInactive);

    public extern Transform transform { [MethodImpl(MethodImplOptions.InternalCall)] get; }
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

    // 0 to 31; anything else is logged and the layer stays.
    public extern int layer
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern bool active
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetActive(bool value);

    public extern bool activeSelf { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    // Objects of content files (prefab assets) are never active.
    public extern bool activeInHierarchy { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SetActiveRecursively(bool state);

    // Unknown tags raise OrvunException.
    public extern string tag
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool CompareTag(string tag);

    // Untagged objects are never found by tag.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static GameObject FindGameObjectWithTag(string tag);

    public static GameObject FindByTag(string tag)
    {
        return FindGameObjectWithTag(tag);
    }

    // Empty, never null, when nothing carries the tag.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static GameObject[] FindGameObjectsWithTag(string tag);

    // The options are passed on and change nothing: a message without receivers is silent.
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

    // Null, with the reason logged, when the component cannot be added.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Component AddComponent(string className);

    public Component AddComponent(Type componentType)
    {
        return Internal_AddComponentWithType(componentType);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Component Internal_AddComponentWithType(Type componentType);

    public T AddComponent<T>() where T : Component
    {
        return AddComponent(typeof(T)) as T;
    }

    // A null name makes "New Game Object".
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void Internal_CreateGameObject(GameObject mono, string name);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void PlayAnimation(Object animation);

    // Poses this object with the clip at the time (wrapped by the clip's own wrap mode).
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void SampleAnimation(AnimationClip clip, float time);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void StopAnimation();

    // By name or "/"-separated path among the active game objects; a leading "/" starts at a root.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static GameObject Find(string name);

    public GameObject gameObject
    {
        get { return this; }
    }
}
}
