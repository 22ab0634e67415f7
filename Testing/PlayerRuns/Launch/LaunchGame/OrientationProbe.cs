using OrvunEngine;

namespace LaunchGame
{
// Logs the screen as the first level finds it when it loads and at the first frames, each on a line
// starting "orientation:": the engine starts in the launch screen's orientation and turns to the
// game's own (portrait here) at its first frame.
public class OrientationProbe : MonoBehaviour
{
    void Awake()
    {
        Report("awake");
    }

    void Update()
    {
        if (Time.frameCount <= 4)
            Report("frame");
    }

    static void Report(string when)
    {
        Debug.Log("orientation: " + when + " " + Time.frameCount + " orientation " + (int)Screen.orientation + " size " +
                  Screen.width + "x" + Screen.height);
    }
}
}
