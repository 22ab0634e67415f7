namespace OrvunGame.Popups
{
// Kinds of alert. An alert of kind Network dismissed without a callback returns the game to its
// first scene; the names are the errors of a missing prefab.
public enum AlertCode
{
    Network = 0,
    Notice = 1,
    Result = 2,
}
}
