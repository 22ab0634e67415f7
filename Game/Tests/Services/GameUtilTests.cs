using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Dancers;
using OrvunGame.Popups;
using OrvunGame.Records;

namespace OrvunGameTests
{
// The dancer registry on its own persistent object: one child per dancer, named by the user id.
public class GameUtilTests
{
    static GameUtil NewRegistry()
    {
        GameObject old = GameObject.Find(PanelAccess.UtilityName);
        if (old != null)
            OrvunEngine.Object.DestroyImmediate(old);
        return new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
    }

    static void EndFrame() { SceneNatives.RunFrame(0.02f, 0); }

    [Test]
    public void ASecondCreationOfAnIdKeepsTheFirstDancersValues()
    {
        GameUtil util = NewRegistry();
        AvatarModel first = util.GetOrCreateDancer(42, true, "Nina", 7);
        AvatarModel second = util.GetOrCreateDancer(42, false, "Other", 3);
        Assert.IsTrue(first == second, "the same model");
        Assert.AreEqual("Nina", second.displayName);
        Assert.IsTrue(second.gender, "the first gender");
        Assert.AreEqual((short)7, second.level);
        Assert.AreEqual(42L, second.userId);
        Assert.AreEqual("", second.note);
        Assert.AreEqual("", second.profileText);
        Assert.IsTrue(!second.generated, "not made up");
        Assert.AreEqual("42", second.gameObject.name);
        Assert.IsTrue(second.transform.parent == util.transform, "a child of the registry");
        Assert.AreEqual(1, util.dancers.Count);
        OrvunEngine.Object.DestroyImmediate(util.gameObject);
    }

    [Test]
    public void LookupsOfAbsentIdsRaiseWithTheIdAndRemovalSkipsThem()
    {
        GameUtil util = NewRegistry();
        long saved = GameUtil.userId;
        try
        {
            GameUtil.userId = 5;
            Assert.AreEqual("-9", Assert.Throws<KeyNotFoundException>(() => util.GetDancer(-9)).Message);
            Assert.AreEqual("5", Assert.Throws<KeyNotFoundException>(() => util.GetLocalAvatar()).Message);
            util.RemoveDancer(-9);
            Assert.IsTrue(!util.HasDancer(-9), "nothing added");
            AvatarModel local = util.GetOrCreateDancer(5, false, "Me", 1);
            Assert.IsTrue(util.GetLocalAvatar() == local, "the local player's dancer");
            Assert.IsTrue(util.IsLocalUser(5) && !util.IsLocalUser(6), "only the logged-in id is local");
            util.RemoveDancer(5);
            Assert.IsTrue(!util.HasDancer(5), "removed");
            EndFrame();
            Assert.IsTrue(local == null, "its object destroyed");
        }
        finally
        {
            GameUtil.userId = saved;
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
        }
    }

    [Test]
    public void ClearingKeepsOnlyTheLocalPlayerWithoutItsCharacterAndDestroyingAllLogsOut()
    {
        GameUtil util = NewRegistry();
        long saved = GameUtil.userId;
        try
        {
            GameUtil.userId = 1;
            AvatarModel local = util.GetOrCreateDancer(1, false, "Me", 1);
            AvatarModel second = util.GetOrCreateDancer(2, true, "Two", 1);
            AvatarModel third = util.CreateDancer(3, "Three", 1);
            GameObject follower = new GameObject("Follower");
            GameObject accessory = new GameObject("Accessory");
            local.follower = follower;
            local.accessory = accessory;
            util.ClearDancers(false);
            EndFrame();
            Assert.AreEqual(1, util.dancers.Count);
            Assert.IsTrue(util.HasDancer(1) && local != null, "the local player stays");
            Assert.IsTrue(second == null && third == null, "the others are destroyed");
            Assert.IsTrue(follower == null && accessory == null, "the local character's attachments went");
            Assert.IsTrue(local.follower == null && local.accessory == null, "and their references");

            util.DestroyAllDancers();
            EndFrame();
            Assert.AreEqual(0, util.dancers.Count);
            Assert.IsTrue(local == null, "the local player too");
            Assert.AreEqual(0L, GameUtil.userId, "nobody is logged in any more");
        }
        finally
        {
            GameUtil.userId = saved;
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
        }
    }

