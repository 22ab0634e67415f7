using OrvunEngine;

namespace NetworkGame
{
// One peer of the network run: its role, the server's port and the master server's come from the
// player preferences. The server registers on the master server; the client asks it for the game
// and joins the host it lists. The server greets each player that joins with a call; the player
// answers it; each side logs what it heard with its sender and quits a little later, or after 60
// seconds whatever happened (a busy machine's two players and master server can take 20).
public class NetworkPeer : MonoBehaviour
{
    string role;
    System.Diagnostics.Stopwatch clock = System.Diagnostics.Stopwatch.StartNew();
    int framesSinceDone = -1;
    long lastQuery = -1000;
    bool joining;

    void Start()
    {
        role = PlayerPrefs.GetString("role");
        MasterServer.ipAddress = "127.0.0.1";
        MasterServer.port = PlayerPrefs.GetInt("master");
        if (role == "server")
        {
            Log("server " + Network.InitializeServer(2, PlayerPrefs.GetInt("port"), false));
            MasterServer.RegisterHost("OrvunNetworkRun", "Peers' room", "run by the test");
        }
    }

    void OnMasterServerEvent(MasterServerEvent happened)
    {
        if (role == "server")
            Log("master server " + happened);
    }

    // The client asks for the host list twice a second until the server is on it.
    void FindServer()
    {
        HostData[] hosts = MasterServer.PollHostList();
        if (hosts.Length > 0)
        {
            joining = true;
            Log("found " + hosts[0].gameName + " (" + hosts[0].comment + ") with " + hosts[0].connectedPlayers + " of " +
                hosts[0].playerLimit);
            Log("connect " + Network.Connect(hosts[0]));
        }
        else if (clock.ElapsedMilliseconds - lastQuery > 500)
        {
            lastQuery = clock.ElapsedMilliseconds;
            MasterServer.RequestHostList("OrvunNetworkRun");
        }
    }

    void OnPlayerConnected(NetworkPlayer player)
    {
        Log("joined " + player);
        GetComponent<NetworkView>().RPC("Hello", RPCMode.Others, 7, "from the server", new Vector3(1, 2, 3));
    }

    void OnConnectedToServer()
    {
        Log("connected as " + Network.player);
    }

    void OnFailedToConnect(NetworkConnectionError error)
    {
        Log("failed " + error);
        Application.Quit();
    }

    [RPC]
    void Hello(int number, string text, Vector3 place, NetworkMessageInfo info)
    {
        Log("heard " + number + " " + text + " " + place + " from " + info.sender);
        GetComponent<NetworkView>().RPC("Reply", RPCMode.Server, number + 1);
        framesSinceDone = 0;
    }

    [RPC]
    void Reply(int number, NetworkMessageInfo info)
    {
        Log("reply " + number + " from " + info.sender);
        framesSinceDone = 0;
    }

    // The frames after the last call let the kit send what is queued.
    void Update()
    {
        if (role == "client" && !joining)
            FindServer();
        if (framesSinceDone >= 0 && ++framesSinceDone > 30 && clock.ElapsedMilliseconds > 500)
            Quit();
        else if (clock.ElapsedMilliseconds > 60000)
            Quit();
    }

    void Quit()
    {
        Log("quits");
        Network.Disconnect();
        Application.Quit();
        enabled = false;
    }

    static void Log(string text)
    {
        Debug.Log("net: " + text);
    }
}
}
