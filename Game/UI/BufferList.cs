using System;
using System.Collections.Generic;

// A growable list whose storage is public, so a filled list is handed to the engine's mesh calls
// without copying, and clearing keeps the storage for the next frame's fill.
public class BufferList<T>
{
    public T[] items;
    public int count;

    public IEnumerator<T> GetEnumerator()
    {
        if (items == null)
            yield break;
        // items and count are read afresh at each step: changes during the walk are seen.
        for (int i = 0; i < count; ++i)
            yield return items[i];
    }

    // Checked against the capacity only: a slot past count but inside the storage is readable.
    public T this[int index]
    {
        get { return Storage()[index]; }
        set { Storage()[index] = value; }
    }

    T[] Storage()
    {
        if (items == null)
            throw new IndexOutOfRangeException("The list has no storage yet.");
        return items;
    }

    void Grow()
    {
        T[] grown = new T[items == null ? 32 : Math.Max(2 * items.Length, 32)];
        if (items != null && count > 0)
            items.CopyTo(grown, 0);
        items = grown;
    }

    bool IsFull()
    {
        return items == null || count == items.Length;
    }

    public void ShrinkToFit()
    {
        if (count > 0)
        {
            if (count < items.Length)
            {
                T[] exact = new T[count];
                for (int i = 0; i < count; ++i)
                    exact[i] = items[i];
                items = exact;
            }
        }
        else
            items = null;
    }

    public void Clear()
    {
        count = 0;
    }

    public void ReleaseStorage()
    {
        count = 0;
        items = null;
    }

    public void Add(T item)
    {
        if (IsFull())
            Grow();
        items[count++] = item;
    }

    public void Insert(int index, T item)
    {
        if (IsFull())
            Grow();
        if (index < count)
        {
            for (int i = count; i > index; --i)
                items[i] = items[i - 1];
            items[index] = item;
            ++count;
        }
        else
            Add(item);
    }

    public bool Contains(T item)
    {
        if (items == null)
            return false;
        for (int i = 0; i < count; ++i)
            if (items[i].Equals(item))
                return true;
        return false;
    }

    public bool Remove(T item)
    {
        if (items == null)
            return false;
        EqualityComparer<T> comparer = EqualityComparer<T>.Default;
        for (int i = 0; i < count; ++i)
        {
            if (comparer.Equals(items[i], item))
            {
                RemoveSlot(i);
                return true;
            }
        }
        return false;
    }

    public void RemoveAt(int index)
    {
        if (items != null && index < count)
            RemoveSlot(index);
    }

    // The slot at the new count keeps a copy of the former last element.
    void RemoveSlot(int index)
    {
        --count;
        items[index] = default(T);
        for (int i = index; i < count; ++i)
            items[i] = items[i + 1];
    }

    public T TakeLast()
    {
        if (items == null || count == 0)
            return default(T);
        --count;
        T last = items[count];
        items[count] = default(T);
        return last;
    }

    public T[] ToArray()
    {
        ShrinkToFit();
        return items;
    }

    // Bubble sort: stable, and meant for short lists.
    public void Sort(Comparison<T> comparison)
    {
        bool swapped = true;
        while (swapped)
        {
            swapped = false;
            for (int i = 1; i < count; ++i)
            {
                if (comparison(items[i - 1], items[i]) > 0)
                {
                    T held = items[i];
                    items[i] = items[i - 1];
                    items[i - 1] = held;
                    swapped = true;
                }
            }
        }
    }
}
