using OrvunEngine;

namespace NetworkGame
{
// One peer of the network run: its role ("server", "client" or "late"), the server's port and the
// master server's come from the player preferences. The server registers on the master server; a
// client asks it for the game and joins the host it lists. The server and each client make their
// cube and greet the others through it (buffered, so a late joiner hears them too). A peer that sees
// every cube at its place takes its screenshot. When a player leaves, the server removes its calls
// and objects; a client that saw a cube removed tells the server, which closes once every client
// has, and each client quits when the server goes. Every step waits for the event before it: only
// a peer stuck for five minutes gives up.
public class NetworkPeer : MonoBehaviour
{
    public GameObject scriptCube;
    public GameObject transformCube;
    public GameObject ball;
    public GameObject dial;
    public static bool Quitting;
    public static int CubesRemoved;
    string role;
    System.Diagnostics.Stopwatch clock = System.Diagnostics.Stopwatch.StartNew();
    long lastQuery = -1000;
    bool joining;
    bool shot;
    bool toldServer;
    int playersLeft;
    int clientsDone;
    int quitInFrames = -1;

    void Start()
    {
        role = PlayerPrefs.GetString("role");
        MasterServer.ipAddress = "127.0.0.1";
        MasterServer.port = PlayerPrefs.GetInt("master");
        if (role == "server")
        {
            Log("server " + Network.InitializeServer(3, PlayerPrefs.GetInt("port"), false));
            MasterServer.RegisterHost("OrvunNetworkRun", "Peers' room", "run by the test");
        }
    }

    void OnServerInitialized()
    {
        MakeCube(scriptCube);
        Network.Instantiate(ball, new Vector3(20, 0, 0), Quaternion.identity, 0);
        Network.Instantiate(dial, new Vector3(30, 0, 0), Quaternion.identity, 0);
    }

    void OnMasterServerEvent(MasterServerEvent happened)
    {
        if (role == "server")
            Log("master server " + happened);
    }

    // A client asks for the host list twice a second until the server is on it.
    void FindServer()
    {
        HostData[] hosts = MasterServer.PollHostList();
        if (hosts.Length > 0)
        {
            joining = true;
            Log("found " + hosts[0].gameName + " (" + hosts[0].comment + ")");
            Log("connect " + Network.Connect(hosts[0]));
        }
        else if (clock.ElapsedMilliseconds - lastQuery > 500)
        {
            lastQuery = clock.ElapsedMilliseconds;
            MasterServer.RequestHostList("OrvunNetworkRun");
        }
    }

    void OnConnectedToServer()
    {
        Log("connected as " + Network.player);
        if (role == "client")
            MakeCube(transformCube);
    }

    void MakeCube(GameObject prefab)
    {
        int me = int.Parse(Network.player.ToString());
        GameObject cube = (GameObject)Network.Instantiate(prefab, Vector3.zero, Quaternion.identity, 0);
        cube.networkView.RPC("Hello", RPCMode.OthersBuffered, me, "cube of player " + me, NetCube.Place(me),
                             new int[] {(me + 1) % 3, (me + 2) % 3});
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        Log("left " + player);
        ++playersLeft;
        Network.RemoveRPCs(player);
        Network.DestroyPlayerObjects(player);
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        Log("failed " + error);
        Quit();
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        Log("server closed " + reason);
        Quit();
    }

    [RPC]
    void SawRemoval(NetworkMessageInfo info)
    {
        Log("removal seen by " + info.sender);
        ++clientsDone;
    }

    // Every cube there is, three of them, each at its player's place.
    static bool AllAtPlaces()
    {
        int players = 0;
        foreach (NetCube cube in NetCube.All)
        {
            if (cube.Player < 0 || cube.transform.position != NetCube.Place(cube.Player))
                return false;
            players |= 1 << cube.Player;
        }
        return NetCube.All.Count == 3 && players == 7;
    }

    void Update()
    {
        if (role != "server" && !joining)
            FindServer();
        if (!shot && AllAtPlaces())
        {
            shot = true;
            Application.CaptureScreenshot(role + ".png");
            Log("sees cubes 0 1 2 at their places");
        }
        if (role != "server" && CubesRemoved > 0 && !toldServer)
        {
            toldServer = true;
            networkView.RPC("SawRemoval", RPCMode.Server);
        }
        if (role == "server" && quitInFrames < 0 && playersLeft > 0 && clientsDone == Network.connections.Length)
            quitInFrames = 30;
        // The frames after the last call let the kit send what is queued.
        if (quitInFrames >= 0 && quitInFrames-- == 0)
            Quit();
        else if (clock.ElapsedMilliseconds > 300000)
        {
            Log("gives up");
            Quit();
        }
    }

    void Quit()
    {
        if (Quitting)
            return;
        Log("quits");
        Quitting = true;
        Network.Disconnect();
        Application.Quit();
        enabled = false;
    }

    public static void Log(string text)
    {
        Debug.Log("net: " + text);
    }
}
}
