using OrvunEngine;

namespace LaunchGame
{
// Drives the loading indicator from a script: the large white one at frame 10, a second start with
// the grey style at frame 20, a stop at frame 30 and a start with style -1 at frame 40; each step is
// logged on a line starting "probe:".
public class IndicatorProbe : MonoBehaviour
{
    void Update()
    {
        switch (Time.frameCount)
        {
        case 10:
            Zuvarova.SetActivityIndicatorStyle(0);
            Zuvarova.StartActivityIndicator();
            break;
        case 20:
            Zuvarova.SetActivityIndicatorStyle(2);
            Zuvarova.StartActivityIndicator();
            break;
        case 30:
            Zuvarova.StopActivityIndicator();
            break;
        case 40:
            Zuvarova.SetActivityIndicatorStyle(-1);
            Zuvarova.StartActivityIndicator();
            break;
        default:
            return;
        }
        Debug.Log("probe: frame " + Time.frameCount + " style " + Zuvarova.GetActivityIndicatorStyle());
    }
}
}
