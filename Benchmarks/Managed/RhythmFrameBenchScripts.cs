using System;
using BenchSupport;
using OrvunEngine;
using OrvunGame.Rhythm;

namespace RhythmFrameBench
{
// The rhythm screen's markers: 20 tap markers whose rings (atlas images of a toolkit panel) shrink
// every frame, drawn by one pixel-exact camera into a 64 x 64 target; beside them the same 20
// quads, shrinking the same way, written by a script into one mesh drawn by a MeshRenderer.
public static class Scene
{
    const int kSize = 64;
    const int kMarkers = 20;
    const float kApproach = 2.0f;
    static Camera s_Camera;
    static UIRenderPanel s_Panel;
    static TapStepMarker[] s_Markers;
    static Mesh s_Mesh;
    static Vector3[] s_Vertices;
    static Vector2[] s_Uv;
    static Color32[] s_Colors;
    static float[] s_Sizes;

    static Vector2 Place(int i)
    {
        return new Vector2(8f + (i % 5) * 12f, 8f + (i / 5) * 14f);
    }

    public static void Prepare(string shaderText)
    {
        Material material = BenchTarget.WhiteMaterial(shaderText, "Rings");
        s_Camera = BenchTarget.Eye(kSize);

        UISpriteAtlas atlas = new GameObject("Atlas").AddComponent<UISpriteAtlas>();
        atlas.sheetMaterial = material;
        UISpriteAtlas.SpriteEntry sprite = new UISpriteAtlas.SpriteEntry();
        sprite.name = "ring";
        sprite.outerRect = new Rect(0f, 0f, 2f, 2f);
        sprite.innerRect = new Rect(0f, 0f, 2f, 2f);
        atlas.entries.Add(sprite);

        // The markers find the rhythm clock's object when they wake; none is needed beyond its name.
        new GameObject(StageNames.GameObject);
        s_Panel = new GameObject("Panel").AddComponent<UIRenderPanel>();
        s_Markers = new TapStepMarker[kMarkers];
        for (int i = 0; i < kMarkers; ++i)
        {
            GameObject marker = new GameObject("Marker");
            marker.transform.parent = s_Panel.transform;
            GameObject ring = new GameObject(StageNames.RingChild);
            ring.transform.parent = marker.transform;
            ring.transform.localScale = new Vector3(10f, 10f, 1f);
            UIAtlasImage image = ring.AddComponent<UIAtlasImage>();
            image.atlas = atlas;
            image.spriteLabel = "ring";
            s_Markers[i] = marker.AddComponent<TapStepMarker>();
            Vector2 at = Place(i);
            marker.transform.localPosition = new Vector3(at.x, at.y, 0f);
            s_Markers[i].Setup(kApproach);
        }
        s_Panel.RebuildNow();

        s_Sizes = new float[kMarkers];
        s_Vertices = new Vector3[kMarkers * 4];
        s_Uv = new Vector2[kMarkers * 4];
        s_Colors = new Color32[kMarkers * 4];
        int[] triangles = new int[kMarkers * 6];
        for (int i = 0; i < kMarkers; ++i)
        {
            s_Sizes[i] = 1f;
            s_Uv[i * 4] = new Vector2(1f, 1f);
            s_Uv[i * 4 + 1] = new Vector2(1f, 0f);
            s_Uv[i * 4 + 2] = new Vector2(0f, 0f);
            s_Uv[i * 4 + 3] = new Vector2(0f, 1f);
            for (int k = 0; k < 4; ++k)
                s_Colors[i * 4 + k] = new Color32(255, 255, 255, 255);
            int[] quad = { 0, 1, 2, 2, 3, 0 };
            for (int k = 0; k < 6; ++k)
                triangles[i * 6 + k] = i * 4 + quad[k];
        }
        WriteQuads();
        GameObject plain = new GameObject("Plain");
        plain.layer = 1;
        s_Mesh = new Mesh();
        s_Mesh.MarkDynamic();
        s_Mesh.vertices = s_Vertices;
        s_Mesh.uv = s_Uv;
        s_Mesh.colors32 = s_Colors;
        s_Mesh.triangles = triangles;
        plain.AddComponent<MeshFilter>().sharedMesh = s_Mesh;
        plain.AddComponent<MeshRenderer>().sharedMaterial = material;
    }

    static void WriteQuads()
    {
        for (int i = 0; i < kMarkers; ++i)
        {
            Vector2 at = Place(i);
            float half = 5f * s_Sizes[i];
            s_Vertices[i * 4] = new Vector3(at.x + half, at.y + half, 0f);
            s_Vertices[i * 4 + 1] = new Vector3(at.x + half, at.y - half, 0f);
            s_Vertices[i * 4 + 2] = new Vector3(at.x - half, at.y - half, 0f);
            s_Vertices[i * 4 + 3] = new Vector3(at.x - half, at.y + half, 0f);
        }
    }

    // The markers' panel (layer 0, its markers live) or the script's mesh (layer 1).
    public static void Show(bool markers)
    {
        s_Panel.gameObject.SetActive(markers);
        s_Camera.cullingMask = markers ? 1 : 2;
    }

    // After the frame's updates: the panel rebuilds what moved and the camera draws it.
    public static void MarkerFrame()
    {
        s_Panel.RebuildNow();
        s_Camera.Render();
    }

    // The same shrinking, by one script, into one mesh.
    public static void MeshFrame()
    {
        float step = 0.8f / kApproach * Time.deltaTime;
        for (int i = 0; i < kMarkers; ++i)
        {
            s_Sizes[i] -= step;
            if (s_Sizes[i] <= 0.2f)
                s_Sizes[i] = 1f;
        }
        WriteQuads();
        s_Mesh.vertices = s_Vertices;
        s_Camera.Render();
    }

    // The ring sizes of the panel's batch: the width of the first marker's quad, to see it shrink.
    public static float FirstRingWidth()
    {
        if (s_Panel.liveBatches.count != 1)
            return -1f;
        Vector3[] drawn = s_Panel.liveBatches[0].GetComponent<MeshFilter>().sharedMesh.vertices;
        float least = float.MaxValue, most = float.MinValue;
        for (int k = 0; k < 4; ++k)
        {
            least = Math.Min(least, drawn[k].x);
            most = Math.Max(most, drawn[k].x);
        }
        return most - least;
    }

    public static int BatchVertices()
    {
        return s_Panel.liveBatches.count == 1 ? s_Panel.liveBatches[0].GetComponent<MeshFilter>().sharedMesh.vertexCount : -1;
    }
}
}
