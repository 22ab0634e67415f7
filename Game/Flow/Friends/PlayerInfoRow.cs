namespace OrvunGame.FriendsFlow
{
// A row of plain information about a player.
public class PlayerInfoRow : PlayerRow
{
    static readonly string[] kChildren = { KeyName, ValueName, ExtraName, NameName, ColourName };

    void Awake() { Register(kChildren); }

    public void SetExtraText(string text) { SetText(ExtraName, text); }
}
}
