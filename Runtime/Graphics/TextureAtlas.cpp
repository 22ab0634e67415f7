/*
 * Packs textures in three stages: PackTextures drops nulls and repeats, TextureAtlasPacker chooses
 * the format, the atlas size and a place for each texture, and one of two copy routines fills the
 * mip levels. Each attempt at a size builds a fresh AtlasNode tree; a failed one grows the atlas
 * or, at the maximum, shrinks the textures. The copies read positions from the tree, so they run
 * before the attempt's root goes out of scope. The compressed path moves whole 4x4 blocks and
 * relies on unscaled sizes and block-aligned positions; whatever breaks that switches the atlas to
 * uncompressed.
 */
#include "Runtime/Graphics/TextureAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Image/ImageView.h"
#include "Runtime/Graphics/Image/TextureDecoders.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
constexpr int kMaxReductions = 100;

// The mode only moves downwards while packing: kAllDXT1 may become kDXT5, either may become
// kUncompressed, and nothing leads back.
enum CompressedMode
{
    kUncompressed = 0,
    kAllDXT1 = 1,
    kDXT5 = 2,
};

// One texture on its way into the atlas. Width and height are the size it will occupy, which can
// be below the texture's own once it has been reduced.
struct PackedTexture
{
    Texture2D* texture;
    int width;
    int height;
    int index; // in the caller's distinct list
    // Points into the tree of the current attempt and dangles once that tree is destroyed.
    AtlasNode* node;
};

// Values of 1 or less give 1, so a side computed from an empty area is never zero.
int NextPowerOfTwo(int value)
{
    int result = 1;
    while (result < value)
        result *= 2;
    return result;
}

// The first half not above the maximum, or the half at which the side reached 9 or less.
int ReduceSide(int side, int maxSize, bool& reduced)
{
    // The flag is only ever set, not cleared, so one variable can collect the answer for both
    // sides of a texture. With a maximum of 512, a side of 2048 goes to 1024 and then 512.
    if (side <= maxSize || side <= 4)
        return side;
    reduced = true;
    do
        side /= 2;
    while (side > maxSize && side > 9);
    return side;
}

// 5 becomes 8, while 8 stays 8.
int RoundUpToBlock(int value)
{
    return (value + 3) & ~3;
}

// Copies a level's block rows to the block at (x, y) of an atlas level atlasWidth wide.
void CopyCompressedBlocks(const uint8_t* source, int width, int height, int blockBytes, uint8_t* atlas,
                          int atlasWidth, int x, int y)
{
    // Partial blocks count as whole ones, so a 10x6 level is 3x2 blocks. The source rows are
    // tightly packed, whereas the destination advances by the atlas row; x and y must be multiples
    // of 4, or the division would move the tile.
    const int blocksX = (width + 3) / 4;
    const int blocksY = (height + 3) / 4;
    const size_t atlasRow = size_t((atlasWidth + 3) / 4) * blockBytes;
    for (int row = 0; row < blocksY; ++row)
        std::memcpy(atlas + atlasRow * size_t(y / 4 + row) + size_t(x / 4) * blockBytes,
                    source + size_t(row) * blocksX * blockBytes, size_t(blocksX) * blockBytes);
}

