using System.Collections;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The position, rotation and scale of a game object and its place in the hierarchy. Every
// property read or write is one internal call; nothing is cached here. Rotate and RotateAround
// with a point take degrees, RotateAround without one and RotateAroundLocal radians.
public class Transform : Component, IEnumerable
{
    // The single-precision value nearest pi / 180.
    const float kDegreesToRadians = 0.0174532924f;

    protected Transform()
    {
    }

    public Vector3 position
    {
        get { Vector3 value; INTERNAL_get_position(out value); return value; }
        set { INTERNAL_set_position(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_position(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_position(ref Vector3 value);

    public Vector3 localPosition
    {
        get { Vector3 value; INTERNAL_get_localPosition(out value); return value; }
        set { INTERNAL_set_localPosition(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localPosition(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localPosition(ref Vector3 value);

    public Vector3 eulerAngles
    {
        get { return rotation.eulerDegrees; }
        set { rotation = Quaternion.FromEulerDegrees(value); }
    }

    public Vector3 localEulerAngles
    {
        get { Vector3 value; INTERNAL_get_localEulerAngles(out value); return value; }
        set { INTERNAL_set_localEulerAngles(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localEulerAngles(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localEulerAngles(ref Vector3 value);

    // Setting right or up replaces the whole rotation by the shortest one from the base axis, so a
    // roll about that axis is lost; forward always takes the world up.
    public Vector3 right
    {
        get { return rotation * Vector3.right; }
        set { rotation = Quaternion.FromToRotation(Vector3.right, value); }
    }

    public Vector3 up
    {
        get { return rotation * Vector3.up; }
        set { rotation = Quaternion.FromToRotation(Vector3.up, value); }
    }

    public Vector3 forward
    {
        get { return rotation * Vector3.forward; }
        set { rotation = Quaternion.LookRotation(value); }
    }

    public Quaternion rotation
    {
        get { Quaternion value; INTERNAL_get_rotation(out value); return value; }
        set { INTERNAL_set_rotation(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_rotation(out Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_rotation(ref Quaternion value);

    public Quaternion localRotation
    {
        get { Quaternion value; INTERNAL_get_localRotation(out value); return value; }
        set { INTERNAL_set_localRotation(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localRotation(out Quaternion value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localRotation(ref Quaternion value);

    public Vector3 localScale
    {
        get { Vector3 value; INTERNAL_get_localScale(out value); return value; }
        set { INTERNAL_set_localScale(ref value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localScale(out Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_set_localScale(ref Vector3 value);

    // Null, or a transform that no longer exists, makes a root; refusals are logged and change
    // nothing.
    public extern Transform parent
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public Matrix4x4 worldToLocalMatrix
    {
        get { Matrix4x4 value; INTERNAL_get_worldToLocalMatrix(out value); return value; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value);

    public Matrix4x4 localToWorldMatrix
    {
        get { Matrix4x4 value; INTERNAL_get_localToWorldMatrix(out value); return value; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value);

    public void Translate(Vector3 translation)
    {
        Translate(translation, TransformSpace.Self);
    }

    // Only World moves along the world axes; any other value moves along this transform's own,
    // which its scale does not stretch.
    public void Translate(Vector3 translation, TransformSpace relativeTo)
    {
        if (relativeTo == TransformSpace.World)
            position = position + translation;
        else
            position = position + TransformDirection(translation);
    }

    public void Translate(float x, float y, float z)
    {
        Translate(x, y, z, TransformSpace.Self);
    }

    public void Translate(float x, float y, float z, TransformSpace relativeTo)
    {
        Translate(new Vector3(x, y, z), relativeTo);
    }

    // Along the axes of relativeTo; along the world axes when it does not exist.
    public void Translate(Vector3 translation, Transform relativeTo)
    {
        if (relativeTo)
            position = position + relativeTo.TransformDirection(translation);
        else
            position = position + translation;
    }

    public void Translate(float x, float y, float z, Transform relativeTo)
    {
        Translate(new Vector3(x, y, z), relativeTo);
    }

    public void Rotate(Vector3 eulerAngles)
    {
        Rotate(eulerAngles, TransformSpace.Self);
    }

    // Only Self turns about this transform's own axes; any other value about the world axes.
    public void Rotate(Vector3 eulerAngles, TransformSpace relativeTo)
    {
        Quaternion turn = Quaternion.FromEulerDegrees(eulerAngles.x, eulerAngles.y, eulerAngles.z);
        if (relativeTo == TransformSpace.Self)
            localRotation = localRotation * turn;
        else
            rotation = rotation * (Quaternion.Inverse(rotation) * turn * rotation);
    }

    public void Rotate(float xAngle, float yAngle, float zAngle)
    {
        Rotate(xAngle, yAngle, zAngle, TransformSpace.Self);
    }

    public void Rotate(float xAngle, float yAngle, float zAngle, TransformSpace relativeTo)
    {
        Rotate(new Vector3(xAngle, yAngle, zAngle), relativeTo);
    }

    public void Rotate(Vector3 axis, float angle)
    {
        Rotate(axis, angle, TransformSpace.Self);
    }

    public void Rotate(Vector3 axis, float angle, TransformSpace relativeTo)
    {
        if (relativeTo == TransformSpace.Self)
            RotateAroundInternal(transform.TransformDirection(axis), angle * kDegreesToRadians);
        else
            RotateAroundInternal(axis, angle * kDegreesToRadians);
    }

    // About the world axis through the point, in degrees: the position moves first, then the
    // orientation turns by the same angle.
    public void RotateAround(Vector3 point, Vector3 axis, float angle)
    {
        Vector3 current = position;
        Quaternion turn = Quaternion.AngleAxis(angle, axis);
        Vector3 offset = turn * (current - point);
        position = point + offset;
        RotateAroundInternal(axis, angle * kDegreesToRadians);
    }

    internal void RotateAroundInternal(Vector3 axis, float angle)
    {
        INTERNAL_CALL_RotateAroundInternal(this, ref axis, angle);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_RotateAroundInternal(Transform self, ref Vector3 axis, float angle);

    // About a world axis through the transform's own position, in radians.
    public void RotateAround(Vector3 axis, float angle)
    {
        INTERNAL_CALL_RotateAround(this, ref axis, angle);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle);

    // About an axis in local coordinates, in radians.
    public void RotateAroundLocal(Vector3 axis, float angle)
    {
        INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle);

    public void LookAt(Transform target)
    {
        LookAt(target, Vector3.up);
    }

    // Nothing happens when the target does not exist.
    public void LookAt(Transform target, Vector3 worldUp)
    {
        if (target)
            LookAt(target.position, worldUp);
    }

    // At its own position the transform keeps its rotation; straight along worldUp it still turns.
    public void LookAt(Vector3 worldPosition, Vector3 worldUp)
    {
        INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
    }

    public void LookAt(Vector3 worldPosition)
    {
        Vector3 worldUp = Vector3.up;
        INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp);

    // Directions turn by the world rotation only; points also scale and move.
    public Vector3 TransformDirection(Vector3 direction)
    {
        return INTERNAL_CALL_TransformDirection(this, ref direction);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction);

    public Vector3 TransformDirection(float x, float y, float z)
    {
        return TransformDirection(new Vector3(x, y, z));
    }

    public Vector3 InverseTransformDirection(Vector3 direction)
    {
        return INTERNAL_CALL_InverseTransformDirection(this, ref direction);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction);

    public Vector3 InverseTransformDirection(float x, float y, float z)
    {
        return InverseTransformDirection(new Vector3(x, y, z));
    }

    public Vector3 TransformPoint(Vector3 position)
    {
        return INTERNAL_CALL_TransformPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 position);

    public Vector3 TransformPoint(float x, float y, float z)
    {
        return TransformPoint(new Vector3(x, y, z));
    }

    public Vector3 InverseTransformPoint(Vector3 position)
    {
        return INTERNAL_CALL_InverseTransformPoint(this, ref position);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static Vector3 INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 position);

    public Vector3 InverseTransformPoint(float x, float y, float z)
    {
        return InverseTransformPoint(new Vector3(x, y, z));
    }

    // The topmost ancestor; the transform itself when it has no parent.
    public extern Transform root { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    public extern int childCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern int GetChildCount();

    // An index outside 0 to childCount - 1 raises OrvunException.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Transform GetChild(int index);

    // Every child becomes a root where it stands.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void DetachChildren();

    // "/"-separated names below this transform, ".." for the parent, a leading "/" from the roots.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern Transform Find(string name);

    public Transform FindByName(string name)
    {
        return Find(name);
    }

    public Vector3 lossyScale
    {
        get { Vector3 value; INTERNAL_get_lossyScale(out value); return value; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void INTERNAL_get_lossyScale(out Vector3 value);

    // True for the transform itself and below any of its ancestors; null raises.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool IsChildOf(Transform parent);

    // Set by every change of the transform or its ancestors; scripts clear it.
    public extern bool hasChanged
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public IEnumerator GetEnumerator()
    {
        return new ChildEnumerator(this);
    }

    // Reads the child count on every step, so children added or removed meanwhile move the end.
    sealed class ChildEnumerator : IEnumerator
    {
        Transform outer;
        int currentIndex = -1;

        internal ChildEnumerator(Transform outer)
        {
            this.outer = outer;
        }

        public object Current
        {
            get { return outer.GetChild(currentIndex); }
        }

        public bool MoveNext()
        {
            int count = outer.childCount;
            return ++currentIndex < count;
        }

        public void Reset()
        {
            currentIndex = -1;
        }
    }
}
}
