#pragma once
// Replies: compact JSON with `status` first, so that the game's plain text search for the status
// finds it before any text member could hold the same letters.

#include <nlohmann/json.hpp>

#include <string>

namespace server
{
using Reply = nlohmann::ordered_json;

inline Reply StatusReply(int status)
{
    Reply reply = Reply::object();
    reply["status"] = status;
    return reply;
}

inline std::string WriteReply(const Reply& reply)
{
    return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The 400 answer to a malformed request: the code and which member broke which rule.
inline std::string ErrorReply(int status, const std::string& error)
{
    Reply reply = StatusReply(status);
    reply["error"] = error;
    return WriteReply(reply);
}
}
