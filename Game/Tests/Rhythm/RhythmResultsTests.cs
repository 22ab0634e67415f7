using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Panels;
using OrvunGame.Records;
using OrvunGame.Rhythm;
using OrvunGame.Scenes;

namespace OrvunGameTests
{
// The score board, the results board, the song card and the shot table from the game bundle's
// built-in resources.
public class RhythmResultsTests
{
    static string Label(GameObject row, string child)
    {
        Transform found = row.transform.Find(child);
        Assert.IsTrue(found != null && found.GetComponent<UITextBlock>() != null, row.name + " has its label " + child);
        return found.GetComponent<UITextBlock>().text;
    }

    sealed class Dancers : IDisposable
    {
        public readonly GameUtil util;
        readonly long m_Saved = GameUtil.userId;

        public Dancers()
        {
            Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
            GameObject old = GameObject.Find(PanelAccess.UtilityName);
            if (old != null)
                OrvunEngine.Object.DestroyImmediate(old);
            util = new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
            GameUtil.userId = 1;
            util.GetOrCreateDancer(1, false, "Me", 3);
            util.GetOrCreateDancer(2, true, "Ann", 9);
            util.GetOrCreateDancer(3, false, "Bo", 12);
        }

        public void Dispose()
        {
            GameUtil.userId = m_Saved;
            if (util != null)
                OrvunEngine.Object.DestroyImmediate(util.gameObject);
        }
    }

    [Test]
    public void TheScoreBoardHasAnEntryPerDancerAndUnknownIdsChangeNothing()
    {
        using (Dancers dancers = new Dancers())
        {
            GameObject parent = new GameObject(ScoreBoard.RootName);
            parent.AddComponent<UIGridLayout>();
            ScoreBoard board = new GameObject("board").AddComponent<ScoreBoard>();
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual(3, board.entries.Count);
            Assert.AreEqual("Ann", Label(board.entries[2], ScoreEntry.NameKey));
            Assert.IsTrue(board.entries[3].transform.parent == parent.transform, "entries under the board's root");
            board.SetScore(2, 80);
            board.UpdateScores(new List<PairEntry> { new PairEntry { int1 = 3, int2 = 50 }, new PairEntry { int1 = 99, int2 = 7 } });
            board.SetScore(42, 5);
            var expected = new[] { new { id = 1L, score = "0" }, new { id = 2L, score = "80" }, new { id = 3L, score = "50" } };
            foreach (var c in expected)
                Assert.AreEqual(c.score, Label(board.entries[c.id], ScoreEntry.ScoreKey), "dancer " + c.id);
            Assert.IsTrue(!board.entries.ContainsKey(99) && !board.entries.ContainsKey(42), "no entry for unknown ids");
            OrvunEngine.Object.DestroyImmediate(board.gameObject);
            OrvunEngine.Object.DestroyImmediate(parent);
        }
    }

