using OrvunEngine;

namespace MovieGame
{
// Logs every frame it runs, starts the bundle's intro movie at frame 10 (a touch ends it) and logs
// the pauses the movie causes, on lines starting "probe:".
public class MovieProbe : MonoBehaviour
{
    void Update()
    {
        Debug.Log("probe: frame " + Time.frameCount);
        if (Time.frameCount == 10)
        {
            bool started = Zuvarova.PlayFullScreenMovie("intro.mp4", Color.black,
                                                        FullScreenMovieControlMode.CancelOnInput,
                                                        FullScreenMovieScalingMode.AspectFit);
            Debug.Log("probe: started " + started);
        }
    }

    void OnApplicationPause(bool paused)
    {
        Debug.Log("probe: pause " + paused);
    }
}
}