// Requires packed.width and packed.height to be the texture's real size, because they also step
// through the source data. The packer ensures this by leaving compressed mode whenever it scales
// anything.
void CopyCompressed(Texture2D& atlas, const PackedTexture& packed, int atlasWidth, int atlasHeight)
{
    Texture2D& texture = *packed.texture;
    const uint8_t* source = texture.GetImageData();
    if (!source)
    {
        ErrorString(FormatString("Could not read texture data for texture '%s'. Make sure that Read/Write access is "
                                 "enabled in the texture importer advanced settings\n",
                                 texture.GetName()));
        return;
    }
    const TextureFormat format = texture.GetTextureFormat();
    const TextureFormat atlasFormat = atlas.GetTextureFormat();
    const int atlasBlock = atlasFormat == kTexFormatDXT1 ? 8 : 16;
    const int levels = std::min(atlas.GetMipLevelCount(), texture.GetMipLevelCount());
    int x = int(packed.node->rect.x);
    int y = int(packed.node->rect.y);
    int leafWidth = int(packed.node->rect.width);
    int leafHeight = int(packed.node->rect.height);
    int width = packed.width;
    int height = packed.height;
    for (int level = 0; level < levels; ++level)
    {
        // The size of all levels before this one is the byte offset of this level in the atlas.
        uint8_t* destination = atlas.GetImageData() + CalculateMipChainSizeUpTo(atlasWidth, atlasHeight, atlasFormat, level);
        const int levelAtlasWidth = std::max(atlasWidth >> level, 1);
        // Formats differ only when a DXT1 texture goes into a DXT5 atlas, so 8-byte blocks have to
        // be widened to 16 bytes with opaque alpha.
        if (format == atlasFormat)
            CopyCompressedBlocks(source, width, height, atlasBlock, destination, levelAtlasWidth, x, y);
        else
        {
            const size_t atlasRow = size_t((levelAtlasWidth + 3) / 4) * 16;
            ExpandBlocksWithOpaqueAlpha(source, width, height,
                                        destination + atlasRow * size_t(y / 4) + size_t(x / 4) * 16, levelAtlasWidth);
        }
        source += CalculateImageSize(width, height, format);
        x /= 2;
        y /= 2;
        // The next level can be copied only if its position still falls on a block edge and its
        // leaf is at least one block wide and high. A tile at x = 8 is written at 8 and then at 4;
        // the next position would be 2, so it stops after two levels.
        const bool lastLevel = x % 4 != 0 || y % 4 != 0 || leafWidth < 8 || leafHeight < 8;
        leafWidth /= 2;
        leafHeight /= 2;
        // Stopping at 4 does not disturb the source offset, since a smaller DXT level still takes
        // one whole block.
        width = std::max(width / 2, 4);
        height = std::max(height / 2, 4);
        if (lastLevel)
            break;
    }
}

// Writes each level through image views, scaling where the packer shrank the texture. Position,
// tile size and source size are halved together so that they describe the same level.
void CopyUncompressed(Texture2D& atlas, const PackedTexture& packed, int padding)
{
    Texture2D& texture = *packed.texture;
    const int levels = std::min(atlas.GetMipLevelCount(), texture.GetMipLevelCount());
    // The leaf includes the padding, so it is taken off again; the result is at least 1 and never
    // more than the size that was packed.
    int width = std::min(std::max(int(packed.node->rect.width) - padding, 1), packed.width);
    int height = std::min(std::max(int(packed.node->rect.height) - padding, 1), packed.height);
    int x = int(packed.node->rect.x);
    int y = int(packed.node->rect.y);
    int sourceWidth = texture.ImageWidth();
    int sourceHeight = texture.ImageHeight();
    for (int level = 0; level < levels; ++level)
    {
        ImageView atlasView;
        if (!atlas.GetImageView(atlasView, 0, level))
            return;
        const ImageView destination = ImageView::SubView(atlasView, x, y, width, height);
        ImageView source;
        Image extracted;
        if (!texture.GetImageView(source, 0, level))
        {
            // Compressed or without data: the texture extracts its level.
            extracted.Reformat(sourceWidth, sourceHeight, kTexFormatRGBA32, false);
            texture.CopyPixelsToImage(extracted, 0);
            source = extracted;
        }
        // The sizes differ when the tile was reduced, and the blit then gets another mode than for
        // a plain copy.
        const bool sameSize = source.GetWidth() == destination.GetWidth() && source.GetHeight() == destination.GetHeight();
        BlitImage(destination, source, sameSize ? 0 : 2);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        x /= 2;
        y /= 2;
        sourceWidth = std::max(sourceWidth / 2, 1);
        sourceHeight = std::max(sourceHeight / 2, 1);
    }
}
}

// Each node owns its children, so destroying the root frees the whole tree.
AtlasNode::~AtlasNode()
{
    delete left;
    delete right;
}

