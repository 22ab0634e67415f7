// Halls and rooms: the password in either digest form the game writes, full rooms, and the
// owner's actions refused to everyone else.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <cstdio>

using nlohmann::json;
using namespace server;

namespace
{
// The result is the raw 16 bytes, not text, so both digest forms below and the search of the
// stored bytes start from the same value.
std::string Md5(const std::string& text)
{
    unsigned char digest[16];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    // The length is given because a digest byte may be zero, where a string built from the bare
    // pointer would end.
    return std::string(reinterpret_cast<char*>(digest), 16);
}

// The room list's form: 16 upper-case hex bytes joined by "-".
std::string HexDigest(const std::string& password)
{
    std::string digest = Md5(password), text;
    char byte[4];
    // The unsigned type matters: as a negative char, byte E3 would widen to FFFFFFE3 and be cut to
    // "FFF" in the four-byte buffer.
    for (unsigned char c : digest)
    {
        std::snprintf(byte, sizeof byte, "%02X", c);
        // The dash goes in only once text has content, so 16 bytes give 32 digits and 15 dashes,
        // 47 characters in all.
        text += (text.empty() ? "" : "-") + std::string(byte);
    }
    return text;
}

// The room panel's form: standard Base64.
std::string Base64Digest(const std::string& password)
{
    std::string digest = Md5(password);
    // 16 bytes make 24 Base64 characters with padding, and the terminating null makes 25.
    char text[64];
    sodium_bin2base64(text, sizeof text, reinterpret_cast<const unsigned char*>(digest.data()), digest.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    return text;
}

// GoogleTest builds a new fixture for each test, so each starts with its own server, an empty
// store and five logged-in dancers, addressed by index 0 to 4.
class RoomTest : public ::testing::TestWithParam<StoreKind>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ready()) << server.Error();
        const char* guids[] = {"a0000000-0000-4000-8000-000000000001", "a0000000-0000-4000-8000-000000000002",
                               "a0000000-0000-4000-8000-000000000003", "a0000000-0000-4000-8000-000000000004",
                               "a0000000-0000-4000-8000-000000000005"};
        const char* names[] = {"Owner", "Second", "Third", "Fourth", "Fifth"};
        for (int i = 0; i < 5; ++i)
        {
            // Held by pointer because a Dancer contains a GameClient, which cannot be copied or
            // moved when the vector grows.
            dancers.push_back(std::make_unique<Dancer>(server.Port(), guids[i], names[i]));
            // The id stays 0 unless both login and character creation were answered properly, so a
            // failed setup stops here and the test body does not run.
            ASSERT_GT(dancers.back()->id, 0);
        }
    }

    // Adds the dancer's id to its own copy of the body and returns the reply's status. A transport
    // failure or a reply without an integer status gives -1, so it cannot pass for the 0 of
    // success.
    int Post(int who, const std::string& path, json body)
    {
        body["id"] = dancers[who]->id;
        return dancers[who]->client.Post(path, body).Status();
    }
    json Reply(int who, const std::string& path, json body)
    {
        body["id"] = dancers[who]->id;
        return dancers[who]->client.Post(path, body).Json();
    }
    int Join(int who, int32_t room, const std::string& password)
    {
        return Post(who, "/join-room", {{"value", 2}, {"secondValue", room}, {"text", password}});
    }
    // Dancer 0 enters the hall, creates the room and so becomes its owner. The number is read back
    // through /get-room-info. The checks are EXPECT because ASSERT cannot be used in a function
    // that returns a value; if creation failed, reading the missing number throws and ends the
    // test.
    int32_t CreateRoom(const std::string& password)
    {
        EXPECT_EQ(Post(0, "/enter-hall", {{"value", 2}}), 0);
        EXPECT_EQ(Post(0, "/create-room", {{"value", 2}, {"text", "Alpha"}, {"secondText", password}}), 0);
        json info = Reply(0, "/get-room-info", json::object());
        return info["roomNumber"].get<int32_t>();
    }

    // Declared before the dancers so that it is destroyed after them: the clients close their
    // connections while the server still runs.
    LoopbackServer server{GetParam()};
    std::vector<std::unique_ptr<Dancer>> dancers;
};
}

