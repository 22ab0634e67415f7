// Every endpoint over a real loopback server and a real HTTP client: the bodies the game writes,
// the reply members the game reads, malformed bodies, and callers without the right session.

#include "ServerTestSupport.h"

#include "Server/Protocol/Endpoints.h"
#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>

using nlohmann::json;
using namespace server;

namespace
{
// Guest ids of the two dancers. They must differ, because one guest id always leads to the same
// account.
constexpr const char* kGuidA = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kGuidB = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Every test gets a new server on the store under test and two logged-in players with characters,
// Alice as a and Bobby as b. Nothing one test changes is seen by the next.
class EndpointTest : public ::testing::TestWithParam<StoreKind>
{
protected:
    void SetUp() override
    {
        // Has to come before the dancers, which need the port of a running server. A fatal failure
        // in SetUp also keeps the test's body from running.
        ASSERT_TRUE(server.Ready()) << server.Error();
        a = std::make_unique<Dancer>(server.Port(), kGuidA, "Alice");
        b = std::make_unique<Dancer>(server.Port(), kGuidB, "Bobby");
        ASSERT_GT(a->id, 0);
        ASSERT_GT(b->id, 0);
    }

    // Declared before the dancers. Members are destroyed in reverse order, so the clients go
    // before the server they talk to.
    LoopbackServer server{GetParam()};
    std::unique_ptr<Dancer> a, b;
};

// A body of the endpoint's record with every member present and valid.
json ValidBody(const Endpoint& endpoint, int64_t id)
{
    // Valid here means that it passes the member rules. The endpoint may still refuse what the
    // values ask for, so callers should not expect status 0 from it.
    json body = json::object();
    for (const MemberRule& member : endpoint.body.members)
    {
        switch (member.kind)
        {
        case MemberKind::Int16:
        // A minimum and maximum of both 0 mean that the member has no range, and 1 is sent. With a
        // range the largest allowed value is sent, so 0 to 1 gives 1.
        case MemberKind::Int32: body[member.name] = member.minimum != 0 || member.maximum != 0 ? member.maximum : 1; break;
        // Each 64-bit member gets the same id, so an endpoint that takes two players receives one
        // player twice.
        case MemberKind::Int64: body[member.name] = id; break;
        // The NaN step of the malformed-body test looks for this number in the written body, so
        // the two must change together.
        case MemberKind::Double: body[member.name] = 1.5; break;
        case MemberKind::Text: body[member.name] = "1"; break;
        case MemberKind::TallyList: body[member.name] = json::array(); break;
        }
    }
    return body;
}

int64_t KindMaximum(const MemberRule& member)
{
    // The same "both 0 means no range" rule as in ValidBody. The two have to agree, or the
    // overflow value would not be one past the limit.
    if (member.minimum != 0 || member.maximum != 0)
        return member.maximum;
    // Without a range the limit is that of the integer type. Any other kind falls through to the
    // 64-bit limit, so callers pass integer kinds only.
    return member.kind == MemberKind::Int16 ? 32767 : member.kind == MemberKind::Int32 ? 2147483647 : INT64_MAX;
}

HttpAnswer Send(GameClient& client, const Endpoint& endpoint, const json& body)
{
    std::string path = std::string("/") + endpoint.path;
    // The shell's post carries JSON under a form content type, so it can't go through the ordinary
    // JSON post. The constant includes the leading slash, which is why the path is built first.
    if (path == kMinGamePath)
        return client.PostRaw(path, "application/x-www-form-urlencoded charset=utf-8", body.dump());
    return client.Post(path, body);
}
}

ORVUN_ON_EVERY_STORE(EndpointTest);

