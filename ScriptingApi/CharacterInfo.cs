namespace OrvunEngine
{
public struct CharacterInfo
{
}
}
