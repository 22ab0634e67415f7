/*
 * Holds the table that ties a request path to the rule for its body and to whether it needs a
 * session. MakeEndpoints builds the rows from the small rule helpers and the byte caps;
 * GameEndpoints keeps the one table, built on first use, and FindEndpoint searches it by path. No
 * body is checked here: a row's rule is what ValidateBody takes together with the text.
 */
#include "Server/Protocol/Endpoints.h"

namespace server
{
namespace
{
// The text caps count bytes, not characters: 32 bytes hold ten characters of three UTF-8 bytes
// each.
constexpr size_t kNameBytes = 32;
constexpr size_t kPasswordBytes = 128;
constexpr size_t kDeviceBytes = 64;
constexpr size_t kKeyBytes = 64;
constexpr size_t kOutfitBytes = 512;
constexpr size_t kChatBytes = 512;
constexpr size_t kSignatureBytes = 128;
// Sixteen bytes at two hex digits each make 32, and the 15 hyphens between them bring it to 47.
constexpr size_t kDigestBytes = 47; // an MD5 digest as 16 hyphen-joined hex bytes

// No limits are set, so zero and negative ids fit the rule; code behind an endpoint can't take a
// positive id for granted.
MemberRule Id(const char* name = "id") { return {name, MemberKind::Int64}; }
// Leaving out both ends means no limit beyond 32 bits, since 0 and 0 mark the kind's own range; a
// member that may hold nothing but 0 can't be written this way. Give both ends or neither:
// Int(name, 1) would put a minimum of 1 over a maximum of 0.
MemberRule Int(const char* name, int64_t low = 0, int64_t high = 0) { return {name, MemberKind::Int32, 0, TextForm::Any, low, high}; }
MemberRule Text(const char* name, size_t bytes, TextForm form = TextForm::Any) { return {name, MemberKind::Text, bytes, form}; }
MemberRule SessionNumber() { return Int("sessionNumber"); }

std::vector<Endpoint> MakeEndpoints()
{
    // Each row that names this rule gets its own copy, so a change here reaches all of them.
    const BodyRule idBody{"IdBody", {Id()}};
    // The record name doesn't fix the limits: set-signature also says IdTextBody but allows 128
    // bytes, and save-outfit allows 512 bytes of id list. This rule fits rows capped at 32.
    const BodyRule idTextBody{"IdTextBody", {Id(), Text("text", kNameBytes)}};
    // A row reads path, body rule, needsSession; startup, login, web-login and register are the
    // rows that work without a session. In enter-hall the value runs from 1 to 5, while a range of
    // 0 to 0x7fffffff merely rules out negatives.
    return {
        {"startup", {"StartupBody", {Text("text", kNameBytes)}}, false},
        {"login", {"LoginBody", {Int("value", 0, 1), Text("text", kNameBytes), Text("secondText", kPasswordBytes),
                                 Text("thirdText", kDeviceBytes)}}, false},
        {"web-login", {"WebLoginBody", {Text("text", kNameBytes), Text("secondText", kKeyBytes)}}, false},
        {"register", {"TextTripleBody", {Text("text", kDeviceBytes), Text("secondText", kNameBytes),
                                         Text("thirdText", kPasswordBytes)}}, false},
        {"get-character-list", {"SessionBody", {SessionNumber()}}, true},
        {"create-character", {"SessionValueTextBody", {Int("value", 0, 1), Text("text", kNameBytes), SessionNumber()}}, true},
        {"heartbeat", {"HeartbeatBody", {Id()}}, true},
        {"get-player-info", idBody, true},
        {"get-owned-items", {"SessionIdBody", {Id(), SessionNumber()}}, true},
        {"save-outfit", {"IdTextBody", {Id(), Text("text", kOutfitBytes, TextForm::IdList)}}, true},
        {"buy-items", {"IdTextBody", {Id(), Text("text", kOutfitBytes, TextForm::IdList)}}, true},
        {"leave-room", idBody, true},
        {"enter-hall", {"IdValueBody", {Id(), Int("value", 1, 5)}}, true},
        {"get-room-list", {"ValuePairBody", {Int("value", 1, 5), Int("secondValue", 0, 0x7fffffff)}}, true},
        {"create-room", {"IdValueTextPairBody", {Id(), Int("value", 1, 5), Text("text", kNameBytes),
                                                 Text("secondText", kDigestBytes)}}, true},
        {"join-room", {"IdValuePairTextBody", {Id(), Int("value", 1, 5), Int("secondValue", 1, 0x7fffffff),
                                               Text("text", kDigestBytes)}}, true},
        {"get-room-info", idBody, true},
        {"set-ready", {"IdValuePairBody", {Id(), Int("value", 0, 3), Int("secondValue", 0, 4)}}, true},
        {"start-room-game", idBody, true},
        {"get-game-start", idBody, true},
        {"choose-song", {"IdValueBody", {Id(), Int("value", 0, 0x7fffffff)}}, true},
        {"dance-start", idBody, true},
        {"step-results", {"TallyBody", {Id(), {"entries", MemberKind::TallyList}}}, true},
        {"room-scores", idBody, true},
        {"dance-results", idBody, true},
        {"request-match", idBody, true},
        {"request-robot-match", {"IdValueBody", {Id(), Int("value", 0, 0x7fffffff)}}, true},
        {"friend-list", idBody, true},
        {"friend-requests", idBody, true},
        {"search-players", idTextBody, true},
        {"search-nearby", {"LocationBody", {Id(), {"latitude", MemberKind::Double}, {"longitude", MemberKind::Double}}}, true},
        {"search-by-shake", {"LocationBody", {Id(), {"latitude", MemberKind::Double}, {"longitude", MemberKind::Double}}}, true},
        {"set-signature", {"IdTextBody", {Id(), Text("text", kSignatureBytes)}}, true},
        {"set-head-icon", {"IdTextBody", {Id(), Text("text", kNameBytes)}}, true},
        {"delete-friend", idTextBody, true},
        {"request-friend", idTextBody, true},
        {"answer-friend-request", {"IdTextValueBody", {Id(), Text("text", kNameBytes), Int("value", 0, 1)}}, true},
        {"add-result-friend", {"IdPairBody", {Id(), Id("secondId")}}, true},
        {"get-notices", {"SessionIdBody", {Id(), SessionNumber()}}, true},
        {"collect-gift", {"IdPairValueBody", {Id(), Id("secondId"), Int("value")}}, true},
        {"get-play-gifts", idBody, true},
        {"collect-all-gifts", {"SessionIdBody", {Id(), SessionNumber()}}, true},
        {"send-chat-message", {"RecordingBody", {Id(), Text("text", kNameBytes), {"short1", MemberKind::Int16},
                                                  Text("secondText", kChatBytes), Int("value")}}, true},
        {"fetch-chat-messages", idTextBody, true},
        {"send-chat", {"IdValueTextValueBody", {Id(), Int("value", 0, 1), Text("text", kChatBytes), Int("secondValue", 0, 2)}}, true},
        {"get-messages", {"IdValuePairBody", {Id(), Int("value", 0, 2), Int("secondValue", 0, 0x7fffffff)}}, true},
        {"invite-friend", idTextBody, true},
        {"open-song-detail", {"IdValueBody", {Id(), Int("value", 0, 0x7fffffff)}}, true},
        {"buy-offer", {"IdValueBody", {Id(), Int("value", 0, 0x7fffffff)}}, true},
        {"get-membership-info", idBody, true},
        {"buy-membership", {"IdValueBody", {Id(), Int("value", 1, 2)}}, true},
        {"get-song-records", idBody, true},
        {"get-ranking", {"IdValuePairBody", {Id(), Int("value", 0, 2), Int("secondValue", 0, 0x7fffffff)}}, true},
        {"claim-notice-reward", {"SessionIdBody", {Id(), SessionNumber()}}, true},
        {"download", {"DownloadBody", {Text("key", kKeyBytes)}}, true},
        {"request-35", idBody, true},
        {"request-36", {"IdValueBody", {Id(), Int("value")}}, true},
        {"request-39", {"IdValueBody", {Id(), Int("value")}}, true},
        {"request-41", {"IdValueBody", {Id(), Int("value")}}, true},
        {"request-51", idBody, true},
        {"request-53", idBody, true},
        {"mingame", {"MinGameBody", {Id("pid")}}, true},
    };
}
}

const std::vector<Endpoint>& GameEndpoints()
{
    // C++ runs this initialiser once even when several threads arrive together. The table is const
    // afterwards, so the pointers FindEndpoint gives out are not moved by later growth.
    static const std::vector<Endpoint> endpoints = MakeEndpoints();
    return endpoints;
}

const Endpoint* FindEndpoint(std::string_view path)
{
    // The match is exact, case included: "login" finds its row, "/login" and "Login" give null. A
    // repeated path would stay hidden behind its first row.
    for (const Endpoint& endpoint : GameEndpoints())
        if (path == endpoint.path)
            return &endpoint;
    return nullptr;
}
}
