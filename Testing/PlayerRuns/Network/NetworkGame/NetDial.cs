using OrvunEngine;

namespace NetworkGame
{
// The server's dial, whose network view observes its Animation: once both clients have joined the
// server plays "Turn" held at 0.75 s with weight 0.5, and the others' copies take that state (each
// holds the clip still, so only the received state moves it).
public class NetDial : MonoBehaviour
{
    bool done;

    void Start()
    {
        animation["Turn"].speed = 0;
    }

    void Update()
    {
        if (done)
            return;
        AnimationState turn = animation["Turn"];
        if (networkView.isMine && Network.connections.Length >= 2)
        {
            animation.Play("Turn");
            turn.time = 0.75f;
            turn.weight = 0.5f;
        }
        if (!turn.enabled)
            return;
        done = true;
        NetworkPeer.Log("dial Turn enabled " + turn.enabled + " weight " + turn.weight + " time " + turn.time);
    }
}
}
