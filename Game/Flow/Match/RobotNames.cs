namespace OrvunGame.Match
{
// The names robot dancers are given.
public static class RobotNames
{
    static readonly string[] kNames = { "Ava", "Bela", "Cleo", "Dario", "Emil", "Fenna", "Gino", "Hana" };

    public static int Count { get { return kNames.Length; } }
    public static string Get(int index) { return kNames[index]; }

    // Any name of the list, the last one too.
    public static string PickRandom()
    {
        return kNames[OrvunEngine.Random.Range(0, kNames.Length)];
    }
}
}
