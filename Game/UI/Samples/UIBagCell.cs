// A cell bound to one slot of a bag grid.
public class UIBagCell : UIInventoryCell
{
    public UIBagGrid grid;
    public int index;

    public override InvItem Exchange(InvItem item)
    {
        return grid != null ? grid.Exchange(index, item) : item;
    }

    public override InvItem boundItem
    {
        get { return grid != null ? grid.ItemAt(index) : null; }
    }
}
