#pragma once
// The game's request paths, each with the body it must carry. The one form field holds the body.

#include "Server/Protocol/Body.h"

#include <string_view>
#include <vector>

namespace server
{
constexpr const char* kBodyField = "json";
constexpr const char* kUploadPath = "/upload";
constexpr const char* kUploadField = "voice";
constexpr const char* kDownloadPath = "/download";
constexpr const char* kMinGamePath = "/mingame";
constexpr const char* kWebLoginPagePath = "/web-login";

struct Endpoint
{
    const char* path; // without the leading "/"
    BodyRule body;
    bool needsSession;
};

const std::vector<Endpoint>& GameEndpoints();
// The endpoint whose path (without the leading "/") is given, or null.
const Endpoint* FindEndpoint(std::string_view path);
}
