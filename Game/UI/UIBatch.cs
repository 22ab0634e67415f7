using OrvunEngine;

// One draw call of a panel: the geometry of every widget of one material, in two alternating meshes,
// with the clipping and depth-pass materials derived from the source material.
public class UIBatch : MonoBehaviour
{
    Transform cachedTransformRef;
    Material sourceMaterial;
    Mesh meshA;
    Mesh meshB;
    MeshFilter filter;
    MeshRenderer meshRenderer;
    Material clipMaterial;
    Material depthMaterial;
    int[] indexBuffer;
    UIClipMode batchClipMode;
    Vector4 batchClipRect;
    Vector2 batchClipFeather;
    bool depthPassFlag;
    bool materialsDirty = true;
    bool useMeshA = true;

    public Transform ownTransform
    {
        get
        {
            if (cachedTransformRef == null)
                cachedTransformRef = transform;
            return cachedTransformRef;
        }
    }

    public Material material
    {
        get { return sourceMaterial; }
        set { sourceMaterial = value; }
    }

    public bool usesDepthPass
    {
        get { return depthPassFlag; }
        set
        {
            if (depthPassFlag != value)
            {
                depthPassFlag = value;
                materialsDirty = true;
            }
        }
    }

    public UIClipMode clipMode
    {
        get { return batchClipMode; }
        set
        {
            if (batchClipMode != value)
            {
                batchClipMode = value;
                materialsDirty = true;
            }
        }
    }

    public Vector4 clipRect
    {
        get { return batchClipRect; }
        set { batchClipRect = value; }
    }

    public Vector2 clipFeather
    {
        get { return batchClipFeather; }
        set { batchClipFeather = value; }
    }

    public bool hasClipMaterial
    {
        get { return clipMaterial != null; }
    }

    public int triangleCount
    {
        get
        {
            Mesh current = useMeshA ? meshA : meshB;
            return current != null ? current.vertexCount >> 1 : 0;
        }
    }

    // The first call after construction gives meshB.
    public Mesh NextMesh(ref bool rebuildIndices, int vertexCount)
    {
        useMeshA = !useMeshA;
        Mesh chosen = useMeshA ? meshA : meshB;
        if (chosen == null)
        {
            chosen = new Mesh();
            chosen.hideFlags = HideFlags.DontSave;
            chosen.name = (useMeshA ? UIToolkitText.MeshPrefixA : UIToolkitText.MeshPrefixB) +
                          (sourceMaterial != null ? sourceMaterial.name : "");
            chosen.MarkDynamic();
            if (useMeshA)
                meshA = chosen;
            else
                meshB = chosen;
            rebuildIndices = true;
        }
        else if (rebuildIndices || chosen.vertexCount != vertexCount)
        {
            rebuildIndices = true;
            chosen.Clear();
        }
        return chosen;
    }

    public void RefreshMaterials()
    {
        if (batchClipMode != UIClipMode.None)
        {
            string baseName = sourceMaterial.shader.name.Replace(UIToolkitText.HardClipSuffix, "")
                                  .Replace(UIToolkitText.SoftClipSuffix, "");
            Shader clipShader = Shader.Find(baseName + (batchClipMode == UIClipMode.SoftEdge
                                                            ? UIToolkitText.SoftClipSuffix
                                                            : UIToolkitText.HardClipSuffix));
            if (clipShader == null)
                batchClipMode = UIClipMode.None;
            if (clipShader != null)
            {
                if (clipMaterial == null)
                {
                    clipMaterial = new Material(sourceMaterial);
                    clipMaterial.hideFlags = HideFlags.DontSave;
                }
                clipMaterial.shader = clipShader;
                clipMaterial.CopyPropertiesFromMaterial(sourceMaterial);
            }
            else if (clipMaterial != null)
            {
                UIHelper.DestroyObject(clipMaterial);
                clipMaterial = null;
            }
        }
        if (batchClipMode == UIClipMode.None && clipMaterial != null)
        {
            UIHelper.DestroyObject(clipMaterial);
            clipMaterial = null;
        }
        if (depthPassFlag)
        {
            if (depthMaterial == null)
            {
                depthMaterial = new Material(Shader.Find(UIToolkitText.DepthOnlyShader));
                depthMaterial.hideFlags = HideFlags.DontSave;
            }
            depthMaterial.mainTexture = sourceMaterial.mainTexture;
        }
        else if (depthMaterial != null)
        {
            UIHelper.DestroyObject(depthMaterial);
            depthMaterial = null;
        }
        Material drawn = clipMaterial != null ? clipMaterial : sourceMaterial;
        if (depthMaterial != null)
        {
            Material[] current = meshRenderer.sharedMaterials;
            if (current.Length != 2 || current[1] != drawn)
                meshRenderer.sharedMaterials = new Material[] { depthMaterial, drawn };
        }
        else if (meshRenderer.sharedMaterial != drawn)
            meshRenderer.sharedMaterials = new Material[] { drawn };
    }