// Searches depth first and splits a free leaf until the rectangle fits closely. Placing 32x32
// without padding in an empty 64x64 leaf first cuts off a 64x32 strip, then halves that strip and
// takes its 32x32 left part.
AtlasNode* AtlasNode::Insert(float width, float height, float padding, bool compressed)
{
    // Children are created in pairs, so a left child implies a right one.
    if (left)
    {
        AtlasNode* node = left->Insert(width, height, padding, compressed);
        return node ? node : right->Insert(width, height, padding, compressed);
    }
    // The half pixel absorbs float rounding: with padding 2, a leaf 64 wide takes widths up to 62
    // and refuses 63.
    if (used || rect.width - padding + 0.5f < width || rect.height - padding + 0.5f < height)
        return nullptr;
    const float leftoverX = rect.width - width;
    const float leftoverY = rect.height - height;
    // A leftover of up to twice the padding is not worth splitting off. Without padding, an
    // uncompressed leaf must match exactly.
    if ((2.0f * padding >= leftoverX && 2.0f * padding >= leftoverY) ||
        (compressed && leftoverX < 4.0f && leftoverY < 4.0f))
    {
        used = true;
        return this;
    }
    // Cutting along the larger leftover keeps the remaining free area in one large piece.
    if (leftoverX > leftoverY)
    {
        // The right child starts on a block edge even if the left one ends before it: width 30
        // with padding 1 gives a left child 31 wide and a right child starting at 32.
        int split = int(std::floor(width + padding));
        if (compressed)
            split = RoundUpToBlock(split);
        left = new AtlasNode(Rectf(rect.x, rect.y, width + padding, rect.height));
        right = new AtlasNode(Rectf(rect.x + split, rect.y, rect.width - split, rect.height));
    }
    else
    {
        int split = int(std::floor(height + padding));
        if (compressed)
            split = RoundUpToBlock(split);
        left = new AtlasNode(Rectf(rect.x, rect.y, rect.width, height + padding));
        right = new AtlasNode(Rectf(rect.x, rect.y + split, rect.width, rect.height - split));
    }
    // The left child was cut to fit, so this succeeds after at most one more split, along the
    // other axis.
    return left->Insert(width, height, padding, compressed);
}

