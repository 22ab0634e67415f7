using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Panels;
using OrvunGame.Records;

namespace OrvunGame.Rhythm
{
// The live score board beside the stage: one entry per dancer, its score label set by the clock.
public class ScoreBoard : MonoBehaviour
{
    public static readonly string RootName = "ScoreBoardRoot";
    public static readonly string EntryPrefab = "Rhythm/ScoreEntry";

    public readonly Dictionary<long, GameObject> entries = new Dictionary<long, GameObject>();

    void Start()
    {
        GameUtil util = PanelAccess.GetGameUtil();
        if (util == null)
            throw new NullReferenceException("GameUtil");
        GameObject parent = GameObject.Find(RootName);
        if (parent == null)
            throw new NullReferenceException(RootName);
        GameObject prefab = Resources.Load(EntryPrefab, typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException(EntryPrefab);
        foreach (KeyValuePair<long, GameObject> dancer in util.dancers)
        {
            GameObject entry = UIHelper.CreateChild(parent, prefab);
            if (entry == null)
                continue;
            ScoreEntry shown = entry.GetComponent<ScoreEntry>();
            AvatarModel model = dancer.Value.GetComponent<AvatarModel>();
            if (shown != null && model != null)
                shown.SetName(model.displayName);
            entries.Add(dancer.Key, entry);
        }
        UIGridLayout grid = parent.GetComponent<UIGridLayout>();
        if (grid != null)
            grid.ArrangeChildren();
    }

    public void UpdateScores(List<PairEntry> records)
    {
        foreach (PairEntry record in records)
            SetScore(record.int1, record.int2);
    }

    public void SetScore(long playerId, int score)
    {
        GameObject entry;
        if (!entries.TryGetValue(playerId, out entry))
            return;
        ScoreEntry shown = entry.GetComponent<ScoreEntry>();
        if (shown != null)
            shown.SetScore(score);
    }
}
}
