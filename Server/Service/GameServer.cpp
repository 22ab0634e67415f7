#include "Server/Service/GameServer.h"

#include "Server/Protocol/Form.h"
#include "Server/Protocol/Head.h"
#include "Server/Protocol/Log.h"
#include "Server/Protocol/Reply.h"
#include "Server/Protocol/Request.h"
#include "Server/Protocol/ResultCodes.h"
#include "Server/Service/Crypto.h"
#include "Server/Service/GuardedHttp.h"
#include "Server/Store/StoreRules.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace server
{
namespace
{
constexpr size_t kMinPasswordBytes = 6;
constexpr int32_t kRoomsPerPage = 6;
constexpr int32_t kChatMessagesShown = 50;
constexpr int32_t kRankingRowsPerPage = 8;
constexpr const char* kOriginalTypeHeader = "Orvun-Form-Type";
constexpr const char* kWebLoginKeyPath = "/web-login/key";
const std::string kTooLarge = TooLarge(kMaxRequestBytes);

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool IsAccountName(const std::string& name)
{
    if (name.size() < 4 || name.size() > 32)
        return false;
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// The code points of a text the body check found to be UTF-8.
std::vector<char32_t> CodePoints(const std::string& text)
{
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7f >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back(point);
        i += length;
    }
    return points;
}

bool InRanges(char32_t point, std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(), [point](const auto& range) {
        return point >= range.first && point <= range.second;
    });
}

// Controls, format characters (Unicode's Cc and Cf: zero-width spaces and joiners, direction
// overrides and isolates, the byte order mark, tags) and the line and paragraph separators.
bool IsHidden(char32_t point)
{
    return InRanges(point, {{0x0000, 0x001f}, {0x007f, 0x009f}, {0x00ad, 0x00ad}, {0x0600, 0x0605}, {0x061c, 0x061c},
                            {0x06dd, 0x06dd}, {0x070f, 0x070f}, {0x0890, 0x0891}, {0x08e2, 0x08e2}, {0x180e, 0x180e},
                            {0x200b, 0x200f}, {0x2028, 0x202e}, {0x2060, 0x2064}, {0x2066, 0x206f}, {0xfeff, 0xfeff},
                            {0xfff9, 0xfffb}, {0x110bd, 0x110bd}, {0x110cd, 0x110cd}, {0x13430, 0x1343f},
                            {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001}, {0xe0020, 0xe007f}});
}

// White space (Unicode's White_Space outside the controls) and the fillers that draw as nothing.
bool IsBlank(char32_t point)
{
    return InRanges(point, {{0x0020, 0x0020}, {0x00a0, 0x00a0}, {0x115f, 0x1160}, {0x1680, 0x1680}, {0x2000, 0x200a},
                            {0x202f, 0x202f}, {0x205f, 0x205f}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xffa0, 0xffa0}});
}

// A character's or a room's name is shown to others and found by them, so it shows what it is:
// nothing hidden in it (a zero-width space, a right-to-left override), no white space at either
// end, a visible character, and no list separator. A letter of any script is a letter.
bool IsCharacterName(const std::string& name)
{
    if (name.empty() || name.size() > 32 || name.find('|') != std::string::npos)
        return false;
    const std::vector<char32_t> points = CodePoints(name);
    return std::none_of(points.begin(), points.end(), IsHidden) && !IsBlank(points.front()) && !IsBlank(points.back());
}

// Player keys are decimal, so a text of digits only names a player by key and never a character.
bool IsDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool IsGuid(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// A player key as the game shows it: the player id in decimal.
bool ParseKey(const std::optional<std::string>& text, int32_t& id)
{
    std::vector<int32_t> ids;
    if (!text || !SplitIdList(*text, ids) || ids.size() != 1 || ids[0] <= 0)
        return false;
    id = ids[0];
    return true;
}

std::string CookieValue(const httplib::Request& request, const std::string& name)
{
    auto range = request.headers.equal_range("Cookie");
    for (auto it = range.first; it != range.second; ++it)
    {
        const std::string& header = it->second;
        size_t pos = 0;
        while (pos < header.size())
        {
            size_t end = header.find(';', pos);
            std::string part = header.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            size_t start = part.find_first_not_of(' ');
            if (start != std::string::npos)
                part = part.substr(start);
            if (part.compare(0, name.size() + 1, name + "=") == 0)
                return part.substr(name.size() + 1);
            if (end == std::string::npos)
                break;
            pos = end + 1;
        }
    }
    return {};
}

Reply Profile(const Player& player, int64_t now)
{
    Reply profile = Reply::object();
    profile["text1"] = player.headIcon;
    profile["playerId"] = player.id;
    profile["second16BitValue"] = player.playCount > 32767 ? 32767 : player.playCount;
    profile["genderFlag"] = player.gender != 0;
    profile["int1"] = player.firstBalance;
    profile["equipmentList"] = player.outfit;
    profile["text2"] = player.signature;
    profile["int2"] = player.secondBalance;
    profile["int3"] = player.membership;
    profile["flag1"] = false;
    profile["name"] = player.name;
    profile["first16BitValue"] = player.level;
    profile["int4"] = player.statOne;
    profile["int5"] = player.statTwo;
    profile["int6"] = player.levelProgress;
    profile["text3"] = "";
    profile["int7"] = LevelGoal(player.level);
    profile["int8"] = player.refillAt > now ? static_cast<int32_t>(player.refillAt - now) : 0;
    return profile;
}

Reply FriendRows(const std::vector<Friend>& friends)
{
    Reply entries = Reply::array();
    for (const Friend& row : friends)
    {
        Reply entry = Reply::object();
        entry["name"] = row.name;
        entry["value"] = row.level;
        entry["text1"] = "";
        entry["flag1"] = row.gender != 0;
        entry["int1"] = 0;
        entry["key"] = std::to_string(row.playerId);
        entry["int2"] = 0;
        entry["int3"] = row.level;
        entries.push_back(std::move(entry));
    }
    return entries;
}
}

// One request on its way through: what the handler reads and what it answers.
struct Exchange
{
    Exchange(const httplib::Request& request, const Body& validated) : http(request), body(validated) {}

    const httplib::Request& http;
    const Body& body;
    // The request's own content type and body bytes, as the server read them.
    std::string_view requestType;
    std::string_view requestBody;
    Session session;
    std::string tokenHash;
    int httpStatus = 200;
    std::string contentType = "application/json";
    std::string replyBody;
    int status = kSuccess;
    std::string setCookie;

    // The answer that another exchange of the same request made.
    void TakeAnswer(Exchange& from)
    {
        httpStatus = from.httpStatus;
        contentType = std::move(from.contentType);
        replyBody = std::move(from.replyBody);
        status = from.status;
        setCookie = std::move(from.setCookie);
    }
};

