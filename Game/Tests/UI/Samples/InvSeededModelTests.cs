using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameUiTests
{
// Random calls on a character's gear and a bag, each checked against plain arrays.
public class InvSeededModelTests
{
    [Test]
    public void FiveThousandRandomCallsAgreeWithPlainArrays()
    {
        InvSampleFixture f = new InvSampleFixture();
        GameObject bagObject = new GameObject("Bag");
        UIBagGrid bag = bagObject.AddComponent<UIBagGrid>();
        List<InvItem> pool = new List<InvItem>();
        for (int slot = 1; slot <= 8; ++slot)
        {
            InvItemDef d = InvSampleFixture.Definition("Item " + slot, 100 + slot, (InvSlotKind)slot);
            f.catalog.definitions.Add(d);
            pool.Add(f.Item(d));
            pool.Add(f.Item(d));
        }
        pool.Add(new InvItem(2 * 65536 + 999));
        pool.Add(null);
        InvItem[] worn = new InvItem[8];
        InvItem[] stored = new InvItem[8];
        System.Random random = new System.Random(161);
        int warnings = 0;
        Natives.BeginLogCapture();
        try
        {
            for (int call = 0; call < 5000; ++call)
            {
                InvItem item = pool[random.Next(pool.Count)];
                InvItemDef d = item != null ? item.definition : null;
                int op = random.Next(5);
                string what = "call " + call + " op " + op;
                InvItem expected, actual;
                if (op == 0)
                {
                    int slot = random.Next(9);
                    what += " slot " + slot;
                    if (slot == 0)
                    {
                        expected = item;
                        if (item != null)
                            ++warnings;
                    }
                    else if (d != null && (int)d.slotKind != slot)
                        expected = item;
                    else
                    {
                        expected = worn[slot - 1];
                        worn[slot - 1] = item;
                    }
                    actual = f.gear.Swap((InvSlotKind)slot, item);
                }
                else if (op == 1)
                {
                    if (item == null)
                        expected = null;
                    else if (d == null)
                    {
                        expected = item;
                        ++warnings;
                    }
                    else
                    {
                        expected = worn[(int)d.slotKind - 1];
                        worn[(int)d.slotKind - 1] = item;
                    }
                    actual = f.gear.Wear(item);
                }
                else if (op == 2)
                {
                    if (item == null)
                        expected = null;
                    else if (d == null)
                        expected = item;
                    else
                    {
                        expected = worn[(int)d.slotKind - 1];
                        worn[(int)d.slotKind - 1] = null;
                    }
                    actual = f.gear.TakeOff(item);
                }
                else if (op == 3)
                {
                    int slot = 1 + random.Next(8);
                    expected = worn[slot - 1];
                    worn[slot - 1] = null;
                    actual = f.gear.TakeOff((InvSlotKind)slot);
                }
                else
                {
                    int index = random.Next(-2, 11);
                    what += " index " + index;
                    if (index < 0 || index >= 8)
                        expected = item;
                    else
                    {
                        expected = stored[index];
                        stored[index] = item;
                    }
                    actual = bag.Exchange(index, item);
                }
                Assert.IsTrue(ReferenceEquals(expected, actual), what + ": the returned item");
                for (int i = 0; i < 8; ++i)
                {
                    Assert.IsTrue(ReferenceEquals(worn[i], f.gear.WornIn((InvSlotKind)(i + 1))), what + ": slot " + (i + 1));
                    Assert.IsTrue(ReferenceEquals(stored[i], bag.ItemAt(i)), what + ": bag slot " + i);
                    Assert.IsTrue(f.gear.IsWearing((InvSlotKind)(i + 1)) == (worn[i] != null && worn[i].definition != null),
                                  what + ": wearing slot " + (i + 1));
                }
                if (item != null)
                    Assert.IsTrue(f.gear.IsWearing(item) == System.Array.IndexOf(worn, item) >= 0, what + ": wearing the item");
            }
        }
        finally
        {
            string[] logged = Natives.EndLogCapture();
            OrvunEngine.Object.DestroyImmediate(bagObject);
            f.CleanUp();
            Assert.AreEqual(warnings, logged.Length, "one warning per slotless or unknown item");
        }
    }
}
}
