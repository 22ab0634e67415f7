#include "Server/Protocol/Request.h"

#include "Server/Protocol/Form.h"

namespace server
{
namespace
{
constexpr size_t kMaxKeyBytes = 64;

bool IsKeyText(std::string_view key)
{
    if (key.empty() || key.size() > kMaxKeyBytes)
        return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
              c == '.'))
            return false;
    return true;
}
}

DecodedRequest DecodeRequest(std::string_view path, std::string_view contentType, std::string_view body)
{
    DecodedRequest request;
    if (path.empty() || path.front() != '/' || !(request.endpoint = FindEndpoint(path.substr(1))))
    {
        request.outcome = DecodedRequest::kUnknownPath;
        return request;
    }
    if (body.size() > kMaxBodyBytes)
    {
        request.error = "body: longer than " + std::to_string(kMaxBodyBytes) + " bytes";
        return request;
    }
    std::string_view json = body;
    std::string fieldValue;
    // The shell's resign-active post claims to be a form but carries the bare JSON object.
    if (path != kMinGamePath)
    {
        FormDecodeResult form = DecodeForm(contentType, body);
        if (!form.ok)
        {
            request.error = "form: " + form.error;
            return request;
        }
        const FormField* field = form.Find(kBodyField);
        if (!field || field->isFile || form.fields.size() != 1)
        {
            request.error = std::string("form: must hold exactly the one text field \"") + kBodyField + "\"";
            return request;
        }
        fieldValue = std::move(form.fields.front().value);
        json = fieldValue;
    }
    BodyResult result = ValidateBody(request.endpoint->body, json);
    if (!result.ok)
    {
        request.error = result.error;
        return request;
    }
    request.body = std::move(result.body);
    request.outcome = DecodedRequest::kOk;
    return request;
}

DecodedUpload DecodeUpload(std::string_view contentType, std::string_view body)
{
    DecodedUpload upload;
    if (body.size() > kMaxRequestBytes)
    {
        upload.error = std::string(kUploadField) + ": longer than " + std::to_string(kMaxVoiceBytes) + " bytes";
        return upload;
    }
    FormDecodeResult form = DecodeMultipart(contentType, body);
    if (!form.ok)
    {
        upload.error = "form: " + form.error;
        return upload;
    }
    const FormField* field = form.Find(kUploadField);
    if (!field || !field->isFile || form.fields.size() != 1)
    {
        upload.error = std::string("form: must hold exactly the one file field \"") + kUploadField + "\"";
        return upload;
    }
    if (field->value.size() > kMaxVoiceBytes)
    {
        upload.error = std::string(kUploadField) + ": longer than " + std::to_string(kMaxVoiceBytes) + " bytes";
        return upload;
    }
    if (!IsKeyText(field->fileName))
    {
        upload.error = std::string(kUploadField) + ": the file name must be a message key of letters, digits, \"-\", \"_\" or \".\"";
        return upload;
    }
    upload.ok = true;
    upload.key = field->fileName;
    upload.bytes = field->value;
    return upload;
}
}
