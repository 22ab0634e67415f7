using System;
using System.Collections.Generic;
using OrvunEngine;

// Scripts whose fields content descriptions set.
namespace Game
{
public class Dancer : MonoBehaviour
{
}

[Serializable]
public class Move
{
    public string name;
    public float beat = 1;
}

public class Performer : MonoBehaviour
{
    public int score;
    public float speed = 1.5f;
    public string title = "none";
    public bool ready;
    public Vector3 offset;
    public int[] steps;
    public List<Move> moves;
    public Move lead;
    public GameObject partner;
    public Dancer rival;
    public Settings settings;
}

public class Settings : ScriptableObject
{
    public string label = "default";
    public int level;
}

public abstract class Unfinished : MonoBehaviour
{
}
}