    public void Fill(BufferList<Vector3> positions, BufferList<Vector3> normals, BufferList<Vector4> tangents,
                     BufferList<Vector2> texCoords, BufferList<Color32> colors)
    {
        int n = positions.count;
        if (n <= 0 || texCoords.count != n || colors.count != n || n % 4 != 0)
        {
            Refuse(UIToolkitText.UnevenBatch, n);
            return;
        }
        if (filter == null)
        {
            filter = GetComponent<MeshFilter>();
            if (filter == null)
                filter = gameObject.AddComponent<MeshFilter>();
        }
        if (meshRenderer == null)
        {
            meshRenderer = GetComponent<MeshRenderer>();
            if (meshRenderer == null)
            {
                meshRenderer = gameObject.AddComponent<MeshRenderer>();
                RefreshMaterials();
            }
            else if (clipMaterial != null && clipMaterial.mainTexture != sourceMaterial.mainTexture)
                RefreshMaterials();
        }
        if (n >= 65000)
        {
            Refuse(UIToolkitText.OversizedBatch, n);
            return;
        }
        int indexCount = (n >> 1) * 3;
        bool rebuild = indexBuffer == null || indexBuffer.Length != indexCount;
        if (rebuild)
        {
            indexBuffer = new int[indexCount];
            int at = 0;
            for (int v = 0; v < n; v += 4)
            {
                indexBuffer[at++] = v;
                indexBuffer[at++] = v + 1;
                indexBuffer[at++] = v + 2;
                indexBuffer[at++] = v + 2;
                indexBuffer[at++] = v + 3;
                indexBuffer[at++] = v;
            }
        }
        Mesh mesh = NextMesh(ref rebuild, n);
        mesh.vertices = positions.ToArray();
        if (normals != null)
            mesh.normals = normals.ToArray();
        if (tangents != null)
            mesh.tangents = tangents.ToArray();
        mesh.uv = texCoords.ToArray();
        mesh.colors32 = colors.ToArray();
        if (rebuild)
            mesh.triangles = indexBuffer;
        mesh.RecalculateBounds();
        filter.sharedMesh = mesh;
    }

    void Refuse(string message, int vertexCount)
    {
        if (filter != null && filter.sharedMesh != null)
            filter.sharedMesh.Clear();
        Debug.LogError(message + vertexCount, this);
    }

    void OnWillRenderObject()
    {
        if (materialsDirty)
        {
            materialsDirty = false;
            RefreshMaterials();
        }
        if (clipMaterial == null)
            return;
        float w = batchClipRect.z;
        float h = batchClipRect.w;
        Vector2 offset = new Vector2(-batchClipRect.x / w, -batchClipRect.y / h);
        Vector2 scale = new Vector2(1f / w, 1f / h);
        Vector2 sharpness = new Vector2(1000f, 1000f);
        if (batchClipFeather.x > 0f)
            sharpness.x = w / batchClipFeather.x;
        if (batchClipFeather.y > 0f)
            sharpness.y = h / batchClipFeather.y;
        // A zero or non-finite half size (a zero-sized screen, a script's own rectangle) would put
        // Inf or NaN into the shader: the material keeps its last good values instead.
        if (!IsFinite(offset.x) || !IsFinite(offset.y) || !IsFinite(scale.x) || !IsFinite(scale.y) ||
            !IsFinite(sharpness.x) || !IsFinite(sharpness.y))
            return;
        clipMaterial.mainTextureOffset = offset;
        clipMaterial.mainTextureScale = scale;
        clipMaterial.SetVector(UIToolkitText.ClipSharpness, new Vector4(sharpness.x, sharpness.y, 0f, 0f));
    }

    static bool IsFinite(float value)
    {
        return !float.IsNaN(value) && !float.IsInfinity(value);
    }

    void OnDestroy()
    {
        UIHelper.DiscardObject(meshA);
        UIHelper.DiscardObject(meshB);
        UIHelper.DiscardObject(clipMaterial);
        UIHelper.DiscardObject(depthMaterial);
    }
}
