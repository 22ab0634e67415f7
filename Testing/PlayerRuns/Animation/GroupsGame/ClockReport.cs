// At frames 1, 2 and 60 reports the game clock beside the times of the level's clocks, which all
// play one curve from the level's start: the legacy Animation beside it, the animator that always
// animates, the culled one (no renderer) and the one whose hand's sprite the camera sees (their
// state times), and where the drawn ones moved their "Hand".
using OrvunEngine;

namespace GroupsGame
{
public class ClockReport : MonoBehaviour
{
    static string StateTime(string clock)
    {
        AnimatorStateInfo state = GameObject.Find(clock).GetComponent<Animator>().GetCurrentAnimatorStateInfo(0);
        return (state.normalizedTime * state.length).ToString("R");
    }

    static string HandX(string clock)
    {
        return GameObject.Find(clock).transform.GetChild(0).localPosition.x.ToString("R");
    }

    void LateUpdate()
    {
        if (Time.frameCount != 1 && Time.frameCount != 2 && Time.frameCount != 60)
            return;
        Debug.Log("Clock: frame " + Time.frameCount + " time " + Time.time.ToString("R") + " legacy " +
                  GetComponent<Animation>()["Tick"].time.ToString("R") + " " + HandX("Clock Legacy") + " animator " +
                  StateTime("Clock Animator") + " " + HandX("Clock Animator") + " culled " + StateTime("Clock Culled") +
                  " seen " + StateTime("Clock Seen") + " " + HandX("Clock Seen"));
    }
}
}
