using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A module-based particle system. The play-state methods act on the whole hierarchy of systems
// below this one unless told otherwise: children with a particle system, depth first, parent
// before children; a child without one hides its subtree.
public class ParticleSystem : Component
{
    // The record a script reads and writes, 84 bytes as the native side copies it field by field.
    public struct Particle
    {
        // The native side reads and writes the fields that have no property.
#pragma warning disable 169
        private Vector3 m_Position;
        private Vector3 m_Velocity;
        private Vector3 m_AnimatedVelocity;
        private Vector3 m_AxisOfRotation;
        private float m_Rotation;
        private float m_AngularVelocity;
        private float m_Size;
        private Color32 m_Color;
        private uint m_RandomSeed;
        private float m_Lifetime;
        private float m_StartLifetime;
        private float m_EmitAccumulator0;
        private float m_EmitAccumulator1;
#pragma warning restore 169

        public Vector3 position { get { return m_Position; } set { m_Position = value; } }
        public Vector3 velocity { get { return m_Velocity; } set { m_Velocity = value; } }
        public Vector3 axisOfRotation { get { return m_AxisOfRotation; } set { m_AxisOfRotation = value; } }
        public float lifetime { get { return m_Lifetime; } set { m_Lifetime = value; } }
        public float startLifetime { get { return m_StartLifetime; } set { m_StartLifetime = value; } }
        public float size { get { return m_Size; } set { m_Size = value; } }
        // Degrees here, radians in the record.
        public float rotation { get { return m_Rotation * 57.29578f; } set { m_Rotation = value * 0.017453292f; } }
        public float angularVelocity
        {
            get { return m_AngularVelocity * 57.29578f; }
            set { m_AngularVelocity = value * 0.017453292f; }
        }
        public Color32 color { get { return m_Color; } set { m_Color = value; } }
        public uint randomSeed { get { return m_RandomSeed; } set { m_RandomSeed = value; } }
        // The seed's 32 bits read as a float.
        public float randomValue
        {
            get { return BitConverter.ToSingle(BitConverter.GetBytes(m_RandomSeed), 0); }
            set { m_RandomSeed = BitConverter.ToUInt32(BitConverter.GetBytes(value), 0); }
        }
    }

    // One hit of a particle, written by the native side.
    public struct CollisionEvent
    {
#pragma warning disable 649
        private Vector3 m_Intersection;
        private Vector3 m_Normal;
        private Vector3 m_Velocity;
        private int m_ColliderInstanceID;
#pragma warning restore 649

        public Vector3 intersection { get { return m_Intersection; } }
        public Vector3 normal { get { return m_Normal; } }
        public Vector3 velocity { get { return m_Velocity; } }
        public Collider collider { get { return InstanceIDToCollider(m_ColliderInstanceID); } }
    }

    public ParticleSystem()
    {
    }

    [MethodImpl(MethodImplOptions.InternalCall)] public static extern Collider InstanceIDToCollider(int instanceID);

