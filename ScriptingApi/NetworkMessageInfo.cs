namespace OrvunEngine
{
// When and from whom a call or state arrived, and for which view; its members come with the
// networking API.
public struct NetworkMessageInfo
{
    // Filled by the engine: 24 bytes, as its own message info.
#pragma warning disable 169, 649
    double m_TimeStamp;
    NetworkPlayer m_Sender;
    NetworkViewID m_ViewID;
#pragma warning restore 169, 649
}
}
