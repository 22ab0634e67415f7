// Feeds arbitrary bytes to the game server's request decoding as a hostile client would send them:
// the first byte picks the path, the second the content type, the rest is the body. Decoding and
// validation must end with a body that every accessor can read, or with a reason; never a crash.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ServerRequestFuzz
//   build/fuzz/Fuzz/ServerRequestFuzz -max_total_time=600

#include "Server/Protocol/Endpoints.h"
#include "Server/Protocol/Request.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto& endpoints = server::GameEndpoints();
    std::string path = data[0] < endpoints.size() ? std::string("/") + endpoints[data[0]].path
                       : data[0] % 2                ? std::string("/no-such-path")
                                                    : std::string(server::kMinGamePath);
    static const char* const types[] = {"application/x-www-form-urlencoded",
                                        "application/x-www-form-urlencoded charset=utf-8",
                                        "multipart/form-data; boundary=xyz", "application/json", ""};
    std::string type = types[data[1] % (sizeof types / sizeof *types)];
    std::string body(reinterpret_cast<const char*>(data + 2), size - 2);

    server::DecodedRequest request = server::DecodeRequest(path, type, body);
    if (request.outcome == server::DecodedRequest::kOk)
    {
        for (const server::MemberRule& member : request.endpoint->body.members)
        {
            switch (member.kind)
            {
            case server::MemberKind::Int16:
            case server::MemberKind::Int32:
            case server::MemberKind::Int64:
            {
                int64_t value = request.body.Int(member.name);
                if (member.kind == server::MemberKind::Int16 && (value < -32768 || value > 32767))
                    abort();
                break;
            }
            case server::MemberKind::Double: request.body.Double(member.name); break;
            case server::MemberKind::Text:
            {
                auto text = request.body.Text(member.name);
                if (text && text->size() > member.maxLength)
                    abort();
                break;
            }
            case server::MemberKind::TallyList: request.body.Tally(member.name); break;
            }
        }
    }
    else if (request.outcome == server::DecodedRequest::kMalformed && request.error.empty())
        abort(); // a refusal always says why
    return 0;
}