// Every entry of textures must be non-null, as it is dereferenced at once; PackTextures filters
// them beforehand.
bool TextureAtlasPacker(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* outRects,
                        int padding, int extraTextureFlags)
{
    maxSize = std::max(maxSize, 8);
    std::vector<PackedTexture> packed;
    int mode = kAllDXT1;
    bool anyMipMaps = false;
    bool allMipMaps = true;
    for (int index = 0; index < count; ++index)
    {
        Texture2D* texture = textures[index];
        bool reduced = false;
        const int width = ReduceSide(texture->ImageWidth(), maxSize, reduced);
        const int height = ReduceSide(texture->ImageHeight(), maxSize, reduced);
        const TextureFormat format = texture->GetTextureFormat();
        if (format == kTexFormatDXT5 && mode == kAllDXT1)
            mode = kDXT5;
        else if (format != kTexFormatDXT1 && format != kTexFormatDXT5)
            mode = kUncompressed;
        // Scaled pixels no longer match the stored blocks, so block copying is ruled out.
        if (reduced)
            mode = kUncompressed;
        anyMipMaps |= texture->HasMipMap();
        allMipMaps &= texture->HasMipMap();
        packed.push_back({texture, width, height, index, nullptr});
    }
    if (anyMipMaps && !allMipMaps)
        mode = kUncompressed;
    // Large textures go first, while big leaves are still free, and small ones fill the gaps. The
    // stable sort keeps the caller's order for equal areas, and 64 bits keep the products from
    // overflowing.
    std::stable_sort(packed.begin(), packed.end(), [](const PackedTexture& a, const PackedTexture& b) {
        return int64_t(a.width) * a.height > int64_t(b.width) * b.height;
    });

    int64_t area = 0;
    for (const PackedTexture& texture : packed)
        area += int64_t(texture.width) * texture.height;
    // The first guess is roughly square and just large enough by area. Three 256x256 textures
    // cover 196608 pixels: the root is 443, giving width 512, and 196608 / 512 = 384 gives height
    // 512.
    int width = std::min(maxSize, NextPowerOfTwo(int(std::sqrt(double(area)))));
    int height = std::min(maxSize, NextPowerOfTwo(int(area / width)));
    int reductions = 0;
    for (;;)
    {
        // A failed attempt leaves splits behind, so every round starts with an empty tree.
        AtlasNode root(Rectf(0, 0, float(width), float(height)));
        bool placed = true;
        for (PackedTexture& texture : packed)
        {
            texture.node = root.Insert(float(texture.width), float(texture.height), float(padding), mode != kUncompressed);
            if (!texture.node)
            {
                placed = false;
                break;
            }
        }
        if (placed)
        {
            for (const PackedTexture& texture : packed)
            {
                const float x = texture.node->rect.x;
                const float y = texture.node->rect.y;
                // The index leads back from sorted order to the caller's order. A 256 wide tile at
                // x = 256 in a 512 wide atlas gets x 0.5 and width 0.5.
                outRects[texture.index] = Rectf(x / width, y / height, (texture.width + x) / width - x / width,
                                                (texture.height + y) / height - y / height);
            }
            const TextureFormat format = mode == kAllDXT1 ? kTexFormatDXT1 : mode == kDXT5 ? kTexFormatDXT5
                                                                                           : kTexFormatARGB32;
            if (!atlas.InitTexture(width, height, format,
                                   extraTextureFlags | (anyMipMaps ? Texture2D::kMipMapFlag : 0), 1, 0))
                return false;
            // Gaps, padding and mip levels that a copy does not reach stay zero.
            std::memset(atlas.GetImageData(), 0, size_t(atlas.GetCompleteImageSize()));
            for (const PackedTexture& texture : packed)
            {
                if (mode != kUncompressed)
                    CopyCompressed(atlas, texture, width, height);
                else
                    CopyUncompressed(atlas, texture, padding);
            }
            return true;
        }
        if (width == maxSize && height == maxSize)
        {
            // The atlas cannot grow further, so each round takes both sides to three quarters, 100
            // to 75 to 56, until the limit ends the loop. Textures with a side of 4 or less keep
            // their size.
            if (++reductions >= kMaxReductions)
                return false;
            for (PackedTexture& texture : packed)
                if (texture.width > 4 && texture.height > 4)
                {
                    texture.width = texture.width * 3 / 4;
                    texture.height = texture.height * 3 / 4;
                }
            mode = kUncompressed;
        }
        // Doubling stops at the maximum: a non-power-of-two maximum would be passed otherwise.
        else if (width == maxSize || (height < maxSize && height <= width))
            height = std::min(height * 2, maxSize);
        else
            width = std::min(width * 2, maxSize);
    }
}

bool PackTextures(Texture2D& atlas, int maxSize, int count, Texture2D* const* textures, Rectf* outRects,
                  int padding, bool apply, bool makeNoLongerReadable)
{
    maxSize = std::min(maxSize, gGraphicsCaps.maxTextureSize);
    std::vector<Texture2D*> distinct;
    // Maps each input to its place in the distinct list, with -1 for null.
    std::vector<int> inputToDistinct(size_t(std::max(count, 0)), -1);
    for (int index = 0; index < count; ++index)
    {
        outRects[index] = Rectf();
        if (!textures[index])
            continue;
        auto found = std::find(distinct.begin(), distinct.end(), textures[index]);
        // For a new texture, find returns the end, whose offset is the very slot that push_back
        // fills next.
        inputToDistinct[size_t(index)] = int(found - distinct.begin());
        if (found == distinct.end())
            distinct.push_back(textures[index]);
    }
    if (!distinct.empty())
    {
        std::vector<Rectf> rects(distinct.size());
        // The packer writes to a local list, so after a failure the caller's rectangles are all
        // empty.
        if (!TextureAtlasPacker(atlas, maxSize, int(distinct.size()), distinct.data(), rects.data(), padding,
                                apply ? 0 : Texture2D::kKeepDeviceTexturesFlag))
            return false;
        for (int index = 0; index < count; ++index)
            if (inputToDistinct[size_t(index)] >= 0)
                outRects[index] = rects[size_t(inputToDistinct[size_t(index)])];
    }
    // This also runs when every input was null. A compressed atlas skips Apply and goes to
    // OnLoaded with its blocks as copied.
    if (apply)
    {
        if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
            atlas.Apply(false, false);
        if (makeNoLongerReadable)
            atlas.SetIsReadable(false);
        atlas.OnLoaded(0);
    }
    return true;
}
