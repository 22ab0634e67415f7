using System;
using System.Collections.Generic;
using System.Text;
using OrvunGame.Items;

namespace GameItemTableFuzz
{
// Runs one input through both item tables' loads. A load may only log: anything it raises is a
// fault, returned as text for the native side to stop on. The features (entry and member counts)
// stand in for the coverage the fuzzer cannot see inside managed code.
public static class Harness
{
    public static int[] Run(byte[] data)
    {
        string text = Encoding.UTF8.GetString(data);
        var features = new List<int>();
        try
        {
            EffectItemTable effects = new EffectItemTable();
            effects.Load("fuzzed effects", () => text);
            features.Add(Math.Min(effects.items.Count, 63));
            EquipItemTable equipment = new EquipItemTable();
            equipment.Load("fuzzed equipment", () => text);
            features.Add(64 + Math.Min(equipment.items.Count, 63));
            features.Add(128 + Math.Min(equipment.memberIds.Count, 63));
        }
        catch (Exception error)
        {
            throw new InvalidOperationException("an item table's load raised: " + error);
        }
        return features.ToArray();
    }
}
}
