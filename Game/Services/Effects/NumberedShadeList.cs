using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Effects
{
// Children named by numbers, ordered by their numbers and shaded from white down to black in that
// order, refreshed every 0.3 s.
public class NumberedShadeList : MonoBehaviour
{
    const float kShadeInterval = 0.3f;

    public List<GameObject> items = new List<GameObject>();
    public float timer = kShadeInterval;

    void Start()
    {
        items.Clear();
        foreach (Transform child in transform)
            items.Add(child.gameObject);
        // A bubble sort from the end: equal numbers keep their order.
        for (int i = 0; i < items.Count; ++i)
            for (int j = items.Count - 1; j > i; --j)
                if (int.Parse(items[j].name) < int.Parse(items[j - 1].name))
                {
                    GameObject swap = items[j];
                    items[j] = items[j - 1];
                    items[j - 1] = swap;
                }
    }

    void Update()
    {
        timer -= Time.deltaTime;
        if (timer >= 0f)
            return;
        for (int i = 0; i < items.Count; ++i)
        {
            float shade = 1f - i / 10f;
            items[i].GetComponent<UIWidget>().color = new Color(shade, shade, shade, 1f);
        }
        timer = kShadeInterval;
    }
}
}
