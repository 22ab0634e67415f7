namespace OrvunEngine
{
public class AssetBundleCreateRequest : AsyncOperation
{
}
}
