using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// An upright capsule moved by scripts: it slides along what it meets, climbs steps up to its step
// offset and slopes up to its slope limit, and reports each collider it touches to the game
// object's scripts as "OnControllerColliderHit".
public class CharacterController : Collider
{
    public CharacterController()
    {
    }

    public bool SimpleMove(Vector3 speed)
    {
        return INTERNAL_CALL_SimpleMove(this, ref speed);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static bool INTERNAL_CALL_SimpleMove(CharacterController self, ref Vector3 speed);

    public CollisionFlags Move(Vector3 motion)
    {
        return INTERNAL_CALL_Move(this, ref motion);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static CollisionFlags INTERNAL_CALL_Move(CharacterController self, ref Vector3 motion);

    public extern bool isGrounded { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public Vector3 velocity
    {
        get { Vector3 value; INTERNAL_get_velocity(out value); return value; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_velocity(out Vector3 value);

    public extern CollisionFlags collisionFlags { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public extern float radius
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float height
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public Vector3 center
    {
        get { Vector3 value; INTERNAL_get_center(out value); return value; }
        set { INTERNAL_set_center(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_center(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_center(ref Vector3 value);

    public extern float slopeLimit
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern float stepOffset
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }

    public extern bool detectCollisions
    {
        [MethodImpl(MethodImplOptions.InternalCall)] get;
        [MethodImpl(MethodImplOptions.InternalCall)] set;
    }
}
}