// The rows are one long session, not separate cases: each runs on the state the rows before it
// left behind.
TEST_P(EndpointTest, TheGamesBodiesGetStatusZeroAndTheMembersTheGameReads)
{
    // A player's key is the id written in decimal. The friend requests take it as text, while the
    // id member is a number.
    const std::string aKey = std::to_string(a->id), bKey = std::to_string(b->id);
    struct Case
    {
        const char* path;
        Dancer* who;
        json body;
        // A status of -1 marks an answer with an empty body, where there is no JSON to look at.
        int status;
        // Called only when the expected status is 0, so refused rows pass a check that does
        // nothing.
        std::function<void(const json&)> check;
    };
    auto none = [](const json&) {};
    // Order matters here. Steps sent before a match get kNotFound, and the same request counts
    // after the robot match and dance start. A friend request can be answered once, and a friend
    // deleted once. Alice's first match request finds nobody, Bobby's then pairs with hers, and
    // her second one learns of the partner.
    std::vector<Case> cases = {
        {"/startup", a.get(), {{"text", "1.0"}}, 0, none},
        {"/get-character-list", a.get(), {{"sessionNumber", a->sessionNumber}}, 0,
         [&](const json& r) {
             ASSERT_EQ(r["profiles"].size(), 1u);
             EXPECT_EQ(r["profiles"][0]["playerId"], a->id);
             EXPECT_EQ(r["profiles"][0]["name"], "Alice");
             EXPECT_EQ(r["profiles"][0]["genderFlag"], false);
             EXPECT_EQ(r["profiles"][0]["first16BitValue"], 1);
             // The outfit a new character starts with. The owned-items row below finds two items,
             // the first of them 10001.
             EXPECT_EQ(r["profiles"][0]["equipmentList"], "10001|10002");
         }},
        {"/get-player-info", a.get(), {{"id", a->id}}, 0,
         [](const json& r) {
             EXPECT_EQ(r["text1"], "10001|10002");
             EXPECT_EQ(r["short1"], 6);
             EXPECT_EQ(r["short2"], 1);
             EXPECT_EQ(r["int3"], 1000);
         }},
        {"/get-owned-items", a.get(), {{"id", a->id}, {"sessionNumber", a->sessionNumber}}, 0,
         [](const json& r) {
             ASSERT_EQ(r["entries"].size(), 2u);
             EXPECT_EQ(r["entries"][0]["int1"], 10001);
             EXPECT_LT(r["entries"][0]["int2"].get<int>(), 0); // permanent
         }},
        {"/save-outfit", a.get(), {{"id", a->id}, {"text", "10002"}}, 0,
         [](const json& r) { EXPECT_EQ(r["text"], "10002"); }},
        {"/save-outfit", a.get(), {{"id", a->id}, {"text", "10002|99999"}}, kNotAllowed, none},
        {"/heartbeat", a.get(), {{"id", a->id}}, 0, none},
        {"/step-results", a.get(), {{"id", a->id}, {"entries", json::array({{{"id", 0}, {"count", 1}}})}}, kNotFound, none},
        {"/request-robot-match", a.get(), {{"id", a->id}, {"value", 3}}, 0,
         [](const json& r) { EXPECT_EQ(r["songId"], 3); }},
        {"/dance-start", a.get(), {{"id", a->id}}, 0, none},
        // Each entry is one step, its count the judgement: 4, 3 and 2 earn 100, 70 and 40, a 1 nothing.
        {"/step-results", a.get(),
         {{"id", a->id},
          {"entries", json::array({{{"id", 0}, {"count", 4}}, {{"id", 1}, {"count", 3}}, {{"id", 2}, {"count", 2}},
                                   {{"id", 3}, {"count", 1}}})}},
         0,
         [](const json& r) {
             // The value counts the steps judged so far, including the one that earned nothing:
             // 100 + 70 + 40 + 0 = 210 over 4 steps.
             EXPECT_EQ(r["value"], 4);
             EXPECT_EQ(r["score"], 210);
         }},
        {"/step-results", a.get(),
         {{"id", a->id}, {"entries", json::array({{{"id", 4}, {"count", 4}}, {{"id", 5}, {"count", 4}}})}}, 0,
         [](const json& r) {
             // A second batch adds to the first: 4 + 2 = 6 steps and 210 + 200 = 410 points. Its
             // step ids go on from 4, as each entry is a step of its own.
             EXPECT_EQ(r["value"], 6);
             EXPECT_EQ(r["score"], 410);
         }},
        {"/room-scores", a.get(), {{"id", a->id}}, 0,
         [&](const json& r) {
             // In a robot match the scores list holds the caller alone.
             ASSERT_EQ(r["entries"].size(), 1u);
             EXPECT_EQ(r["entries"][0]["int1"], a->id);
             EXPECT_EQ(r["entries"][0]["int2"], 410);
         }},
        {"/dance-results", a.get(), {{"id", a->id}}, 0,
         [](const json& r) {
             ASSERT_EQ(r["results"].size(), 1u);
             EXPECT_EQ(r["results"][0]["name"], "Alice");
             EXPECT_EQ(r["results"][0]["score"], 410);
             EXPECT_EQ(r["results"][0]["gradeIndex"], 0); // a round outside any song
             EXPECT_EQ(r["results"][0]["gain1"], 4);
             EXPECT_EQ(r["results"][0]["gain2"], 2);
         }},
        {"/request-robot-match", a.get(), {{"id", a->id}, {"value", 4242}}, kNotFound, none},
        {"/search-players", a.get(), {{"id", a->id}, {"text", "bob"}}, 0,
         [&](const json& r) {
             // The search ignores case and matches part of a name: "bob" finds "Bobby".
             ASSERT_EQ(r["entries"].size(), 1u);
             EXPECT_EQ(r["entries"][0]["name"], "Bobby");
             // The key a search row gives is what the friend requests accept as their text.
             EXPECT_EQ(r["entries"][0]["key"], bKey);
         }},
        {"/request-friend", a.get(), {{"id", a->id}, {"text", "Bobby"}}, 0, none},
        {"/request-friend", a.get(), {{"id", a->id}, {"text", "Nobody"}}, kNotFound, none},
        {"/friend-requests", b.get(), {{"id", b->id}}, 0,
         [&](const json& r) {
             ASSERT_EQ(r["entries"].size(), 1u);
             EXPECT_EQ(r["entries"][0]["name"], "Alice");
             EXPECT_EQ(r["entries"][0]["key"], aKey);
         }},
        {"/get-notices", b.get(), {{"id", b->id}, {"sessionNumber", 0}}, 0,
         [](const json& r) {
             EXPECT_EQ(r["count"]["count"], 1);
             EXPECT_TRUE(r["notices"].is_array());
         }},
        {"/answer-friend-request", b.get(), {{"id", b->id}, {"text", aKey}, {"value", 1}}, 0,
         [](const json& r) {
             // Accepting answers at once with the friends, so the game needs no second request to
             // show Alice.
             ASSERT_EQ(r["entries"].size(), 1u);
             EXPECT_EQ(r["entries"][0]["name"], "Alice");
         }},
        {"/answer-friend-request", b.get(), {{"id", b->id}, {"text", aKey}, {"value", 1}}, kNotAllowed, none},
        {"/friend-list", a.get(), {{"id", a->id}}, 0,
         [](const json& r) {
             ASSERT_EQ(r["entries"].size(), 1u);
             EXPECT_EQ(r["entries"][0]["name"], "Bobby");
             EXPECT_EQ(r["int1"], 1);
         }},
        {"/delete-friend", a.get(), {{"id", a->id}, {"text", bKey}}, 0, none},
        {"/delete-friend", a.get(), {{"id", a->id}, {"text", bKey}}, kNotFound, none},
        {"/add-result-friend", a.get(), {{"id", a->id}, {"secondId", b->id}}, 0, none},
        {"/leave-room", a.get(), {{"id", a->id}}, 0, none},
        {"/request-match", a.get(), {{"id", a->id}}, kNoPartner, none},
        {"/request-match", b.get(), {{"id", b->id}}, 0,
         [](const json& r) {
             // The list holds the partner only, not the caller.
             ASSERT_EQ(r["entries"].size(), 1u);
             EXPECT_EQ(r["entries"][0]["name"], "Alice");
             // The outfit saved earlier in the table. The refused save of "10002|99999" changed
             // nothing, not even for the item she owns.
             EXPECT_EQ(r["entries"][0]["outfit"], "10002");
             EXPECT_GT(r["songId"].get<int>(), 0);
         }},
        {"/request-match", a.get(), {{"id", a->id}}, 0,
         [](const json& r) {
             ASSERT_EQ(r["entries"].size(), 1u);
             EXPECT_EQ(r["entries"][0]["name"], "Bobby");
         }},
        {"/download", a.get(), {{"key", "never-uploaded"}}, -1, none},
    };
    for (const Case& c : cases)
    {
        // Many rows share a path, so the body is part of the trace to tell them apart.
        SCOPED_TRACE(std::string(c.path) + " " + c.body.dump());
        HttpAnswer answer = c.who->client.Post(c.path, c.body);
        // A refusal is still HTTP 200 with its code in the body. Other HTTP statuses are for
        // requests that are malformed or have no endpoint.
        ASSERT_EQ(answer.status, 200) << answer.body;
        if (c.status < 0)
        {
            EXPECT_EQ(answer.body, ""); // an unknown voice is an empty answer, not an error
            continue;
        }
        json reply = answer.Json();
        ASSERT_TRUE(reply.is_object()) << answer.body;
        // Status first, so the game's plain text search finds it.
        EXPECT_EQ(answer.body.rfind("{\"status\":", 0), 0u) << answer.body;
        EXPECT_EQ(reply["status"], c.status) << answer.body;
        if (c.status == 0)
            c.check(reply);
    }
}

