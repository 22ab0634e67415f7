using System.Collections.Generic;

// One character of a bitmap font: where it sits in the texture and how it is placed on a line.
[System.Serializable]
public class BMGlyph
{
    public List<int> kerningPairs;
    public int code;
    public int x;
    public int y;
    public int width;
    public int height;
    public int offsetX;
    public int offsetY;
    public int advance;
    public int channel;

    public int KerningAfter(int previous)
    {
        if (kerningPairs == null)
            return 0;
        for (int i = 0; i + 1 < kerningPairs.Count; i += 2)
            if (kerningPairs[i] == previous)
                return kerningPairs[i + 1];
        return 0;
    }

    public void SetKerningAfter(int previous, int amount)
    {
        if (kerningPairs == null)
            kerningPairs = new List<int>();
        for (int i = 0; i + 1 < kerningPairs.Count; i += 2)
        {
            if (kerningPairs[i] == previous)
            {
                kerningPairs[i + 1] = amount;
                return;
            }
        }
        kerningPairs.Add(previous);
        kerningPairs.Add(amount);
    }

    // Keeps the drawn pixels where they were while the rectangle shrinks.
    public void ClipTo(int xMin, int yMin, int xMax, int yMax)
    {
        int right = x + width;
        int bottom = y + height;
        if (x < xMin)
        {
            int d = xMin - x;
            x += d;
            width -= d;
            offsetX += d;
        }
        if (y < yMin)
        {
            int d = yMin - y;
            y += d;
            height -= d;
            offsetY += d;
        }
        if (right > xMax)
            width -= right - xMax;
        if (bottom > yMax)
            height -= bottom - yMax;
    }
}
