using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Rhythm;

namespace OrvunGameTests
{
// The objects the song screen's start-up finds by name, empty, and destroyed together.
sealed class SongStage : IDisposable
{
    readonly List<GameObject> m_Objects = new List<GameObject>();
    public readonly List<UIAtlasImage> badges = new List<UIAtlasImage>();
    public readonly GameObject dancers;
    public readonly GameObject ui;
    public readonly GameObject holder;

    public SongStage()
    {
        Named(StageNames.StageAnchor);
        dancers = Named(Game.DancerStageName);
        foreach (string name in Game.SpawnPointNames)
            new GameObject(name).transform.parent = dancers.transform;
        for (int i = 0; i < 4; ++i)
        {
            Named(Game.NameTagNames[i]);
            Named(Game.LevelTagNames[i]);
            badges.Add(Named(Game.BadgeNames[i]).AddComponent<UIAtlasImage>());
        }
        Named(Game.ComboLabelName);
        Named(Game.ComboRootName);
        Named(ScoreBoard.RootName);
        ui = Named(Game.MainUIName);
        holder = Named(StageNames.GameObject);
    }

    GameObject Named(string name)
    {
        GameObject made = new GameObject(name);
        m_Objects.Add(made);
        return made;
    }

    // The rhythm object's components; the game starts up on the next frame.
    public Game AddGame()
    {
        holder.AddComponent<AudioSource>().playOnAwake = false;
        holder.AddComponent<TouchDanceStep>();
        ui.AddComponent<ScoreBoard>();
        return holder.AddComponent<Game>();
    }

    public void Dispose()
    {
        foreach (GameObject made in m_Objects)
            OrvunEngine.Object.DestroyImmediate(made);
    }
}
}