// The three match requests have to come in this order: Alice waits, Bobby is paired with her, and
// Alice asks again to learn of it.
TEST_P(EndpointTest, MatchedDancersSeeEachOthersScoresAndResults)
{
    ASSERT_EQ(a->client.Post("/request-match", json{{"id", a->id}}).Status(), kNoPartner);
    ASSERT_EQ(b->client.Post("/request-match", json{{"id", b->id}}).Status(), 0);
    ASSERT_EQ(a->client.Post("/request-match", json{{"id", a->id}}).Status(), 0);
    // Both start the dance before any steps are sent, as a round needs its start before it scores.
    for (Dancer* d : {a.get(), b.get()})
        ASSERT_EQ(d->client.Post("/dance-start", json{{"id", d->id}}).Status(), 0);
    a->client.Post("/step-results", json{{"id", a->id}, {"entries", PerfectSteps(5)}});
    b->client.Post("/step-results", json{{"id", b->id}, {"entries", PerfectSteps(2)}});
    json scores = a->client.Post("/room-scores", json{{"id", a->id}}).Json();
    ASSERT_EQ(scores["entries"].size(), 2u);
    // Each perfect step earns 100, so 5 and 2 steps give 500 and 200.
    EXPECT_EQ(scores["entries"][0]["int2"], 500);
    EXPECT_EQ(scores["entries"][1]["int2"], 200);
    json results = b->client.Post("/dance-results", json{{"id", b->id}}).Json();
    ASSERT_EQ(results["results"].size(), 2u);
    // Bobby asks here and Alice is still first, so the list does not begin with the caller.
    EXPECT_EQ(results["results"][0]["name"], "Alice");
    EXPECT_EQ(results["results"][1]["name"], "Bobby");
}

