using System;
using System.Runtime.CompilerServices;

namespace OrvunEngine
{
// A font asset. A dynamic font puts characters on its texture on demand: request them, then read
// their glyph records; when the texture is rebuilt every record read before is stale, and the
// rebuild callback says so.
public sealed class Font : Object
{
    public delegate void FontRebuildCallback();

    // The only managed state of a font: everything else is the native font's.
    FontRebuildCallback m_FontTextureRebuildCallback;

    public Font()
    {
        Internal_CreateFont(this, null);
    }

    public Font(string name)
    {
        Internal_CreateFont(this, name);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void Internal_CreateFont(Font self, string name);

    public event FontRebuildCallback textureRebuilt
    {
        add { m_FontTextureRebuildCallback = (FontRebuildCallback)Delegate.Combine(m_FontTextureRebuildCallback, value); }
        remove { m_FontTextureRebuildCallback = (FontRebuildCallback)Delegate.Remove(m_FontTextureRebuildCallback, value); }
    }

    public FontRebuildCallback rebuildCallback
    {
        get { return m_FontTextureRebuildCallback; }
        set { m_FontTextureRebuildCallback = value; }
    }

    public extern Material material
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool HasCharacter(char c);

    public extern string[] fontNames
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    public extern CharacterInfo[] characterInfo
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        get;
        [MethodImpl(MethodImplOptions.InternalCall)]
        set;
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void RequestCharactersInTexture(string characters, int size, FontStyle style);

    public void RequestCharactersInTexture(string characters, int size)
    {
        RequestCharactersInTexture(characters, size, FontStyle.Normal);
    }

    public void RequestCharactersInTexture(string characters)
    {
        RequestCharactersInTexture(characters, 0, FontStyle.Normal);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style);

    public bool GetCharacterInfo(char ch, out CharacterInfo info, int size)
    {
        return GetCharacterInfo(ch, out info, size, FontStyle.Normal);
    }

    public bool GetCharacterInfo(char ch, out CharacterInfo info)
    {
        return GetCharacterInfo(ch, out info, 0, FontStyle.Normal);
    }

    // Called by the engine, which finds it by this name, after the font texture was rebuilt.
    void InvokeFontTextureRebuildCallback_Internal()
    {
        if (m_FontTextureRebuildCallback != null)
            m_FontTextureRebuildCallback();
    }
}
}
