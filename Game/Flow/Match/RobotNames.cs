using System.Collections.Generic;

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

    // Any name of the list but those taken: the results board knows each dancer by name, so a robot
    // of the local dancer's name would be shown as the player, and two robots of one name as one.
    // Names the list lacks take nothing from the draw, and with every name taken it is PickRandom's.
    public static string PickRandom(ICollection<string> taken)
    {
        List<string> free = new List<string>();
        foreach (string name in Names)
            if (!taken.Contains(name))
                free.Add(name);
        if (free.Count == 0)
            return PickRandom();
        return free[OrvunEngine.Random.Range(0, free.Count)];
    }
}
}
