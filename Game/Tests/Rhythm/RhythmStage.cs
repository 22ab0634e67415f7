using System;
using OrvunEngine;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Effects;
using OrvunGame.Items;
using OrvunGame.Requests;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// A stage for the rhythm components: the service root (effects, requests), the local dancer on
// the utility object, and the rhythm object whose clock and touch input stay disabled, so that
// only what a case calls runs.
sealed class RhythmStage : IDisposable
{
    public const long LocalId = 7001;
    // The songs the cases dance: 1, and the practice song.
    const string kSongs = "<Table>" +
        "<Music id='1' name='song1' detail='' text='Song' dance='Basic' version='1' group='1' value='3' grades='100|200'/>" +
        "<Music id='99999' name='practice' detail='' text='Practice' dance='Practice' version='1' group='0' value='2'" +
        " grades='100|200|300'/></Table>";
    public readonly GameObject root;
    public readonly GameUtil util;
    public readonly AvatarModel me;
    public readonly Game game;
    public readonly TouchDanceStep touch;
    readonly long m_SavedUser;

    public RhythmStage(int songId)
    {
        root = ServiceRoot.New();
        root.AddComponent<EffectItemTable>();
        root.AddComponent<MusicItemTable>().Load(kSongs);
        root.AddComponent<EffectSpawner>();
        root.AddComponent<ServerRequests>();
        GameObject oldUtil = GameObject.Find(PanelAccess.UtilityName);
        if (oldUtil != null)
            OrvunEngine.Object.DestroyImmediate(oldUtil);
        util = new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
        m_SavedUser = GameUtil.userId;
        GameUtil.userId = LocalId;
        me = util.GetOrCreateDancer(LocalId, false, "Me", 4);
        me.songId = songId;
        GameObject holder = new GameObject(StageNames.GameObject);
        holder.AddComponent<AudioSource>();
        game = holder.AddComponent<Game>();
        game.enabled = false;
        touch = holder.AddComponent<TouchDanceStep>();
        touch.enabled = false;
        game.touch = touch;
        game.gameUtil = util;
        game.comboRoot = new GameObject("ComboRoot");
        game.comboLabelObject = new GameObject("ComboLabel");
        game.comboLabelObject.AddComponent<UITextBlock>();
        game.stageAnchor = new GameObject(StageNames.StageAnchor);
        SceneNatives.RunFrame(0.02f, 0);
    }

    public void Dispose()
    {
        GameUtil.userId = m_SavedUser;
        foreach (GameObject go in new[] { game.comboRoot, game.comboLabelObject, game.stageAnchor, game.gameObject,
                                          util.gameObject, root })
            if (go != null)
                OrvunEngine.Object.DestroyImmediate(go);
    }
}
}