// Walks the endpoint table itself, so a new row is covered without any change here. Each body
// differs from a valid one in a single member, which is the one the error has to name.
TEST_P(EndpointTest, AMalformedBodyGets400NamingTheMemberAndTheRule)
{
    for (const Endpoint& endpoint : GameEndpoints())
    {
        SCOPED_TRACE(endpoint.path);
        const json valid = ValidBody(endpoint, a->id);
        auto expect400 = [&](const json& body, const std::string& member) {
            SCOPED_TRACE(body.dump());
            HttpAnswer answer = Send(a->client, endpoint, body);
            EXPECT_EQ(answer.status, 400) << answer.body;
            json reply = answer.Json();
            ASSERT_TRUE(reply.is_object()) << answer.body;
            EXPECT_EQ(reply["status"], kMalformedRequest);
            // The error must begin with the member's name and a colon. Finding the name somewhere
            // later in the text is not enough.
            EXPECT_EQ(reply["error"].get<std::string>().rfind(member + ":", 0), 0u) << reply["error"];
        };
        json extra = valid;
        // A member the endpoint doesn't know is refused by name, not ignored.
        extra["surplus"] = 1;
        expect400(extra, "surplus");
        for (const MemberRule& member : endpoint.body.members)
        {
            json missing = valid;
            missing.erase(member.name);
            expect400(missing, member.name);
            json wrongKind = valid;
            // Numbers are not converted: "5" in quotes is refused for a number or a list, and a
            // bare 5 is refused for text.
            wrongKind[member.name] = member.kind == MemberKind::Text ? json(5) : json("5");
            expect400(wrongKind, member.name);
            if (member.kind == MemberKind::Int16 || member.kind == MemberKind::Int32 || member.kind == MemberKind::Int64)
            {
                json overflow = valid;
                int64_t top = KindMaximum(member);
                // One past the limit: 32768 for a 16-bit member without a range, 2 for a range of
                // 0 to 1. Adding 1 to INT64_MAX would overflow a signed integer, so that value is
                // built as an unsigned one.
                overflow[member.name] = top == INT64_MAX ? json(uint64_t(INT64_MAX) + 1) : json(top + 1);
                expect400(overflow, member.name);
            }
            if (member.kind == MemberKind::Text)
            {
                json tooLong = valid;
                // One character past the member's limit. Every character is a digit, so length is
                // the thing that is wrong with it.
                tooLong[member.name] = std::string(member.maxLength + 1, '7');
                expect400(tooLong, member.name);
            }
            if (member.kind == MemberKind::Double)
            {
                // JSON has no NaN, and the library writes one as null. The body is therefore
                // written out first and the number replaced in the text.
                std::string text = valid.dump();
                std::string number = "\"" + std::string(member.name) + "\":" + json(1.5).dump();
                // This relies on the library's compact output, with no space after the colon. If
                // the number were not found, replace would throw.
                text.replace(text.find(number), number.size(), "\"" + std::string(member.name) + "\":NaN");
                HttpAnswer answer = a->client.Post(std::string("/") + endpoint.path, text);
                EXPECT_EQ(answer.status, 400);
                EXPECT_EQ(answer.Json()["error"].get<std::string>().rfind(std::string(member.name) + ":", 0), 0u);
            }
        }
        // The padding alone is as long as the limit, and the braces, name and quotes push the body
        // 10 bytes over it. Only the HTTP status is checked for this one.
        HttpAnswer oversized = a->client.Post(std::string("/") + endpoint.path,
                                              "{\"pad\":\"" + std::string(kMaxBodyBytes, 'x') + "\"}");
        EXPECT_EQ(oversized.status, 400);
    }
}

TEST_P(EndpointTest, ACallerWithoutItsOwnSessionGets46)
{
    GameClient stranger(server.Port());
    GameClient forger(server.Port());
    // As long as a real session cookie but never issued, so it has to be refused for being unknown
    // and not for its length.
    forger.SetSessionCookie(std::string(64, 'a'));
    for (const Endpoint& endpoint : GameEndpoints())
    {
        if (!endpoint.needsSession)
            continue;
        SCOPED_TRACE(endpoint.path);
        // The body is well formed, so the refusal can only come from the session and not from a
        // member rule.
        json body = ValidBody(endpoint, a->id);
        for (GameClient* client : {&stranger, &forger})
        {
            HttpAnswer answer = Send(*client, endpoint, body);
            // A missing session is a game status inside an HTTP 200, unlike a malformed body,
            // which is a 400.
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(answer.Status(), kSessionInvalid) << answer.body;
        }
        // Bob's session with Alice's id: a bare id must not let anyone act for anyone.
        bool carriesId = false;
        // Player ids are the 64-bit members. An endpoint without one can't name another player, so
        // the check with Bobby's session is left out for it.
        for (const MemberRule& member : endpoint.body.members)
            carriesId = carriesId || member.kind == MemberKind::Int64;
        // The pair request is checked after the loop with two different ids, since ValidBody would
        // fill both with Alice's. The std::string makes this a comparison of text, not of
        // pointers.
        if (carriesId && endpoint.path != std::string("add-result-friend"))
        {
            // Bobby's own session number goes in, so that Alice's id is the only wrong thing left
            // in the body.
            if (body.contains("sessionNumber"))
                body["sessionNumber"] = b->sessionNumber;
            HttpAnswer answer = Send(b->client, endpoint, body);
            EXPECT_EQ(answer.Status(), kSessionInvalid) << answer.body;
        }
    }
    // The voice upload goes through its own client call and is not reached by the loop above.
    EXPECT_EQ(stranger.Upload("k1", "RIFF").Status(), kSessionInvalid);
    // Another player's id as the first id of a pair is refused too.
    EXPECT_EQ(b->client.Post("/add-result-friend", json{{"id", a->id}, {"secondId", b->id}}).Status(), kSessionInvalid);
}

