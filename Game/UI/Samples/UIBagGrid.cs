using System.Collections.Generic;
using OrvunEngine;

// A bag of items laid out as a grid of cells made from a prefab, with a backdrop behind them.
public class UIBagGrid : MonoBehaviour
{
    public GameObject cellPrefab;
    public UIWidget backdrop;
    List<InvItem> stored = new List<InvItem>();
    public int capacity = 8;
    public int rows = 4;
    public int columns = 4;
    public int cellSize = 128;
    public int margin = 10;

    public List<InvItem> contents
    {
        get
        {
            while (stored.Count < capacity)
                stored.Add(null);
            return stored;
        }
    }

    public InvItem ItemAt(int index)
    {
        List<InvItem> items = contents;
        return index >= 0 && index < items.Count ? items[index] : null;
    }

    // Pads first, so a store into a bag never read lands in its slot.
    public InvItem Exchange(int index, InvItem item)
    {
        if (index < 0 || index >= capacity)
            return item;
        List<InvItem> items = contents;
        InvItem previous = items[index];
        items[index] = item;
        return previous;
    }

    void Start()
    {
        if (cellPrefab == null)
            return;
        int count = 0;
        Bounds bounds = new Bounds(Vector3.zero, Vector3.zero);
        for (int row = 0; row < rows && count < capacity; ++row)
            for (int column = 0; column < columns && count < capacity; ++column)
            {
                GameObject cell = UIHelper.CreateChild(gameObject, cellPrefab);
                cell.transform.localPosition = new Vector3(margin + (column + 0.5f) * cellSize,
                                                           -margin - (row + 0.5f) * cellSize, 0f);
                UIBagCell bagCell = cell.GetComponent<UIBagCell>();
                if (bagCell != null)
                {
                    bagCell.grid = this;
                    bagCell.index = count;
                }
                bounds.GrowToInclude(new Vector3(margin * 2 + (column + 1) * cellSize, -margin * 2 - (row + 1) * cellSize, 0f));
                ++count;
            }
        if (backdrop != null)
            backdrop.transform.localScale = bounds.size;
    }
}
