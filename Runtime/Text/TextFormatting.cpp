/*
 * Turns rich-text markup into a list of format changes and applies them to a stack of formats.
 * ParseRichText walks the text, ParseTag reads one tag at a time, and Nests then checks that
 * openings and closings pair up; if not, the list comes back empty and the text counts as plain. A
 * caller hands the changes in order to TextFormatStack::Apply, which trusts that pairing and does
 * not compare a closing tag with the one it closes.
 */
#include "Runtime/Text/TextFormatting.h"

#include <cstdlib>
#include <string>

namespace
{
struct NamedColor
{
    const char* name;
    ColorRGBABytes color;
};

// Names must be in lower case, since ParseColor lowers the value and then compares it exactly.
const NamedColor kNamedColors[] = {
    {"red", {255, 0, 0, 255}},         {"cyan", {0, 255, 255, 255}},      {"blue", {0, 0, 255, 255}},
    {"darkblue", {0, 0, 160, 255}},    {"lightblue", {173, 216, 230, 255}}, {"purple", {128, 0, 128, 255}},
    {"yellow", {255, 255, 0, 255}},    {"lime", {0, 255, 0, 255}},        {"fuchsia", {255, 0, 255, 255}},
    {"white", {255, 255, 255, 255}},   {"silver", {192, 192, 192, 255}},  {"grey", {128, 128, 128, 255}},
    {"black", {0, 0, 0, 255}},         {"orange", {255, 165, 0, 255}},    {"brown", {165, 42, 42, 255}},
    {"maroon", {128, 0, 0, 255}},      {"green", {0, 128, 0, 255}},       {"olive", {128, 128, 0, 255}},
    {"navy", {0, 0, 128, 255}},        {"teal", {0, 128, 128, 255}},      {"aqua", {0, 255, 255, 255}},
    {"magenta", {255, 0, 255, 255}},
};

// The values index kTagNames and kTagFlags, so the three must keep the same order. ParseTag also
// relies on the quad attributes standing last, from kTagX on.
enum TagName
{
    kTagBold,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount,
};
const char* const kTagNames[] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
static_assert(sizeof(kTagNames) / sizeof(kTagNames[0]) == kTagCount, "one name a tag");
const uint16_t kTagFlags[] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial, kFormatImage,
                              0, 0, 0, 0};
static_assert(sizeof(kTagFlags) / sizeof(kTagFlags[0]) == kTagCount, "one flag a tag");

// Only A to Z change; other UTF-16 units pass through as they are.
UInt16 ToLower(UInt16 c)
{
    return c >= 'A' && c <= 'Z' ? UInt16(c - 'A' + 'a') : c;
}

// Whether the name stands at `at`; the character after it is not checked.
bool NameAt(const UInt16* text, int length, int at, const char* name)
{
    for (int i = 0; name[i]; ++i)
    {
        // The length is tested before the character is read, so a name cut off by the end of the
        // text is no match.
        if (at + i >= length || ToLower(text[at + i]) != UInt16(name[i]))
            return false;
    }
    return true;
}

std::string Narrow(const UInt16* text, int begin, int end)
{
    std::string value;
    // The value's keywords and numbers are all ASCII, so any other character becomes "?", which
    // matches no colour name.
    for (int i = begin; i < end; ++i)
        value.push_back(text[i] < 128 ? char(text[i]) : '?');
    // One pair of equal quotes is removed if something stands between them: 'blue' becomes blue,
    // while two bare quotes stay as they are.
    if (value.size() >= 3 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0])
        value = value.substr(1, value.size() - 2);
    return value;
}

// A character that is no hex digit counts as 0, so a mistyped colour still gives a value.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(ToLower(UInt16(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
}