TEST_P(EndpointTest, TheSessionBodiesCheckTheSessionNumber)
{
    // Any number but Alice's own will do: 1, or 2 when hers is 1.
    const int wrong = a->sessionNumber == 1 ? 2 : 1;
    // Alice's cookie is valid in these three requests, so the cookie alone is not enough: the
    // number in the body has to belong to the same session.
    EXPECT_EQ(a->client.Post("/get-character-list", json{{"sessionNumber", wrong}}).Status(), kSessionInvalid);
    EXPECT_EQ(a->client.Post("/get-owned-items", json{{"id", a->id}, {"sessionNumber", wrong}}).Status(), kSessionInvalid);
    // Alice already has a character, yet the answer is the session code and not one about the name
    // or the character.
    EXPECT_EQ(a->client.Post("/create-character", json{{"value", 0}, {"text", "Zed"}, {"sessionNumber", wrong}}).Status(),
              kSessionInvalid);
    // The notice request sends 0, as the game writes it.
    EXPECT_EQ(a->client.Post("/get-notices", json{{"id", a->id}, {"sessionNumber", 0}}).Status(), 0);
}

TEST_P(EndpointTest, TheShellsResignPostActsOnlyForItsOwnSession)
{
    const std::string type = "application/x-www-form-urlencoded charset=utf-8";
    // The id is read from the JSON under its form content type. Alice's own id passes, Bobby's is
    // refused with her cookie, and her id is refused without a cookie.
    EXPECT_EQ(a->client.PostRaw("/mingame", type, "{\"pid\":" + std::to_string(a->id) + "}").Status(), 0);
    EXPECT_EQ(a->client.PostRaw("/mingame", type, "{\"pid\":" + std::to_string(b->id) + "}").Status(), kSessionInvalid);
    GameClient stranger(server.Port());
    EXPECT_EQ(stranger.PostRaw("/mingame", type, "{\"pid\":" + std::to_string(a->id) + "}").Status(), kSessionInvalid);
}

// The paths the game's request layer posts, read from its source.
std::set<std::string> GamePostedPaths()
{
    // If the file can't be opened, the text and the set come back empty. The caller checks the
    // size of the set to notice that.
    std::ifstream in(std::string(ORVUN_SERVER_SOURCE) + "/../Game/Services/Requests/ServerRequests.cs");
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Captures the quoted path in any call whose name starts with Post, so Post("heartbeat" gives
    // heartbeat. Only literal paths of lower-case letters, digits and dashes are seen; a path
    // built from variables is not.
    const std::regex post(R"re(Post[A-Za-z]*\("([a-z0-9-]+)")re");
    std::set<std::string> paths;
    // The set folds a path posted from several places into one entry.
    for (std::sregex_iterator it(source.begin(), source.end(), post), end; it != end; ++it)
        paths.insert((*it)[1].str());
    return paths;
}

TEST_P(EndpointTest, EveryPathTheGamesRequestLayerPostsIsServed)
{
    // Posted by no screen of the game: answered, changing nothing.
    const std::set<std::string> unused = {"request-35", "request-36", "request-39", "request-41", "request-51", "request-53"};
    const std::set<std::string> paths = GamePostedPaths();
    // Without this check an unread source would give an empty loop and a passing test.
    ASSERT_GT(paths.size(), 50u) << "the request layer's source was not read";
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        const Endpoint* endpoint = FindEndpoint(path);
        // A path without a table row is posted as well, with just an id, and the next line then
        // reports the missing row.
        const HttpAnswer post = a->client.Post("/" + path, endpoint ? ValidBody(*endpoint, a->id) : json{{"id", a->id}});
        ASSERT_NE(nullptr, endpoint) << "no row in the endpoint table";
        // Anything but 404 will do, because the body only satisfies the member rules and the
        // endpoint may refuse what it asks for.
        EXPECT_NE(404, post.status);
        if (unused.count(path))
        {
            EXPECT_EQ(kSuccess, post.Status());
            // The unused requests change nothing but still check the caller: Alice's session with
            // Bobby's id is refused.
            json other = ValidBody(*endpoint, b->id);
            EXPECT_EQ(kSessionInvalid, a->client.Post("/" + path, other).Status()) << "another player's id";
        }
    }
    // Keeps the list above honest: a path the game stops posting has to be taken out of it.
    for (const std::string& path : unused)
        EXPECT_EQ(1u, paths.count(path)) << path << " is no longer posted";
}

