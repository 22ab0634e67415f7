namespace OrvunGame.Bridges
{
public delegate void MessageBoxCallback(bool confirmed, object userData);
}
