#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/Terrain/TerrainData.h"

bool TerrainManager::GetInterpolatedHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& point,
                                           float& height) const
{
    TerrainData* data = CheckedObjectCast<TerrainData>(object);
    if (!data)
        return false;
    const Heightmap& map = data->GetHeightmap();
    const Vector3f& scale = map.GetScale();
    const float u = (point.x - terrainPosition.x) / (scale.x * (map.GetWidth() - 1));
    if (!(u >= 0.0f && u <= 1.0f))
        return false;
    const float v = (point.z - terrainPosition.z) / (scale.z * (map.GetHeight() - 1));
    if (!(v >= 0.0f && v <= 1.0f))
        return false;
    height = terrainPosition.y + map.GetInterpolatedHeight(u, v);
    return true;
}
