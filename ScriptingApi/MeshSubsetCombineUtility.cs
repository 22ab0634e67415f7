namespace OrvunEngine
{
// The records static batching hands to the engine, laid out as the engine reads them.
internal class MeshSubsetCombineUtility
{
    // 84 bytes.
    public struct MeshInstance
    {
        public int meshInstanceID;
        public Matrix4x4 transform;
        public Vector4 lightmapTilingOffset;
    }

    // 80 bytes.
    public struct SubMeshInstance
    {
        public int meshInstanceID;
        public int vertexOffset;
        public int gameObjectInstanceID;
        public int subMeshIndex;
        public Matrix4x4 transform;
    }
}
}
