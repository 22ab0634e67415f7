#pragma once
// Packing several textures into one atlas texture with a binary packing tree. The atlas grows
// (or the inputs shrink) until everything fits; all-DXT inputs of unchanged size keep the atlas
// block-compressed and their blocks are copied as they are.

#include "Runtime/Core/Math/Rectf.h"

class Texture2D;

struct AtlasNode
{
    AtlasNode* left = nullptr;
    AtlasNode* right = nullptr;
    Rectf rect;
    bool used = false;

    AtlasNode() = default;
    explicit AtlasNode(const Rectf& area) : rect(area) {}
    ~AtlasNode();
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;

    // The leaf now holding a width x height rectangle, or null. Compressed mode splits on
    // multiples of 4 and takes leaves whose leftovers are below a block.
    AtlasNode* Insert(float width, float height, float padding, bool compressed);
};

// Places the distinct textures in the atlas, resizes and fills it; rectangles are normalised
// atlas coordinates, one per texture. False when nothing fits within 100 reductions.
bool TextureAtlasPacker(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* outRects,
                        int padding, int extraTextureFlags);

// Missing inputs (null) get an empty rectangle; an input given twice is placed once. With apply,
// an uncompressed atlas is uploaded and, with makeNoLongerReadable, its pixels are given up.
bool PackTextures(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* outRects,
                  int padding, bool apply, bool makeNoLongerReadable);
