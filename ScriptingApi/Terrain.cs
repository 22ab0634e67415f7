using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// What a terrain reports to its component; the native instance interprets the bits.
[Flags]
public enum TerrainChangedFlags
{
    HeightmapChanged = 1,
    TreesChanged = 2,
    HeightmapChangedDelayedLOD = 4,
    RebuildAll = 8,
    DetailsChanged = 16,
    TerrainDataDestroyed = 256,
}

// The script component of a terrain. Its fields hold the settings; the native instance, made on
// first use and given every setting then, does the work. Getters read the instance back into the
// field, setters write the field and then the instance. After OnDestroy the instance is gone and
// every member raises instead of making another.
public sealed class Terrain : MonoBehaviour
{
    [SerializeField] TerrainData m_TerrainData;
    [SerializeField] Material m_MaterialTemplate;
    [SerializeField] float m_TreeDistance;
    [SerializeField] float m_TreeBillboardDistance;
    [SerializeField] float m_TreeCrossFadeLength;
    [SerializeField] int m_TreeMaximumFullLODCount;
    [SerializeField] float m_DetailObjectDistance;
    [SerializeField] float m_DetailObjectDensity;
    [SerializeField] float m_HeightmapPixelError;
    [SerializeField] float m_BasemapDistance;
    [SerializeField] int m_HeightmapMaximumLOD;
    [SerializeField] bool m_CastShadows;
    [SerializeField] int m_LightmapIndex;
    [SerializeField] int m_LightmapSize;
    [SerializeField] bool m_DrawTreesAndFoliage;
    IntPtr m_TerrainInstance;
    bool m_Destroyed;

    public Terrain()
    {
        m_TreeDistance = 5000.0F;
        m_TreeBillboardDistance = 50.0F;
        m_TreeCrossFadeLength = 5.0F;
        m_TreeMaximumFullLODCount = 50;
        m_DetailObjectDistance = 80.0F;
        m_DetailObjectDensity = 1.0F;
        m_HeightmapPixelError = 5.0F;
        m_BasemapDistance = 1000.0F;
        m_HeightmapMaximumLOD = 0;
        m_CastShadows = true;
        m_LightmapIndex = -1;
        m_LightmapSize = 1024;
        m_DrawTreesAndFoliage = true;
    }

    private IntPtr InstanceObject
    {
        get
        {
            if (m_Destroyed)
                throw new NullReferenceException("The Terrain component has been destroyed; its terrain instance is gone.");
            if (m_TerrainInstance == IntPtr.Zero)
            {
                m_TerrainInstance = Construct();
                IntPtr instance = m_TerrainInstance;
                Internal_SetTerrainData(instance, m_TerrainData);
                Internal_SetTreeDistance(instance, m_TreeDistance);
                Internal_SetTreeBillboardDistance(instance, m_TreeBillboardDistance);
                Internal_SetTreeCrossFadeLength(instance, m_TreeCrossFadeLength);
                Internal_SetTreeMaximumFullLODCount(instance, m_TreeMaximumFullLODCount);
                Internal_SetDetailObjectDistance(instance, m_DetailObjectDistance);
                Internal_SetDetailObjectDensity(instance, m_DetailObjectDensity);
                Internal_SetHeightmapPixelError(instance, m_HeightmapPixelError);
                Internal_SetBasemapDistance(instance, m_BasemapDistance);
                Internal_SetHeightmapMaximumLOD(instance, m_HeightmapMaximumLOD);
                Internal_SetCastShadows(instance, m_CastShadows);
                Internal_SetLightmapIndex(instance, m_LightmapIndex);
                Internal_SetLightmapSize(instance, m_LightmapSize);
                Internal_SetDrawTreesAndFoliage(instance, m_DrawTreesAndFoliage);
                Internal_SetMaterialTemplate(instance, m_MaterialTemplate);
            }
            return m_TerrainInstance;
        }
        set { m_TerrainInstance = value; }
    }