TEST_P(EndpointTest, AnUnknownPathIs404)
{
    HttpAnswer post = a->client.Post("/no-such-request", json{{"id", a->id}});
    EXPECT_EQ(post.status, 404);
    // Here the HTTP status and the status in the body both say that nothing was found.
    EXPECT_EQ(post.Status(), kNotFound);
    // The path exists for POST only, so a GET of it counts as unknown.
    EXPECT_EQ(a->client.Get("/login").status, 404);
}

// A search row asks by the player's key, a typed request by name; no character is named by
// digits alone, so the two never meet.
TEST_P(EndpointTest, AFriendRequestNamesThePlayerByKeyOrByName)
{
    const std::string aKey = std::to_string(a->id), bKey = std::to_string(b->id);
    struct Case
    {
        std::string text;
        int status;
    };
    // Text made of digits is looked up as a key and not as a name. 12345678901 is beyond 32 bits
    // and must come back as not found, not wrap round to some player's id. Alice's own key finds a
    // player, but she can't befriend herself, so that code differs.
    const Case cases[] = {{"Bobby", 0}, {bKey, 0}, {"999999", kNotFound}, {"0", kNotFound},
                          {"12345678901", kNotFound}, {aKey, kNotAllowed}, {"Nobody", kNotFound}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(a->client.Post("/request-friend", json{{"id", a->id}, {"text", c.text}}).Status(), c.status) << c.text;
        if (c.status != 0)
            continue;
        json requests = b->client.Post("/friend-requests", json{{"id", b->id}}).Json();
        // Exactly one request, so the one declined in the round before is gone and asking again
        // did not add a second.
        ASSERT_EQ(requests["entries"].size(), 1u) << c.text << ": " << requests;
        EXPECT_EQ(requests["entries"][0]["name"], "Alice") << c.text;
        // Declined, so the next case asks afresh.
        ASSERT_EQ(b->client.Post("/answer-friend-request", json{{"id", b->id}, {"text", aKey}, {"value", 0}}).Status(), 0);
    }

    // A new guest account is needed because Alice and Bobby already have their characters.
    GameClient other(server.Port());
    json login = other.Post("/login", json{{"value", 1}, {"text", ""}, {"secondText", ""},
                                           {"thirdText", "1b4e28ba-2fa1-11d2-883f-0016d3cca427"}}).Json();
    ASSERT_TRUE(login.contains("sessionNumber")) << login;
    for (const char* name : {"12345", "007"})
        EXPECT_EQ(other.Post("/create-character", json{{"value", 0}, {"text", name}, {"sessionNumber", login["sessionNumber"]}})
                      .Status(),
                  kBadName)
            << name;
    // Digits are fine beside letters. The same session succeeds after two refusals, so a refused
    // name leaves no half-made character behind.
    EXPECT_EQ(other.Post("/create-character", json{{"value", 0}, {"text", "Agent 007"}, {"sessionNumber", login["sessionNumber"]}})
                  .Status(),
              0);
}

TEST_P(EndpointTest, FriendsChatAndAMessagesVoiceIsTheSendersToUploadAndThePairsToHear)
{
    const std::string aKey = std::to_string(a->id), bKey = std::to_string(b->id);
    // Sends as one dancer to another's key. Kind 0 is a text and kind 1 a voice message; the
    // reply's text member is the key of the new message.
    auto send = [&](Dancer& from, const std::string& to, const std::string& content, int kind) {
        return from.client.Post("/send-chat-message", json{{"id", from.id}, {"text", to}, {"short1", kind},
                                                           {"secondText", content}, {"value", 0}}).Json();
    };
    EXPECT_EQ(send(*a, bKey, "hello", 0)["status"], kNotAllowed); // not friends yet
    ASSERT_EQ(a->client.Post("/request-friend", json{{"id", a->id}, {"text", "Bobby"}}).Status(), 0);
    ASSERT_EQ(b->client.Post("/answer-friend-request", json{{"id", b->id}, {"text", aKey}, {"value", 1}}).Status(), 0);
    json none = a->client.Post("/fetch-chat-messages", json{{"id", a->id}, {"text", bKey}}).Json();
    EXPECT_EQ(none["status"], 0) << "friends who have written nothing";
    EXPECT_EQ(none["entries"].size(), 0u);

    json text = send(*a, bKey, "hello", 0);
    ASSERT_EQ(text["status"], 0);
    // A voice message is sent first with no content. Its reply gives the key under which the
    // sender then uploads the sound.
    json voiceMessage = send(*b, aKey, "", 1);
    ASSERT_EQ(voiceMessage["status"], 0);
    const std::string key = voiceMessage["text"];
    EXPECT_NE(key, text["text"]);

    // The length is given because the literal holds a zero byte, where it would otherwise end
    // after "RIFF". The line breaks and dashes look like the edge of a multipart section, so the
    // upload must be cut at the real boundary only.
    const std::string voice("RIFF\0\1\2\3\r\n--not-a-boundary\r\n", 28);
    EXPECT_EQ(a->client.Upload(key, "not mine").Status(), kNotAllowed); // only the sender uploads
    HttpAnswer upload = b->client.Upload(key, voice);
    ASSERT_EQ(upload.status, 200) << upload.body;
    EXPECT_EQ(upload.Status(), 0);
    // Both sides of the chat get the very bytes that were uploaded, zero byte and line breaks
    // included.
    EXPECT_EQ(a->client.Post("/download", json{{"key", key}}).body, voice);
    EXPECT_EQ(b->client.Post("/download", json{{"key", key}}).body, voice);
    Dancer third(server.Port(), "e1f2a3b4-c5d6-4e7f-8a9b-0c1d2e3f4a5b", "Carla");
    HttpAnswer stranger = third.client.Post("/download", json{{"key", key}});
    EXPECT_EQ(stranger.status, 200);
    EXPECT_EQ(stranger.body, ""); // not part of the chat: as if there were no voice
    // An unknown key gets the same code as somebody else's message, so the answer doesn't tell
    // which keys exist.
    EXPECT_EQ(b->client.Upload("msg-unknown", voice).Status(), kNotAllowed);
    // One byte past the voice limit is a malformed request with HTTP 400, not a game status.
    EXPECT_EQ(b->client.Upload(key, std::string(kMaxVoiceBytes + 1, 'v')).status, 400);
    EXPECT_EQ(b->client.Upload(key, "x", "json").status, 400);

    json fetched = a->client.Post("/fetch-chat-messages", json{{"id", a->id}, {"text", bKey}}).Json();
    ASSERT_EQ(fetched["status"], 0);
    // One fetch gives both directions of the chat in the order sent: Alice's text, then Bobby's
    // voice message. The refused "hello" from before they were friends was not kept.
    ASSERT_EQ(fetched["entries"].size(), 2u);
    EXPECT_EQ(fetched["entries"][0]["content"], "hello");
    EXPECT_EQ(fetched["entries"][0]["kind"], 0);
    EXPECT_EQ(fetched["entries"][1]["key"], key);
    EXPECT_EQ(fetched["entries"][1]["kind"], 1);
    EXPECT_EQ(third.client.Post("/fetch-chat-messages", json{{"id", third.id}, {"text", aKey}}).Status(), kNotAllowed);
}

