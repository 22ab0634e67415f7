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

    // Any name of the list but the one given: the results board knows the local dancer by name, so
    // a robot of that name would be shown as the player, its score and grade as the player's own.
    // A name the list lacks leaves the draw as PickRandom's.
    public static string PickRandom(string except)
    {
        int taken = System.Array.IndexOf(Names, except);
        if (taken < 0)
            return PickRandom();
        int drawn = OrvunEngine.Random.Range(0, Names.Length - 1);
        return Names[drawn < taken ? drawn : drawn + 1];
    }
}
}
