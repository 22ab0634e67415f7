namespace OrvunGame.Rhythm
{
// The screen mode the lobby set before the dance scene: a room game returns to the room scene.
public static class ScreenMode
{
    public const int RoomGame = 3;

    public static int current;
}
}
