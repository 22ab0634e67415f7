using System.Text;
using OrvunEngine;

// Measuring, wrapping and emitting text. Widths are counted in glyph-set pixels; results leaving the
// typeface are in line units. Stored glyph values are not trusted: nothing here may throw or make NaN.
public partial class UITypeface
{
    void RequestCharacters(string text)
    {
        if (!isDynamic || string.IsNullOrEmpty(text))
            return;
        Font.FontRebuildCallback rebuilt = OnTextureRebuilt;
        dynamicSource.textureRebuilt += rebuilt;
        try
        {
            dynamicSource.RequestCharactersInTexture(text, dynamicSizeValue, dynamicStyleValue);
        }
        finally
        {
            dynamicSource.textureRebuilt -= rebuilt;
        }
    }

    bool DynamicGlyph(char c)
    {
        return dynamicSource.GetCharacterInfo(c, out scratchInfo, dynamicSizeValue, dynamicStyleValue);
    }

    bool UsesSymbols(bool encoding, SymbolMode symbolMode)
    {
        return encoding && symbolMode != SymbolMode.NoSymbols && hasSymbols && !isDynamic;
    }

    public BMSpriteSymbol SymbolAt(string text, int offset, int textLength)
    {
        if (replacementFace != null)
            return replacementFace.SymbolAt(text, offset, textLength);
        if (text == null || symbolList == null)
            return null;
        textLength = Mathf.Min(textLength, text.Length);
        int left = textLength - offset;
        foreach (BMSpriteSymbol symbol in symbolList)
        {
            if (symbol == null)
                continue;
            int count = symbol.characterCount;
            if (count == 0 || count > left)
                continue;
            bool match = true;
            for (int i = 0; i < count && match; ++i)
                match = text[offset + i] == symbol.characters[i];
            if (match && symbol.Resolve(sourceAtlas))
                return symbol;
        }
        return null;
    }