class GameServer::Handlers
{
public:
    Handlers(Store& store, const ServerOptions& options) : m_Store(store), m_Options(options)
    {
        constexpr bool kReads = true;
        m_Table = {
            {"startup", &Handlers::Startup},
            {"login", &Handlers::Login},
            {"web-login", &Handlers::WebLogin},
            {"register", &Handlers::Register},
            {"get-character-list", &Handlers::CharacterList},
            {"create-character", &Handlers::CreateCharacter},
            {"heartbeat", &Handlers::Heartbeat},
            {"get-player-info", {&Handlers::PlayerInfo, kReads}},
            {"get-owned-items", &Handlers::OwnedItems},
            {"save-outfit", &Handlers::SaveOutfit},
            {"buy-items", &Handlers::BuyItems},
            {"leave-room", &Handlers::LeaveRoom},
            {"enter-hall", &Handlers::EnterHall},
            {"get-room-list", &Handlers::RoomList},
            {"create-room", &Handlers::CreateRoom},
            {"join-room", &Handlers::JoinRoom},
            {"get-room-info", {&Handlers::RoomInfo, kReads}},
            {"set-ready", &Handlers::SetReady},
            {"start-room-game", &Handlers::StartRoomGame},
            {"get-game-start", &Handlers::GameStart},
            {"choose-song", &Handlers::ChooseSong},
            {"mingame", &Handlers::MinGame},
            {"dance-start", &Handlers::DanceStart},
            {"step-results", &Handlers::StepResults},
            {"room-scores", &Handlers::RoomScores},
            {"dance-results", &Handlers::DanceResults},
            {"request-match", &Handlers::RequestMatch},
            {"request-robot-match", &Handlers::RequestRobotMatch},
            {"friend-list", {&Handlers::FriendList, kReads}},
            {"friend-requests", {&Handlers::FriendRequests, kReads}},
            {"search-players", &Handlers::SearchPlayers},
            {"search-nearby", &Handlers::SearchNearby},
            {"search-by-shake", &Handlers::SearchByShake},
            {"set-signature", &Handlers::SetSignature},
            {"set-head-icon", &Handlers::SetHeadIcon},
            {"delete-friend", &Handlers::DeleteFriend},
            {"request-friend", &Handlers::RequestFriend},
            {"answer-friend-request", &Handlers::AnswerFriendRequest},
            {"add-result-friend", &Handlers::AddResultFriend},
            {"get-notices", {&Handlers::Notices, kReads}},
            {"collect-gift", &Handlers::CollectGift},
            {"get-play-gifts", {&Handlers::PlayGifts, kReads}},
            {"collect-all-gifts", &Handlers::CollectAllGifts},
            {"download", &Handlers::Download},
            {"send-chat-message", &Handlers::SendChatMessage},
            {"fetch-chat-messages", {&Handlers::FetchChatMessages, kReads}},
            {"send-chat", &Handlers::SendChat},
            {"get-messages", {&Handlers::GetMessages, kReads}},
            {"invite-friend", &Handlers::InviteFriend},
            {"open-song-detail", &Handlers::OpenSongDetail},
            {"buy-offer", &Handlers::BuyOffer},
            {"get-membership-info", &Handlers::MembershipInfo},
            {"buy-membership", &Handlers::BuyMembership},
            {"get-song-records", {&Handlers::SongRecords, kReads}},
            {"get-ranking", {&Handlers::Ranking, kReads}},
            {"claim-notice-reward", &Handlers::ClaimNoticeReward},
            {"request-35", &Handlers::Acknowledge},
            {"request-36", &Handlers::Acknowledge},
            {"request-39", &Handlers::Acknowledge},
            {"request-41", &Handlers::Acknowledge},
            {"request-51", &Handlers::Acknowledge},
            {"request-53", &Handlers::Acknowledge},
        };
    }

    void Post(const httplib::Request& http, std::string_view type, std::string_view body, httplib::Response& response) const
    {
        auto started = std::chrono::steady_clock::now();
        Body none;
        Exchange exchange(http, none);
        exchange.requestType = type;
        exchange.requestBody = body;
        if (http.path == kUploadPath)
            Upload(exchange);
        else
        {
            DecodedRequest request = DecodeRequest(http.path, type, body);
            if (request.outcome == DecodedRequest::kUnknownPath)
                Fail(exchange, 404, kNotFound, "path: unknown");
            else if (request.outcome == DecodedRequest::kMalformed)
                Fail(exchange, 400, kMalformedRequest, request.error);
            else
            {
                Exchange decoded(http, request.body);
                auto route = m_Table.find(request.endpoint->path);
                if (route == m_Table.end())
                    Fail(decoded, 404, kNotFound, "path: not served");
                else if (request.endpoint->needsSession && route->second.readsOnly)
                    ReadWithSession(decoded, route->second.handler);
                else if (!request.endpoint->needsSession || FindSession(decoded))
                    (this->*route->second.handler)(decoded);
                exchange.TakeAnswer(decoded);
                exchange.session = decoded.session;
            }
        }
        Send(exchange, response, started);
    }

    // Whether the request hashes or verifies a password (Argon2id): an account login, a
    // registration, the web login page's form, a room with a password.
    bool HashesPassword(const std::string& path, std::string_view type, std::string_view body) const
    {
        if (path == kWebLoginKeyPath || path == "/register")
            return true;
        if (path != "/login" && path != "/create-room" && path != "/join-room")
            return false;
        DecodedRequest request = DecodeRequest(path, type, body);
        if (request.outcome != DecodedRequest::kOk)
            return false;
        if (path == "/login")
            return request.body.Int("value") != 1;
        std::optional<std::string> password = request.body.Text(path == "/create-room" ? "secondText" : "text");
        return password && !password->empty();
    }

    void WebLoginPage(const httplib::Request& http, httplib::Response& response) const
    {
        auto started = std::chrono::steady_clock::now();
        Body none;
        Exchange exchange(http, none);
        exchange.contentType = "text/html; charset=utf-8";
        exchange.replyBody = Page("");
        Send(exchange, response, started);
    }

    // The page's form: a good account and password get a one-time key for the game's web login.
    void WebLoginKey(const httplib::Request& http, std::string_view type, std::string_view body,
                     httplib::Response& response) const
    {
        auto started = std::chrono::steady_clock::now();
        Body none;
        Exchange exchange(http, none);
        exchange.contentType = "text/html; charset=utf-8";
        FormDecodeResult form = DecodeForm(type, body);
        const FormField* account = form.ok ? form.Find("account") : nullptr;
        const FormField* password = form.ok ? form.Find("password") : nullptr;
        if (!account || !password || account->value.size() > 32 || password->value.size() > 128 ||
            account->value.find('\0') != std::string::npos || password->value.find('\0') != std::string::npos)
        {
            exchange.httpStatus = 400;
            exchange.status = kMalformedRequest;
            exchange.replyBody = Page("Enter an account name and a password.");
        }
        else
        {
            Account found;
            int code = CheckPassword(http, account->value, password->value, found);
            std::string key = RandomToken();
            if (code == kSuccess &&
                m_Store.AddWebKey(Digest(key), found.id, Now() + m_Options.webKeyLifetime) != StoreStatus::kOk)
                code = kServerFailure;
            exchange.status = code;
            if (code == kSuccess)
            {
                exchange.contentType = "text/plain; charset=utf-8";
                Reply result = Reply::object();
                result["username"] = found.name;
                result["key"] = key;
                exchange.replyBody = "loginResult|" + WriteReply(result);
            }
            else
                exchange.replyBody = Page(code == kTooManyAttempts ? "Too many attempts: try again later."
                                                                   : "The account name or the password is wrong.");
        }
        Send(exchange, response, started);
    }

private:
    using Handler = void (Handlers::*)(Exchange&) const;

    static std::string Page(const std::string& message)
    {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Log in</title></head><body>"
               "<form method=\"post\" action=\"" + std::string(kWebLoginKeyPath) + "\">" +
               (message.empty() ? std::string() : "<p>" + message + "</p>") +
               "<label>Account <input name=\"account\" maxlength=\"32\"></label>"
               "<label>Password <input name=\"password\" type=\"password\" maxlength=\"128\"></label>"
               "<button type=\"submit\">Log in</button></form></body></html>";
    }

    void Send(Exchange& exchange, httplib::Response& response, std::chrono::steady_clock::time_point started) const
    {
        response.status = exchange.httpStatus;
        if (!exchange.setCookie.empty())
            response.set_header("Set-Cookie", exchange.setCookie);
        response.set_content(exchange.replyBody, exchange.contentType.c_str());
        auto micros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        // Method, path, HTTP status, result code, time and player: never bodies or secrets.
        LogLine("access " + ClientText(exchange.http.method) + " " + ClientText(exchange.http.path.substr(0, 64)) + " " +
                std::to_string(exchange.httpStatus) + " " + std::to_string(exchange.status) + " " +
                std::to_string(micros.count()) + "us player " + std::to_string(exchange.session.playerId));
    }

    static void Fail(Exchange& exchange, int httpStatus, int status, const std::string& error)
    {
        exchange.httpStatus = httpStatus;
        exchange.status = status;
        exchange.replyBody = ErrorReply(status, error);
    }

