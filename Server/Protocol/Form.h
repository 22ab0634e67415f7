#pragma once
// Decoding of the two form encodings the engine's web requests send: URL-encoded text fields, and
// multipart/form-data when a form carries a file. No sockets: the bytes come from the caller.

#include <string>
#include <string_view>
#include <vector>

namespace server
{
struct FormField
{
    std::string name;
    std::string value;
    std::string fileName; // empty for a text field
    bool isFile = false;
};

struct FormDecodeResult
{
    bool ok = false;
    std::string error;
    std::vector<FormField> fields;

    // The field of that name, or null; a form that names a field twice is refused at decoding.
    const FormField* Find(std::string_view name) const;
};

FormDecodeResult DecodeUrlEncoded(std::string_view body);
FormDecodeResult DecodeMultipart(std::string_view contentType, std::string_view body);
// Picks the decoder by the content type; anything else is refused.
FormDecodeResult DecodeForm(std::string_view contentType, std::string_view body);
}
