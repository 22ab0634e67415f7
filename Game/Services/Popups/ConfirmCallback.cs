namespace OrvunGame.Popups
{
public delegate void ConfirmCallback(bool confirmed, object userData);
}