ORVUN_ON_EVERY_STORE(RoomTest);

TEST_P(RoomTest, APasswordMadeInOneDigestFormOpensWithTheOther)
{
    int32_t room = CreateRoom(HexDigest("open sesame"));
    // Posted through the client directly, so the request carries no id, and from a dancer who has
    // entered no hall.
    json list = dancers[1]->client.Post("/get-room-list", json{{"value", 2}, {"secondValue", 0}}).Json();
    ASSERT_EQ(list["status"], 0);
    EXPECT_EQ(list["int1"], 1);
    EXPECT_EQ(list["int2"], 1);
    ASSERT_EQ(list["entries"].size(), 1u);
    EXPECT_EQ(list["entries"][0]["text1"], "Alpha");
    EXPECT_EQ(list["entries"][0]["int1"], 1); // locked
    EXPECT_EQ(list["entries"][0]["int2"], 1);
    EXPECT_EQ(list["entries"][0]["int3"], room);

    // The cases share one room and their order counts. The first three joins fill it to four, so
    // the refusals after them also show that a wrong password is reported ahead of a full room.
    // The broken digest has the hex form's 47 characters but no hex digit.
    struct Case
    {
        const char* name;
        int who;
        std::string password;
        int status;
    } cases[] = {
        {"the other form", 1, Base64Digest("open sesame"), 0},
        {"the same form", 2, HexDigest("open sesame"), 0},
        {"lower-case hex", 3, [] { std::string t = HexDigest("open sesame"); for (char& c : t) c = static_cast<char>(std::tolower(c)); return t; }(), 0},
        {"another password", 4, Base64Digest("open sesamE"), kWrongRoomPassword},
        {"no password", 4, "", kWrongRoomPassword},
        {"the password itself", 4, "open sesame", kWrongRoomPassword},
        {"a broken digest", 4, std::string(47, '-'), kWrongRoomPassword},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Join(c.who, room, c.password), c.status);
    }
    // The owner and the three accepted joins; the four refused ones added nobody.
    EXPECT_EQ(Reply(0, "/get-room-info", json::object())["members"].size(), 4u);
    // The store keeps no digest in either form.
    std::string bytes = server.StoredBytes();
    // StoredBytes returns an empty string when it cannot read the store, and the two searches
    // below would then pass without proving anything.
    ASSERT_NE(bytes.find("Alpha"), std::string::npos); // the search does see what is stored
    EXPECT_EQ(bytes.find(Md5("open sesame")), std::string::npos);
    EXPECT_EQ(bytes.find(HexDigest("open sesame")), std::string::npos);
}

TEST_P(RoomTest, AFullRoomTakesNoOneMore)
{
    int32_t room = CreateRoom("");
    for (int who = 1; who < 4; ++who)
        ASSERT_EQ(Join(who, room, ""), 0);
    EXPECT_EQ(Join(4, room, ""), kRoomFull);
    // This server has one room, so the shifted number matches none.
    EXPECT_EQ(Join(4, room + 100, ""), kNotFound);
    ASSERT_EQ(Post(3, "/leave-room", json::object()), 0);
    EXPECT_EQ(Join(4, room, ""), 0);
    json info = Reply(0, "/get-room-info", json::object());
    ASSERT_EQ(info["members"].size(), 4u);
    EXPECT_EQ(info["members"][3]["name"], "Fifth");
    // Dancer 3 held slot 4, and the newcomer takes the slot it freed.
    EXPECT_EQ(info["members"][3]["slot"], 4);
}