ColorRGBABytes ParseColor(std::string value)
{
    // The short form doubles each digit and goes on to the block below: #f00 becomes #ff0000 and
    // #f008 becomes #ff000088.
    if (!value.empty() && value[0] == '#' && (value.size() == 4 || value.size() == 5))
    {
        std::string wide = "#";
        for (size_t i = 1; i < value.size(); ++i)
            wide += std::string(2, value[i]);
        value = wide;
    }
    if (!value.empty() && value[0] == '#' && (value.size() == 7 || value.size() == 9))
    {
        // Alpha starts opaque and is replaced only by the nine-character form: seven characters
        // fill three bytes, nine fill four, so the loop stays inside the array.
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i * 2 + 1 < value.size(); ++i)
            bytes[i] = uint8_t(HexDigit(value[1 + 2 * i]) * 16 + HexDigit(value[2 + 2 * i]));
        return ColorRGBABytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
    for (std::string::value_type& c : value)
        c = char(ToLower(UInt16(c)));
    for (const NamedColor& named : kNamedColors)
    {
        if (value == named.name)
            return named.color;
    }
    // An unknown name, an empty value or a "#" with another number of digits gives white.
    return ColorRGBABytes(255, 255, 255, 255);
}

// The end of a value starting at `at`: the next ">" (or, in a quad's list, a space).
int ValueEnd(const UInt16* text, int length, int at, bool inQuad)
{
    // Outside a quad a space belongs to the value, so "<color=red >" yields "red " with the space,
    // which is no known name and gives white.
    while (at < length && text[at] != '>' && !(inQuad && text[at] == ' '))
        ++at;
    return at;
}

// A quad's attributes up to ">"; answers the position of ">" or the length.
int ParseQuadAttributes(const UInt16* text, int length, int at, FormatChange& change)
{
    // The order here is that of the cases in the switch below.
    static const char* const kAttributes[] = {"color", "size", "material", "x", "y", "width", "height"};
    while (at < length && text[at] != '>')
    {
        int matched = -1;
        for (int a = 0; a < 7 && matched < 0; ++a)
        {
            const int nameLength = int(std::char_traits<char>::length(kAttributes[a]));
            if (NameAt(text, length, at, kAttributes[a]) && at + nameLength < length && text[at + nameLength] == '=')
                matched = a;
        }
        if (matched < 0)
        {
            // Whatever is no attribute, such as the space between two of them, is stepped over one
            // character at a time.
            ++at;
            continue;
        }
        at += int(std::char_traits<char>::length(kAttributes[matched])) + 1;
        const int end = ValueEnd(text, length, at, true);
        const std::string value = Narrow(text, at, end);
        switch (matched)
        {
        case 0: change.color = ParseColor(value); change.flags |= kFormatColor; break;
        // atoi answers 0 for a value without digits, and the flag is set all the same.
        case 1: change.size = atoi(value.c_str()); change.flags |= kFormatSize; break;
        case 2: change.material = atoi(value.c_str()); change.flags |= kFormatMaterial; break;
        // atof also accepts nan and inf, so whoever uses imageRect must expect values that are not
        // finite.
        case 3: change.imageRect.x = float(atof(value.c_str())); break;
        case 4: change.imageRect.y = float(atof(value.c_str())); break;
        case 5: change.imageRect.width = float(atof(value.c_str())); break;
        default: change.imageRect.height = float(atof(value.c_str())); break;
        }
        // The position stays on the space or ">" that ended the value, so the loop's own test sees
        // the end of the tag.
        at = end;
    }
    return at;
}

