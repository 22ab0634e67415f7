using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
public class InvModelTests
{
    static string Stats(List<InvStat> stats)
    {
        List<string> parts = new List<string>();
        foreach (InvStat s in stats)
            parts.Add(s.kind + (s.mode == InvStatMode.Percent ? "%" : "") + "=" + s.value);
        return string.Join(" ", parts.ToArray());
    }

    static InvStat Stat(InvStatKind kind, InvStatMode mode, int value)
    {
        return new InvStat { kind = kind, mode = mode, value = value };
    }

    [Test]
    public void KeysNameTheCatalogueInTheHighBitsShiftedArithmetically()
    {
        InvSampleFixture f = new InvSampleFixture();
        GameObject other = new GameObject("Negative Catalog");
        InvCatalog negative = other.AddComponent<InvCatalog>();
        negative.catalogKey = -1;
        InvItemDef ring = InvSampleFixture.Definition("Ring", 3, InvSlotKind.Ring);
        negative.definitions.Add(ring);
        try
        {
            Assert.IsTrue(InvCatalog.LookupByKey(2 * 65536 + 5) == f.hat, "local id 5 of catalogue 2");
            Assert.IsTrue(InvCatalog.LookupByKey(2 * 65536 + 7) == f.shield, "local id 7 of catalogue 2");
            Assert.IsTrue(InvCatalog.LookupByKey(2 * 65536 + 6) == null, "no local id 6");
            Assert.IsTrue(InvCatalog.LookupByKey(3 * 65536 + 5) == null, "no catalogue 3");
            Assert.AreEqual(2 * 65536 + 5, InvCatalog.KeyOf(f.hat), "the hat's key");
            int ringKey = (-1 << 16) | 3;
            Assert.AreEqual(ringKey, InvCatalog.KeyOf(ring), "a negative catalogue's key");
            Assert.IsTrue(InvCatalog.LookupByKey(ringKey) == ring, "a negative key shifts down to catalogue -1");
            Assert.AreEqual(-1, InvCatalog.KeyOf(InvSampleFixture.Definition("Loose", 1, InvSlotKind.Hat)), "no catalogue holds it");
            Assert.IsTrue(InvCatalog.LookupByTitle("Shield") == f.shield, "by title");
            Assert.IsTrue(InvCatalog.LookupByTitle("shield") == null, "titles compare exactly");
            Assert.AreEqual("Sound Hat", new InvItem(2 * 65536 + 5).displayName, "grade name, separator, title");
            Assert.IsTrue(new InvItem(9 * 65536).displayName == null, "no definition, no name");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(other);
            f.CleanUp();
        }
        Assert.IsTrue(InvCatalog.LookupByKey(2 * 65536 + 5) == null, "the disabled catalogue is gone");
    }

    // Each case: grade, level, factor.
    [Test]
    public void TheGradeFactorScalesByTheLevelCurve()
    {
        object[][] cases =
        {
            new object[] { InvGrade.Sound, 50, 1f },
            new object[] { InvGrade.Sound, 25, 0.375f },
            new object[] { InvGrade.Sound, 1, (0.02f + 0.0004f) * 0.5f },
            new object[] { InvGrade.Cursed, 50, -1f },
            new object[] { InvGrade.Broken, 50, 0f },
            new object[] { InvGrade.Legendary, 50, 3f },
            new object[] { InvGrade.Legendary, 100, 3f * 3f },
            new object[] { (InvGrade)12, 50, 0f },
            new object[] { (InvGrade)(-1), 50, 0f },
        };
        foreach (object[] c in cases)
        {
            InvItem item = new InvItem(0);
            item.grade = (InvGrade)c[0];
            item.level = (int)c[1];
            Assert.AreNear((float)c[2], item.gradeFactor, 1e-6f, "grade " + (int)item.grade + " level " + item.level);
        }
    }

