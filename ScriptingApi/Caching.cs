using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// The on-device cache of downloaded asset bundles (the current cache, "Shared").
public sealed class Caching
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool CleanCache();

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool CleanNamedCache(string name);

    // Nothing is deleted: false for every url.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool DeleteFromCache(string url);

    // -1 for every url.
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static int GetVersionFromCache(string url);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool IsVersionCached(string url, int version);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static bool MarkAsUsed(string url, int version);

    public extern static CacheIndex[] index
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static long spaceFree
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static long maximumAvailableDiskSpace
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static long spaceOccupied
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // The low 32 bits of spaceFree: with the default, unlimited maximum it reads -1 - occupied.
    // Use spaceFree.
    public extern static int spaceAvailable
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    // The low 32 bits of spaceOccupied. Use spaceOccupied.
    public extern static int spaceUsed
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    public extern static int expirationDelay
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern static bool enabled
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    // Whether the cache has finished reading its folder.
    public extern static bool ready
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void SetNoBackupFlag(string url, int version);

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern static void ResetNoBackupFlag(string url, int version);
}
}
