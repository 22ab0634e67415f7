using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// When and from whom a call or state arrived, and for which view: 24 bytes the engine writes by
// layout.
public struct NetworkMessageInfo
{
#pragma warning disable 649
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
#pragma warning restore 649

    public double sendTime
    {
        get { return m_TimeStamp; }
    }

    public NetworkPlayer sender
    {
        get { return m_Sender; }
    }

    public NetworkView networkView
    {
        get
        {
            if (m_ViewID == NetworkViewID.unassigned)
            {
                Debug.LogError("No NetworkView is assigned to this NetworkMessageInfo object. Note that this is expected in OnNetworkInstantiate().");
                return NullNetworkView();
            }
            return NetworkView.Find(m_ViewID);
        }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal static extern NetworkView NullNetworkView();
}
}
