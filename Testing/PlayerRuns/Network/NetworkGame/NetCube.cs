using System.Collections.Generic;
using OrvunEngine;

namespace NetworkGame
{
// A peer's cube: red, green or blue by its player's ID. Its owner slides it from where it was made
// to the player's place; the others follow through the network view, which observes this script
// (its OnSerializeNetworkView writes the position into the stream) or the transform. A client
// reports other clients' view IDs as the server's, so the others learn the player from the cube's
// greeting, which follows its making.
public class NetCube : MonoBehaviour
{
    public bool throughScript;
    public static readonly List<NetCube> All = new List<NetCube>();
    static readonly Color[] Colours = {new Color(1, 0, 0, 1), new Color(0, 1, 0, 1), new Color(0, 0, 1, 1)};
    public int Player = -1;
    bool heardState;

    public static Vector3 Place(int player)
    {
        return new Vector3(-1.5f + 1.5f * player, 0, player == 1 ? 2 : -1);
    }

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        All.Add(this);
        NetworkPeer.Log("built " + (throughScript ? "script" : "transform") + " cube " + networkView.viewID + " from " +
                        info.sender);
        if (networkView.isMine)
            Become(int.Parse(Network.player.ToString()));
    }

    void Become(int player)
    {
        Player = player;
        GetComponentInSubtree<SpriteRenderer>().color = Colours[player % Colours.Length];
    }

    void Update()
    {
        if (Player < 0 || !networkView.isMine)
            return;
        Vector3 towards = Place(Player) - transform.position;
        transform.position = towards.magnitude <= 0.1f ? Place(Player) : transform.position + towards.normalized * 0.1f;
    }

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        Vector3 position = transform.position;
        stream.Serialize(ref position);
        if (!stream.isReading)
            return;
        transform.position = position;
        if (!heardState)
            NetworkPeer.Log("state of cube " + networkView.viewID + " through its script from " + info.sender);
        heardState = true;
    }

    [RPC]
    void Hello(int player, string text, Vector3 place, int[] neighbours, NetworkMessageInfo info)
    {
        Become(player);
        NetworkPeer.Log("heard " + player + " " + text + " " + place + " next to " +
                        string.Join(" ", System.Array.ConvertAll(neighbours, n => n.ToString())) + " from " +
                        info.sender + (info.sendTime > 0 ? " with its time" : " without a time"));
    }

    void OnDestroy()
    {
        if (All.Remove(this) && !NetworkPeer.Quitting)
        {
            NetworkPeer.Log("cube of player " + Player + " removed");
            NetworkPeer.CubesRemoved++;
        }
    }
}
}
