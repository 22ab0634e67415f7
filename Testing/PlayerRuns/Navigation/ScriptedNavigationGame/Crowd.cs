using System.Globalization;
using OrvunEngine;

namespace ScriptedNavigationGame
{
// Drives the level's agents from a script. At frame 5 it sends each agent to the goal named by
// its "Goal" child's position and logs the corners of the first agent's path there; once a second
// it logs, on lines starting "agent:", every agent's position, path status and remaining distance;
// at frame 200 it moves the carving crate onto the agents' way, and it logs the corners of every
// agent's path on lines starting "path:" in the frame before and half a second after; it logs each
// agent's arrival once within its stopping distance, and when an agent steps onto an off-mesh link.
public class Crowd : MonoBehaviour
{
    public Transform crate;
    public Vector3 cratePosition;

    NavMeshAgent[] agents;
    Vector3[] goals;
    bool[] arrived;
    bool[] onLink;

    void Start()
    {
        agents = FindObjectsOfType<NavMeshAgent>();
        System.Array.Sort(agents, (a, b) => string.CompareOrdinal(a.name, b.name));
        goals = new Vector3[agents.Length];
        arrived = new bool[agents.Length];
        onLink = new bool[agents.Length];
        for (int i = 0; i < agents.Length; ++i)
            goals[i] = agents[i].transform.Find("Goal").position;
    }

    void Update()
    {
        int frame = Time.frameCount;
        if (frame == 5)
            SendAgents();
        if (frame == 200)
        {
            crate.position = cratePosition;
            Debug.Log("crate: moved to " + Text(cratePosition) + " at frame " + frame);
        }
        if (frame == 199 || frame == 230)
            LogPaths(frame);
        for (int i = 0; i < agents.Length; ++i)
            Watch(i, frame);
    }

    void LogPaths(int frame)
    {
        foreach (NavMeshAgent agent in agents)
            if (agent.hasPath)
                Debug.Log("path: " + agent.name + " frame " + frame + Corners(agent.path));
    }

    static string Corners(NavMeshPath path)
    {
        string corners = "";
        foreach (Vector3 corner in path.corners)
            corners += " " + Text(corner);
        return corners;
    }

    void SendAgents()
    {
        for (int i = 0; i < agents.Length; ++i)
            if (!agents[i].SetDestination(goals[i]))
                Debug.Log("goal: " + agents[i].name + " was not sent to " + Text(goals[i]));
        NavMeshPath path = new NavMeshPath();
        if (agents[0].CalculatePath(goals[0], path))
            Debug.Log("corners: " + agents[0].name + Corners(path));
    }

    void Watch(int i, int frame)
    {
        NavMeshAgent agent = agents[i];
        if (agent.isOnOffMeshLink != onLink[i])
        {
            onLink[i] = !onLink[i];
            if (onLink[i])
                Debug.Log("link: " + agent.name + " isOnOffMeshLink at frame " + frame);
        }
        // Placed agents only: the others log why they cannot be asked.
        if (!agent.hasPath && agent.pathStatus == NavMeshPathStatus.PathInvalid)
            return;
        if (frame % 60 == 0)
            Debug.Log("agent: " + agent.name + " frame " + frame + " at " + Text(agent.transform.position) +
                      " status " + (int)agent.pathStatus + " remaining " + Text(agent.remainingDistance));
        if (!arrived[i] && frame > 5 && !agent.pathPending && agent.remainingDistance <= agent.stoppingDistance)
        {
            arrived[i] = true;
            Debug.Log("arrived: " + agent.name + " frame " + frame + " at " + Text(agent.transform.position) +
                      " goal " + Text(goals[i]) + " stopping " + Text(agent.stoppingDistance));
        }
    }

    static string Text(Vector3 v)
    {
        return Text(v.x) + " " + Text(v.y) + " " + Text(v.z);
    }

    static string Text(float value)
    {
        return value.ToString("F3", CultureInfo.InvariantCulture);
    }
}
}