    [Test]
    public void ResultsRankHighestFirstSlideInRowByRowAndClosingClearsTheOthers()
    {
        using (Dancers dancers = new Dancers())
        {
            GameObject board = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load("Rhythm/ResultsBoard", typeof(GameObject)));
            ResultsBoard results = board.GetComponent<ResultsBoard>();
            SceneNatives.RunFrame(0.02f, 0);
            var records = new List<DanceResultEntry> {
                new DanceResultEntry { name = "Me", score = 50, int1 = 1, gain1 = 12, gradeIndex = 1 },
                new DanceResultEntry { name = "Ann", score = 80, int1 = 2, gain1 = 30, gradeIndex = 6 },
                new DanceResultEntry { name = "Bo", score = 80, int1 = 3, gain1 = 7, gradeIndex = 3 },
            };
            var given = new Dictionary<string, DanceResultEntry>();
            foreach (DanceResultEntry record in records)
                given[record.name] = record;
            AvatarModel me = dancers.util.GetLocalAvatar();
            me.text3 = "Rising star";
            me.generated = true;
            results.ShowResults(records, "Me");
            Transform list = results.listRoot.transform;
            Assert.AreEqual(3, list.childCount);
            var seen = new Dictionary<string, int>();
            for (int i = 0; i < 3; ++i)
            {
                GameObject row = list.GetChild(i).gameObject;
                ResultRow shown = row.GetComponent<ResultRow>();
                Assert.IsTrue(shown != null, "row " + i + " carries its result row");
                string name = shown.GetPlayerName();
                DanceResultEntry record = given[name];
                Assert.AreEqual(name, Label(row, ResultRow.NameKey));
                Assert.AreEqual((long)record.int1, shown.GetPlayerId(), "the dancer's id of " + name);
                Assert.AreEqual(record.score.ToString(), Label(row, ResultRow.ScoreKey));
                Assert.AreEqual(record.gain1 + ResultRow.ValueSuffix, Label(row, ResultRow.ValueKey));
                Assert.AreEqual(ResultRow.GradeSprites[record.gradeIndex],
                                row.transform.Find(ResultRow.GradeKey).GetComponent<UIAtlasImage>().spriteLabel);
                Assert.AreEqual("Rising star", Label(row, ResultRow.LevelKey), "the local dancer's text on every row");
                Assert.IsTrue(shown.GetLocalFlag(), "the local dancer's flag on every row");
                string rank = Label(row, ResultRow.RankKey);
                Assert.IsTrue(rank.EndsWith(ResultRow.RankSuffix), rank);
                seen[name] = int.Parse(rank.Substring(0, rank.Length - ResultRow.RankSuffix.Length));
                UIPositionTween slide = row.GetComponent<UIPositionTween>();
                Assert.AreEqual(-111f * i, slide.to.y, "row " + i + " slides to its line");
                Assert.AreEqual(-1100f, slide.from.x, "from the left");
                Assert.AreNear(1.0f - 0.1f * i, slide.duration, 1e-5f, "each row a tenth faster");
                Assert.AreEqual(name == "Me", row.transform.Find("Own") != null, "the own row for the local dancer only");
            }
            Assert.AreEqual(3, seen["Me"], "the lowest score ranks last");
            Assert.IsTrue(seen["Ann"] + seen["Bo"] == 3 && seen["Ann"] != seen["Bo"], "the two 80s rank 1 and 2");
            Assert.AreEqual(80, records[0].score, "sorted in place, highest first");

            Natives.BeginLogCapture();
            results.Close(null);
            SceneNatives.RunFrame(0.02f, 0);
            Natives.EndLogCapture();
            Assert.IsTrue(board == null, "the board destroyed");
            Assert.IsTrue(dancers.util.HasDancer(1) && !dancers.util.HasDancer(2) && !dancers.util.HasDancer(3),
                          "only the local dancer stays");
        }
    }