// Dancers 0, 1 and 2 sit in slots 1, 2 and 3. In /set-ready, value 1 marks the sender ready, value
// 2 removes whoever is in slot secondValue, and value 3 switches that slot between closed and
// open.
TEST_P(RoomTest, OnlyTheOwnerActsOnSlotsTheSongAndTheStart)
{
    int32_t room = CreateRoom("");
    ASSERT_EQ(Join(1, room, ""), 0);
    ASSERT_EQ(Join(2, room, ""), 0);
    // The room screen offers the slot actions on every avatar; a member who is not the owner gets
    // its code and nothing changes.
    EXPECT_EQ(Post(1, "/set-ready", {{"value", 2}, {"secondValue", 3}}), kNotAllowed);
    EXPECT_EQ(Post(1, "/set-ready", {{"value", 3}, {"secondValue", 4}}), kNotAllowed);
    EXPECT_EQ(Post(1, "/start-room-game", json::object()), kNotAllowed);
    EXPECT_EQ(Post(1, "/choose-song", {{"value", 2}}), kNotAllowed);
    EXPECT_EQ(Reply(0, "/get-room-info", json::object())["members"].size(), 3u);

    EXPECT_EQ(Post(0, "/choose-song", {{"value", 2}}), 0);
    EXPECT_EQ(Post(0, "/set-ready", {{"value", 2}, {"secondValue", 3}}), 0); // frees the third slot
    // The removed dancer is in no room any more, so there is none to describe to it.
    EXPECT_EQ(Post(2, "/get-room-info", json::object()), kNotFound);
    EXPECT_EQ(Post(0, "/set-ready", {{"value", 3}, {"secondValue", 3}}), 0); // closes it
    EXPECT_EQ(Post(0, "/set-ready", {{"value", 3}, {"secondValue", 4}}), 0);
    // With slots 3 and 4 closed, two members are enough to fill the room.
    EXPECT_EQ(Join(2, room, ""), kRoomFull);
    EXPECT_EQ(Post(0, "/set-ready", {{"value", 3}, {"secondValue", 3}}), 0); // opens it again
    EXPECT_EQ(Join(2, room, ""), 0);

    // The owner starts only when everyone else is ready.
    EXPECT_EQ(Post(0, "/start-room-game", json::object()), kNotAllowed);
    EXPECT_EQ(Post(1, "/get-game-start", json::object()), kNotFound);
    // The owner is left out: its own readiness is not needed for the start.
    for (int who : {1, 2})
        ASSERT_EQ(Post(who, "/set-ready", {{"value", 1}, {"secondValue", 0}}), 0);
    EXPECT_EQ(Post(0, "/start-room-game", json::object()), 0);
    json info = Reply(1, "/get-room-info", json::object());
    EXPECT_EQ(info["startCount"], 1);
    EXPECT_EQ(info["songId"], 2);
    EXPECT_EQ(info["ownerId"], dancers[0]->id);
    json start = Reply(2, "/get-game-start", json::object());
    ASSERT_EQ(start["status"], 0);
    EXPECT_EQ(start["participants"].size(), 3u);
    EXPECT_EQ(start["songId"], 2);

    // The room's dancers share one round board.
    for (int who : {0, 1})
        ASSERT_EQ(Post(who, "/dance-start", json::object()), 0);
    // A member back from its round finds the room waiting; one still on its way is started.
    EXPECT_EQ(Reply(1, "/get-room-info", json::object())["startCount"], 0);
    EXPECT_EQ(Post(1, "/get-game-start", json::object()), kNotFound);
    EXPECT_EQ(Reply(2, "/get-room-info", json::object())["startCount"], 1);
    ASSERT_EQ(Post(2, "/dance-start", json::object()), 0);
    EXPECT_EQ(Reply(1, "/room-scores", json::object())["entries"].size(), 3u);
    EXPECT_EQ(Reply(2, "/get-room-info", json::object())["startCount"], 0);
    // The owner's next start is everyone's again.
    EXPECT_EQ(Post(0, "/start-room-game", json::object()), 0);
    for (int who : {0, 1, 2})
        EXPECT_EQ(Reply(who, "/get-room-info", json::object())["startCount"], 2) << who;
    EXPECT_EQ(Reply(1, "/get-game-start", json::object())["status"], 0);
}

