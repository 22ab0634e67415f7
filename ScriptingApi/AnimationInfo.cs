using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// One clip's share of a layer's pose, as the animator reports it.
public struct AnimationInfo
{
#pragma warning disable 649
    int m_ClipInstanceID;
    float m_Weight;
#pragma warning restore 649

    public AnimationClip clip
    {
        get { return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : null; }
    }

    public float weight
    {
        get { return m_Weight; }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern AnimationClip ClipInstanceToScriptingObject(int instanceID);
}
}
