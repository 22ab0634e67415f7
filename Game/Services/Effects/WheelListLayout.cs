using System.Collections.Generic;
using OrvunEngine;

namespace OrvunGame.Effects
{
// A vertical list drawn as a drum: each item bends away, shrinks, sinks and fades with its distance
// from the anchor's line. Nothing is clamped: far items take the values the formulas give.
public class WheelListLayout : MonoBehaviour
{
    public List<GameObject> items = new List<GameObject>();
    public GameObject anchor;
    public GameObject container;
    public float horizontalFalloff = 0.3f;
    public float scaleFalloff = 0.5f;
    public float alphaFalloff = 1f;

    void Start()
    {
        Transform holder = container != null ? container.transform : null;
        if (holder == null)
            foreach (Transform child in transform)
                holder = child;
        items.Clear();
        if (holder == null)
            return;
        foreach (Transform item in holder)
            items.Add(item.gameObject);
    }

    void Update()
    {
        if (anchor == null)
            return;
        Vector3 a = anchor.transform.position;
        foreach (GameObject item in items)
        {
            Transform t = item.transform;
            Vector3 p = t.position;
            float d = Mathf.Abs(p.y - a.y);
            t.position = new Vector3(a.x - d * horizontalFalloff, p.y, p.z);
            float scale = 0.9f - d * scaleFalloff;
            t.localScale = new Vector3(scale, scale, 1f);
            UIWidget widget = item.GetComponent<UIWidget>();
            widget.depth = (int)(50f - d * 10f);
            widget.alpha = 1f - d * alphaFalloff;
        }
    }
}
}