    [Test]
    public void GradeColoursComeFromTheTableAndWhiteOutsideIt()
    {
        object[][] cases =
        {
            new object[] { 0, new Color(0.4f, 0.2f, 0.2f, 1f) },
            new object[] { 1, new Color(1f, 0f, 0f, 1f) },
            new object[] { 5, new Color(0xE0 / 255f, 1f, 0xBE / 255f, 1f) },
            new object[] { 8, new Color(0f, 0xBA / 255f, 1f, 1f) },
            new object[] { 11, new Color(1f, 0x90 / 255f, 0f, 1f) },
            new object[] { 12, Color.white },
        };
        foreach (object[] c in cases)
        {
            InvItem item = new InvItem(0);
            item.grade = (InvGrade)(int)c[0];
            Color expected = (Color)c[1];
            Color actual = item.gradeColor;
            string what = "grade " + c[0];
            Assert.AreNear(expected.r, actual.r, 1e-5f, what + " red");
            Assert.AreNear(expected.g, actual.g, 1e-5f, what + " green");
            Assert.AreNear(expected.b, actual.b, 1e-5f, what + " blue");
            Assert.AreNear(expected.a, actual.a, 1e-5f, what + " alpha");
        }
    }

    // Base stats: strength 10 and 5 (numbers, which merge), damage 3 %, armour 4, luck -2, stamina 12.
    // Each case: grade, level, the effective stats in the primary order.
    [Test]
    public void EffectiveStatsScaleMergeRoundHalvesToEvenAndSort()
    {
        InvSampleFixture f = new InvSampleFixture();
        f.hat.baseStats.Add(Stat(InvStatKind.Strength, InvStatMode.Number, 10));
        f.hat.baseStats.Add(Stat(InvStatKind.Damage, InvStatMode.Percent, 3));
        f.hat.baseStats.Add(Stat(InvStatKind.Strength, InvStatMode.Number, 5));
        f.hat.baseStats.Add(Stat(InvStatKind.Luck, InvStatMode.Number, -2));
        f.hat.baseStats.Add(Stat(InvStatKind.Armour, InvStatMode.Number, 4));
        f.hat.baseStats.Add(Stat(InvStatKind.Stamina, InvStatMode.Number, 12));
        object[][] cases =
        {
            new object[] { InvGrade.Sound, 50, "Damage%=3 Armour=4 Strength=15 Stamina=12 Luck=-2" },
            new object[] { InvGrade.Cursed, 50, "Damage%=-3 Armour=-4 Luck=2 Strength=-15 Stamina=-12" },
            new object[] { InvGrade.Broken, 50, "" },
            // 0.375: 3.75 → 4, 1.875 → 2, 1.125 → 1, -0.75 → -1, 1.5 → 2 and 4.5 → 4.
            new object[] { InvGrade.Sound, 25, "Damage%=1 Armour=2 Strength=6 Stamina=4 Luck=-1" },
        };
        try
        {
            foreach (object[] c in cases)
            {
                InvItem item = f.Item(f.hat);
                item.grade = (InvGrade)c[0];
                item.level = (int)c[1];
                Assert.AreEqual((string)c[2], Stats(item.EffectiveStats()), "grade " + item.grade + " level " + item.level);
            }
            Assert.AreEqual("", Stats(new InvItem(9 * 65536).EffectiveStats()), "no definition");
        }
        finally
        {
            f.CleanUp();
        }
    }

    // Kinds 4 (armour) and 6 (damage) lead: damage first in the primary order, armour in the
    // secondary; then the other kinds by number, negatives after positives, percentages after numbers.
    [Test]
    public void TheOrderingsPutKindsFourAndSixFirst()
    {
        InvStat damage = Stat(InvStatKind.Damage, InvStatMode.Number, 1);
        InvStat armour = Stat(InvStatKind.Armour, InvStatMode.Number, 1);
        InvStat strength = Stat(InvStatKind.Strength, InvStatMode.Number, 1);
        InvStat luck = Stat(InvStatKind.Luck, InvStatMode.Number, 1);
        InvStat negativeStrength = Stat(InvStatKind.Strength, InvStatMode.Number, -1);
        InvStat percentStrength = Stat(InvStatKind.Strength, InvStatMode.Percent, 1);
        object[][] cases =
        {
            new object[] { damage, armour, -1, 1 },
            new object[] { armour, strength, -1, -1 },
            new object[] { damage, strength, -1, -1 },
            new object[] { strength, luck, -1, -1 },
            new object[] { luck, percentStrength, -1, -1 },
            new object[] { percentStrength, negativeStrength, -1, -1 },
            new object[] { strength, Stat(InvStatKind.Strength, InvStatMode.Number, 7), 0, 0 },
        };
        for (int i = 0; i < cases.Length; ++i)
        {
            InvStat a = (InvStat)cases[i][0], b = (InvStat)cases[i][1];
            Assert.AreEqual((int)cases[i][2], InvStat.ComparePrimary(a, b), "primary, case " + i);
            Assert.AreEqual(-(int)cases[i][2], InvStat.ComparePrimary(b, a), "primary reversed, case " + i);
            Assert.AreEqual((int)cases[i][3], InvStat.CompareSecondary(a, b), "secondary, case " + i);
        }
        Assert.AreEqual("Armour", InvStat.KindName(InvStatKind.Armour), "the name");
        Assert.IsTrue(InvStat.KindDescription(InvStatKind.Luck) == UIToolkitText.StatDescriptions[8], "kind 8's text");
        Assert.IsTrue(InvStat.KindDescription((InvStatKind)9) == null, "no text past kind 8");
    }

