namespace OrvunGame.Popups
{
public delegate void AlertCallback(bool confirmed, object userData);
}
