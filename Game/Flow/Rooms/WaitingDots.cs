using OrvunEngine;

namespace OrvunGame.Rooms
{
// Blinks three dots while something is pending: one, two, three dots, then none, over 60 frames.
public class WaitingDots : MonoBehaviour
{
    public UIWidget[] dots;
    public int frameCounter;

    void Start()
    {
        dots = GetComponentsInSubtree<UIWidget>(true);
        for (int i = 0; i < 3; ++i)
            dots[i].enabled = false;
    }

    void Update()
    {
        ++frameCounter;
        int phase = frameCounter % 60;
        // A counter that wrapped gives a negative remainder: no dots, as in the last third.
        int shown = phase < 0 ? 0 : phase < 10 ? 1 : phase < 20 ? 2 : phase < 40 ? 3 : 0;
        for (int i = 0; i < 3; ++i)
            dots[i].enabled = i < shown;
    }
}
}