    [Test]
    public void SwappingReturnsThePreviousItemAndRefusesOtherSlots()
    {
        InvSampleFixture f = new InvSampleFixture();
        try
        {
            InvItem hat = f.Item(f.hat);
            InvItem shield = f.Item(f.shield);
            Assert.IsTrue(f.gear.Swap(InvSlotKind.Shield, hat) == hat, "a hat in the shield's slot comes back");
            Assert.IsTrue(f.gear.worn == null, "and nothing was worn");
            Assert.IsTrue(f.gear.Swap(InvSlotKind.Hat, hat) == null, "an empty slot gives nothing back");
            Assert.IsTrue(f.gear.WornIn(InvSlotKind.Hat) == hat, "the hat is worn");
            Assert.IsTrue(f.gear.Wear(shield) == null, "wearing the shield fills its own slot");
            Assert.IsTrue(f.gear.IsWearing(shield) && f.gear.IsWearing(InvSlotKind.Shield), "it is worn");
            InvItem second = f.Item(f.hat);
            Assert.IsTrue(f.gear.Wear(second) == hat, "a second hat returns the first");
            Assert.IsTrue(!f.gear.IsWearing(hat), "which is no longer worn");
            Assert.IsTrue(f.gear.TakeOff(shield) == shield, "taking off gives the shield");
            Assert.IsTrue(f.gear.TakeOff(InvSlotKind.Hat) == second, "and the hat by its slot");
            Assert.IsTrue(!f.gear.IsWearing(InvSlotKind.Hat), "the slot is empty");
            Assert.IsTrue(f.gear.WornIn(InvSlotKind.None) == null && f.gear.TakeOff((InvItem)null) == null, "slot 0, no item");

            Natives.BeginLogCapture();
            InvItem slotless = new InvItem(InvCatalog.KeyOf(f.hat));
            Assert.IsTrue(f.gear.Swap(InvSlotKind.None, slotless) == slotless, "slot 0 keeps the item");
            InvItem unknown = new InvItem(2 * 65536 + 99);
            Assert.IsTrue(f.gear.Wear(unknown) == unknown, "an unknown key is not worn");
            string[] logged = Natives.EndLogCapture();
            Assert.AreEqual(2, logged.Length, "two warnings");
            Assert.Contains(UIToolkitText.NoSlotBefore + "Sound Hat" + UIToolkitText.NoSlotAfter, logged[0]);
            Assert.Contains(UIToolkitText.UnknownItemKey + (2 * 65536 + 99), logged[1]);
        }
        finally
        {
            f.CleanUp();
        }
    }

