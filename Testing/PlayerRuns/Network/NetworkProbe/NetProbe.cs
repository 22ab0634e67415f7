using OrvunEngine;

namespace NetworkProbe
{
// One peer of the probe run, whose role and ports come from the player preferences; it logs every
// network message it hears. The server ("server") starts with a limit of 8, makes a three-view
// tower, a slider that sends only its changes and a beacon that sends every pass, calls "Both" in
// modes 2 and 6, and reacts to its players: the second tells the first to leave and starts the
// slider; the first leaving raises the view-ID minimum to 101; the third sets a password and has
// the second call the third through the server; the fourth fills the server. The clients each try
// one way in: "first", "second" and "third" connect plainly, "wrong" with a wrong password, "ips"
// by address lists, "full" with the password to a full server. A NAT server ("natserver") and a
// client joining it by its GUID ("guid") go through the facilitator; a server and a client through
// the relay proxy ("proxyserver", "proxyclient"), where the client takes view IDs until it has
// used up its first batches. A server ("roomserver") lifts its limit past its room, which the test
// fills with connections of its own.
public class NetProbe : MonoBehaviour
{
    public GameObject tower;
    public GameObject slider;
    public GameObject beacon;
    public static bool Quitting;
    string role;
    NetworkPlayer firstPlayer;
    System.Diagnostics.Stopwatch clock = System.Diagnostics.Stopwatch.StartNew();
    // The server's slider: after how many beacon writes each of its steps is due, -1 before.
    int sliderDue = -1;
    int sliderStep;
    int port;
    // The test sets it past the whole run, so that only a peer its test has left behind gives up.
    long giveUpMilliseconds;

    void Start()
    {
        role = PlayerPrefs.GetString("role");
        port = PlayerPrefs.GetInt("port");
        giveUpMilliseconds = PlayerPrefs.GetInt("giveup") * 1000L;
        Network.logLevel = NetworkLogLevel.Full;
        Network.natFacilitatorIP = "127.0.0.1";
        Network.natFacilitatorPort = PlayerPrefs.GetInt("facilitator");
        if (role.StartsWith("proxy"))
        {
            Network.useProxy = true;
            Network.proxyIP = "127.0.0.1";
            Network.proxyPort = PlayerPrefs.GetInt("proxy");
        }
        if (role.EndsWith("server"))
        {
            int limit = role == "server" || role == "roomserver" ? 8 : 2;
            // The test gives its servers port 0 and their clients the port the system chose.
            Log("server " + Network.InitializeServer(limit, port, role == "natserver"));
            Log("port " + Network.player.port);
            Log("limit " + Network.maxConnections);
            // Past its room, which is two more than the limit it started with.
            if (role == "roomserver")
            {
                Network.maxConnections = 20;
                Log("limit " + Network.maxConnections);
            }
            if (role == "natserver")
                Log("guid " + Network.player.guid);
        }
        else if (role == "wrong")
            Log("connect " + Network.Connect("127.0.0.1", port, "wrong"));
        else if (role == "full")
            Log("connect " + Network.Connect("127.0.0.1", port, "secret"));
        else if (role == "ips")
        {
            Log("none " + Network.Connect(new string[0], port));
            Log("dead " + Network.Connect(new string[] {"198.51.100.1", "203.0.113.1"}, port, "secret"));
        }
        else if (role == "guid")
            Log("connect " + Network.Connect(PlayerPrefs.GetString("guid")));
        else
            Log("connect " + Network.Connect("127.0.0.1", port));
    }