// Needs a server with its own options, so it stands outside the fixture and runs once instead of
// on every store.
TEST(EndpointSessions, AnExpiredSessionGets46AndTheHeartbeatRenewsIt)
{
    ServerOptions options;
    // Shorter than the four seconds the loop takes and well above the one second between
    // heartbeats. Bobby's session runs out in that time, while Alice's is renewed before it can.
    options.sessionLifetime = 3;
    LoopbackServer server(options);
    ASSERT_TRUE(server.Ready()) << server.Error();
    Dancer kept(server.Port(), kGuidA, "Alice");
    Dancer idle(server.Port(), kGuidB, "Bobby");
    for (int i = 0; i < 4; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        ASSERT_EQ(kept.client.Post("/heartbeat", json{{"id", kept.id}}).Status(), 0);
    }
    EXPECT_EQ(idle.client.Post("/get-player-info", json{{"id", idle.id}}).Status(), kSessionInvalid);
    EXPECT_EQ(kept.client.Post("/get-player-info", json{{"id", kept.id}}).Status(), 0);
}

TEST_P(EndpointTest, NearbyPlayersAreFoundByTheirSearchesAndSortedByDistance)
{
    Dancer far(server.Port(), "f0000000-0000-4000-8000-00000000000f", "Faraway");
    // A search does two things: it records where the caller is, and it returns the others who are
    // close. The order of the calls below therefore decides who can be found.
    auto nearby = [&](Dancer& who, double latitude, double longitude, const char* path = "/search-nearby") {
        return who.client.Post(path, json{{"id", who.id}, {"latitude", latitude}, {"longitude", longitude}}).Json();
    };
    EXPECT_EQ(nearby(*b, 48.8570, 2.3510)["entries"].size(), 0u); // nobody searched yet
    // Recorded thousands of kilometres away, so the single entry Alice finds next shows that
    // distance leaves players out.
    nearby(far, 40.7128, -74.0060);
    json found = nearby(*a, 48.8566, 2.3522);
    ASSERT_EQ(found["status"], 0);
    ASSERT_EQ(found["entries"].size(), 1u);
    EXPECT_EQ(found["entries"][0]["name"], "Bobby");
    // The distance is in kilometres. 0.0004 degrees of latitude are about 0.044 km and 0.0012
    // degrees of longitude at this latitude about 0.088 km, which together make about 0.098 km.
    EXPECT_NEAR(found["entries"][0]["distance"].get<double>(), 0.098, 0.01);
    // A shake finds only those who shook.
    EXPECT_EQ(nearby(*a, 48.8566, 2.3522, "/search-by-shake")["entries"].size(), 0u);
    json shook = nearby(*b, 48.8570, 2.3510, "/search-by-shake");
    // Alice's shake found nobody and was still recorded, which is how Bobby's finds her.
    ASSERT_EQ(shook["entries"].size(), 1u);
    EXPECT_EQ(shook["entries"][0]["name"], "Alice");
    // Latitude ends at 90, and 91 is refused by the member rule before any search is made.
    HttpAnswer outside = a->client.Post("/search-nearby", json{{"id", a->id}, {"latitude", 91.0}, {"longitude", 0.0}});
    EXPECT_EQ(outside.status, 400);
    EXPECT_EQ(outside.Json()["error"].get<std::string>().rfind("latitude:", 0), 0u);
}

