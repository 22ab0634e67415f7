using OrvunEngine;

namespace NetworkGame
{
// The server's ball, a body without gravity whose network view observes its rigid body: once both
// clients have built it (each tells the server so: joining is not enough, the ball's instantiation
// reaches a client some frames later) the server sends it along z for 30 frames and stops it. The
// others follow the body's state: they see its velocity, then its rest at the server's place.
public class NetBall : MonoBehaviour
{
    static readonly Vector3 Moving = new Vector3(0, 0, 1);
    Vector3 start;
    // Frames the server has sent the ball along, -1 before.
    int movingFrames = -1;
    bool sawMoving;
    bool sawRest;
    // On the server, the clients that have built the ball; on a client, whether it said so.
    int builtBy;
    bool toldServer;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        start = transform.position;
    }

    void Update()
    {
        if (networkView.isMine)
        {
            if (movingFrames < 0 && builtBy >= 2)
            {
                movingFrames = 0;
                // A body at rest sleeps, and a velocity alone does not wake it.
                rigidbody.WakeUp();
                rigidbody.velocity = Moving;
            }
            if (movingFrames >= 0 && ++movingFrames == 30)
            {
                rigidbody.velocity = Vector3.zero;
                NetworkPeer.Log("ball stops at " + Text(transform.position));
            }
            return;
        }
        if (!toldServer)
        {
            toldServer = true;
            networkView.RPC("BuiltBall", RPCMode.Server);
        }
        if (!sawMoving && rigidbody.velocity == Moving)
        {
            sawMoving = true;
            NetworkPeer.Log("ball moving at " + rigidbody.velocity);
        }
        if (!sawRest && rigidbody.velocity == Vector3.zero && transform.position != start)
        {
            sawRest = true;
            NetworkPeer.Log("ball at rest at " + Text(transform.position));
        }
    }

    [RPC]
    void BuiltBall()
    {
        ++builtBy;
    }

    static string Text(Vector3 v)
    {
        return v.x.ToString("R") + " " + v.y.ToString("R") + " " + v.z.ToString("R");
    }
}
}