// A start a member never danced belongs to its own room: one of a room it left, or a robot match
// it walked away from, does not make another room it joins look started.
TEST_P(RoomTest, AStartNotDancedElsewhereDoesNotStartTheRoomAMemberJoins)
{
    int32_t left = CreateRoom("");
    ASSERT_EQ(Join(1, left, ""), 0);
    ASSERT_EQ(Post(1, "/set-ready", {{"value", 1}, {"secondValue", 0}}), 0);
    ASSERT_EQ(Post(0, "/start-room-game", json::object()), 0);
    ASSERT_EQ(Reply(1, "/get-room-info", json::object())["startCount"], 1);
    // Dancer 1 leaves with the start undanced, and dancer 4 below leaves its robot match undanced
    // too.
    ASSERT_EQ(Post(1, "/leave-room", json::object()), 0);
    ASSERT_EQ(Post(4, "/request-robot-match", {{"value", 2}}), 0);

    // Another room, started once and danced by its members.
    ASSERT_EQ(Post(2, "/enter-hall", {{"value", 2}}), 0);
    ASSERT_EQ(Post(2, "/create-room", {{"value", 2}, {"text", "Beta"}, {"secondText", ""}}), 0);
    // CreateRoom acts for dancer 0 only, so the second room is made and its number read by hand.
    int32_t room = Reply(2, "/get-room-info", json::object())["roomNumber"].get<int32_t>();
    ASSERT_EQ(Join(3, room, ""), 0);
    ASSERT_EQ(Post(3, "/set-ready", {{"value", 1}, {"secondValue", 0}}), 0);
    ASSERT_EQ(Post(2, "/start-room-game", json::object()), 0);
    for (int who : {2, 3})
        ASSERT_EQ(Post(who, "/dance-start", json::object()), 0);

    for (int who : {1, 4})
    {
        SCOPED_TRACE(who);
        ASSERT_EQ(Join(who, room, ""), 0);
        // The room has already had one start, and each newcomer has an undanced one from
        // elsewhere; neither may show here.
        EXPECT_EQ(Reply(who, "/get-room-info", json::object())["startCount"], 0);
        EXPECT_EQ(Post(who, "/get-game-start", json::object()), kNotFound);
    }
    // The room's next start is theirs too.
    for (int who : {1, 3, 4})
        ASSERT_EQ(Post(who, "/set-ready", {{"value", 1}, {"secondValue", 0}}), 0);
    ASSERT_EQ(Post(2, "/start-room-game", json::object()), 0);
    for (int who : {1, 4})
        EXPECT_EQ(Reply(who, "/get-room-info", json::object())["startCount"], 2) << who;
}

TEST_P(RoomTest, TheOwnerLeavingHandsTheRoomOnAndAnEmptyRoomGoes)
{
    int32_t room = CreateRoom("");
    ASSERT_EQ(Join(1, room, ""), 0);
    ASSERT_EQ(Post(0, "/leave-room", json::object()), 0);
    EXPECT_EQ(Reply(1, "/get-room-info", json::object())["ownerId"], dancers[1]->id);
    // An accepted song choice shows that the owner's rights moved along with the reported ownerId.
    EXPECT_EQ(Post(1, "/choose-song", {{"value", 5}}), 0);
    ASSERT_EQ(Post(1, "/leave-room", json::object()), 0);
    EXPECT_EQ(dancers[2]->client.Post("/get-room-list", json{{"value", 2}, {"secondValue", 1}}).Json()["entries"].size(), 0u);
    // The number of a room that has gone is answered like one that never existed.
    EXPECT_EQ(Join(2, room, ""), kNotFound);
}