    public Vector2 MeasureText(string text, bool encoding, SymbolMode symbolMode)
    {
        if (replacementFace != null)
            return replacementFace.MeasureText(text, encoding, symbolMode);
        if (text == null || !(isDynamic || (glyphData != null && glyphData.hasGlyphs && text.Length > 0)))
            return Vector2.zero;
        if (encoding)
            text = UIHelper.RemoveColorTags(text);
        RequestCharacters(text);
        bool symbolsOn = UsesSymbols(encoding, symbolMode);
        int size = lineSize;
        float x = 0f, widest = 0f, y = 0f;
        int previous = 0;
        float lineHeight = size + spacingYValue;
        for (int i = 0; i < text.Length; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                widest = Mathf.Max(widest, x);
                x = 0f;
                y += lineHeight;
                previous = 0;
                continue;
            }
            if (c < ' ')
            {
                previous = 0;
                continue;
            }
            if (isDynamic)
            {
                if (DynamicGlyph(c))
                    x += (int)(spacingXValue + scratchInfo.width);
                continue;
            }
            BMSpriteSymbol symbol = symbolsOn ? SymbolAt(text, i, text.Length) : null;
            if (symbol != null)
            {
                x += spacingXValue + symbol.width;
                i += symbol.characterCount - 1;
                previous = 0;
                continue;
            }
            BMGlyph glyph = glyphData.FindGlyph(c);
            if (glyph == null)
                continue;
            x += spacingXValue + glyph.advance;
            if (previous != 0)
                x += glyph.KerningAfter(previous);
            previous = c;
        }
        float scale = size > 0 ? 1f / size : 1f;
        return new Vector2(scale * Mathf.Max(widest, x), scale * (y + lineHeight));
    }

    public string TailThatFits(string text, float maxWidth, bool encoding, SymbolMode symbolMode)
    {
        if (replacementFace != null)
            return replacementFace.TailThatFits(text, maxWidth, encoding, symbolMode);
        if (string.IsNullOrEmpty(text))
            return text;
        int available = Mathf.RoundAsInt(maxWidth * lineSize);
        if (available < 1)
            return text;
        RequestCharacters(text);
        bool symbolsOn = UsesSymbols(encoding, symbolMode);
        int offset = text.Length;
        BMGlyph right = null;
        while (offset > 0 && available > 0)
        {
            char c = text[--offset];
            int cost = spacingXValue;
            if (isDynamic)
            {
                if (DynamicGlyph(c))
                    cost += (int)scratchInfo.width;
            }
            else
            {
                BMSpriteSymbol symbol = symbolsOn ? SymbolAt(text, offset, text.Length) : null;
                if (symbol != null)
                    cost += symbol.advance;
                else
                {
                    BMGlyph glyph = glyphData.FindGlyph(c);
                    if (glyph != null)
                    {
                        cost += glyph.advance + (right != null ? right.KerningAfter(c) : 0);
                        right = glyph;
                    }
                    else
                        right = null;
                }
            }
            available -= cost;
        }
        if (available < 0)
            ++offset;
        return text.Substring(offset);
    }

    public string Wrap(string text, float maxWidth, int maxLines)
    {
        return Wrap(text, maxWidth, maxLines, false, SymbolMode.NoSymbols);
    }

    public string Wrap(string text, float maxWidth, int maxLines, bool encoding)
    {
        return Wrap(text, maxWidth, maxLines, encoding, SymbolMode.NoSymbols);
    }

    public string Wrap(string text, float maxWidth, int maxLines, bool encoding, SymbolMode symbolMode)
    {
        if (replacementFace != null)
            return replacementFace.Wrap(text, maxWidth, maxLines, encoding, symbolMode);
        if (string.IsNullOrEmpty(text))
            return text;
        int wrapWidth = Mathf.RoundAsInt(maxWidth * lineSize);
        if (wrapWidth < 1)
            return text;
        RequestCharacters(text);
        bool symbolsOn = UsesSymbols(encoding, symbolMode);
        StringBuilder builder = new StringBuilder();
        int length = text.Length;
        int start = 0;
        int remaining = wrapWidth;
        int previous = 0;
        bool lineEmpty = true;
        bool allowsLineBreaks = maxLines != 1;
        int lineCount = 1;
        int offset = 0;
        for (; offset < length; ++offset)
        {
            char c = text[offset];
            if (c == '\n')
            {
                if (!allowsLineBreaks || lineCount == maxLines)
                    break;
                remaining = wrapWidth;
                if (start < offset + 1)
                    builder.Append(text, start, offset - start + 1);
                else
                    builder.Append(c);
                lineEmpty = true;
                ++lineCount;
                start = offset + 1;
                previous = 0;
                continue;
            }
            if (c == ' ' && offset > 0 && text[offset - 1] != ' ' && start < offset)
            {
                builder.Append(text, start, offset - start + 1);
                lineEmpty = false;
                start = offset + 1;
                previous = c;
            }
            if (encoding && c == '[')
            {
                int tag = UIHelper.ReadColorTag(text, offset, null, false);
                if (tag > 0)
                {
                    offset += tag - 1;
                    continue;
                }
            }
            BMSpriteSymbol symbol = symbolsOn ? SymbolAt(text, offset, length) : null;
            int cost;
            if (isDynamic)
            {
                if (!DynamicGlyph(c))
                    continue;
                cost = spacingXValue + Mathf.RoundAsInt(scratchInfo.width);
            }
            else if (symbol != null)
                cost = spacingXValue + symbol.advance;
            else
            {
                BMGlyph glyph = glyphData.FindGlyph(c);
                if (glyph == null)
                    continue;
                cost = spacingXValue + glyph.advance + (previous != 0 ? glyph.KerningAfter(previous) : 0);
            }
            remaining -= cost;
            if (remaining < 0)
            {
                if (lineEmpty || !allowsLineBreaks || lineCount == maxLines)
                {
                    if (start < offset)
                        builder.Append(text, start, offset - start);
                    if (!allowsLineBreaks || lineCount == maxLines)
                    {
                        start = offset;
                        break;
                    }
                    CloseLine(builder);
                    lineEmpty = true;
                    ++lineCount;
                    if (c == ' ')
                    {
                        start = offset + 1;
                        remaining = wrapWidth;
                    }
                    else
                    {
                        start = offset;
                        remaining = wrapWidth - cost;
                    }
                    previous = 0;
                }
                else
                {
                    while (start < length && text[start] == ' ')
                        ++start;
                    lineEmpty = true;
                    remaining = wrapWidth;
                    offset = start - 1;
                    previous = 0;
                    if (!allowsLineBreaks || lineCount == maxLines)
                        break;
                    ++lineCount;
                    CloseLine(builder);
                    continue;
                }
            }
            else
                previous = c;
            if (symbol != null)
            {
                offset += symbol.characterCount - 1;
                previous = 0;
            }
        }
        if (start < offset)
            builder.Append(text, start, Mathf.Min(offset, length) - start);
        return builder.ToString();
    }

    public static void CloseLine(StringBuilder builder)
    {
        int last = builder.Length - 1;
        if (last >= 1 && builder[last] == ' ')
            builder[last] = '\n';
        else
            builder.Append('\n');
    }

    public void AlignLine(BufferList<Vector3> positions, int firstIndex, LineAlignment alignment, float wrapWidthUsed,
                          int wrapWidth)
    {
        if (replacementFace != null)
        {
            replacementFace.AlignLine(positions, firstIndex, alignment, wrapWidthUsed, wrapWidth);
            return;
        }
        int size = lineSize;
        if (alignment == LineAlignment.AlignLeft || size <= 0)
            return;
        float shift;
        if (alignment == LineAlignment.AlignRight)
            shift = Mathf.Max(0, Mathf.RoundAsInt(wrapWidth - wrapWidthUsed)) / (float)size;
        else
        {
            shift = Mathf.Max(0, Mathf.RoundAsInt((wrapWidth - wrapWidthUsed) * 0.5f)) / (float)size;
            if (wrapWidth % 2 != 0)
                shift += 0.5f / size;
        }
        for (int i = firstIndex; i < positions.count; ++i)
            positions.items[i].x += shift;
    }

    static Color32 ChannelColor(Color32 colour, int channel)
    {
        if (channel == 0 || channel == 15)
            return colour;
        Color c = colour;
        c = new Color(c.r * 0.49f, c.g * 0.49f, c.b * 0.49f, c.a * 0.49f);
        if (channel == 1)
            c.b += 0.51f;
        else if (channel == 2)
            c.g += 0.51f;
        else if (channel == 4)
            c.r += 0.51f;
        else if (channel == 8)
            c.a += 0.51f;
        return c;
    }

    static void AddQuad(BufferList<Vector3> positions, BufferList<Vector2> texCoords, BufferList<Color32> colors,
                        float x0, float y0, float x1, float y1, Vector2 u0, Vector2 u1, Color32 colour)
    {
        positions.Add(new Vector3(x1, y0, 0f));
        positions.Add(new Vector3(x1, y1, 0f));
        positions.Add(new Vector3(x0, y1, 0f));
        positions.Add(new Vector3(x0, y0, 0f));
        texCoords.Add(new Vector2(u1.x, u0.y));
        texCoords.Add(new Vector2(u1.x, u1.y));
        texCoords.Add(new Vector2(u0.x, u1.y));
        texCoords.Add(new Vector2(u0.x, u0.y));
        for (int i = 0; i < 4; ++i)
            colors.Add(colour);
    }

    public void EmitText(string text, Color32 color, BufferList<Vector3> positions, BufferList<Vector2> texCoords,
                         BufferList<Color32> colors, bool encoding, SymbolMode symbolMode, LineAlignment alignment,
                         int wrapWidth, bool premultiply)
    {
        if (replacementFace != null)
        {
            replacementFace.EmitText(text, color, positions, texCoords, colors, encoding, symbolMode, alignment,
                                     wrapWidth, premultiply);
            return;
        }
        if (text == null)
            return;
        if (!isUsable)
        {
            Debug.LogError(string.Format(UIToolkitText.TypefaceUnusable, name), this);
            return;
        }
        RequestCharacters(text);
        colorStack.Clear();
        colorStack.Add(color);
        bool symbolsOn = UsesSymbols(encoding, symbolMode) && atlasSprite != null;
        int size = lineSize;
        float inv = size >= 1 ? 1f / size : 1f;
        int first = positions.count;
        float x = 0f, widest = 0f, y = 0f;
        int previous = 0;
        float lineHeight = size + spacingYValue;
        Rect uv = uvArea;
        float uvScaleX = uv.width / Mathf.Max(textureWidth, 1);
        float uvScaleY = uv.height / Mathf.Max(textureHeight, 1);
        Color32 colour = color;
        for (int i = 0; i < text.Length; ++i)
        {
            char c = text[i];
            if (c == '\n')
            {
                widest = Mathf.Max(widest, x);
                if (alignment != LineAlignment.AlignLeft)
                {
                    AlignLine(positions, first, alignment, x, wrapWidth);
                    first = positions.count;
                }
                x = 0f;
                y += lineHeight;
                previous = 0;
                continue;
            }
            if (c < ' ')
            {
                previous = 0;
                continue;
            }
            if (encoding && c == '[')
            {
                int tag = UIHelper.ReadColorTag(text, i, colorStack, premultiply);
                if (tag > 0)
                {
                    colour = colorStack[colorStack.count - 1];
                    i += tag - 1;
                    continue;
                }
            }
            if (isDynamic)
            {
                if (!DynamicGlyph(c))
                    continue;
                CharacterInfo g = scratchInfo;
                float x0 = inv * (x + g.vert.x);
                float y0 = -inv * (y - (g.vert.y + g.vert.height) + baselineOffset);
                float x1 = x0 + inv * g.vert.width;
                float y1 = y0 - inv * g.vert.height;
                Vector2 u0 = new Vector2(g.uv.x, g.uv.y);
                Vector2 u1 = new Vector2(g.uv.x + g.uv.width, g.uv.y + g.uv.height);
                x += spacingXValue + (int)g.width;
                for (int k = 0; k < 4; ++k)
                    colors.Add(colour);
                if (g.flipped)
                {
                    texCoords.Add(new Vector2(u0.x, u1.y));
                    texCoords.Add(new Vector2(u0.x, u0.y));
                    texCoords.Add(new Vector2(u1.x, u0.y));
                    texCoords.Add(new Vector2(u1.x, u1.y));
                }
                else
                {
                    texCoords.Add(new Vector2(u1.x, u0.y));
                    texCoords.Add(new Vector2(u0.x, u0.y));
                    texCoords.Add(new Vector2(u0.x, u1.y));
                    texCoords.Add(new Vector2(u1.x, u1.y));
                }
                positions.Add(new Vector3(x1, y0, 0f));
                positions.Add(new Vector3(x0, y0, 0f));
                positions.Add(new Vector3(x0, y1, 0f));
                positions.Add(new Vector3(x1, y1, 0f));
                continue;
            }
            BMSpriteSymbol symbol = symbolsOn ? SymbolAt(text, i, text.Length) : null;
            if (symbol != null)
            {
                float x0 = inv * (symbol.offsetX + x);
                float y0 = -inv * (symbol.offsetY + y);
                float x1 = x0 + inv * symbol.width;
                float y1 = y0 - inv * symbol.height;
                Rect r = symbol.textureArea;
                Vector2 u0 = new Vector2(r.x, r.y + r.height);
                Vector2 u1 = new Vector2(r.x + r.width, r.y);
                x += spacingXValue + symbol.advance;
                i += symbol.characterCount - 1;
                previous = 0;
                Color32 symbolColour = symbolMode == SymbolMode.TintedSymbols
                                           ? colour
                                           : new Color32(255, 255, 255, colour.a);
                AddQuad(positions, texCoords, colors, x0, y0, x1, y1, u0, u1, symbolColour);
                continue;
            }
            BMGlyph glyph = glyphData.FindGlyph(c);
            if (glyph == null)
                continue;
            if (previous != 0)
                x += glyph.KerningAfter(previous);
            if (c == ' ')
            {
                x += spacingXValue + glyph.advance;
                previous = c;
                continue;
            }
            float gx0 = inv * (glyph.offsetX + x);
            float gy0 = -inv * (glyph.offsetY + y);
            float gx1 = gx0 + inv * glyph.width;
            float gy1 = gy0 - inv * glyph.height;
            Vector2 gu0 = new Vector2(uv.x + uvScaleX * glyph.x, uv.maxY - uvScaleY * glyph.y);
            Vector2 gu1 = new Vector2(gu0.x + uvScaleX * glyph.width, gu0.y - uvScaleY * glyph.height);
            x += spacingXValue + glyph.advance;
            previous = c;
            AddQuad(positions, texCoords, colors, gx0, gy0, gx1, gy1, gu0, gu1, ChannelColor(colour, glyph.channel));
        }
        if (alignment != LineAlignment.AlignLeft && first < positions.count)
            AlignLine(positions, first, alignment, x, wrapWidth);
    }
}
