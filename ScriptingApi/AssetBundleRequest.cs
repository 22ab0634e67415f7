namespace OrvunEngine
{
public class AssetBundleRequest : AsyncOperation
{
}
}