    static void Answer(Exchange& exchange, const Reply& reply)
    {
        exchange.status = reply.at("status").get<int>();
        exchange.replyBody = WriteReply(reply);
    }

    static void AnswerStatus(Exchange& exchange, int status) { Answer(exchange, StatusReply(status)); }

    // Maps a store outcome to its code; true when it was a success.
    static bool Stored(Exchange& exchange, StoreStatus status, int notFound = kNotFound)
    {
        switch (status)
        {
        case StoreStatus::kOk: return true;
        case StoreStatus::kNotFound: AnswerStatus(exchange, notFound); return false;
        case StoreStatus::kNameTaken: AnswerStatus(exchange, kNameTaken); return false;
        case StoreStatus::kNotAllowed: AnswerStatus(exchange, kNotAllowed); return false;
        case StoreStatus::kAlreadyDone: AnswerStatus(exchange, kAlreadyDone); return false;
        case StoreStatus::kBalanceTooLow: AnswerStatus(exchange, kBalanceTooLow); return false;
        case StoreStatus::kFull: AnswerStatus(exchange, kRoomFull); return false;
        case StoreStatus::kNotInRoom: AnswerStatus(exchange, kNotInRoom); return false;
        case StoreStatus::kFailed: break;
        }
        exchange.httpStatus = 500;
        AnswerStatus(exchange, kServerFailure);
        return false;
    }

    bool FindSession(Exchange& exchange) const
    {
        std::string token = CookieValue(exchange.http, kSessionCookie);
        if (token.size() == 64)
        {
            exchange.tokenHash = Digest(token);
            StoreStatus found = m_Store.FindSession(exchange.tokenHash, Now(), exchange.session);
            if (found == StoreStatus::kOk)
                return true;
            if (found == StoreStatus::kFailed)
            {
                Stored(exchange, found);
                return false;
            }
        }
        exchange.session = Session();
        AnswerStatus(exchange, kSessionInvalid);
        return false;
    }

    // A read whose session is looked up beside it, which runs as the player that the body names:
    // its answer stands only when the session is that player's, and otherwise the request is
    // answered as a session that is not the caller's.
    void ReadWithSession(Exchange& exchange, Handler handler) const
    {
        std::string token = CookieValue(exchange.http, kSessionCookie);
        const int64_t claimed = exchange.body.Int("id");
        if (token.size() != 64 || claimed <= 0 || claimed > INT32_MAX)
        {
            if (FindSession(exchange))
                (this->*handler)(exchange);
            return;
        }
        exchange.tokenHash = Digest(token);
        Exchange reading(exchange);
        reading.session.playerId = static_cast<int32_t>(claimed);
        StoreStatus found = m_Store.FindSessionAnd(exchange.tokenHash, Now(), reading.session.playerId, exchange.session,
                                                   [&] { (this->*handler)(reading); });
        if (found == StoreStatus::kFailed)
            Stored(exchange, found);
        else if (found == StoreStatus::kNotFound)
        {
            exchange.session = Session();
            AnswerStatus(exchange, kSessionInvalid);
        }
        else if (exchange.session.playerId != reading.session.playerId)
            AnswerStatus(exchange, kSessionInvalid);
        else
            exchange.TakeAnswer(reading);
    }

    // The body's player id must be the session's own player: a bare id would let anyone act for anyone.
    static bool OwnId(Exchange& exchange, const char* member = "id")
    {
        if (exchange.session.playerId != 0 && exchange.body.Int(member) == exchange.session.playerId)
            return true;
        AnswerStatus(exchange, kSessionInvalid);
        return false;
    }

    static bool OwnSessionNumber(Exchange& exchange)
    {
        if (exchange.body.Int("sessionNumber") == exchange.session.sessionNumber)
            return true;
        AnswerStatus(exchange, kSessionInvalid);
        return false;
    }

