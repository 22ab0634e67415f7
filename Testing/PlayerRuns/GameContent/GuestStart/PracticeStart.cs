using OrvunGame.Dancers;
using OrvunGame.Lobby;

namespace GameRunScripts
{
// The practice run's first scene: the fresh guest goes to the stage as the lobby's practice button
// does once its question is answered "yes".
public class PracticeStart : GuestDancerStart
{
    protected override void OnDancer(AvatarModel me) { PanelManager.StartPractice(); }
}
}
