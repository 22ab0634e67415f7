using System.Collections.Generic;
using OrvunEngine;

// One item definition of a catalogue: what generated items of it look like and give.
[System.Serializable]
public class InvItemDef
{
    public string title;
    public string summary;
    public List<InvStat> baseStats = new List<InvStat>();
    public GameObject modelPrefab;
    public UISpriteAtlas spriteAtlas;
    public string iconSprite = "";
    public int localId;
    public InvSlotKind slotKind;
    public int levelMin = 1;
    public int levelMax = 50;
    public Color tint = Color.white;
}
