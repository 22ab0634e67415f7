using OrvunEngine;

namespace NetworkProbe
{
// A part of a network-instantiated prefab: it logs its view ID when made. The slider's copies on
// the clients log each place its state gives them and take a screenshot once it has moved; the
// beacon's copies log each place their script writes or reads; the owner counts its writes, by
// which the server's slider steps.
public class NetPart : MonoBehaviour
{
    public static NetPart Slider, Beacon;
    public static int BeaconWrites;
    Vector3 logged;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        NetProbe.Log("built " + name + " " + networkView.viewID + " from " + info.sender);
        if (name.StartsWith("Slider"))
            Slider = this;
        else if (name.StartsWith("Beacon"))
            Beacon = this;
        logged = transform.position;
    }

    void Update()
    {
        if (this != Slider || networkView.isMine || transform.position == logged)
            return;
        logged = transform.position;
        NetProbe.Log("slider at " + Text(logged));
        // Past the server's nudge: where its move put it.
        if (logged.x > 0.25f)
            Application.CaptureScreenshot("slider.png");
    }

    // The beacon's view observes this script: its owner writes the place, the others read it.
    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = transform.position;
        stream.Serialize(ref position);
        if (!stream.isReading)
        {
            ++BeaconWrites;
            NetProbe.Log("beacon writes as " + info.sender + " at " + info.sendTime + " to " + Text(position));
            return;
        }
        transform.position = position;
        NetProbe.Log("beacon read from " + info.sender + (info.sendTime > 0 ? " with its time" : " without a time") +
                     " at " + Text(position));
    }

    public static string Text(Vector3 v)
    {
        return v.x.ToString("R") + " " + v.y.ToString("R") + " " + v.z.ToString("R");
    }
}
}
