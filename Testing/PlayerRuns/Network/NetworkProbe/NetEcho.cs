using OrvunEngine;

namespace NetworkProbe
{
// A second script declaring the probe's "Both" call, before the probe in the component list.
public class NetEcho : MonoBehaviour
{
    [RPC]
    void Both(int mode, NetworkMessageInfo info)
    {
        NetProbe.Log("echo heard " + mode + " from " + info.sender);
    }
}
}
