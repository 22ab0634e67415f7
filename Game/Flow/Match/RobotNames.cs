namespace OrvunGame.Match
{
// The names robot dancers are given.
public static class RobotNames
{
    public static readonly string[] Names = { "Ava", "Bela", "Cleo", "Dario", "Emil", "Fenna", "Gino", "Hana" };

    // Any name of the list, the last one too.
    public static string PickRandom()
    {
        return Names[OrvunEngine.Random.Range(0, Names.Length)];
    }
}
}
