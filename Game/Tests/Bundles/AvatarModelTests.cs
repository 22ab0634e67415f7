using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Dancers;
using OrvunGame.Items;
using OrvunGame.Tables;

namespace OrvunGameTests
{
// Dancers built from the game's tool-built bundles (bodies, clips, worn items, an accessory, an
// effect) on a service root of their own, under the frames' virtual clock.
public class AvatarModelTests
{
    const float kFrame = 0.1f;

    // Slots: 1 tops, 2 legs, 5 accessories.
    const string kItems = "<Table>" +
        "<Equip id='12' name='legs-m01_trousers' detail='' equip='' item='' number1='0' number3='0' kind='2' version='1' number2='0' label=''/>" +
        "<Equip id='13' name='legs-f01_skirt' detail='' equip='' item='' number1='0' number3='1' kind='2' version='1' number2='0' label=''/>" +
        "<Equip id='30' name='top-m01_shirt' detail='' equip='' item='' number1='0' number3='0' kind='1' version='1' number2='0' label=''/>" +
        "<Equip id='31' name='top-f01_blouse' detail='' equip='' item='' number1='0' number3='1' kind='1' version='1' number2='0' label=''/>" +
        "<Equip id='40' name='cap-01_cap' detail='' equip='' item='Head' number1='0' number3='2' kind='5' version='1' number2='0' label=''/>" +
        "<Equip id='41' name='cap-01_cap' detail='' equip='' item='Head' number1='0' number3='2' kind='5' version='1' number2='0' label=''/>" +
        "<Equip id='50' name='top-m01_shirt' detail='' equip='12|30' item='' number1='0' number3='0' kind='9' version='1' number2='0' label=''/>" +
        "<Equip id='60' name='top-f01_blouse' detail='' equip='' item='' number1='0' number3='2' kind='0' version='1' number2='0' label=''/>" +
        "<Equip id='10001' name='top-m01_shirt' detail='' equip='' item='' number1='0' number3='0' kind='1' version='1' number2='0' label=''/>" +
        "<Equip id='10002' name='legs-m01_trousers' detail='' equip='' item='' number1='0' number3='0' kind='2' version='1' number2='0' label=''/>" +
        "</Table>";

    const string kEffects = "<Table>" +
        "<Effect id='1009' kind='1' approach='1' version='1' item='Bip Chest' name='1009'/>" +
        "<Effect id='3000' kind='2' approach='0' version='1' item='Head' name='1009'/>" +
        "<Effect id='3001' kind='1' approach='1' version='1' item='Tail' name='1009'/>" +
        "</Table>";

    static readonly string[] kBundles = {
        "Numbered/0.numbered.orvun3d", "Named/Idle0.named.orvun3d", "Named/Idle1.named.orvun3d",
        "Named/Appear.named.orvun3d", "Named/Basic.named.orvun3d", "Equip/legs-m01_trousers.equip.orvun3d",
        "Equip/legs-f01_skirt.equip.orvun3d", "Equip/top-m01_shirt.equip.orvun3d", "Equip/top-f01_blouse.equip.orvun3d",
        "Equip/cap-01_cap.equip.orvun3d", "Effect/1009.effect.orvun3d",
    };

    // The root and registry of one case; its bundles are unloaded with their objects at the end.
    sealed class Stage : IDisposable
    {
        public readonly BundleLoader loader;
        public readonly GameUtil util;

        public Stage(bool withSecondBody)
        {
            GameObject root = ServiceRoot.New();
            loader = root.AddComponent<BundleLoader>();
            root.AddComponent<EquipItemTable>().Load("items", () => kItems);
            root.AddComponent<EffectItemTable>().Load("effects", () => kEffects);
            foreach (string path in kBundles)
                GameBundleFiles.Add(loader, path);
            if (withSecondBody)
                GameBundleFiles.Add(loader, "Numbered/1.numbered.orvun3d", ContentUrls.NumberedBundleUrl("1"));
            GameObject old = GameObject.Find(PanelAccess.UtilityName);
            if (old != null)
                OrvunEngine.Object.DestroyImmediate(old);
            util = new GameObject(PanelAccess.UtilityName).AddComponent<GameUtil>();
        }