    void OnServerInitialized(NetworkPlayer player)
    {
        Log("initialized " + player);
        if (role != "server")
            return;
        Network.Instantiate(tower, Vector3.zero, Quaternion.identity, 0);
        Network.Instantiate(slider, Vector3.zero, Quaternion.identity, 0);
        Network.Instantiate(beacon, new Vector3(0, 0, 3), Quaternion.identity, 0);
        networkView.RPC("Both", RPCMode.All, 2);
        networkView.RPC("Both", RPCMode.AllBuffered, 6);
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Log("player connected " + player);
        // Its init index shows in the scope line the view logs.
        networkView.SetScope(player, true);
        if (role != "server")
            return;
        int index = int.Parse(player.ToString());
        if (index == 1)
            firstPlayer = player;
        else if (index == 2)
        {
            networkView.RPC("Leave", firstPlayer);
            sliderDue = NetPart.BeaconWrites + kPassesPerSliderStep;
        }
        else if (index == 3)
        {
            Network.incomingPassword = "secret";
            Log("password set");
            networkView.RPC("CallThrough", RPCMode.Others, player);
        }
        else if (index == 4)
        {
            Network.maxConnections = -1;
            Log("limit " + Network.maxConnections);
        }
    }

    void OnPlayerDisconnected(NetworkPlayer player)
    {
        Log("player left " + player);
        if (role != "server")
            Quit();
        else if (player.ToString() == "1")
        {
            Network.minimumAllocatableViewIDs = 101;
            Log("minimum " + Network.minimumAllocatableViewIDs);
        }
    }

    void OnConnectedToServer()
    {
        Log("connected as " + Network.player);
        if (role == "guid")
            Network.Disconnect();
    }

    void OnDisconnectedFromServer(NetworkDisconnection reason)
    {
        Log("disconnected " + reason);
        Quit();
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        Log("failed " + error);
        if (role == "ips" && error == NetworkConnectionError.InternalDirectConnectFailed)
            Log("live " + Network.Connect(new string[] {"198.51.100.1", "127.0.0.1"}, port, "secret"));
        else
            Quit();
    }

    [RPC]
    void Both(int mode, NetworkMessageInfo info)
    {
        Log("probe heard " + mode + " from " + info.sender);
    }

    [RPC]
    void Leave()
    {
        Log("told to leave");
        Network.Disconnect();
    }

    // The second calls the third, whom only the server knows.
    [RPC]
    void CallThrough(NetworkPlayer target)
    {
        if (Network.player.ToString() == "2")
            networkView.RPC("Only", target, "from the second");
    }

    [RPC]
    void Only(string text, NetworkMessageInfo info)
    {
        Log("only heard " + text);
    }

    void Update()
    {
        if (sliderDue >= 0 && NetPart.BeaconWrites >= sliderDue)
            MoveSlider();
        if (role == "proxyclient" && Network.isClient)
            AllocatePastTheFirstBatches();
        if (!Quitting && clock.ElapsedMilliseconds > giveUpMilliseconds)
        {
            Log("gives up");
            Quit();
        }
    }

    // Several send passes apart, however fast the frames come, so that several passes see each
    // step: a nudge below the delta, then a move past it. The beacon moves with the nudge, where
    // only its state can take its copies.
    const int kPassesPerSliderStep = 8;

    void MoveSlider()
    {
        sliderDue = NetPart.BeaconWrites + kPassesPerSliderStep;
        Transform moved = NetPart.Slider.transform;
        if (sliderStep == 0)
        {
            moved.position += new Vector3(1e-6f, 0, 0);
            NetPart.Beacon.transform.position = new Vector3(-2, 0, 4);
            Log("slider nudged");
        }
        else if (sliderStep == 1)
        {
            moved.position += new Vector3(0.5f, 0, 0);
            Log("slider moved to " + NetPart.Text(moved.position));
        }
        else
        {
            Log("slider still");
            sliderDue = -1;
        }
        ++sliderStep;
    }

    // One view ID a frame until one comes from a batch the client asked for through the proxy:
    // its first two batches end at 149.
    void AllocatePastTheFirstBatches()
    {
        string id = Network.AllocateViewID().ToString();
        if (int.Parse(id.Substring(id.LastIndexOf(' ') + 1)) < 150)
            return;
        Log("view ID " + id);
        Network.Disconnect();
    }

    void Quit()
    {
        if (Quitting)
            return;
        Log("quits");
        Quitting = true;
        Application.Quit();
        enabled = false;
    }

    public static void Log(string text)
    {
        Debug.Log("net: " + text);
    }
}
}