TEST_P(EndpointTest, TheSignatureAndHeadIconShowInTheProfile)
{
    // Each setter answers the value it stored, which the game keeps.
    json signature = a->client.Post("/set-signature", json{{"id", a->id}, {"text", "Dancing since 2025"}}).Json();
    // The whole reply is compared, so an additional member would fail here too.
    EXPECT_EQ(signature, json({{"status", 0}, {"text", "Dancing since 2025"}}));
    json icon = a->client.Post("/set-head-icon", json{{"id", a->id}, {"text", "icon_star"}}).Json();
    EXPECT_EQ(icon, json({{"status", 0}, {"text", "icon_star"}}));
    // An empty signature is valid and clears the old one.
    EXPECT_EQ(a->client.Post("/set-signature", json{{"id", a->id}, {"text", ""}}).Json()["text"], "");
    // 128 characters is the longest signature, answered uncut; 129 is refused below, not
    // shortened.
    EXPECT_EQ(a->client.Post("/set-signature", json{{"id", a->id}, {"text", std::string(128, 's')}}).Json()["text"],
              std::string(128, 's'));
    HttpAnswer over = a->client.Post("/set-signature", json{{"id", a->id}, {"text", std::string(129, 's')}});
    EXPECT_EQ(over.status, 400);
    // Stored again because the checks above replaced it. The profile read next has to show this
    // last value.
    ASSERT_EQ(a->client.Post("/set-signature", json{{"id", a->id}, {"text", "Dancing since 2025"}}).Status(), 0);
    json profile = a->client.Post("/get-character-list", json{{"sessionNumber", a->sessionNumber}}).Json()["profiles"][0];
    // In the profile text2 is the signature and text1 the head icon, which the later signature
    // changes left alone.
    EXPECT_EQ(profile["text2"], "Dancing since 2025");
    EXPECT_EQ(profile["text1"], "icon_star");
}

// Beside a player named "Zora", a name that looks the same but is not (white space at an end,
// a zero-width or a byte-order-mark character inside, a right-to-left override) or that shows
// nothing at all is refused with the bad-name code, for a character and for a room; a letter of
// another script is a letter, and a space inside a name is a space.
TEST_P(EndpointTest, LookAlikeNamesAndNamesOfNothingVisibleAreRefused)
{
    Dancer zora(server.Port(), "9a1f4c2e-6b3d-4e7a-8c5f-1d2e3f4a5b6c", "Zora");
    ASSERT_GT(zora.id, 0);
    struct Case
    {
        const char* what;
        std::string name;
        int status;
    } cases[] = {
        {"a trailing space", "Zora ", kBadName},
        {"a leading space", " Zora", kBadName},
        {"a trailing no-break space", "Zora\u00a0", kBadName},
        {"a zero-width space", "Zo\u200bra", kBadName},
        {"a zero-width joiner", "Zor\u200da", kBadName},
        {"a right-to-left override", "\u202earoZ", kBadName},
        {"a byte order mark", "\ufeffZora", kBadName},
        {"a soft hyphen", "Zo\u00adra", kBadName},
        {"a C1 control", "Zora\u0085", kBadName},
        {"spaces only", "   ", kBadName},
        {"an ideographic space only", "\u3000", kBadName},
        {"a word joiner only", "\u2060", kBadName},
        {"a Cyrillic o", "Z\u043era", 0},
        {"a space inside", "Zora Two", 0},
    };
    for (const Case& c : cases)
    {
        // Each row logs in as a new guest, because an accepted name leaves its account with a
        // character.
        GameClient client(server.Port());
        // The row's index makes the guest id: 10 for the first row, 23 for the fourteenth. Two
        // digits complete the id's last group, which leaves room for 90 rows. The loop variable
        // must stay a reference, or the pointer difference would mean nothing.
        json login = client.Post("/login", json{{"value", 1}, {"text", ""}, {"secondText", ""},
                                                {"thirdText", "00000000-0000-4000-8000-0000000000" +
                                                                  std::to_string(10 + (&c - cases))}}).Json();
        ASSERT_TRUE(login.contains("sessionNumber")) << login;
        EXPECT_EQ(client.Post("/create-character", json{{"value", 0}, {"text", c.name}, {"sessionNumber", login["sessionNumber"]}})
                      .Status(),
                  c.status)
            << c.what;
        // Alice makes the room, so one player tries all the names and the room check has to give
        // the same code as the character check.
        EXPECT_EQ(a->client.Post("/create-room", json{{"id", a->id}, {"value", 1}, {"text", c.name}, {"secondText", ""}}).Status(),
                  c.status)
            << "a room: " << c.what;
        // Takes Alice out of the room an accepted name made, so that each row starts without one.
        // The answer is ignored, since after a refused name there is no room to leave.
        a->client.Post("/leave-room", json{{"id", a->id}});
    }
}
