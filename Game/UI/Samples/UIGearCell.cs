// A cell bound to one gear slot of a character.
public class UIGearCell : UIInventoryCell
{
    public InvGear gearSource;
    public InvSlotKind slotKind;

    public override InvItem Exchange(InvItem item)
    {
        return gearSource != null ? gearSource.Swap(slotKind, item) : item;
    }

    public override InvItem boundItem
    {
        get { return gearSource != null ? gearSource.WornIn(slotKind) : null; }
    }
}
