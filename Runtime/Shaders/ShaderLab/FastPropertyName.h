#pragma once
// A shader property named by an interned ID, so that sheets, materials and bindings compare and
// store integers. IDs: -1 uninitialised; 0 to 0x3FFFFFFF user names in order of first use; the
// top bits 01, 10 and 11 point at the device's built-in vectors, matrices and textures, indexed
// by the low 30 bits (ShaderPropertyNames.h). Files store names, never IDs.

#include <cstdint>
#include <string>

struct FastPropertyName
{
    int index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    // Interns the name; the same text gives the same ID for the life of the registry. Safe from
    // any thread (the loading thread interns while scripts do).
    void Init(const char* name);
    const char* GetName() const { return GetName(index); }
    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return IsBuiltin(index); }

    // "<noninit>" for -1 and for IDs no name was given; a built-in ID gives its primary name.
    static const char* GetName(int id);
    static bool IsBuiltin(int id) { return id != -1 && uint32_t(id) >= 0x40000000u; }
    // CRC-32 of the text, low 28 bits: how animated material properties are stored.
    static uint32_t NameHash(const char* name);
    // The ID of the last name, in name order, with this hash; -1 when none or before any Init.
    static int FindByHash(uint32_t hash);
    // Frees the registry and the built-in name tables; later IDs continue the user numbering.
    static void Cleanup();

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

inline bool operator==(FastPropertyName a, FastPropertyName b)
{
    return a.index == b.index;
}
inline bool operator<(FastPropertyName a, FastPropertyName b)
{
    return a.index < b.index;
}

template <class TransferFunction>
void FastPropertyName::Transfer(TransferFunction& transfer)
{
    std::string name;
    if (!transfer.IsReading())
        name = GetName();
    transfer.Transfer(name, "name");
    if (transfer.IsReading())
        Init(name.c_str());
}

// The ID the graphics layer's name slot answers: -1 for the empty name, else the interned one.
int ShaderPropertyNameToIDForDevice(const char* name);
