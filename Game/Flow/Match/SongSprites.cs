namespace OrvunGame.Match
{
// The sprite names the song screens share: a star rating of 0 to 6 and the three difficulty marks.
public static class SongSprites
{
    public static readonly string[] Stars = { "stars0", "stars1", "stars2", "stars3", "stars4", "stars5", "stars6" };
    public static readonly string[] Difficulties = { "difficulty0", "difficulty1", "difficulty2" };
}
}
