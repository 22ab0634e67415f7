using System.Collections;
using System.Collections.Generic;

namespace OrvunEngine
{
// Chooses the renderers to batch, orders them by material and lightmap, cuts them into batches the
// engine's 16-bit indices reach, and points each at its batch's combined mesh.
internal sealed class StaticBatchCombiner
{
    const int kMaxBatchVertices = 64000;
    const string kMeshNamePrefix = "Combined Mesh";
    const string kMeshNameRoot = " (root: ";
    const string kMeshNameNoRoot = "scene";
    const string kMeshNameEnd = ")";
    const string kMeshNumberSeparator = " ";

    // Objects whose first material and lightmap match end up next to each other.
    internal sealed class RendererSortComparer : IComparer
    {
        public int Compare(object a, object b)
        {
            if (ReferenceEquals(a, b))
                return 0;
            Renderer first = GetRenderer(a as GameObject);
            Renderer second = GetRenderer(b as GameObject);
            int compared = GetMaterialId(first).CompareTo(GetMaterialId(second));
            if (compared == 0)
                compared = GetLightmapIndex(first).CompareTo(GetLightmapIndex(second));
            return compared;
        }

        public static int GetMaterialId(Renderer r)
        {
            if (r == null || r.sharedMaterial == null)
                return 0;
            return r.sharedMaterial.GetInstanceIdentifier();
        }

        public static int GetLightmapIndex(Renderer r) { return r == null ? -1 : r.lightmapIndex; }

        public static Renderer GetRenderer(GameObject go)
        {
            if (go == null)
                return null;
            MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
            return filter == null ? null : filter.renderer;
        }
    }

    public static void Combine(GameObject staticBatchRoot) { Combine(staticBatchRoot, false); }

    public static void Combine(GameObject staticBatchRoot, bool combineOnlyStatic)
    {
        GameObject[] everything = Resources.CastObjectArray<GameObject>(Object.FindObjectsOfType(typeof(GameObject)));
        List<GameObject> chosen = new List<GameObject>();
        foreach (GameObject go in everything)
        {
            if (staticBatchRoot != null && !go.transform.IsChildOf(staticBatchRoot.transform))
                continue;
            if (combineOnlyStatic && !go.isStaticBatchable)
                continue;
            chosen.Add(go);
        }
        Combine(chosen.ToArray(), staticBatchRoot);
    }

    public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
    {
        Matrix4x4 inverseRoot = Matrix4x4.identity;
        Transform rootTransform = null;
        if (staticBatchRoot != null)
        {
            rootTransform = staticBatchRoot.transform;
            inverseRoot = rootTransform.worldToLocalMatrix;
        }
        System.Array.Sort(gos, new RendererSortComparer());

        List<MeshSubsetCombineUtility.MeshInstance> meshes = new List<MeshSubsetCombineUtility.MeshInstance>();
        List<MeshSubsetCombineUtility.SubMeshInstance> subsets = new List<MeshSubsetCombineUtility.SubMeshInstance>();
        List<GameObject> subsetGOs = new List<GameObject>();
        int batchVertices = 0;
        int batchIndex = 0;
        foreach (GameObject go in gos)
        {
            // The array is the caller's: null entries and destroyed objects are passed over like
            // any other object that cannot be batched.
            if (go == null)
                continue;
            MeshFilter filter = go.GetComponent(typeof(MeshFilter)) as MeshFilter;
            if (filter == null)
                continue;
            Mesh mesh = filter.sharedMesh;
            if (mesh == null || !mesh.canAccess)
                continue;
            Renderer renderer = filter.renderer;
            if (renderer == null || !renderer.enabled || renderer.staticBatchIndex != 0)
                continue;

            int vertexCount = mesh.vertexCount;
            if (batchVertices + vertexCount > kMaxBatchVertices)
            {
                MakeBatch(meshes, subsets, subsetGOs, rootTransform, batchIndex);
                ++batchIndex;
                meshes.Clear();
                subsets.Clear();
                subsetGOs.Clear();
                batchVertices = 0;
            }

            MeshSubsetCombineUtility.MeshInstance instance = new MeshSubsetCombineUtility.MeshInstance();
            instance.meshInstanceID = mesh.GetInstanceIdentifier();
            instance.transform = inverseRoot * filter.transform.localToWorldMatrix;
            instance.lightmapTilingOffset = renderer.lightmapTilingOffset;
            meshes.Add(instance);

            Material[] materials = renderer.sharedMaterials;
            int subMeshCount = mesh.subMeshCount;
            if (materials.Length > subMeshCount)
            {
                Debug.LogWarning("Static batching: renderer has more materials than its mesh has submeshes; the extra " +
                                 "materials are dropped. Materials: " + materials.Length + ", submeshes: " +
                                 subMeshCount + ".");
                Material[] kept = new Material[subMeshCount];
                for (int i = 0; i < subMeshCount; ++i)
                    kept[i] = renderer.sharedMaterials[i];
                renderer.sharedMaterials = kept;
                materials = kept;
            }

            int slots = System.Math.Min(materials.Length, subMeshCount);
            for (int m = 0; m < slots; ++m)
            {
                MeshSubsetCombineUtility.SubMeshInstance subset = new MeshSubsetCombineUtility.SubMeshInstance();
                subset.meshInstanceID = instance.meshInstanceID;
                subset.vertexOffset = batchVertices;
                subset.gameObjectInstanceID = go.GetInstanceIdentifier();
                subset.subMeshIndex = m;
                subset.transform = instance.transform;
                subsets.Add(subset);
                subsetGOs.Add(go);
            }
            batchVertices += vertexCount;
        }
        MakeBatch(meshes, subsets, subsetGOs, rootTransform, batchIndex);
    }

    public static void MakeBatch(List<MeshSubsetCombineUtility.MeshInstance> meshes,
                                 List<MeshSubsetCombineUtility.SubMeshInstance> subsets, List<GameObject> subsetGOs,
                                 Transform staticBatchRootTransform, int batchIndex)
    {
        // A single object gains nothing from a combined mesh of its own.
        if (meshes.Count < 2)
            return;
        MeshSubsetCombineUtility.MeshInstance[] meshArray = meshes.ToArray();
        MeshSubsetCombineUtility.SubMeshInstance[] subsetArray = subsets.ToArray();
        string name = kMeshNamePrefix + kMeshNameRoot +
                      (staticBatchRootTransform != null ? staticBatchRootTransform.name : kMeshNameNoRoot) +
                      kMeshNameEnd;
        if (batchIndex > 0)
            name = name + kMeshNumberSeparator + (batchIndex + 1);
        Mesh combined = StaticBatchingUtility.InternalCombineVertices(meshArray, name);
        StaticBatchingUtility.InternalCombineIndices(subsetArray, combined);
        for (int s = 0; s < subsetArray.Length; ++s)
        {
            GameObject go = subsetGOs[s];
            MeshFilter filter = (MeshFilter)go.GetComponent(typeof(MeshFilter));
            filter.sharedMesh = combined;
            Renderer renderer = go.renderer;
            renderer.SetSubsetIndex(subsetArray[s].subMeshIndex, s);
            renderer.staticBatchRootTransform = staticBatchRootTransform;
            renderer.enabled = false;
            renderer.enabled = true;
        }
    }
}
}