    [Test]
    public void MadeUpDancersComeInBothGenders()
    {
        GameUtil util = NewRegistry();
        bool sawFalse = false, sawTrue = false;
        for (long id = 100; id < 164; ++id)
        {
            AvatarModel model = util.CreateDancer(id, "Robot", 2);
            Assert.IsTrue(model.generated, "flagged as made up");
            sawFalse |= !model.gender;
            sawTrue |= model.gender;
        }
        Assert.IsTrue(sawFalse && sawTrue, "both genders in 64 draws");
        OrvunEngine.Object.DestroyImmediate(util.gameObject);
    }

    [Test]
    public void PartsAreSwitchedTogetherAndFoundByNameDepthFirst()
    {
        GameObject root = new GameObject("Body");
        GameObject hand = new GameObject("Hand");
        hand.transform.parent = root.transform;
        GameObject inner = new GameObject("Hand");
        inner.transform.parent = hand.transform;
        GameUtil util = NewRegistry();
        AvatarModel model = util.GetOrCreateDancer(8, false, "Parts", 1);
        model.parts.Add(hand);
        model.parts.Add(null);
        model.SetPartsActive(false);
        Assert.IsTrue(!hand.activeSelf, "switched off");
        Assert.IsTrue(AvatarModel.FindPartIn(root, "Hand") == hand.transform, "the first in depth-first order, inactive too");
        Assert.IsTrue(AvatarModel.FindPartIn(root, "Body") == root.transform, "the root itself");
        Assert.IsTrue(AvatarModel.FindPartIn(root, "hand") == null, "names match exactly");
        Assert.IsTrue(AvatarModel.FindPartIn(null, "Hand") == null, "no object, no part");
        model.SetPartsActive(true);
        Assert.IsTrue(hand.activeSelf, "switched on");
        OrvunEngine.Object.DestroyImmediate(root);
        OrvunEngine.Object.DestroyImmediate(util.gameObject);
    }

    [Test]
    public void TheLobbyNamesFindNullWhereTheRegistryRaisesAndMapTheByteGender()
    {
        GameUtil util = NewRegistry();
        long saved = GameUtil.userId;
        try
        {
            GameUtil.currentUserId = 11;
            Assert.AreEqual(11L, GameUtil.userId, "one id under both names");
            Assert.IsTrue(util.GetLocalPlayer() == null && util.GetPlayer(12) == null, "absent: null");
            AvatarModel zero = util.GetOrCreatePlayer(11, 0, "Zero", 1);
            AvatarModel one = util.GetOrCreatePlayer(12, 1, "One", 1);
            Assert.IsTrue(!zero.gender && one.gender, "0 is the false flag, 1 the true one");
            byte zeroByte = zero.gender, oneByte = one.gender;
            Assert.AreEqual((byte)0, zeroByte);
            Assert.AreEqual((byte)1, oneByte);
            one.gender = (byte)0;
            Assert.IsTrue(!one.gender, "written as a byte, read as the flag");
            AvatarModel robot = util.CreateRobot(0, "Robo", 4);
            Assert.IsTrue(robot.robot && robot.generated, "a made-up robot");
            Assert.IsTrue(!util.GetLocalPlayer().robot, "players are no robots");
            Assert.IsTrue(util.HasPlayer(0) && util.GetPlayer(0) == robot, "found by its index");
            util.RemovePlayer(0);
            Assert.IsTrue(!util.HasPlayer(0), "removed");
            util.ClearOthers();
            Assert.AreEqual(1, util.dancers.Count);
            Assert.IsTrue(util.GetLocalPlayer() != null, "the local player stays");
            util.ClearPlayers();
            Assert.AreEqual(0, util.dancers.Count);
            Assert.AreEqual(0L, GameUtil.currentUserId);
        }
        finally
        {
            GameUtil.userId = saved;
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
        }
    }

