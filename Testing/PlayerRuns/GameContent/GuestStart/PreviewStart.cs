using OrvunEngine;

namespace GameRunScripts
{
// The preview run's first scene: straight to the avatar preview scene, which is on no road of the
// game and makes its own service objects.
public class PreviewStart : MonoBehaviour
{
    public const int PreviewLevel = 10;

    void Start() { Application.LoadLevel(PreviewLevel); }
}
}
