#pragma once
// Bits of the options word every visitor carries, and of the meta flags on fields.

enum TransferOptions
{
    kNoTransferOptions = 0,
    // Reading or writing a serialized file: references are (file ID, path ID), not instance IDs.
    kSerializedFileTransfer = 0x1,
    // Type-tree builder: nodes flagged kMetaFlagNoIndex take no index.
    kTypeTreeSkipNoIndexNodes = 0x20,
    kOpenedFileTransfer = 0x100,
    kSwapEndianTransfer = 0x200,
    kInMemoryCopyTransfer = 0x4000,
    kLoadingThreadTransfer = 0x800000,
    kBuiltinResourceTransfer = 0x1000000,
};

enum TransferMetaFlags
{
    kNoMetaFlags = 0,
    kMetaFlagHidden = 0x1,
    kMetaFlagNotEditable = 0x10,
    kMetaFlagStrongReference = 0x40,
    // A "UInt8" that holds a boolean.
    kMetaFlagBoolean = 0x100,
    kMetaFlagScriptField = 0x800,
    kMetaFlagNoIndex = 0x1000,
    // The field is followed by alignment to 4 bytes.
    kMetaFlagAlignBytes = 0x4000,
    // Some descendant is followed by alignment.
    kMetaFlagAnyChildAligned = 0x8000,
    kMetaFlagVectorValueType = 0x200000,
    // A float or bool that animation curves never bind.
    kMetaFlagNotAnimatable = 0x800000,
};
