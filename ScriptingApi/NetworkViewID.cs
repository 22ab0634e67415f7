namespace OrvunEngine
{
// The identity of a network view on every peer; its members come with the networking API.
public struct NetworkViewID
{
    // Filled by the engine, which lays the three out as its own view ID.
#pragma warning disable 169, 649
    int m_LevelPrefix;
    int m_ID;
    int m_Type;
#pragma warning restore 169, 649
}
}