        // A built dancer wearing the outfit.
        public AvatarModel Built(long id, bool gender, string outfit)
        {
            AvatarModel dancer = util.GetOrCreateDancer(id, gender, "Ana", 3);
            dancer.equipment = outfit;
            Assert.IsTrue(dancer.BuildAt(Vector3.zero, "Basic"), "built");
            Assert.IsTrue(dancer.HasModel(), "a model");
            return dancer;
        }

        public void Dispose()
        {
            OrvunEngine.Object.DestroyImmediate(util.gameObject);
            loader.UnloadAll(true);
            OrvunEngine.Object.DestroyImmediate(loader.gameObject);
        }
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            SceneNatives.RunFrame(kFrame, 0);
    }

    static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    // Both bodies' skeleton, depth first.
    const string kBodyBones = "Bip Hips, Bip Spine, Bip Chest, Bip Neck, Bip Head, " +
                              "Bip L Clavicle, Bip L UpperArm, Bip L Forearm, Bip L Hand, Bip R Clavicle, Bip R UpperArm, Bip R Forearm, Bip R Hand, " +
                              "Bip L Thigh, Bip L Calf, Bip L Foot, Bip L Toe0, Bip R Thigh, Bip R Calf, Bip R Foot, Bip R Toe0";

    static string Names(Transform[] transforms)
    {
        return string.Join(", ", Array.ConvertAll(transforms, bone => bone != null ? bone.name : "null"));
    }

    static int CountChildren(Transform parent, string name)
    {
        int count = 0;
        foreach (Transform child in parent)
            count += child.name == name ? 1 : 0;
        return count;
    }