// One tag at text[start] == '<'; false when none stands there.
bool ParseTag(const UInt16* text, int length, int start, FormatChange& change)
{
    int at = start + 1;
    if (at >= length)
        return false;
    const bool closing = text[at] == '/';
    if (closing)
        ++at;
    int tag = -1;
    int nameEnd = at;
    for (int t = 0; t < kTagCount && tag < 0; ++t)
    {
        if (!NameAt(text, length, at, kTagNames[t]))
            continue;
        const int after = at + int(std::char_traits<char>::length(kTagNames[t]));
        if (after >= length)
            continue;
        const UInt16 next = text[after];
        // The character after the name decides: "b" matches the start of "<bold>", but the "o"
        // behind it rules the tag out. A value is allowed only on an opening tag, and a space only
        // after "quad".
        if (next == '>' || (next == '=' && !closing) || (t == kTagQuad && next == ' '))
        {
            tag = t;
            nameEnd = after;
        }
    }
    if (tag < 0)
        return false;
    change = FormatChange();
    change.startPosition = start;
    // An attribute name used as a tag has no format bit and is marked as closing. No opening tag
    // matches that, so Nests rejects the text.
    change.flags = uint16_t(kTagFlags[tag] | (closing || tag >= kTagX ? kFormatClose : 0));
    at = nameEnd;
    if (tag == kTagQuad && !closing)
    {
        at = ParseQuadAttributes(text, length, at, change);
    }
    else if (text[at] == '=')
    {
        const int end = ValueEnd(text, length, at + 1, false);
        const std::string value = Narrow(text, at + 1, end);
        if (tag == kTagColor)
            change.color = ParseColor(value);
        else if (tag == kTagSize)
            change.size = atoi(value.c_str());
        else if (tag == kTagMaterial)
            change.material = atoi(value.c_str());
        at = end;
    }
    // Without its ">" this is no tag. The change may be half filled by then, so a caller must
    // ignore it when the answer is false.
    if (at >= length || text[at] != '>')
        return false;
    // Both brackets are counted, so "<b>" skips 3 characters.
    change.skipCharacters = at - start + 1;
    return true;
}

bool Nests(const std::vector<FormatChange>& changes)
{
    std::vector<uint16_t> open;
    for (const FormatChange& change : changes)
    {
        if ((change.flags & kFormatClose) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        // A closing tag must match the innermost open one. In "<b><i>x</b></i>" the stack holds
        // bold and italic when "</b>" arrives, italic is on top, and the answer is false.
        if (open.empty() || open.back() != (change.flags & ~kFormatClose))
            return false;
        open.pop_back();
    }
    // A tag left open, as in "<b>x", fails as well.
    return open.empty();
}
} // namespace

std::vector<FormatChange> ParseRichText(const UInt16* text, int length)
{
    std::vector<FormatChange> changes;
    for (int i = 0; i < length; ++i)
    {
        FormatChange change;
        if (text[i] != '<' || !ParseTag(text, length, i, change))
            continue;
        changes.push_back(change);
        // A quad has no closing tag of its own, so a closing change of no length is added right
        // behind it: "<quad>" at 1 is closed at 7. It copies the flags, colour and size included,
        // because Nests compares them all, and it keeps the quad's format from reaching the text
        // that follows.
        if ((change.flags & kFormatImage) && !(change.flags & kFormatClose))
        {
            FormatChange close = change;
            close.flags |= kFormatClose;
            close.startPosition = i + change.skipCharacters;
            close.skipCharacters = 0;
            changes.push_back(close);
        }
        // One less than the tag's length, as the loop adds the last step.
        i += change.skipCharacters - 1;
    }
    if (!Nests(changes))
        changes.clear();
    return changes;
}

void TextFormatStack::Apply(const FormatChange& change)
{
    if (change.flags & kFormatClose)
    {
        // The bottom entry is never popped, so a surplus closing change leaves the base format in
        // place.
        if (m_Stack.size() > 1)
            m_Stack.pop_back();
        return;
    }
    // The new format starts as a copy of the current one, so nested tags add up: italic inside
    // bold gives style 1 | 2 = 3, and closing the italic returns to 1. Every opening change pushes
    // exactly one entry, which its closing change removes.
    TextFormat format = m_Stack.back();
    if (change.flags & kFormatBold)
        format.style |= 1;
    if (change.flags & kFormatItalic)
        format.style |= 2;
    if (change.flags & kFormatColor)
        format.color = change.color;
    if (change.flags & kFormatSize)
        format.size = change.size;
    if (change.flags & kFormatMaterial)
        format.material = change.material;
    m_Stack.push_back(format);
}
