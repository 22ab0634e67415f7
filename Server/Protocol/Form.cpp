/*
 * Turns a form body into named fields or one error message. DecodeForm chooses by content type
 * between DecodeUrlEncoded, which splits at & and = and then undoes the escapes, and
 * DecodeMultipart, which walks from boundary to boundary. Both add their fields through AddField,
 * which refuses a repeated name. A failed result can still hold the fields read before the
 * failure, so `ok` has to be checked before they are used.
 */
#include "Server/Protocol/Form.h"

#include "Server/Protocol/HeaderText.h"

#include <algorithm>
#include <cctype>

namespace server
{
namespace
{
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool PercentDecode(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '+')
            out += ' ';
        else if (c == '%')
        {
            // Both digits must lie inside the text: in "%41" i + 2 is 2 of 3 and passes, giving 4
            // * 16 + 1 = 65, 'A', while "%4" is refused.
            if (i + 2 >= text.size())
                return false;
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
        else
            out += c;
    }
    return true;
}

FormDecodeResult Failure(std::string error)
{
    FormDecodeResult result;
    result.error = std::move(error);
    return result;
}

bool AddField(FormDecodeResult& result, FormField field)
{
    // Find returns the first match, so a second field of the same name could not be reached
    // through it. On false, `ok` is still false and the decoders return the result as it is.
    if (result.Find(field.name))
    {
        result.error = "the form field \"" + field.name + "\" is given twice";
        return false;
    }
    result.fields.push_back(std::move(field));
    return true;
}

// One parameter of a header value such as `name="voice"`; quoted values may not hold a quote.
bool HeaderParameter(std::string_view header, std::string_view key, std::string& value)
{
    size_t pos = 0;
    while (pos < header.size())
    {
        size_t semicolon = header.find(';', pos);
        std::string_view part = Trim(header.substr(pos, semicolon == std::string_view::npos ? std::string_view::npos
                                                                                            : semicolon - pos));
        size_t equals = part.find('=');
        // The whole key is compared, so asking for "name" passes over "filename"; a leading
        // "form-data" has no "=" and is skipped.
        if (equals != std::string_view::npos && EqualsNoCase(Trim(part.substr(0, equals)), key))
        {
            std::string_view raw = Trim(part.substr(equals + 1));
            // The length test keeps a lone quote, which is both front and back, from being
            // stripped as a pair. A quoted "voice" goes from 7 bytes to 5.
            if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"')
                raw = raw.substr(1, raw.size() - 2);
            value.assign(raw);
            return true;
        }
        if (semicolon == std::string_view::npos)
            break;
        pos = semicolon + 1;
    }
    return false;
}
}

const FormField* FormDecodeResult::Find(std::string_view name) const
{
    for (const FormField& field : fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

FormDecodeResult DecodeUrlEncoded(std::string_view body)
{
    FormDecodeResult result;
    size_t pos = 0;
    // `<=` admits a body that ends in "&": pos then equals the size, and the empty pair is
    // skipped. An empty body gives ok with no fields.
    while (pos <= body.size())
    {
        size_t amp = body.find('&', pos);
        std::string_view pair = body.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
        if (!pair.empty())
        {
            size_t equals = pair.find('=');
            FormField field;
            // Escapes are undone after the split, so "%26" and "%3D" put & and = into a value
            // without dividing it. "a=b=c" is a with the value "b=c", and a pair without "=" is a
            // name with an empty value.
            if (!PercentDecode(pair.substr(0, equals), field.name) ||
                !PercentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1),
                               field.value))
                return Failure("the form holds a broken percent escape");
            if (!AddField(result, std::move(field)))
                return result;
        }
        if (amp == std::string_view::npos)
            break;
        pos = amp + 1;
    }
    result.ok = true;
    return result;
}

FormDecodeResult DecodeMultipart(std::string_view contentType, std::string_view body)
{
    std::string boundary;
    if (!HeaderParameter(contentType, "boundary", boundary) || boundary.empty() || boundary.size() > 200)
        return Failure("the multipart form names no boundary");
    const std::string delimiter = "--" + boundary;
    const std::string separator = "\r\n" + delimiter;

    // The game's web requests open the body with an empty preamble line: the first delimiter's
    // line break, as every later one has.
    size_t pos = body.substr(0, separator.size()) == separator ? separator.size() : delimiter.size();
    // With boundary X the delimiter is 3 bytes and the separator 5: pos is 5 after a leading line
    // break and 3 without one, and either way the 3 bytes before pos must be "--X".
    if (body.substr(pos - delimiter.size(), delimiter.size()) != delimiter)
        return Failure("the multipart form does not start with its boundary");
    FormDecodeResult result;
    for (;;)
    {
        if (body.substr(pos, 2) == "--")
            break; // closing delimiter
        if (body.substr(pos, 2) != "\r\n")
            return Failure("a multipart boundary is not followed by a line end");
        pos += 2;
        size_t headersEnd = body.find("\r\n\r\n", pos);
        if (headersEnd == std::string_view::npos)
            return Failure("a multipart part has no end to its headers");
        FormField field;
        bool named = false;
        std::string_view headers = body.substr(pos, headersEnd - pos);
        size_t line = 0;
        while (line <= headers.size())
        {
            size_t end = headers.find("\r\n", line);
            std::string_view header = headers.substr(line, end == std::string_view::npos ? std::string_view::npos
                                                                                        : end - line);
            size_t colon = header.find(':');
            if (colon != std::string_view::npos && EqualsNoCase(Trim(header.substr(0, colon)), "Content-Disposition"))
            {
                std::string_view value = header.substr(colon + 1);
                named = HeaderParameter(value, "name", field.name);
                // The parameter's presence alone marks a file, so filename="" still does.
                // HeaderParameter leaves its output alone when the key is absent.
                field.isFile = HeaderParameter(value, "filename", field.fileName);
            }
            if (end == std::string_view::npos)
                break;
            line = end + 2;
        }
        if (!named)
            return Failure("a multipart part has no field name");
        size_t contentStart = headersEnd + 4;
        // The line break before the boundary belongs to the separator, so it stays out of the
        // value, while line breaks inside the value are kept. An empty value finds the separator
        // at contentStart itself.
        size_t contentEnd = body.find(separator, contentStart);
        if (contentEnd == std::string_view::npos)
            return Failure("a multipart part is not closed by the boundary");
        field.value.assign(body.substr(contentStart, contentEnd - contentStart));
        if (!AddField(result, std::move(field)))
            return result;
        pos = contentEnd + separator.size();
    }
    result.ok = true;
    return result;
}

FormDecodeResult DecodeForm(std::string_view contentType, std::string_view body)
{
    std::string_view type = Trim(contentType.substr(0, contentType.find(';')));
    // The decoder gets the whole contentType, not `type`, because the boundary stands after the
    // ";".
    if (EqualsNoCase(type, "multipart/form-data"))
        return DecodeMultipart(contentType, body);
    // The shell's own post names "application/x-www-form-urlencoded charset=utf-8" without the ";".
    std::string_view first = Trim(type.substr(0, type.find(' ')));
    if (EqualsNoCase(first, "application/x-www-form-urlencoded"))
        return DecodeUrlEncoded(body);
    return Failure("the body is not a form (content type \"" + std::string(contentType.substr(0, 100)) + "\")");
}
}
