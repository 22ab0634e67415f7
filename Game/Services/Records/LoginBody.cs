namespace OrvunGame.Records
{
// value: 1 for a guest login, 0 for an account; then the account name, the password and the device identifier.
public class LoginBody
{
    public int value { get; set; }
    public string text { get; set; }
    public string secondText { get; set; }
    public string thirdText { get; set; }
}
}