    [Test]
    public void BuildingTwiceLeavesOneCharacterWithItsBonesClipsAndOutfit()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "12|30");
            GameObject first = dancer.model;
            Assert.IsTrue(dancer.BuildAt(new Vector3(1, 0, 2), "Basic"), "built again");
            Frames(1);
            Assert.IsTrue(first == null, "the first character is gone");
            Assert.AreEqual(1, dancer.transform.childCount);
            Assert.IsTrue(dancer.transform.GetChild(0).gameObject == dancer.model, "the one child is the model");
            Assert.AreEqual(new Vector3(1, 0, 2), dancer.model.transform.position);
            Assert.AreEqual(kBodyBones, Names(dancer.bones.ToArray()));
            Animation clips = dancer.model.animation;
            Assert.AreEqual(3, clips.GetClipCount());
            foreach (string clip in new[] { "Idle0", "Appear", "Basic" })
                Assert.IsTrue(clips.GetClip(clip) != null, "the clip " + clip);
            Assert.IsTrue(clips.IsPlaying("Idle0"), "the idle plays after dressing");
            Assert.AreEqual("12|30", dancer.worn);
            Assert.AreEqual(1, CountChildren(dancer.model.transform, "top"));
            Assert.AreEqual(1, CountChildren(dancer.model.transform, "legs"));
        }
    }

    [Test]
    public void AWornItemTakesItsSlotsPlaceOrIsAppended()
    {
        using (Stage stage = new Stage(false))
        {
            var cases = new[] {
                new { worn = "12|30", item = 31, expected = "12|31" },
                new { worn = "30", item = 12, expected = "30|12" },
                new { worn = "", item = 30, expected = "30" },
                new { worn = "12|30", item = 40, expected = "12|30|40" },
                new { worn = "12|40", item = 41, expected = "12|41" },
            };
            AvatarModel dancer = stage.Built(7, false, "");
            foreach (var c in cases)
            {
                dancer.worn = c.worn;
                Assert.IsTrue(dancer.WearItem(c.item), "worn");
                Assert.AreEqual(c.expected, dancer.worn, c.worn + " + " + c.item);
            }
            Frames(1);
            Assert.AreEqual(1, CountChildren(dancer.model.transform, "top"), "one top: the blouse replaced the shirt");
            Assert.AreEqual("41", dancer.accessory.name);
            Assert.AreEqual(1, CountChildren(dancer.FindPart("Head"), "41"), "one accessory on the head");
            Assert.AreEqual(0, CountChildren(dancer.FindPart("Head"), "40"), "the first one went");
            Assert.AreEqual(new Vector3(0.8f, 0.8f, 0.8f), dancer.accessory.transform.localScale);
            Assert.AreEqual(Vector3.zero, dancer.accessory.transform.localPosition);
        }
    }

    [Test]
    public void AWornMeshIsBoundToTheBodysBonesOfItsListInOrder()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "30|12");
            SkinnedMeshRenderer top = dancer.FindPart("top").GetComponent<SkinnedMeshRenderer>();
            Assert.AreEqual("Bip Spine, Bip Chest, Bip L Clavicle, Bip L UpperArm, Bip R Clavicle, Bip R UpperArm", Names(top.bones));
            Assert.IsTrue(top.bones[1] == dancer.FindPart("Bip Chest"), "the body's own chest");
            Assert.IsTrue(top.sharedMesh != null && top.sharedMaterials.Length == 1, "its mesh and material kept");
            SkinnedMeshRenderer legs = dancer.FindPart("legs").GetComponent<SkinnedMeshRenderer>();
            Assert.AreEqual("Bip Hips, Bip L Thigh, Bip L Calf, Bip R Thigh, Bip R Calf", Names(legs.bones));
            Assert.IsTrue(legs.bones[4] == dancer.FindPart("Bip R Calf"), "the body's own right calf");
            Assert.IsTrue(dancer.parts.Contains(top.gameObject) && dancer.parts.Contains(legs.gameObject), "both are parts");
        }
    }

    // A set puts on its members, then itself in a slot of its own; a whole-body item over a set
    // first puts on the gender's plain outfit but for its legs.
    [Test]
    public void ASetWearsItsMembersFirstAndAWholeBodyItemTakesItOff()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "31");
            Assert.IsTrue(dancer.Equip(50), "equipped");
            Assert.AreEqual("30|12|50", dancer.worn);
            Assert.IsTrue(dancer.FindPart("top") != null && dancer.FindPart("legs") != null, "both members are on");
            Assert.IsTrue(dancer.Equip(60), "equipped");
            Assert.AreEqual("10001|12|50|60", dancer.worn);
            dancer.worn = "12";
            Assert.IsTrue(dancer.Equip(60), "without a set");
            Assert.AreEqual("12|60", dancer.worn, "no plain outfit without a set");
        }
    }

    static int HiddenRenderers(AvatarModel dancer)
    {
        int hidden = 0;
        foreach (Renderer renderer in dancer.GetComponentsInSubtree<Renderer>(true))
            hidden += renderer.enabled ? 0 : 1;
        return hidden;
    }

    [Test]
    public void TheAppearanceRunsOnceAtATimeAndCanRunAgainAfterwards()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "12|30");
            dancer.PlayTransition();
            Assert.IsTrue(dancer.appearing && dancer.effectBusy, "appearing");
            GameObject copy = dancer.anchor.root.gameObject;
            Assert.IsTrue(copy != dancer.model && !dancer.anchor.IsChildOf(dancer.transform), "the anchor is the copy's");
            Assert.IsTrue(copy.animation.IsPlaying("Appear"), "the copy plays the appearance");
            Assert.AreEqual(dancer.GetComponentsInSubtree<Renderer>(true).Length, HiddenRenderers(dancer));
            Frames(5);
            dancer.PlayTransition();
            Assert.IsTrue(dancer.anchor.root.gameObject == copy, "no second sequence within the second");
            Frames(7);
            Assert.IsTrue(!dancer.appearing, "over");
            Assert.IsTrue(copy == null, "the copy is gone");
            Assert.AreEqual(0, HiddenRenderers(dancer));
            Assert.IsTrue(dancer.anchor == dancer.FindPart(DancerNames.EffectAnchor), "the anchor is the character's again");
            dancer.PlayTransition();
            Assert.IsTrue(dancer.appearing && dancer.anchor.root.gameObject != dancer.model, "a second sequence");
            Frames(12);
            Assert.IsTrue(!dancer.appearing, "over again");
        }
    }

    [Test]
    public void DisablingTheDancerMidSequenceRestoresEverything()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "12|30");
            dancer.PlayAppearance();
            GameObject copy = dancer.anchor.root.gameObject;
            Frames(3);
            Assert.IsTrue(!dancer.parts[0].activeSelf, "the parts are off meanwhile");
            dancer.gameObject.SetActive(false);
            Frames(1);
            Assert.IsTrue(copy == null, "the copy is gone");
            Assert.IsTrue(!dancer.appearing, "not stuck appearing");
            Assert.AreEqual(0, HiddenRenderers(dancer));
            foreach (GameObject part in dancer.parts)
                Assert.IsTrue(part.activeSelf, part.name + " is on again");
            Assert.IsTrue(dancer.anchor == dancer.FindPart(DancerNames.EffectAnchor), "the anchor is the character's");
            dancer.gameObject.SetActive(true);
            dancer.PlayAppearance();
            Assert.IsTrue(dancer.appearing, "it can run again");
        }
    }

    // The copy of a character without clips cannot play the appearance: the sequence fails at
    // once and leaves nothing behind.
    [Test]
    public void AFailingSequenceRestoresEverything()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "12|30");
            OrvunEngine.Object.DestroyImmediate(dancer.model.animation);
            int before = OrvunEngine.Object.FindObjectsOfType(typeof(Transform)).Length;
            string log = Logged(() => dancer.PlayAppearance());
            Assert.Contains("NullReferenceException", log);
            Frames(1);
            Assert.IsTrue(!dancer.appearing, "not stuck appearing");
            Assert.AreEqual(before, OrvunEngine.Object.FindObjectsOfType(typeof(Transform)).Length, "the copy is gone");
            Assert.AreEqual(0, HiddenRenderers(dancer));
            Assert.IsTrue(dancer.anchor == dancer.FindPart(DancerNames.EffectAnchor), "the anchor is the character's");
        }
    }

    [Test]
    public void TheFollowerKeepsTheAnchorsGroundPositionAtTheModelsHeight()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "");
            dancer.SetPosition(new Vector3(2, 0.5f, 3));
            dancer.AttachEffect(3000);
            Assert.AreEqual("3000", dancer.follower.name);
            Assert.IsTrue(dancer.follower.transform.parent == null, "not parented");
            Transform hips = dancer.FindPart("Bip Hips");
            hips.localPosition = new Vector3(0.25f, 1, -0.5f);
            Frames(1);
            Vector3 at = dancer.follower.transform.position;
            Assert.AreNear(hips.position.x, at.x, 1e-5f, "x");
            Assert.AreNear(0.5f, at.y, 1e-5f, "the model's height");
            Assert.AreNear(hips.position.z, at.z, 1e-5f, "z");
            GameObject follower = dancer.follower;
            dancer.AttachEffect(3000);
            Frames(1);
            Assert.IsTrue(follower == null, "a second follower replaces the first");
        }
    }

    [Test]
    public void EffectsStayOnTheirPartOrGoAfterTheirDuration()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "");
            dancer.PlayEffect(3000);
            dancer.PlayEffect(1009);
            Transform head = dancer.FindPart("Head");
            Transform chest = dancer.FindPart("Bip Chest");
            Assert.AreEqual(1, CountChildren(head, "3000"));
            Assert.AreEqual(1, CountChildren(chest, "1009"));
            Frames(12);
            Assert.AreEqual(0, CountChildren(chest, "1009"), "the timed one went");
            Assert.AreEqual(1, CountChildren(head, "3000"), "the other stays");
            new GameObject("40").transform.parent = dancer.model.transform;
            new GameObject("40").transform.parent = head;
            dancer.RemovePartsOf(40);
            Frames(1);
            Assert.AreEqual(0, CountChildren(dancer.model.transform, "40"), "the model's child of that name went");
            Assert.AreEqual(1, CountChildren(head, "40"), "deeper ones stay");
        }
    }

    // A timed effect on a part the character lacks ends with the error naming the part, and leaves
    // no copy behind.
    [Test]
    public void ATimedEffectOnAMissingPartEndsWithTheErrorNamingIt()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "");
            Frames(1);
            int objects = OrvunEngine.Object.FindObjectsOfType<Transform>().Length;
            string log = Logged(() => {
                dancer.PlayEffect(3001);
                Frames(2);
            });
            Assert.Contains("has no part Tail", log);
            Assert.AreEqual(objects, OrvunEngine.Object.FindObjectsOfType<Transform>().Length, "no copy is left");
        }
    }

    [Test]
    public void TheColliderIsACapsuleOnAKinematicBody()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel dancer = stage.Built(7, false, "");
            dancer.AddCollider();
            CapsuleCollider capsule = dancer.model.GetComponent<CapsuleCollider>();
            Assert.AreEqual(new Vector3(-0.01f, 1.15f, 0f), capsule.center);
            Assert.AreNear(0.42f, capsule.radius, 1e-6f, "radius");
            Assert.AreNear(2.54f, capsule.height, 1e-6f, "height");
            Rigidbody body = dancer.model.GetComponent<Rigidbody>();
            Assert.IsTrue(body != null && body.isKinematic, "a kinematic body");
            Component[] components = dancer.model.GetComponents<Component>();
            int capsuleAt = -1, bodyAt = -1;
            for (int i = 0; i < components.Length; ++i)
            {
                capsuleAt = components[i] == capsule ? i : capsuleAt;
                bodyAt = components[i] == body ? i : bodyAt;
            }
            Assert.IsTrue(capsuleAt >= 0 && capsuleAt < bodyAt, "the capsule first, then the body");
        }
    }

    [Test]
    public void EachGenderHasItsBodyAndAMissingOneIsLoggedAndStillReturnsTrue()
    {
        using (Stage stage = new Stage(false))
        {
            AvatarModel second = stage.util.GetOrCreatePlayer(8, 1, "Bea", 2);
            bool built = false;
            string log = Logged(() => built = second.BuildAt(Vector3.zero, "Basic"));
            Assert.IsTrue(built, "true all the same");
            Assert.IsTrue(!second.HasModel(), "no model");
            Assert.Contains("Numbered/1.numbered.orvun3d", log);
            Assert.IsTrue(second.BuildPreviewAt(Vector3.zero, Vector3.one, Vector3.zero), "the preview too");
        }
        using (Stage stage = new Stage(true))
        {
            AvatarModel second = stage.util.GetOrCreatePlayer(8, 1, "Bea", 2);
            second.equipment = "13|31";
            Assert.IsTrue(second.Build(new Vector3(0, 0, 1), new Vector3(2, 2, 2), new Vector3(0, 90, 0)), "built");
            Assert.IsTrue(second.HasModel(), "the second body");
            Assert.AreEqual(new Vector3(2, 2, 2), second.model.transform.localScale);
            Assert.AreNear(90f, second.model.transform.localEulerAngles.y, 1e-3f, "turned");
            Assert.AreEqual(1, second.model.animation.GetClipCount(), "the preview has its idle only");
            Assert.IsTrue(second.model.animation.IsPlaying("Idle1"), "the second gender's idle");
            Assert.AreEqual("13|31", second.workingOutfit);
            Assert.AreEqual(kBodyBones, Names(second.bones.ToArray()));
        }
    }
}
}
