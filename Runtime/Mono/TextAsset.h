#pragma once
// An asset carrying a block of text or raw bytes loaded with the game's data; also the base of
// script assets and shader assets, which reuse its storage and text operations.

#include <string>

#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/NamedObject.h"

class TextAsset : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::TextAsset;

    explicit TextAsset(MemoryLabel label) : NamedObject(label) {}

    int GetClassID() const override { return kClassID; }

    // Text that is not valid UTF-8 keeps only its bytes up to 126 unless keepBytes is set.
    // Needs a thread attached to the script runtime, which decides what converts.
    virtual bool SetScript(const std::string& text, bool keepBytes);
    bool SetScriptText(const std::string& text) { return SetScript(text, false); }
    // The name the asset's text declares; empty for a plain text asset.
    virtual const std::string& GetDeclaredName() const;
    // Stores the bytes unchecked.
    void SetScriptBytes(const std::string& bytes) { m_Script = bytes; }

    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }

    DECLARE_OBJECT_SERIALIZE(TextAsset)

private:
    std::string m_PathName; // empty in a player
    std::string m_Script;
};

// In the header: the shader assets store their text through it.
template <class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kMetaFlagHidden);
    transfer.Transfer(m_PathName, "m_PathName", kMetaFlagHidden);
}
