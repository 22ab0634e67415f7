using OrvunEngine;

namespace OrvunGame.Rooms
{
// Makes its object drift, grow threefold and fade out, half a second after it appears.
public class PopFade : MonoBehaviour
{
    const float kDelay = 0.5f;

    void Start()
    {
        UIPositionTween.Launch(gameObject, 0.5f, new Vector3(1f, 1f, 0f)).startDelay = kDelay;
        UIScaleTween grow = UIScaleTween.Launch(gameObject, 1f, new Vector3(3f, 3f, 3f));
        grow.from = Vector3.one;
        grow.startDelay = kDelay;
        UIAlphaTween.Launch(gameObject, 1f, 0f).startDelay = kDelay;
        Resources.UnloadUnusedAssets();
    }
}
}