    public extern float startDelay
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern bool isPlaying { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern bool isStopped { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern bool isPaused { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern bool loop
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern bool playOnAwake
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float time
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float duration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern float playbackSpeed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int particleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern int safeCollisionEventSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    public extern bool enableEmission
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float emissionRate
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float startSpeed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float startSize
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public Color startColor
    {
        get { Color value = new Color(); INTERNAL_get_startColor(ref value); return value; }
        set { INTERNAL_set_startColor(ref value); }
    }
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_startColor(ref Color value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_startColor(ref Color value);
    // Radians.
    public extern float startRotation
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float startLifetime
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern float gravityModifier
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern int maxParticles
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern ParticleSystemSimulationSpace simulationSpace
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
    public extern uint randomSeed
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    // The first size records (all of them when size is negative or past the array) replace the
    // particles; the array shows the lifetimes as stored.
    [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetParticles(Particle[] particles, int size);
    [MethodImpl(MethodImplOptions.InternalCall)] public extern int GetParticles(Particle[] particles);
    // The last finished update's collision events of the game object.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern int GetCollisionEvents(GameObject go, CollisionEvent[] collisionEvents);

    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_Simulate(float t, bool restart);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_Play();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_Stop();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_Pause();
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_Clear();
    [MethodImpl(MethodImplOptions.InternalCall)] extern bool Internal_IsAlive();

    public void Simulate(float t, bool withChildren, bool restart)
    {
        if (!withChildren)
        {
            Internal_Simulate(t, restart);
            return;
        }
        foreach (ParticleSystem system in GetParticleSystems(this))
            system.Internal_Simulate(t, restart);
    }
    public void Simulate(float t, bool withChildren) { Simulate(t, withChildren, true); }
    public void Simulate(float t) { Simulate(t, true, true); }

    public void Play(bool withChildren)
    {
        if (!withChildren)
        {
            Internal_Play();
            return;
        }
        foreach (ParticleSystem system in GetParticleSystems(this))
            system.Internal_Play();
    }
    public void Play() { Play(true); }

    public void Stop(bool withChildren)
    {
        if (!withChildren)
        {
            Internal_Stop();
            return;
        }
        foreach (ParticleSystem system in GetParticleSystems(this))
            system.Internal_Stop();
    }
    public void Stop() { Stop(true); }

    public void Pause(bool withChildren)
    {
        if (!withChildren)
        {
            Internal_Pause();
            return;
        }
        foreach (ParticleSystem system in GetParticleSystems(this))
            system.Internal_Pause();
    }
    public void Pause() { Pause(true); }

    public void Clear(bool withChildren)
    {
        if (!withChildren)
        {
            Internal_Clear();
            return;
        }
        foreach (ParticleSystem system in GetParticleSystems(this))
            system.Internal_Clear();
    }
    public void Clear() { Clear(true); }

    // True at the first live system; the rest are not asked.
    public bool IsAlive(bool withChildren)
    {
        if (!withChildren)
            return Internal_IsAlive();
        foreach (ParticleSystem system in GetParticleSystems(this))
            if (system.Internal_IsAlive())
                return true;
        return false;
    }
    public bool IsAlive() { return IsAlive(true); }

    public void Emit(int count) { INTERNAL_CALL_Emit(this, count); }
    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Emit(ParticleSystem self, int count);

    public void Emit(Vector3 position, Vector3 velocity, float size, float lifetime, Color32 color)
    {
        Particle particle = new Particle();
        particle.position = position;
        particle.velocity = velocity;
        particle.lifetime = lifetime;
        particle.startLifetime = lifetime;
        particle.size = size;
        particle.rotation = 0.0f;
        particle.angularVelocity = 0.0f;
        particle.color = color;
        particle.randomSeed = 5;
        Internal_Emit(ref particle);
    }
    // The caller's particle is never changed.
    public void Emit(Particle particle)
    {
        Particle local = particle;
        Internal_Emit(ref local);
    }
    [MethodImpl(MethodImplOptions.InternalCall)] extern void Internal_Emit(ref Particle particle);

    // The root and the systems below it, null for a destroyed root.
    public static ParticleSystem[] GetParticleSystems(ParticleSystem root)
    {
        if (!root)
            return null;
        List<ParticleSystem> systems = new List<ParticleSystem>();
        systems.Add(root);
        GetDirectParticleSystemChildrenRecursive(root.transform, systems);
        return systems.ToArray();
    }

    static void GetDirectParticleSystemChildrenRecursive(Transform transform, List<ParticleSystem> systems)
    {
        IEnumerator children = transform.GetEnumerator();
        try
        {
            while (children.MoveNext())
            {
                Transform child = (Transform)children.Current;
                ParticleSystem system = child.gameObject.GetComponent<ParticleSystem>();
                if (system != null)
                {
                    systems.Add(system);
                    GetDirectParticleSystemChildrenRecursive(child, systems);
                }
            }
        }
        finally
        {
            IDisposable disposable = children as IDisposable;
            if (disposable != null)
                disposable.Dispose();
        }
    }
}
}