    // Before a build: placing does nothing, what needs the character raises.
    [Test]
    public void ADancerWithoutACharacterPlacesNothingAndRaisesWhereOneIsNeeded()
    {
        GameUtil util = NewRegistry();
        AvatarModel model = util.GetOrCreateDancer(10, false, "Nobody", 1);
        model.SetPosition(Vector3.one);
        model.SetLocalScale(Vector3.one);
        model.SetRotation(Vector3.one);
        model.SetupCollider();
        Assert.IsTrue(!model.HasModel() && model.model == null, "no character");
        Assert.IsTrue(model.FindPart("Head") == null, "no parts");
        var needing = new[] {
            new { name = "SetVisible", call = (Action)(() => model.SetVisible(true)) },
            new { name = "PlayIdle", call = (Action)(() => model.PlayIdle()) },
            new { name = "PlayAnimation", call = (Action)(() => model.PlayAnimation("Basic")) },
            new { name = "PlayAppearance", call = (Action)(() => model.PlayAppearance()) },
        };
        foreach (var c in needing)
            Assert.Contains("10", Assert.Throws<NullReferenceException>(c.call).Message);
        Assert.IsTrue(!model.appearing, "no sequence started");
        OrvunEngine.Object.DestroyImmediate(util.gameObject);
    }

    // Both groups of screens write these values; each pair is one value.
    [Test]
    public void TheLobbyNamesOfTheProfileValuesAreTheSameValues()
    {
        GameUtil util = NewRegistry();
        AvatarModel model = util.GetOrCreateDancer(9, false, "Values", 1);
        var pairs = new[] {
            new { name = "firstBalance", write = (Action<int>)(v => model.firstBalance = v), read = (Func<int>)(() => model.number3) },
            new { name = "secondBalance", write = (Action<int>)(v => model.secondBalance = v), read = (Func<int>)(() => model.number4) },
            new { name = "playCount", write = (Action<int>)(v => model.playCount = v), read = (Func<int>)(() => model.number5) },
            new { name = "membership", write = (Action<int>)(v => model.membership = v), read = (Func<int>)(() => model.kind) },
        };
        int value = 100;
        foreach (var pair in pairs)
        {
            pair.write(++value);
            Assert.AreEqual(value, pair.read(), pair.name);
        }
        model.outfit = "1|2";
        model.workingOutfit = "1|3";
        model.effectBusy = true;
        Assert.AreEqual("1|2", model.equipment);
        Assert.AreEqual("1|3", model.worn);
        Assert.IsTrue(model.appearing, "effectBusy is appearing");
        model.ClearAppearing();
        Assert.IsTrue(!model.effectBusy, "cleared");
        model.ownedItems.Add(new PairEntry { int1 = 5, int2 = -1 });
        Assert.IsTrue(model.OwnsItem(5) && !model.OwnsItem(6), "owned by id");
        Assert.IsTrue(!AvatarModel.ListHasId(new List<PairEntry>(), 5), "an empty list has none");
        OrvunEngine.Object.DestroyImmediate(util.gameObject);
    }

    [Test]
    public void ANoticeHandsItsUserDataBackAndATextlessCodeShowsNothing()
    {
        GameObject old = GameObject.Find(PopupUtil.AlertName);
        if (old != null)
            OrvunEngine.Object.DestroyImmediate(old);
        GameUtil.ShowCodeNotice(1, 987654);
        Assert.IsTrue(GameObject.Find(PopupUtil.AlertName) == null, "no notice");
        AlertPopup popup = new GameObject(PopupUtil.AlertName).AddComponent<AlertPopup>();
        object data = new object();
        object returned = null;
        GameUtil.ShowNotice(2, "Saved", data, (ok, user) => returned = user);
        Assert.AreEqual("Saved", popup.message);
        Assert.AreEqual(AlertCode.Result, popup.code);
        popup.callback(true, popup.userData);
        Assert.IsTrue(returned == data, "the callback gets the user data back");
        GameUtil.ShowNotice(1, "Plain");
        Assert.AreEqual("Plain", popup.message);
        Assert.AreEqual(AlertCode.Notice, popup.code);
        OrvunEngine.Object.DestroyImmediate(popup.gameObject);
    }
}
}
