using OrvunEngine;

namespace OrvunGame.Dancers
{
// An equipment bundle's list, stored under AssetNames.AssetList: the names of the body's bones its
// skinned mesh is bound to, in the mesh's bone order.
public class BoneNameList : ScriptableObject
{
    public string[] names;
}
}