    // A component never used makes no instance here.
    void OnDestroy()
    {
        if (m_TerrainInstance != IntPtr.Zero && !m_Destroyed)
        {
            OnDisable();
            Cleanup(m_TerrainInstance);
        }
        m_TerrainInstance = IntPtr.Zero;
        m_Destroyed = true;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Cleanup(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern IntPtr Construct();

    // Bit 0 the height field, bit 1 trees, bit 2 details.
    public int editorRenderFlags
    {
        get { return GetEditorRenderFlags(InstanceObject); }
        set { SetEditorRenderFlags(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern int GetEditorRenderFlags(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void SetEditorRenderFlags(IntPtr terrainInstance, int flags);

    public TerrainData terrainData
    {
        get { m_TerrainData = Internal_GetTerrainData(InstanceObject); return m_TerrainData; }
        set { m_TerrainData = value; Internal_SetTerrainData(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern TerrainData Internal_GetTerrainData(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetTerrainData(IntPtr terrainInstance, TerrainData data);

    public float treeDistance
    {
        get { m_TreeDistance = Internal_GetTreeDistance(InstanceObject); return m_TreeDistance; }
        set { m_TreeDistance = value; Internal_SetTreeDistance(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern float Internal_GetTreeDistance(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetTreeDistance(IntPtr terrainInstance, float value);

    public float treeBillboardDistance
    {
        get { m_TreeBillboardDistance = Internal_GetTreeBillboardDistance(InstanceObject); return m_TreeBillboardDistance; }
        set { m_TreeBillboardDistance = value; Internal_SetTreeBillboardDistance(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern float Internal_GetTreeBillboardDistance(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetTreeBillboardDistance(IntPtr terrainInstance, float value);

    public float treeCrossFadeLength
    {
        get { m_TreeCrossFadeLength = Internal_GetTreeCrossFadeLength(InstanceObject); return m_TreeCrossFadeLength; }
        set { m_TreeCrossFadeLength = value; Internal_SetTreeCrossFadeLength(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern float Internal_GetTreeCrossFadeLength(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetTreeCrossFadeLength(IntPtr terrainInstance, float value);

    public int treeMaximumFullLODCount
    {
        get { m_TreeMaximumFullLODCount = Internal_GetTreeMaximumFullLODCount(InstanceObject); return m_TreeMaximumFullLODCount; }
        set { m_TreeMaximumFullLODCount = value; Internal_SetTreeMaximumFullLODCount(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern int Internal_GetTreeMaximumFullLODCount(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetTreeMaximumFullLODCount(IntPtr terrainInstance, int value);

    public float detailObjectDistance
    {
        get { m_DetailObjectDistance = Internal_GetDetailObjectDistance(InstanceObject); return m_DetailObjectDistance; }
        set { m_DetailObjectDistance = value; Internal_SetDetailObjectDistance(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern float Internal_GetDetailObjectDistance(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetDetailObjectDistance(IntPtr terrainInstance, float value);

    public float detailObjectDensity
    {
        get { m_DetailObjectDensity = Internal_GetDetailObjectDensity(InstanceObject); return m_DetailObjectDensity; }
        set { m_DetailObjectDensity = value; Internal_SetDetailObjectDensity(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern float Internal_GetDetailObjectDensity(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetDetailObjectDensity(IntPtr terrainInstance, float value);

    public float heightmapPixelError
    {
        get { m_HeightmapPixelError = Internal_GetHeightmapPixelError(InstanceObject); return m_HeightmapPixelError; }
        set { m_HeightmapPixelError = value; Internal_SetHeightmapPixelError(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern float Internal_GetHeightmapPixelError(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetHeightmapPixelError(IntPtr terrainInstance, float value);

    public int heightmapMaximumLOD
    {
        get { m_HeightmapMaximumLOD = Internal_GetHeightmapMaximumLOD(InstanceObject); return m_HeightmapMaximumLOD; }
        set { m_HeightmapMaximumLOD = value; Internal_SetHeightmapMaximumLOD(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern int Internal_GetHeightmapMaximumLOD(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetHeightmapMaximumLOD(IntPtr terrainInstance, int value);

    public float basemapDistance
    {
        get { m_BasemapDistance = Internal_GetBasemapDistance(InstanceObject); return m_BasemapDistance; }
        set { m_BasemapDistance = value; Internal_SetBasemapDistance(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern float Internal_GetBasemapDistance(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetBasemapDistance(IntPtr terrainInstance, float value);

    // The older name of basemapDistance.
    public float splatmapDistance
    {
        get { return basemapDistance; }
        set { basemapDistance = value; }
    }

    public int lightmapIndex
    {
        get { m_LightmapIndex = Internal_GetLightmapIndex(InstanceObject); return m_LightmapIndex; }
        set { m_LightmapIndex = value; Internal_SetLightmapIndex(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern int Internal_GetLightmapIndex(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetLightmapIndex(IntPtr terrainInstance, int value);

    void SetLightmapIndex(int lightmapIndex)
    {
        this.lightmapIndex = lightmapIndex;
    }

    // Sent when a loaded level's lightmaps are appended after the current ones.
    void ShiftLightmapIndex(int offset)
    {
        lightmapIndex = lightmapIndex + offset;
    }

    public int lightmapSize
    {
        get { m_LightmapSize = Internal_GetLightmapSize(InstanceObject); return m_LightmapSize; }
        set { m_LightmapSize = value; Internal_SetLightmapSize(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern int Internal_GetLightmapSize(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetLightmapSize(IntPtr terrainInstance, int value);

    public bool castShadows
    {
        get { m_CastShadows = Internal_GetCastShadows(InstanceObject); return m_CastShadows; }
        set { m_CastShadows = value; Internal_SetCastShadows(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool Internal_GetCastShadows(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetCastShadows(IntPtr terrainInstance, bool value);

    public Material materialTemplate
    {
        get { m_MaterialTemplate = Internal_GetMaterialTemplate(InstanceObject); return m_MaterialTemplate; }
        set { m_MaterialTemplate = value; Internal_SetMaterialTemplate(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Material Internal_GetMaterialTemplate(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetMaterialTemplate(IntPtr terrainInstance, Material value);

    public bool drawTreesAndFoliage
    {
        get { m_DrawTreesAndFoliage = Internal_GetDrawTreesAndFoliage(InstanceObject); return m_DrawTreesAndFoliage; }
        set { m_DrawTreesAndFoliage = value; Internal_SetDrawTreesAndFoliage(InstanceObject, value); }
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern bool Internal_GetDrawTreesAndFoliage(IntPtr terrainInstance);

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetDrawTreesAndFoliage(IntPtr terrainInstance, bool value);

    // The terrain's height under the position, relative to the terrain's own position.
    public float SampleHeight(Vector3 worldPosition)
    {
        return Internal_SampleHeight(InstanceObject, worldPosition);
    }

    private float Internal_SampleHeight(IntPtr terrainInstance, Vector3 worldPosition)
    {
        return INTERNAL_CALL_Internal_SampleHeight(this, terrainInstance, ref worldPosition);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static float INTERNAL_CALL_Internal_SampleHeight(Terrain self, IntPtr terrainInstance, ref Vector3 worldPosition);

    // Adds the tree to the terrain data, placed on the surface under its x and z.
    public void AddTreeInstance(TreeInstance instance)
    {
        Internal_AddTreeInstance(InstanceObject, instance);
    }

    private void Internal_AddTreeInstance(IntPtr terrainInstance, TreeInstance instance)
    {
        INTERNAL_CALL_Internal_AddTreeInstance(this, terrainInstance, ref instance);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_AddTreeInstance(Terrain self, IntPtr terrainInstance, ref TreeInstance instance);

    // Removes the trees of the prototype (-1: of every prototype) within the radius of the
    // position, both in normalised terrain units.
    public void RemoveTrees(Vector2 position, float radius, int prototypeIndex)
    {
        Internal_RemoveTrees(InstanceObject, position, radius, prototypeIndex);
    }

    private void Internal_RemoveTrees(IntPtr terrainInstance, Vector2 position, float radius, int prototypeIndex)
    {
        INTERNAL_CALL_Internal_RemoveTrees(this, terrainInstance, ref position, radius, prototypeIndex);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern static void INTERNAL_CALL_Internal_RemoveTrees(Terrain self, IntPtr terrainInstance, ref Vector2 position,
                                                          float radius, int prototypeIndex);

    public void ApplyDelayedHeightmapModification()
    {
        Internal_ApplyDelayedHeightmapModification(InstanceObject);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_ApplyDelayedHeightmapModification(IntPtr terrainInstance);

    // A null neighbour passes no instance; a neighbour's instance is made if it has none.
    public void SetNeighbors(Terrain left, Terrain top, Terrain right, Terrain bottom)
    {
        Internal_SetNeighbors(InstanceObject, left != null ? left.InstanceObject : IntPtr.Zero,
                              top != null ? top.InstanceObject : IntPtr.Zero,
                              right != null ? right.InstanceObject : IntPtr.Zero,
                              bottom != null ? bottom.InstanceObject : IntPtr.Zero);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_SetNeighbors(IntPtr terrainInstance, IntPtr left, IntPtr top, IntPtr right, IntPtr bottom);

    public Vector3 GetPosition()
    {
        return Internal_GetPosition(InstanceObject);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern Vector3 Internal_GetPosition(IntPtr terrainInstance);

    public void Flush()
    {
        Internal_Flush(InstanceObject);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_Flush(IntPtr terrainInstance);

    void OnTerrainChanged(TerrainChangedFlags flags)
    {
        Internal_OnTerrainChanged(InstanceObject, flags);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_OnTerrainChanged(IntPtr terrainInstance, TerrainChangedFlags flags);

    void OnEnable()
    {
        Internal_OnEnable(InstanceObject);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_OnEnable(IntPtr terrainInstance);

    void OnDisable()
    {
        Internal_OnDisable(InstanceObject);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    extern void Internal_OnDisable(IntPtr terrainInstance);

    public static extern Terrain activeTerrain
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static extern Terrain[] activeTerrains
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public static GameObject CreateTerrainGameObject(TerrainData assignTerrain)
    {
        GameObject gameObject = new GameObject("Terrain", typeof(Terrain), typeof(TerrainCollider));
        gameObject.isStatic = true;
        Terrain terrain = gameObject.GetComponent(typeof(Terrain)) as Terrain;
        TerrainCollider collider = gameObject.GetComponent(typeof(TerrainCollider)) as TerrainCollider;
        collider.terrainData = assignTerrain;
        terrain.terrainData = assignTerrain;
        terrain.OnEnable();
        return gameObject;
    }

    public static void ReconnectTerrainData()
    {
        List<Terrain> terrains = new List<Terrain>(activeTerrains);
        foreach (Terrain terrain in terrains)
        {
            if (terrain.terrainData == null)
            {
                terrain.OnDisable();
            }
            else if (!terrain.terrainData.HasUser(terrain.gameObject))
            {
                terrain.OnDisable();
                terrain.OnEnable();
            }
        }
    }
}
}