    [Test]
    public void AWornModelIsShownTintedAtItsMountPointAndRemovedWhenTakenOff()
    {
        InvSampleFixture f = new InvSampleFixture();
        GameObject model = GameObject.CreatePrimitive(PrimitiveType.Cube);
        model.name = "Hat Model";
        GameObject point = new GameObject("Head");
        point.transform.parent = f.character.transform;
        point.transform.localPosition = new Vector3(0f, 2f, 0f);
        InvMountPoint mount = point.AddComponent<InvMountPoint>();
        mount.slotKind = InvSlotKind.Hat;
        f.hat.modelPrefab = model;
        f.hat.tint = new Color(0.5f, 0.25f, 1f, 1f);
        try
        {
            f.gear.Wear(f.Item(f.hat));
            GameObject shown = mount.shownObject;
            Assert.IsTrue(shown != null && shown != model, "a copy of the model is shown");
            Assert.IsTrue(shown.transform.parent == point.transform, "under the mount point");
            Assert.AreEqual(new Vector3(0f, 2f, 0f), shown.transform.position, "at its place");
            Assert.AreEqual(f.hat.tint, shown.renderer.material.color, "in the definition's tint");
            f.gear.Wear(f.Item(f.hat));
            Assert.IsTrue(mount.shownObject == shown, "the same model stays for the same prefab");
            f.gear.TakeOff(InvSlotKind.Hat);
            Assert.IsTrue(mount.shownObject == null && mount.shownPrefab == null, "taken off, nothing is shown");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(model);
            f.CleanUp();
        }
    }

    [Test]
    public void StartingGearWearsKnownKeysWarnsOfOthersAndRemovesItself()
    {
        InvSampleFixture f = new InvSampleFixture();
        f.hat.levelMin = 7;
        f.hat.levelMax = 7;
        GameObject dressed = new GameObject("Dressed");
        dressed.SetActive(false);
        InvStartingGear start = dressed.AddComponent<InvStartingGear>();
        start.startKeys = new int[] { 2 * 65536 + 5, 2 * 65536 + 42 };
        try
        {
            Natives.BeginLogCapture();
            dressed.SetActive(true);
            SceneNatives.RunFrame(0.02f, 0);
            string[] logged = Natives.EndLogCapture();
            InvGear gear = dressed.GetComponent<InvGear>();
            Assert.IsTrue(gear != null, "gear was added");
            InvItem hat = gear.WornIn(InvSlotKind.Hat);
            Assert.IsTrue(hat != null && hat.definition == f.hat, "the hat is worn");
            Assert.AreEqual(7, hat.level, "at the definition's only level");
            Assert.IsTrue((int)hat.grade >= 0 && (int)hat.grade < 12, "of a grade");
            Assert.AreEqual(1, logged.Length, "one warning");
            Assert.Contains(UIToolkitText.UnknownItemKey + (2 * 65536 + 42), logged[0]);
            Assert.IsTrue(dressed.GetComponent<InvStartingGear>() == null, "the component is gone");
        }
        finally
        {
            OrvunEngine.Object.DestroyImmediate(dressed);
            f.CleanUp();
        }
    }

    // Without a catalogue nothing is worn and the start does not stop; with one the worn item's key is
    // its definition's, so the key resolves to that same definition.
    [Test]
    public void RandomGearWearsAnItemKeyedByItsDefinition()
    {
        GameObject alone = new GameObject("Alone");
        InvGear lonely = alone.AddComponent<InvGear>();
        alone.SetActive(false);
        alone.AddComponent<InvRandomGear>().targetGear = lonely;
        alone.SetActive(true);
        SceneNatives.RunFrame(0.02f, 0);
        Assert.IsTrue(lonely.worn == null, "nothing worn without a catalogue");
        OrvunEngine.Object.DestroyImmediate(alone);

        InvSampleFixture f = new InvSampleFixture();
        try
        {
            for (int i = 0; i < 8; ++i)
            {
                GameObject picker = new GameObject("Picker");
                picker.SetActive(false);
                picker.AddComponent<InvRandomGear>().targetGear = f.gear;
                picker.SetActive(true);
                SceneNatives.RunFrame(0.02f, 0);
                OrvunEngine.Object.DestroyImmediate(picker);
            }
            int worn = 0;
            foreach (InvItem item in f.gear.worn)
                if (item != null)
                {
                    ++worn;
                    Assert.AreEqual(InvCatalog.KeyOf(item.definition), item.defKey, "keyed by its definition");
                    Assert.IsTrue(InvCatalog.LookupByKey(item.defKey) == item.definition, "the key names it");
                }
            Assert.IsTrue(worn >= 1, "something is worn");
        }
        finally
        {
            f.CleanUp();
        }
    }
}
}