    // Left alone, the board stays for its 30 s and then closes itself as its close button does: it
    // goes, the other dancers with it, and the game heads for the lobby.
    [Test]
    public void TheBoardLeftAloneClosesItselfAfterThirtySeconds()
    {
        using (Dancers dancers = new Dancers())
        {
            GameObject board = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(Game.ResultsPrefab, typeof(GameObject)));
            GameObject root = new GameObject(PanelAccess.RootName);
            Natives.BeginLogCapture();
            // Frames of a quarter second, within the engine's longest frame time.
            float elapsed = 0;
            for (; elapsed < 29.5f; elapsed += 0.25f)
                SceneNatives.RunFrame(0.25f, 0);
            bool stayed = board != null && dancers.util.HasDancer(2);
            for (; elapsed < 30.5f; elapsed += 0.25f)
                SceneNatives.RunFrame(0.25f, 0);
            string[] log = Natives.EndLogCapture();
            OrvunEngine.Object.DestroyImmediate(root);
            Assert.IsTrue(stayed, "the board and the other dancers stay for 29.5 s");
            Assert.IsTrue(board == null, "the board closed itself by 30.5 s");
            Assert.IsTrue(dancers.util.HasDancer(1) && !dancers.util.HasDancer(2), "only the local dancer stays");
            // The test host has no levels: the level asked for is named in the warning.
            string asked = "PanelAccess: there is no level " + Game.LobbyLevel + " ";
            Assert.IsTrue(Array.Exists(log, line => line.Contains(asked)), "the lobby next: " + string.Join("\n", log));
        }
    }

    // The sprite an image widget shows, or why it shows none.
    static string MissingSprite(Transform widget, string what)
    {
        UIAtlasImage image = widget != null ? widget.GetComponent<UIAtlasImage>() : null;
        if (image == null || image.atlas == null)
            return what + ": no image on an atlas";
        UISpriteAtlas.SpriteEntry shown = image.sprite;
        if (shown == null || shown.name != image.spriteLabel)
            return what + ": " + image.spriteLabel + " not in " + image.atlas.name;
        return null;
    }

    // Every song kind and grade the board can show, in its header (filled for the local dancer)
    // and on each kind of row, finds its sprite in the atlas of the widget that shows it.
    [Test]
    public void EveryKindAndGradeTheBoardShowsHasItsSpriteInItsWidgetsAtlas()
    {
        using (new Dancers())
        {
            var missing = new List<string>();
            GameObject board = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(Game.ResultsPrefab, typeof(GameObject)));
            try
            {
                ResultsBoard results = board.GetComponent<ResultsBoard>();
                Transform header = board.transform.Find(ResultsBoard.HeaderRowName);
                Assert.IsTrue(header != null, "the board has its header");
                for (int kind = 0; kind < ResultsBoard.KindMarks.Length; ++kind)
                    for (int grade = 0; grade < ResultsBoard.GradeMarks.Length; ++grade)
                    {
                        var records = new List<DanceResultEntry> {
                            new DanceResultEntry { name = "Ann", score = 9, int1 = 2, gradeIndex = 6 - grade },
                            new DanceResultEntry { name = "Me", score = 5, int1 = 1, gradeIndex = grade },
                        };
                        results.Show(records, kind, "First Steps", "Me");
                        Transform mark = header.Find(ResultsBoard.MarkChild);
                        Transform shown = header.Find(ResultsBoard.GradeChild);
                        Assert.AreEqual(ResultsBoard.KindMarks[kind], mark.GetComponent<UIAtlasImage>().spriteLabel, "kind " + kind);
                        Assert.AreEqual(ResultsBoard.GradeMarks[grade], shown.GetComponent<UIAtlasImage>().spriteLabel,
                                        "the local dancer's grade " + grade);
                        missing.Add(MissingSprite(mark, "header mark of kind " + kind));
                        missing.Add(MissingSprite(shown, "header grade " + grade));
                    }
            }
            finally
            {
                OrvunEngine.Object.DestroyImmediate(board);
            }
            foreach (string prefab in new[] { ResultsBoard.OtherRowPrefab, ResultsBoard.OwnRowPrefab })
            {
                GameObject row = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(prefab, typeof(GameObject)));
                try
                {
                    ResultRow shown = row.GetComponent<ResultRow>();
                    Assert.IsTrue(shown != null, prefab + " carries its result row");
                    for (int grade = 0; grade < ResultRow.GradeSprites.Length; ++grade)
                    {
                        shown.SetGrade(grade);
                        Transform widget = row.transform.Find(ResultRow.GradeKey);
                        Assert.AreEqual(ResultRow.GradeSprites[grade], widget.GetComponent<UIAtlasImage>().spriteLabel, prefab + " grade " + grade);
                        missing.Add(MissingSprite(widget, prefab + " grade " + grade));
                    }
                }
                finally
                {
                    OrvunEngine.Object.DestroyImmediate(row);
                }
            }
            missing.RemoveAll(m => m == null);
            Assert.IsTrue(missing.Count == 0, "marks without their sprite:\n" + string.Join("\n", missing.ToArray()));
        }
    }

    [Test]
    public void TheSongCardPrefabHasItsPartsAndSixPips()
    {
        using (new Dancers())
        {
            GameObject card = (GameObject)OrvunEngine.Object.Instantiate(Resources.Load(Game.SongCardPrefab, typeof(GameObject)));
            PlayerCard shown = card.GetComponent<PlayerCard>();
            SceneNatives.RunFrame(0.02f, 0);
            Assert.AreEqual(3, shown.parts.Count);
            Assert.AreEqual(6, shown.levelPips.Count);
            shown.SetLevel(0);
            foreach (GameObject pip in shown.levelPips)
                Assert.IsTrue(!pip.activeSelf, "no pip at level 0");
            shown.SetLevel(6);
            foreach (GameObject pip in shown.levelPips)
                Assert.IsTrue(pip.activeSelf, "every pip at level 6");
            shown.SlideIn();
            UIPositionTween slide = card.GetComponent<UIPositionTween>();
            Assert.AreEqual(-1100f, slide.from.x);
            Assert.AreEqual(1.5f, slide.duration);
            OrvunEngine.Object.DestroyImmediate(card);
        }
    }

    [Test]
    public void TheShotTableOfTheResourcesIsReadWhenTheFollowerWakesAndOnRestart()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        CameraFollower follower = new GameObject("follower").AddComponent<CameraFollower>();
        var ids = new List<int>();
        foreach (CameraShot shot in follower.GetShots())
            ids.Add(shot.shotId);
        Assert.AreEqual("1,2,3", string.Join(",", ids.ConvertAll(i => i.ToString()).ToArray()));
        Assert.AreEqual("Sweep", follower.GetShots()[1].clipName);
        follower.AddShot(9, "Extra", 1f);
        follower.Restart();
        Assert.AreEqual(3, follower.GetShots().Count, "reloaded without the extra shot");
        OrvunEngine.Object.DestroyImmediate(follower.gameObject);
    }
}
}