    bool StartSession(Exchange& exchange, const Account& account, int32_t& sessionNumber) const
    {
        std::string token = RandomToken();
        Session session;
        session.accountId = account.id;
        session.sessionNumber = RandomPositiveInt32();
        session.expires = Now() + m_Options.sessionLifetime;
        if (!Stored(exchange, m_Store.CreateSession(Digest(token), session)))
            return false;
        // No Max-Age: the heartbeat renews the session in the store, and the client must keep
        // the cookie for as long as the store does.
        exchange.setCookie = std::string(kSessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict" +
                             (m_Options.tlsCert.empty() ? "" : "; Secure");
        exchange.session = session;
        Player player;
        if (m_Store.PlayerOfAccount(account.id, player) == StoreStatus::kOk)
            exchange.session.playerId = player.id;
        sessionNumber = session.sessionNumber;
        return true;
    }

    void LoginReply(Exchange& exchange, const Account& account) const
    {
        int32_t number = 0;
        if (!StartSession(exchange, account, number))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["sessionNumber"] = number;
        reply["sessionText"] = account.name;
        Answer(exchange, reply);
    }

    // The seconds to wait after the latest failure, for the failures past the free ones.
    int64_t FailureWait(int64_t past) const
    {
        if (past < 0)
            return 0;
        return past >= 30 ? m_Options.failureWindow : std::min<int64_t>(int64_t{1} << past, m_Options.failureWindow);
    }

    // Verifies an account's password under the attempt limits; the code to answer.
    int CheckPassword(const httplib::Request& http, const std::string& name, const std::string& password,
                      Account& account) const
    {
        const int64_t now = Now();
        // Names match without regard to case, so the limit must too, or each spelling of a name
        // would get attempts of its own.
        std::string folded = name;
        for (char& c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string pairKey = "login:" + Digest(folded + "@" + http.remote_addr).substr(0, 16);
        const std::string addressKey = "address:" + http.remote_addr;
        const std::vector<std::string> keys = {pairKey, addressKey};
        // Counted before the password is checked, in the same step as the limits: attempts made
        // at once see each other, so none of them passes free attempts another has taken. An
        // attempt during the wait is not checked, so it neither tells whether the password was
        // right nor makes the wait longer.
        bool admitted = false;
        const StoreStatus counted = m_Store.CountAttempt(keys, now - m_Options.failureWindow, now,
            [&](const std::vector<FailureCount>& failures) {
                for (size_t i = 0; i < keys.size(); ++i)
                {
                    const int64_t free = i == 0 ? m_Options.failuresPerAccountAddress : m_Options.failuresPerAddress;
                    // Whole seconds: the wait lasts to the end of its last second, so it never ends early.
                    const int64_t wait = FailureWait(failures[i].count - free);
                    if (wait > 0 && now <= failures[i].latest + wait)
                        return false;
                }
                return true;
            }, admitted);
        if (counted != StoreStatus::kOk)
            return kServerFailure;
        if (!admitted)
            return kTooManyAttempts;
        StoreStatus found = m_Store.FindAccount(name, account);
        if (found == StoreStatus::kFailed)
            return kServerFailure;
        // An unknown name costs a hash too, so timing does not tell which names exist.
        static const std::string decoy = HashPassword("decoy password");
        bool good = VerifyPassword(found == StoreStatus::kOk ? account.passwordHash : decoy, password) &&
                    found == StoreStatus::kOk;
        if (!good)
        {
            // The wait runs from the answer, not from the attempt's start: the hash before it
            // may take longer than the first wait.
            m_Store.SettleAttempt(keys, now, Now());
            return kWrongPassword;
        }
        m_Store.SettleAttempt({addressKey}, now, std::nullopt);
        m_Store.ClearFailures(pairKey);
        return kSuccess;
    }

    void Startup(Exchange& exchange) const
    {
        std::optional<std::string> version = exchange.body.Text("text");
        bool accepted = m_Options.acceptedVersions.empty();
        for (const std::string& allowed : m_Options.acceptedVersions)
            accepted = accepted || (version && *version == allowed);
        AnswerStatus(exchange, accepted ? kSuccess : kVersionRefused);
    }

    void Login(Exchange& exchange) const
    {
        Account account;
        if (exchange.body.Int("value") == 1)
        {
            std::optional<std::string> guid = exchange.body.Text("thirdText");
            if (!guid || !IsGuid(*guid))
                return Fail(exchange, 400, kMalformedRequest, "thirdText: must be a 36-character GUID");
            if (!Stored(exchange, m_Store.GuestAccount(Digest(*guid), account)))
                return;
            return LoginReply(exchange, account);
        }
        std::optional<std::string> name = exchange.body.Text("text");
        std::optional<std::string> password = exchange.body.Text("secondText");
        if (!name || !password)
            return AnswerStatus(exchange, kWrongPassword);
        int code = CheckPassword(exchange.http, *name, *password, account);
        if (code != kSuccess)
            return AnswerStatus(exchange, code);
        LoginReply(exchange, account);
    }

    void WebLogin(Exchange& exchange) const
    {
        std::optional<std::string> name = exchange.body.Text("text");
        std::optional<std::string> key = exchange.body.Text("secondText");
        Account account;
        if (!name || !key || !Stored(exchange, m_Store.SpendWebKey(*name, Digest(*key), Now(), account), kWrongPassword))
        {
            if (exchange.replyBody.empty())
                AnswerStatus(exchange, kWrongPassword);
            return;
        }
        LoginReply(exchange, account);
    }

    void Register(Exchange& exchange) const
    {
        std::optional<std::string> name = exchange.body.Text("secondText");
        std::optional<std::string> password = exchange.body.Text("thirdText");
        if (!name || !IsAccountName(*name))
            return AnswerStatus(exchange, kBadName);
        if (!password || password->size() < kMinPasswordBytes)
            return AnswerStatus(exchange, kWeakPassword);
        std::string hash = HashPassword(*password);
        if (hash.empty())
        {
            LogError("a password could not be hashed (out of memory?)");
            exchange.httpStatus = 500;
            return AnswerStatus(exchange, kServerFailure);
        }
        Account account;
        if (!Stored(exchange, m_Store.CreateAccount(*name, hash, account)))
            return;
        int32_t number = 0;
        if (StartSession(exchange, account, number))
            AnswerStatus(exchange, kSuccess);
    }

    // A membership that ran out is taken back before the player's grade is shown.
    bool CurrentGrade(Exchange& exchange, Player& player, int64_t now) const
    {
        Membership membership;
        if (!Stored(exchange, m_Store.GetMembership(player.id, now, membership)))
            return false;
        player.membership = membership.grade;
        return true;
    }

    void ProfileList(Exchange& exchange) const
    {
        Reply profiles = Reply::array();
        Player player;
        const int64_t now = Now();
        StoreStatus found = m_Store.PlayerOfAccount(exchange.session.accountId, player);
        if (found == StoreStatus::kOk)
        {
            if (!CurrentGrade(exchange, player, now))
                return;
            profiles.push_back(Profile(player, now));
        }
        else if (found != StoreStatus::kNotFound)
            return void(Stored(exchange, found));
        Reply reply = StatusReply(kSuccess);
        reply["profiles"] = profiles;
        reply["int1"] = static_cast<int>(profiles.size());
        Answer(exchange, reply);
    }

    void CharacterList(Exchange& exchange) const
    {
        if (OwnSessionNumber(exchange))
            ProfileList(exchange);
    }

    void CreateCharacter(Exchange& exchange) const
    {
        if (!OwnSessionNumber(exchange))
            return;
        std::optional<std::string> name = exchange.body.Text("text");
        if (!name || !IsCharacterName(*name) || IsDigits(*name))
            return AnswerStatus(exchange, kBadName);
        Player player;
        if (!Stored(exchange, m_Store.CreatePlayer(exchange.session.accountId, *name,
                                                   static_cast<int32_t>(exchange.body.Int("value")), player)))
            return;
        exchange.session.playerId = player.id;
        ProfileList(exchange);
    }

    // The requests the game can post but no screen of it does: answered, and nothing changes.
    void Acknowledge(Exchange& exchange) const
    {
        if (OwnId(exchange))
            AnswerStatus(exchange, kSuccess);
    }

    void Heartbeat(Exchange& exchange) const
    {
        if (OwnId(exchange) && Stored(exchange, m_Store.RenewSession(exchange.tokenHash, Now() + m_Options.sessionLifetime)))
            AnswerStatus(exchange, kSuccess);
    }

    void PlayerInfo(Exchange& exchange) const
    {
        Player player;
        const int64_t now = Now();
        if (!OwnId(exchange) || !Stored(exchange, m_Store.GetPlayer(exchange.session.playerId, now, player)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["int1"] = kSuccess;
        reply["short1"] = player.playCount > 32767 ? 32767 : player.playCount;
        reply["int2"] = player.refillAt > now ? static_cast<int32_t>(player.refillAt - now) : 0;
        reply["short2"] = player.level;
        reply["int3"] = player.firstBalance;
        reply["int4"] = player.secondBalance;
        reply["int5"] = player.membership;
        reply["int6"] = player.statOne;
        reply["int7"] = player.statTwo;
        reply["text1"] = player.outfit;
        reply["int8"] = player.levelProgress;
        reply["int9"] = LevelGoal(player.level);
        Answer(exchange, reply);
    }

    void OwnedItems(Exchange& exchange) const
    {
        std::vector<OwnedItem> items;
        int64_t now = Now();
        if (!OwnSessionNumber(exchange) || !OwnId(exchange) ||
            !Stored(exchange, m_Store.OwnedItems(exchange.session.playerId, now, items)))
            return;
        Reply entries = Reply::array();
        for (const OwnedItem& item : items)
            entries.push_back({{"int1", item.itemId},
                               {"int2", item.expires < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(item.expires - now, 0x7fffffff))}});
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = std::move(entries);
        reply["int1"] = static_cast<int>(items.size());
        Answer(exchange, reply);
    }

    void SaveOutfit(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        std::string outfit = exchange.body.Text("text").value_or("");
        std::vector<int32_t> ids;
        SplitIdList(outfit, ids);
        if (!Stored(exchange, m_Store.SaveOutfit(exchange.session.playerId, ids, outfit, Now())))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["text"] = outfit;
        Answer(exchange, reply);
    }

    void BuyItems(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        std::vector<int32_t> ids;
        SplitIdList(exchange.body.Text("text").value_or(""), ids);
        std::vector<Purchase> items;
        for (int32_t id : ids)
        {
            const Purchase* found = nullptr;
            for (const Purchase& item : m_Options.catalogue)
                found = item.itemId == id ? &item : found;
            if (!found)
                return AnswerStatus(exchange, kNotFound);
            items.push_back(*found);
        }
        if (items.empty())
            return AnswerStatus(exchange, kNotFound);
        std::vector<int32_t> bought;
        int32_t first = 0, second = 0;
        if (!Stored(exchange, m_Store.BuyItems(exchange.session.playerId, items, Now(), bought, first, second)))
            return;
        std::string text;
        for (int32_t id : bought)
            text += (text.empty() ? "" : "|") + std::to_string(id);
        Reply reply = StatusReply(kSuccess);
        reply["text"] = text;
        reply["int1"] = first;
        reply["int2"] = second;
        Answer(exchange, reply);
    }

    void LeaveRoom(Exchange& exchange) const
    {
        if (OwnId(exchange) && Stored(exchange, m_Store.LeaveRoom(exchange.session.playerId)))
            AnswerStatus(exchange, kSuccess);
    }

    void EnterHall(Exchange& exchange) const
    {
        if (OwnId(exchange) &&
            Stored(exchange, m_Store.EnterHall(exchange.session.playerId, static_cast<int32_t>(exchange.body.Int("value")))))
            AnswerStatus(exchange, kSuccess);
    }

    void RoomList(Exchange& exchange) const
    {
        int32_t page = static_cast<int32_t>(exchange.body.Int("secondValue"));
        page = page < 1 ? 1 : page;
        std::vector<RoomSummary> rooms;
        int32_t pages = 1;
        if (!Stored(exchange, m_Store.RoomList(static_cast<int32_t>(exchange.body.Int("value")), page, kRoomsPerPage,
                                               rooms, pages)))
            return;
        Reply entries = Reply::array();
        for (const RoomSummary& room : rooms)
            entries.push_back({{"text1", room.name}, {"int1", room.locked ? 1 : 0}, {"int2", room.members},
                               {"int3", room.id}, {"text2", ""}, {"int4", 0}, {"int5", 0}});
        Reply reply = StatusReply(kSuccess);
        reply["int1"] = page;
        reply["int2"] = pages;
        reply["entries"] = std::move(entries);
        Answer(exchange, reply);
    }

    // An empty text is an open room; anything else must be one of the two digest forms.
    bool PasswordDigest(Exchange& exchange, const char* member, std::string& digest) const
    {
        std::string text = exchange.body.Text(member).value_or("");
        if (text.empty() || RoomPasswordDigest(text, digest))
            return true;
        AnswerStatus(exchange, kWrongRoomPassword);
        return false;
    }

    void CreateRoom(Exchange& exchange) const
    {
        std::string digest;
        std::optional<std::string> name = exchange.body.Text("text");
        if (!OwnId(exchange))
            return;
        if (!name || !IsCharacterName(*name))
            return AnswerStatus(exchange, kBadName);
        if (!PasswordDigest(exchange, "secondText", digest))
            return;
        // Only a hash of the digest is kept: the digest of a weak password is as good as the password.
        std::string hash = digest.empty() ? std::string() : HashPassword(digest);
        if (!digest.empty() && hash.empty())
        {
            exchange.httpStatus = 500;
            return AnswerStatus(exchange, kServerFailure);
        }
        Room room;
        if (Stored(exchange, m_Store.CreateRoom(exchange.session.playerId, static_cast<int32_t>(exchange.body.Int("value")),
                                                *name, hash, PickSong(), room)))
            AnswerStatus(exchange, kSuccess);
    }

    void JoinRoom(Exchange& exchange) const
    {
        std::string digest;
        Room room;
        if (!OwnId(exchange) || !PasswordDigest(exchange, "text", digest) ||
            !Stored(exchange, m_Store.FindRoom(static_cast<int32_t>(exchange.body.Int("secondValue")), room)))
            return;
        if (room.hall != exchange.body.Int("value"))
            return AnswerStatus(exchange, kNotFound);
        if (!room.passwordHash.empty() && (digest.empty() || !VerifyPassword(room.passwordHash, digest)))
            return AnswerStatus(exchange, kWrongRoomPassword);
        if (Stored(exchange, m_Store.JoinRoom(exchange.session.playerId, room.id)))
            AnswerStatus(exchange, kSuccess);
    }

    static Reply PlayerRecord(const Player& player)
    {
        return {{"userId", player.id},       {"name", player.name},   {"gender", player.gender},
                {"level", player.level},     {"outfit", player.outfit}, {"membership", player.membership}};
    }

    void RoomInfo(Exchange& exchange) const
    {
        Room room;
        std::vector<RoomMember> members;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.RoomOf(exchange.session.playerId, room, members)))
            return;
        Reply rows = Reply::array();
        for (const RoomMember& member : members)
        {
            Reply row = PlayerRecord(member.player);
            row["slot"] = member.slot;
            row["slotState"] = 2; // the server lists every member in its own slot
            row["ready"] = member.ready;
            rows.push_back(std::move(row));
        }
        Reply reply = StatusReply(kSuccess);
        reply["members"] = std::move(rows);
        reply["roomName"] = room.name;
        reply["ownerId"] = room.ownerId;
        reply["roomNumber"] = room.id;
        reply["songId"] = room.songId;
        reply["startCount"] = room.startCount;
        Answer(exchange, reply);
    }

    // States 0 and 1 are the caller's own ready flag; 2 and 3 are the owner's actions on a slot,
    // which the room screen offers on every avatar: the store refuses them to anyone else.
    void SetReady(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        int64_t state = exchange.body.Int("value");
        int32_t slot = static_cast<int32_t>(exchange.body.Int("secondValue"));
        int32_t player = exchange.session.playerId;
        StoreStatus status = state <= 1 ? m_Store.SetReady(player, state == 1)
                             : state == 2 ? m_Store.FreeSlot(player, slot)
                                          : m_Store.ToggleSlot(player, slot);
        if (Stored(exchange, status))
            AnswerStatus(exchange, kSuccess);
    }

    void StartRoomGame(Exchange& exchange) const
    {
        if (OwnId(exchange) && Stored(exchange, m_Store.StartRoomGame(exchange.session.playerId)))
            AnswerStatus(exchange, kSuccess);
    }

    void GameStart(Exchange& exchange) const
    {
        Room room;
        std::vector<RoomMember> members;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.RoomOf(exchange.session.playerId, room, members)))
            return;
        if (room.startCount == 0)
            return AnswerStatus(exchange, kNotFound);
        Reply participants = Reply::array();
        for (const RoomMember& member : members)
            participants.push_back(PlayerRecord(member.player));
        Reply reply = StatusReply(kSuccess);
        reply["participants"] = std::move(participants);
        reply["songId"] = room.songId;
        Answer(exchange, reply);
    }

    bool KnownSong(int32_t song) const
    {
        for (int32_t id : m_Options.songIds)
            if (id == song)
                return true;
        return false;
    }

    void ChooseSong(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        int32_t song = static_cast<int32_t>(exchange.body.Int("value"));
        if (!KnownSong(song))
            return AnswerStatus(exchange, kNotFound);
        if (Stored(exchange, m_Store.ChooseSong(exchange.session.playerId, song)))
            AnswerStatus(exchange, kSuccess);
    }

    // The shell's post when the game goes to the background: it acts only for its own session.
    void MinGame(Exchange& exchange) const
    {
        if (OwnId(exchange, "pid") && Stored(exchange, m_Store.LeaveMatchQueue(exchange.session.playerId)))
            AnswerStatus(exchange, kSuccess);
    }

    void DanceStart(Exchange& exchange) const
    {
        if (OwnId(exchange) && Stored(exchange, m_Store.StartRound(exchange.session.playerId, Now())))
            AnswerStatus(exchange, kSuccess);
    }

    void StepResults(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        std::vector<TallyLine> lines;
        for (const TallyItem& item : exchange.body.Tally("entries"))
            lines.push_back({item.id, item.count});
        int32_t total = 0, score = 0;
        if (!Stored(exchange, m_Store.AddTally(exchange.session.playerId, lines, m_Options.stepTables, total, score)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["value"] = total;
        reply["score"] = score;
        Answer(exchange, reply);
    }

    void RoomScores(Exchange& exchange) const
    {
        std::vector<DancerScore> scores;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.RoundScores(exchange.session.playerId, scores)))
            return;
        Reply entries = Reply::array();
        for (const DancerScore& score : scores)
            entries.push_back({{"int1", score.playerId}, {"int2", score.score}});
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = std::move(entries);
        reply["int1"] = static_cast<int>(scores.size());
        Answer(exchange, reply);
    }

    void DanceResults(Exchange& exchange) const
    {
        std::vector<DanceResult> results;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.DanceResults(exchange.session.playerId, m_Options.songGrades, m_Options.songLengths, m_Options.roundMargin, Now(), results)))
            return;
        Reply rows = Reply::array();
        for (const DanceResult& result : results)
            rows.push_back({{"gradeIndex", result.gradeIndex}, {"gain1", result.gain1}, {"gain2", result.gain2},
                            {"name", result.name}, {"score", result.score}, {"int1", result.playerId}, {"int2", 0},
                            {"int3", 0}, {"list1", Reply::array()}});
        Reply reply = StatusReply(kSuccess);
        reply["results"] = std::move(rows);
        Answer(exchange, reply);
    }

    int32_t PickSong() const
    {
        return m_Options.songIds[static_cast<size_t>(RandomPositiveInt32()) % m_Options.songIds.size()];
    }

    void RequestMatch(Exchange& exchange) const
    {
        MatchResult match;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.RequestMatch(exchange.session.playerId, PickSong(), Now(), match)))
            return;
        if (!match.matched)
            return AnswerStatus(exchange, kNoPartner);
        Reply players = Reply::array();
        for (const Player& partner : match.partners)
            players.push_back({{"name", partner.name}, {"outfit", partner.outfit}, {"level", partner.level},
                               {"gender", partner.gender}, {"userId", partner.id}});
        Reply reply = StatusReply(kSuccess);
        reply["songId"] = match.songId;
        reply["entries"] = std::move(players);
        Answer(exchange, reply);
    }

    void RequestRobotMatch(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        int32_t song = static_cast<int32_t>(exchange.body.Int("value"));
        if (!KnownSong(song))
            return AnswerStatus(exchange, kNotFound);
        if (!Stored(exchange, m_Store.SoloMatch(exchange.session.playerId, song)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["songId"] = song;
        Answer(exchange, reply);
    }

    void FriendListOf(Exchange& exchange, bool requests) const
    {
        std::vector<Friend> rows;
        StoreStatus status = requests ? m_Store.FriendRequests(exchange.session.playerId, rows)
                                      : m_Store.Friends(exchange.session.playerId, rows);
        if (!Stored(exchange, status))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = FriendRows(rows);
        reply["int1"] = static_cast<int>(rows.size());
        Answer(exchange, reply);
    }

    void FriendList(Exchange& exchange) const
    {
        if (OwnId(exchange))
            FriendListOf(exchange, false);
    }

    void FriendRequests(Exchange& exchange) const
    {
        if (OwnId(exchange))
            FriendListOf(exchange, true);
    }

    void SearchPlayers(Exchange& exchange) const
    {
        std::optional<std::string> text = exchange.body.Text("text");
        std::vector<Player> players;
        if (!OwnId(exchange) || !text || text->empty())
        {
            if (exchange.replyBody.empty())
                AnswerStatus(exchange, kNotFound);
            return;
        }
        if (!Stored(exchange, m_Store.SearchPlayers(*text, 50, players)))
            return;
        Reply entries = Reply::array();
        for (const Player& player : players)
            entries.push_back({{"name", player.name}, {"value", player.level}, {"int1", 0}, {"flag1", player.gender != 0},
                               {"short1", player.level}, {"key", std::to_string(player.id)}, {"text1", player.outfit}});
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = std::move(entries);
        reply["int1"] = static_cast<int>(players.size());
        Answer(exchange, reply);
    }

    // Players who searched the same way lately, nearest first; a shake matches only others who
    // shook in the last moments, a location search anyone who searched in the last minutes.
    void SearchLocated(Exchange& exchange, int32_t kind, int64_t window, double radiusKm) const
    {
        if (!OwnId(exchange))
            return;
        double latitude = exchange.body.Double("latitude"), longitude = exchange.body.Double("longitude");
        if (latitude < -90 || latitude > 90)
            return Fail(exchange, 400, kMalformedRequest, "latitude: must be from -90 to 90");
        if (longitude < -180 || longitude > 180)
            return Fail(exchange, 400, kMalformedRequest, "longitude: must be from -180 to 180");
        int64_t now = Now();
        std::vector<LocatedPlayer> found;
        if (!Stored(exchange, m_Store.PutLocation(exchange.session.playerId, kind, latitude, longitude, now)) ||
            !Stored(exchange, m_Store.LocatedPlayers(exchange.session.playerId, kind, now - window, 200, found)))
            return;
        std::vector<std::pair<double, const Player*>> near;
        for (const LocatedPlayer& other : found)
        {
            double distance = DistanceKm(latitude, longitude, other.latitude, other.longitude);
            if (distance <= radiusKm)
                near.emplace_back(distance, &other.player);
        }
        std::sort(near.begin(), near.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        Reply entries = Reply::array();
        for (size_t i = 0; i < near.size() && i < 50; ++i)
        {
            const Player& player = *near[i].second;
            entries.push_back({{"name", player.name}, {"value", player.level}, {"int1", 0}, {"flag1", player.gender != 0},
                               {"short1", player.level}, {"key", std::to_string(player.id)}, {"text1", player.outfit},
                               {"distance", near[i].first}});
        }
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = entries;
        reply["int1"] = static_cast<int>(entries.size());
        Answer(exchange, reply);
    }

    // Great-circle distance on a sphere of the Earth's mean radius.
    static double DistanceKm(double lat1, double lon1, double lat2, double lon2)
    {
        const double toRadians = 3.14159265358979323846 / 180.0;
        double dLat = (lat2 - lat1) * toRadians, dLon = (lon2 - lon1) * toRadians;
        double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
        return 2 * 6371.0 * std::asin(std::sqrt(std::min(1.0, a)));
    }

    void SearchNearby(Exchange& exchange) const { SearchLocated(exchange, 0, 600, 10.0); }
    void SearchByShake(Exchange& exchange) const { SearchLocated(exchange, 1, 10, 50.0); }

    // The game keeps what the server answers, so the reply carries the stored value.
    void SetProfileText(Exchange& exchange, ProfileText which) const
    {
        std::string stored;
        if (!OwnId(exchange) ||
            !Stored(exchange, m_Store.SetProfileText(exchange.session.playerId, which, exchange.body.Text("text").value_or(""), stored)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["text"] = stored;
        Answer(exchange, reply);
    }

    void SetSignature(Exchange& exchange) const { SetProfileText(exchange, ProfileText::kSignature); }
    void SetHeadIcon(Exchange& exchange) const { SetProfileText(exchange, ProfileText::kHeadIcon); }

    void DeleteFriend(Exchange& exchange) const
    {
        int32_t other = 0;
        if (!OwnId(exchange))
            return;
        if (!ParseKey(exchange.body.Text("text"), other))
            return AnswerStatus(exchange, kNotFound);
        if (Stored(exchange, m_Store.DeleteFriend(exchange.session.playerId, other)))
            AnswerStatus(exchange, kSuccess);
    }

    // The player the body's text names, for a caller acting on its own id; false once answered.
    bool NamedPlayer(Exchange& exchange, Player& other) const
    {
        if (!OwnId(exchange))
            return false;
        std::optional<std::string> name = exchange.body.Text("text");
        if (!name)
        {
            AnswerStatus(exchange, kNotFound);
            return false;
        }
        return Stored(exchange, m_Store.FindPlayerByName(*name, other));
    }

    // The text is the other player's key (a search row's) or name (typed).
    void RequestFriend(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        std::optional<std::string> text = exchange.body.Text("text");
        int32_t otherId = 0;
        Player other;
        if (!text || (IsDigits(*text) && !ParseKey(text, otherId)))
            return AnswerStatus(exchange, kNotFound);
        if (!IsDigits(*text))
        {
            if (!Stored(exchange, m_Store.FindPlayerByName(*text, other)))
                return;
            otherId = other.id;
        }
        if (Stored(exchange, m_Store.RequestFriend(exchange.session.playerId, otherId)))
            AnswerStatus(exchange, kSuccess);
    }

    void AnswerFriendRequest(Exchange& exchange) const
    {
        int32_t other = 0;
        if (!OwnId(exchange))
            return;
        if (!ParseKey(exchange.body.Text("text"), other))
            return AnswerStatus(exchange, kNotFound);
        if (Stored(exchange, m_Store.AnswerFriendRequest(exchange.session.playerId, other, exchange.body.Int("value") == 1)))
            FriendListOf(exchange, false);
    }

    void AddResultFriend(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        int64_t other = exchange.body.Int("secondId");
        if (other <= 0 || other > 0x7fffffff)
            return AnswerStatus(exchange, kNotFound);
        if (Stored(exchange, m_Store.RequestFriend(exchange.session.playerId, static_cast<int32_t>(other))))
            AnswerStatus(exchange, kSuccess);
    }

    void Notices(Exchange& exchange) const
    {
        NoticeBoard board;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.Notices(exchange.session.playerId, board)))
            return;
        Reply entries = Reply::array();
        for (const Notice& notice : board.notices)
            entries.push_back({{"text", notice.text}, {"secondText", notice.secondText}});
        Reply reply = StatusReply(kSuccess);
        reply["value"] = static_cast<int>(board.notices.size());
        // The lobby claims a reward whenever this is set, so it says only that one is waiting:
        // gifts of plays have their own panel.
        reply["int1"] = board.pendingRewards > 0 ? 1 : 0;
        reply["notices"] = std::move(entries);
        reply["count"] = {{"count", board.friendRequests}};
        Answer(exchange, reply);
    }

    void CollectGift(Exchange& exchange) const
    {
        int32_t plays = 0;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.CollectGift(exchange.session.playerId, exchange.body.Int("secondId"), plays)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["value"] = plays;
        Answer(exchange, reply);
    }

    // The message's key names its voice upload, so the server makes it: one the sender cannot
    // pick cannot overwrite another's.
    void SendChatMessage(Exchange& exchange) const
    {
        int32_t other = 0;
        if (!OwnId(exchange))
            return;
        if (!ParseKey(exchange.body.Text("text"), other))
            return AnswerStatus(exchange, kNotFound);
        ChatMessage message;
        message.key = "m" + RandomToken().substr(0, 24);
        message.content = exchange.body.Text("secondText").value_or("");
        message.kind = static_cast<int32_t>(exchange.body.Int("short1"));
        message.value = static_cast<int32_t>(exchange.body.Int("value"));
        if (!Stored(exchange, m_Store.SendChatMessage(exchange.session.playerId, other, message)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["text"] = message.key;
        Answer(exchange, reply);
    }

    void FetchChatMessages(Exchange& exchange) const
    {
        int32_t other = 0;
        std::vector<ChatMessage> messages;
        if (!OwnId(exchange))
            return;
        if (!ParseKey(exchange.body.Text("text"), other))
            return AnswerStatus(exchange, kNotFound);
        if (!Stored(exchange, m_Store.ChatMessages(exchange.session.playerId, other, kChatMessagesShown, messages)))
            return;
        Reply entries = Reply::array();
        for (const ChatMessage& message : messages)
            entries.push_back({{"content", message.content}, {"key", message.key}, {"kind", message.kind},
                               {"value", message.value}, {"senderId", message.senderId}});
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = std::move(entries);
        Answer(exchange, reply);
    }

    void PlayGifts(Exchange& exchange) const
    {
        NoticeBoard board;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.Notices(exchange.session.playerId, board)))
            return;
        Reply entries = Reply::array();
        for (const Notice& notice : board.notices)
            if (notice.value > 0)
                entries.push_back({{"text1", notice.text}, {"int1", notice.id}, {"int2", notice.value}});
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = entries;
        reply["int1"] = static_cast<int>(entries.size());
        Answer(exchange, reply);
    }

    void CollectAllGifts(Exchange& exchange) const
    {
        int32_t collected = 0, plays = 0;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.CollectAllGifts(exchange.session.playerId, collected, plays)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["value"] = plays;
        reply["int1"] = collected;
        Answer(exchange, reply);
    }

    // The lobby channels: the key a voice message's sender uploads under is the server's.
    void SendChat(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        ChannelMessage message;
        message.kind = static_cast<int32_t>(exchange.body.Int("value"));
        message.key = "c" + RandomToken().substr(0, 24);
        message.content = exchange.body.Text("text").value_or("");
        message.channel = static_cast<int32_t>(exchange.body.Int("secondValue"));
        int32_t count = 0;
        if (!Stored(exchange, m_Store.SendChannelMessage(exchange.session.playerId, message, count)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["voiceId"] = message.kind == 1 ? message.key : std::string();
        reply["channel"] = message.channel;
        reply["count"] = count;
        Answer(exchange, reply);
    }

    void GetMessages(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        const int32_t channel = static_cast<int32_t>(exchange.body.Int("value"));
        int64_t mark = exchange.body.Int("secondValue");
        std::vector<ChannelMessage> messages;
        if (!Stored(exchange, m_Store.ChannelMessages(exchange.session.playerId, channel, mark, kChatMessagesShown, messages)))
            return;
        Reply entries = Reply::array();
        for (const ChannelMessage& message : messages)
        {
            entries.push_back({{"senderName", message.senderName}, {"content", message.content},
                               {"voiceId", message.kind == 1 ? message.key : std::string()}, {"value", message.value},
                               {"kind", message.kind}});
            mark = message.id;
        }
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = std::move(entries);
        reply["channel"] = channel;
        reply["mark"] = ClampToInt32(mark);
        Answer(exchange, reply);
    }

    void InviteFriend(Exchange& exchange) const
    {
        Player other;
        if (NamedPlayer(exchange, other) && Stored(exchange, m_Store.InviteFriend(exchange.session.playerId, other.id)))
            AnswerStatus(exchange, kSuccess);
    }

    void OpenSongDetail(Exchange& exchange) const
    {
        if (OwnId(exchange))
            AnswerStatus(exchange, KnownSong(static_cast<int32_t>(exchange.body.Int("value"))) ? kSuccess : kNotFound);
    }

    void BuyOffer(Exchange& exchange) const
    {
        if (!OwnId(exchange))
            return;
        const int64_t id = exchange.body.Int("value");
        const Offer* offer = nullptr;
        for (const Offer& candidate : m_Options.offers)
            offer = candidate.id == id ? &candidate : offer;
        if (!offer)
            return AnswerStatus(exchange, kNotFound);
        int32_t first = 0, second = 0, plays = 0;
        if (!Stored(exchange, m_Store.BuyOffer(exchange.session.playerId, *offer, first, second, plays)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["int1"] = first;
        reply["int2"] = second;
        reply["int3"] = plays > 32767 ? 32767 : plays;
        reply["int4"] = 0; // the play count is valid
        Answer(exchange, reply);
    }

    static int32_t SecondsLeft(const Membership& membership, int64_t now)
    {
        return membership.grade == 0 || membership.expires <= now ? 0 : ClampToInt32(membership.expires - now);
    }

    void MembershipInfo(Exchange& exchange) const
    {
        Membership membership;
        const int64_t now = Now();
        if (!OwnId(exchange) || !Stored(exchange, m_Store.GetMembership(exchange.session.playerId, now, membership)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["value"] = SecondsLeft(membership, now);
        Answer(exchange, reply);
    }

    void BuyMembership(Exchange& exchange) const
    {
        Membership membership;
        const int64_t now = Now();
        if (!OwnId(exchange) ||
            !Stored(exchange, m_Store.BuyMembership(exchange.session.playerId, static_cast<int32_t>(exchange.body.Int("value")),
                                                    now, membership)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["int1"] = membership.secondBalance;
        reply["int2"] = membership.firstBalance;
        reply["int3"] = membership.grade;
        reply["int4"] = SecondsLeft(membership, now);
        Answer(exchange, reply);
    }

    void SongRecords(Exchange& exchange) const
    {
        std::vector<SongRecord> records;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.SongRecords(exchange.session.playerId, records)))
            return;
        Reply entries = Reply::array();
        for (const SongRecord& record : records)
            entries.push_back({{"int1", record.songId}, {"int2", record.bestScore}, {"int3", record.plays},
                               {"int4", record.bestGrade}});
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = std::move(entries);
        reply["int1"] = static_cast<int>(records.size());
        Answer(exchange, reply);
    }

    void Ranking(Exchange& exchange) const
    {
        std::vector<RankingEntry> rows;
        int32_t ownRank = -1;
        if (!OwnId(exchange) ||
            !Stored(exchange, m_Store.Ranking(exchange.session.playerId, static_cast<RankingKind>(exchange.body.Int("value")),
                                              static_cast<int32_t>(exchange.body.Int("secondValue")), kRankingRowsPerPage,
                                              rows, ownRank)))
            return;
        Reply entries = Reply::array();
        for (const RankingEntry& row : rows)
            entries.push_back({{"text1", row.name}, {"int1", row.firstValue}, {"int2", row.secondValue}, {"int3", row.rank},
                               {"int4", 0}});
        Reply reply = StatusReply(kSuccess);
        reply["entries"] = std::move(entries);
        reply["int1"] = ownRank;
        Answer(exchange, reply);
    }

    // Claimed from a 10 s poll: the store pays each reward once, so a repeated claim gets 30.
    void ClaimNoticeReward(Exchange& exchange) const
    {
        int32_t claimed = 0, first = 0, second = 0;
        if (!OwnId(exchange) || !Stored(exchange, m_Store.ClaimRewards(exchange.session.playerId, claimed, first, second)))
            return;
        Reply reply = StatusReply(kSuccess);
        reply["int1"] = claimed;
        reply["int2"] = first;
        reply["int3"] = second;
        Answer(exchange, reply);
    }

    void Upload(Exchange& exchange) const
    {
        if (!FindSession(exchange))
            return;
        DecodedUpload upload = DecodeUpload(exchange.requestType, exchange.requestBody);
        if (!upload.ok)
            return Fail(exchange, 400, kMalformedRequest, upload.error);
        if (exchange.session.playerId == 0)
            return AnswerStatus(exchange, kSessionInvalid);
        if (Stored(exchange, m_Store.PutVoice(upload.key, exchange.session.playerId, upload.bytes)))
            AnswerStatus(exchange, kSuccess);
    }

    // Raw bytes; an unknown key is an empty 200 so one missing voice does not reset the game.
    void Download(Exchange& exchange) const
    {
        std::string bytes;
        std::optional<std::string> key = exchange.body.Text("key");
        StoreStatus status = key ? m_Store.GetVoice(*key, exchange.session.playerId, bytes) : StoreStatus::kNotFound;
        if (status == StoreStatus::kFailed)
            return void(Stored(exchange, status));
        exchange.contentType = "application/octet-stream";
        exchange.replyBody = bytes;
    }

    // A handler, and whether it only reads as the body's player: then its session's look-up goes
    // with its reads, and of the session it sees only the player.
    struct Route
    {
        Route(Handler handler, bool readsOnly = false) : handler(handler), readsOnly(readsOnly) {}
        Handler handler;
        bool readsOnly;
    };

    Store& m_Store;
    const ServerOptions& m_Options;
    std::map<std::string, Route> m_Table;
};

struct GameServer::Http
{
    std::unique_ptr<GuardedHttp> server;
};

GameServer::GameServer(Store& store, ServerOptions options)
    : m_Store(store), m_Options(std::move(options)), m_Http(std::make_unique<Http>()),
      m_Handlers(std::make_unique<Handlers>(m_Store, m_Options))
{
}

GameServer::~GameServer()
{
    Stop();
}

bool GameServer::Bind(const std::string& host, int port, std::string& error)
{
    if (!InitCrypto())
    {
        error = "libsodium could not start";
        return false;
    }
    if (m_Options.tlsCert.empty() != m_Options.tlsKey.empty())
    {
        error = "--tls-cert and --tls-key go together";
        return false;
    }
    GuardLimits limits;
    limits.handlerSlots = static_cast<size_t>(m_Options.threads > 0 ? m_Options.threads : 1);
    limits.requestDeadline = m_Options.requestDeadline;
    limits.connectionsPerAddress = m_Options.connectionsPerAddress;
    m_Http->server = std::make_unique<GuardedHttp>(limits);
    if (!m_Options.tlsCert.empty() && !m_Http->server->UseTls(m_Options.tlsCert, m_Options.tlsKey, error))
        return false;
    GuardedHttp& http = *m_Http->server;
    // A body declared larger than the cap is refused unread.
    http.set_payload_max_length(kMaxRequestBytes);
    // httplib writes a reply's head and body apart; without this, Nagle's algorithm holds the
    // body back for the client's delayed acknowledgement, about 40 ms on every reply.
    http.set_tcp_nodelay(true);
    Handlers* handlers = m_Handlers.get();
    // A handler that throws (out of memory, say) fails its own request alone, said once in the log.
    http.set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                  std::exception_ptr thrown) {
        std::string what = "an unknown error";
        try
        {
            std::rethrow_exception(thrown);
        }
        catch (const std::exception& error)
        {
            what = error.what();
        }
        catch (...)
        {
        }
        LogError("a request to " + ClientText(request.path.substr(0, 64)) + " was abandoned on an unexpected error: " +
                 what);
        response.status = 500;
        response.set_content(ErrorReply(kServerFailure, "the server failed"), "application/json");
    });
    // The server reads every body itself, so that its own decoders see the bytes as sent and its
    // own caps apply (httplib would refuse a URL-encoded form over 8 KiB, and would take a
    // multipart form apart itself). httplib reads a multipart body only through its own parser,
    // so the type is moved aside before routing; the request object is the server's own, not const.
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
        auto& headers = const_cast<httplib::Headers&>(request.headers);
        headers.erase(kOriginalTypeHeader);
        auto type = headers.find("Content-Type");
        if (type != headers.end())
        {
            std::string original = type->second;
            headers.erase(type);
            headers.emplace("Content-Type", "application/octet-stream");
            headers.emplace(kOriginalTypeHeader, original);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Post(".*", [handlers, &http](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& reader) {
        std::string body;
        bool tooLarge = false;
        const bool whole = reader([&](const char* data, size_t length) {
            tooLarge = body.size() + length > kMaxRequestBytes;
            if (!tooLarge)
                body.append(data, length);
            return !tooLarge;
        });
        std::string type = request.get_header_value(kOriginalTypeHeader);
        // A body cut short or sent too slowly is not the client's request: nothing of it is used.
        // httplib refuses a declared length over the cap itself, unread (413).
        tooLarge = tooLarge || response.status == 413;
        const std::string refusal = tooLarge ? kTooLarge
                                    : !whole ? "body: shorter than its Content-Length, or not sent in time"
                                             : "";
        if (!refusal.empty())
        {
            response.status = 400;
            response.set_header("Connection", "close");
            response.set_content(ErrorReply(kMalformedRequest, refusal), "application/json");
            LogLine("access POST " + ClientText(request.path.substr(0, 64)) + " 400 " + std::to_string(kMalformedRequest));
        }
        else
            http.RunHandler([&] {
                if (request.path == kWebLoginKeyPath)
                    handlers->WebLoginKey(request, type, body, response);
                else
                    handlers->Post(request, type, body, response);
            }, handlers->HashesPassword(request.path, type, body));
    });
    if (!m_Options.filesFolder.empty() && !http.set_mount_point("/files", m_Options.filesFolder))
    {
        error = "the folder \"" + m_Options.filesFolder + "\" cannot be served";
        return false;
    }
    http.Get(kWebLoginPagePath, [handlers](const httplib::Request& request, httplib::Response& response) {
        handlers->WebLoginPage(request, response);
    });
    // Only errors httplib answers itself (no route, a body too large, a broken request line) come
    // here with no body; the game's own errors already carry theirs and their access line.
    http.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty())
            return;
        switch (response.status)
        {
        case 413: response.set_content(ErrorReply(kMalformedRequest, kTooLarge), "application/json"); break;
        case 414:
            response.set_content(ErrorReply(kMalformedRequest, "path: longer than " + std::to_string(CPPHTTPLIB_REQUEST_URI_MAX_LENGTH) + " bytes"),
                                 "application/json");
            break;
        case 400:
            response.set_content(ErrorReply(kMalformedRequest, "head: not a request line and headers of at most " +
                                                                   std::to_string(CPPHTTPLIB_HEADER_MAX_LENGTH) + " bytes each"),
                                 "application/json");
            break;
        default: response.set_content(ErrorReply(kNotFound, "path: unknown"), "application/json"); break;
        }
        LogLine("access " + ClientText(request.method) + " " + ClientText(request.path.substr(0, 64)) + " " +
                std::to_string(response.status));
    });
    m_Port = http.Bind(host, port);
    if (m_Port < 0)
    {
        error = "could not listen on " + host + ":" + std::to_string(port);
        return false;
    }
    return true;
}

bool GameServer::Run()
{
    return m_Http->server && m_Http->server->listen_after_bind();
}

void GameServer::Stop()
{
    if (m_Http->server)
        m_Http->server->stop();
}
}
