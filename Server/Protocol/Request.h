#pragma once
// A request as the game sends it, turned into its endpoint and validated body. No sockets: the
// server hands in the path, the content type and the body bytes.

#include "Server/Protocol/Body.h"
#include "Server/Protocol/Endpoints.h"

#include <string>
#include <string_view>

namespace server
{
struct DecodedRequest
{
    enum Outcome
    {
        kOk,
        kUnknownPath,
        kMalformed,
    };
    Outcome outcome = kMalformed;
    const Endpoint* endpoint = nullptr;
    Body body;
    std::string error;
};

// `path` is the request path with its leading "/".
DecodedRequest DecodeRequest(std::string_view path, std::string_view contentType, std::string_view body);

struct DecodedUpload
{
    bool ok = false;
    std::string error;
    std::string key; // the file name, which is the message key
    std::string bytes;
};

DecodedUpload DecodeUpload(std::string_view contentType, std::string_view body);
}
