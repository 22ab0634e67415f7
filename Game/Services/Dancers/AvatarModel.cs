using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Records;

namespace OrvunGame.Dancers
{
// One dancer: the profile values the screens show, and the built character with its attached parts.
public class AvatarModel : MonoBehaviour
{
    public readonly List<GameObject> parts = new List<GameObject>();
    public readonly List<Transform> bones = new List<Transform>();
    public GameObject follower;
    public Transform anchor;
    public GameObject accessory;
    GameObject built;

    public GameObject model { get { return built; } }

    public bool gender { get; set; }
    // The player's name; the object's own name is the user id.
    public string displayName { get; set; }
    public long userId { get; set; }
    public short level { get; set; }
    public int number1 { get; set; }
    public int number2 { get; set; }
    public int number3 { get; set; }
    public int number4 { get; set; }
    public int number5 { get; set; }
    public short number6 { get; set; }
    public int number7 { get; set; }
    public int kind { get; set; }
    public string equipment { get; set; }
    public string note { get; set; }
    public int number8 { get; set; }
    public string text3 { get; set; }
    public string worn { get; set; }
    public int songId { get; set; }
    public int number9 { get; set; }
    public bool generated { get; set; }
    public int score { get; set; }
    public int number10 { get; set; }
    public int number11 { get; set; }
    public string text5 { get; set; }
    public int number12 { get; set; }
    public int number13 { get; set; }
    public bool appearing { get; set; }
    // The values the lobby shows; the saved and the worn outfit are equipment and worn.
    public int playCount { get; set; }
    public int firstBalance { get; set; }
    public int secondBalance { get; set; }
    public int membership { get; set; }
    public int statOne { get; set; }
    public int statTwo { get; set; }
    public int levelProgress { get; set; }
    public string headIcon { get; set; }
    public string signature { get; set; }
    // Item id and seconds left, negative for a permanent one.
    public readonly List<PairEntry> ownedItems = new List<PairEntry>();

    // Keeps the component; the next build starts from nothing.
    public void Destroy()
    {
        if (built != null)
        {
            bones.Clear();
            built.transform.parent = null;
            OrvunEngine.Object.Destroy(built);
            built = null;
        }
        if (accessory != null)
        {
            OrvunEngine.Object.Destroy(accessory);
            accessory = null;
        }
        if (follower != null)
        {
            OrvunEngine.Object.Destroy(follower);
            follower = null;
        }
    }

    // Depth first, the object itself included.
    public static Transform FindPartIn(GameObject root, string partName)
    {
        if (root == null)
            return null;
        foreach (Transform candidate in root.GetComponentsInSubtree<Transform>(true))
            if (string.Equals(candidate.name, partName, StringComparison.Ordinal))
                return candidate;
        return null;
    }

    public void SetPartsActive(bool active)
    {
        foreach (GameObject part in parts)
            if (part != null)
                part.SetActive(active);
    }
}
}
