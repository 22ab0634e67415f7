// Registration, the three logins, attempt limits, and what the database file holds.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <fstream>
#include <sstream>

using nlohmann::json;
using namespace server;

namespace
{
json AccountLogin(const std::string& name, const std::string& password)
{
    return {{"value", 0}, {"text", name}, {"secondText", password}, {"thirdText", ""}};
}

json GuestLogin(const std::string& guid)
{
    return {{"value", 1}, {"text", ""}, {"secondText", ""}, {"thirdText", guid}};
}

json Registration(const std::string& name, const std::string& password)
{
    return {{"text", ""}, {"secondText", name}, {"thirdText", password}};
}

// The key of the web login page's answer "loginResult|{...}".
std::string WebKey(const HttpAnswer& answer, const std::string& name)
{
    const std::string prefix = "loginResult|";
    if (answer.body.rfind(prefix, 0) != 0)
        return {};
    json result = json::parse(answer.body.substr(prefix.size()), nullptr, false);
    if (!result.is_object() || result["username"] != name)
        return {};
    return result["key"].get<std::string>();
}

// The server counts login failures in whole seconds of the system clock.
std::chrono::seconds ThisSecond()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
}

void SleepUntil(std::chrono::seconds second)
{
    std::this_thread::sleep_until(std::chrono::system_clock::time_point(second) + std::chrono::milliseconds(50));
}

// Posts a login and gives the second its answer came in, from which the server counts the wait
// after a failure, and the answer's status.
std::pair<std::chrono::seconds, int> TimedLogin(GameClient& client, const json& login)
{
    const int status = client.Post("/login", login).Status();
    return {ThisSecond(), status};
}

class AccountTest : public ::testing::TestWithParam<StoreKind>
{
protected:
    void SetUp() override { ASSERT_TRUE(server.Ready()) << server.Error(); }
    LoopbackServer server{GetParam()};
};
}

ORVUN_ON_EVERY_STORE(AccountTest);

TEST_P(AccountTest, ARegisteredAccountLogsInAndAWrongPasswordGetsItsCode)
{
    GameClient client(server.Port());
    HttpAnswer registered = client.Post("/register", Registration("carol1", "secret-pass"));
    ASSERT_EQ(registered.Status(), 0) << registered.body;
    EXPECT_EQ(client.SessionCookie().size(), 64u); // registration makes a session too

    GameClient other(server.Port());
    HttpAnswer login = other.Post("/login", AccountLogin("carol1", "secret-pass"));
    ASSERT_EQ(login.Status(), 0) << login.body;
    json reply = login.Json();
    EXPECT_EQ(reply["sessionText"], "carol1");
    EXPECT_GT(reply["sessionNumber"].get<int>(), 0);
    EXPECT_EQ(other.Post("/get-character-list", json{{"sessionNumber", reply["sessionNumber"]}}).Json()["profiles"].size(),
              0u); // no character yet: the game goes to the character scene

    EXPECT_EQ(other.Post("/login", AccountLogin("carol1", "wrong-pass")).Status(), kWrongPassword);
    EXPECT_EQ(other.Post("/login", AccountLogin("nosuchuser", "secret-pass")).Status(), kWrongPassword);
    EXPECT_EQ(other.Post("/login", AccountLogin("CAROL1", "secret-pass")).Status(), 0);
}

TEST_P(AccountTest, RegistrationChecksTheName)
{
    GameClient client(server.Port());
    ASSERT_EQ(client.Post("/register", Registration("dave22", "secret-pass")).Status(), 0);
    struct Case
    {
        const char* name;
        const char* password;
        int status;
    } cases[] = {
        {"dave22", "another-pass", kNameTaken},
        {"DAVE22", "another-pass", kNameTaken},
        {"abc", "secret-pass", kBadName},
        {"abc!", "secret-pass", kBadName},
        {"with space", "secret-pass", kBadName},
        {"guest-1", "secret-pass", kBadName},
        {"erin33", "short", kWeakPassword},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client.Post("/register", Registration(c.name, c.password)).Status(), c.status);
    }
    HttpAnswer nullName = client.Post("/register", json{{"text", ""}, {"secondText", nullptr}, {"thirdText", "secret-pass"}});
    EXPECT_EQ(nullName.Status(), kBadName);
}

// Failures slow the account at the address they come from, each one past the free ones doubling
// the wait; the owner at another address logs in at once, and so does another account.
TEST_P(AccountTest, FailedLoginsSlowTheAccountAtTheirAddressAndNeverLockTheOwnerOut)
{
    GameClient client(server.Port());
    ASSERT_EQ(client.Post("/register", Registration("frank4", "secret-pass")).Status(), 0);
    // Every spelling of the name counts against the one account.
    const char* spellings[] = {"frank4", "FRANK4", "Frank4", "fRank4", "frAnk4"};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(client.Post("/login", AccountLogin(spellings[i], "guess" + std::to_string(i))).Status(), kWrongPassword);
    EXPECT_EQ(client.Post("/login", AccountLogin("frank4", "secret-pass")).Status(), kTooManyAttempts);
    GameClient owner(server.Port(), "127.0.0.2");
    EXPECT_EQ(owner.Post("/login", AccountLogin("frank4", "secret-pass")).Status(), 0) << "the owner is not locked out";
    ASSERT_EQ(client.Post("/register", Registration("grace5", "secret-pass")).Status(), 0);
    EXPECT_EQ(client.Post("/login", AccountLogin("grace5", "secret-pass")).Status(), 0);

    // The fifth failure costs 1 s, the sixth 2 s, counted in whole seconds to the end of the
    // second the wait ends in.
    SleepUntil(ThisSecond() + std::chrono::seconds(2));
    const auto [failedAt, status] = TimedLogin(client, AccountLogin("frank4", "guess5"));
    ASSERT_EQ(status, kWrongPassword);
    SleepUntil(failedAt + std::chrono::seconds(2));
    EXPECT_EQ(client.Post("/login", AccountLogin("frank4", "secret-pass")).Status(), kTooManyAttempts);
    SleepUntil(failedAt + std::chrono::seconds(3));
    EXPECT_EQ(client.Post("/login", AccountLogin("frank4", "secret-pass")).Status(), 0);
    // A login clears the account's failures at that address.
    EXPECT_EQ(client.Post("/login", AccountLogin("frank4", "guess6")).Status(), kWrongPassword);
    EXPECT_EQ(client.Post("/login", AccountLogin("frank4", "secret-pass")).Status(), 0);
}

// Failures of many accounts from one address slow that address, not the accounts elsewhere.
TEST_P(AccountTest, FailedLoginsAreLimitedPerAddress)
{
    ServerOptions options;
    options.failuresPerAddress = 3;
    LoopbackServer limited(GetParam(), options);
    ASSERT_TRUE(limited.Ready());
    GameClient client(limited.Port());
    ASSERT_EQ(client.Post("/register", Registration("henry6", "secret-pass")).Status(), 0);
    for (const char* name : {"ivan01", "jane02"})
        ASSERT_EQ(client.Post("/login", AccountLogin(name, "whatever")).Status(), kWrongPassword);
    const auto [failedAt, status] = TimedLogin(client, AccountLogin("kate03", "whatever"));
    ASSERT_EQ(status, kWrongPassword);
    EXPECT_EQ(client.Post("/login", AccountLogin("henry6", "secret-pass")).Status(), kTooManyAttempts);
    // Another address is not slowed.
    GameClient elsewhere(limited.Port(), "127.0.0.2");
    EXPECT_EQ(elsewhere.Post("/login", AccountLogin("henry6", "secret-pass")).Status(), 0);
    // The wait is never cut short by a failure late in its second.
    SleepUntil(failedAt + std::chrono::seconds(1));
    EXPECT_EQ(client.Post("/login", AccountLogin("henry6", "secret-pass")).Status(), kTooManyAttempts);
    SleepUntil(failedAt + std::chrono::seconds(2));
    EXPECT_EQ(client.Post("/login", AccountLogin("henry6", "secret-pass")).Status(), 0);
}

// Wrong logins sent all at once are counted as they are checked: of thirty against one account,
// the five free ones are checked, and of thirty against as many names from one address, that
// address's twenty; the others wait. A right password's attempt is taken back, so an address's
// good logins never count against it.
TEST_P(AccountTest, WrongLoginsSentAtOnceAreCheckedNoMoreThanTheFreeAttempts)
{
    GameClient owner(server.Port(), "127.0.0.2");
    ASSERT_EQ(owner.Post("/register", Registration("zelda7", "secret-pass")).Status(), 0);
    for (int i = 0; i < 25; ++i)
        ASSERT_EQ(owner.Post("/login", AccountLogin("zelda7", "secret-pass")).Status(), 0) << "login " << i;
    EXPECT_EQ(owner.Post("/login", AccountLogin("unknown1", "whatever")).Status(), kWrongPassword)
        << "the address's good logins did not count against it";
    struct Case
    {
        const char* what;
        const char* from;
        bool oneAccount;
        int checks;
    } cases[] = {
        {"thirty against one account", "127.0.0.3", true, 5},
        {"thirty against thirty names", "127.0.0.4", false, 20},
    };
    for (const Case& c : cases)
    {
        std::vector<int> statuses(30, -1);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < statuses.size(); ++i)
            threads.emplace_back([&, i] {
                GameClient client(server.Port(), c.from);
                const std::string name = c.oneAccount ? "zelda7" : "nobody" + std::to_string(10 + i);
                statuses[i] = client.Post("/login", AccountLogin(name, "guess" + std::to_string(i))).Status();
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kWrongPassword), c.checks) << c.what;
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kTooManyAttempts), 30 - c.checks) << c.what;
    }
    EXPECT_EQ(owner.Post("/login", AccountLogin("zelda7", "secret-pass")).Status(), 0) << "the owner is not locked out";
}

TEST_P(AccountTest, AGuestIdMakesOneAccountAndFindsItAgain)
{
    const std::string guid = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
    GameClient first(server.Port()), second(server.Port()), third(server.Port());
    json one = first.Post("/login", GuestLogin(guid)).Json();
    json two = second.Post("/login", GuestLogin(guid)).Json();
    json other = third.Post("/login", GuestLogin("3f2504e0-4f89-41d3-9a0c-0305e82c3302")).Json();
    ASSERT_EQ(one["status"], 0);
    EXPECT_EQ(one["sessionText"], two["sessionText"]);
    EXPECT_NE(one["sessionText"], other["sessionText"]);
    EXPECT_NE(one["sessionNumber"], two["sessionNumber"]); // each login is its own session
    EXPECT_NE(first.SessionCookie(), second.SessionCookie());
    for (const char* bad : {"", "not-a-guid", "3f2504e0-4f89-41d3-9a0c-0305e82c33011", "3f2504e0x4f89-41d3-9a0c-0305e82c3301"})
    {
        SCOPED_TRACE(bad);
        HttpAnswer answer = first.Post("/login", GuestLogin(bad));
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.Json()["error"].get<std::string>().rfind("thirdText:", 0), 0u);
    }
}

TEST_P(AccountTest, TheWebLoginPagesKeyWorksOnce)
{
    GameClient client(server.Port());
    ASSERT_EQ(client.Post("/register", Registration("lena77", "secret-pass")).Status(), 0);
    HttpAnswer page = client.Get("/web-login");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("action=\"/web-login/key\""), std::string::npos);
    EXPECT_NE(page.body.find("name=\"password\""), std::string::npos);

    HttpAnswer wrong = client.PostRaw("/web-login/key", "application/x-www-form-urlencoded", "account=lena77&password=nope");
    EXPECT_EQ(WebKey(wrong, "lena77"), "");
    HttpAnswer answer =
        client.PostRaw("/web-login/key", "application/x-www-form-urlencoded", "account=lena77&password=secret-pass");
    std::string key = WebKey(answer, "lena77");
    ASSERT_FALSE(key.empty()) << answer.body;

    GameClient game(server.Port());
    // The key is the account's own: another name cannot spend it, and does not use it up.
    EXPECT_EQ(game.Post("/web-login", json{{"text", "mona88"}, {"secondText", key}}).Status(), kWrongPassword);
    HttpAnswer login = game.Post("/web-login", json{{"text", "lena77"}, {"secondText", key}});
    ASSERT_EQ(login.Status(), 0) << login.body;
    EXPECT_EQ(login.Json()["sessionText"], "lena77");
    EXPECT_EQ(game.SessionCookie().size(), 64u);
    EXPECT_EQ(game.Post("/web-login", json{{"text", "lena77"}, {"secondText", key}}).Status(), kWrongPassword);
}

TEST(AccountWebKeys, AWebLoginKeyExpires)
{
    ServerOptions options;
    options.webKeyLifetime = 1;
    LoopbackServer server(options);
    ASSERT_TRUE(server.Ready());
    GameClient client(server.Port());
    ASSERT_EQ(client.Post("/register", Registration("nina99", "secret-pass")).Status(), 0);
    std::string key = WebKey(
        client.PostRaw("/web-login/key", "application/x-www-form-urlencoded", "account=nina99&password=secret-pass"), "nina99");
    ASSERT_FALSE(key.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(client.Post("/web-login", json{{"text", "nina99"}, {"secondText", key}}).Status(), kWrongPassword);
}

TEST_P(AccountTest, TheDatabaseHoldsNoPasswordGuestIdTokenOrKeyInClear)
{
    const std::string password = "Pa55word-in-clear-for-the-search";
    const std::string guid = "9b2e1c7a-5d3f-4e8b-a1c2-d3e4f5a6b7c8";
    GameClient account(server.Port()), guest(server.Port());
    ASSERT_EQ(account.Post("/register", Registration("olga10", password)).Status(), 0);
    ASSERT_EQ(account.Post("/login", AccountLogin("olga10", password)).Status(), 0);
    ASSERT_EQ(guest.Post("/login", GuestLogin(guid)).Status(), 0);
    std::string key = WebKey(account.PostRaw("/web-login/key", "application/x-www-form-urlencoded",
                                              "account=olga10&password=" + password), "olga10");
    ASSERT_FALSE(key.empty());
    const std::string secrets[] = {password, guid, account.SessionCookie(), guest.SessionCookie(), key};
    std::string bytes = server.StoredBytes();
    ASSERT_GT(bytes.size(), 0u);
    ASSERT_NE(bytes.find("olga10"), std::string::npos); // the search does see what is stored
    for (const std::string& secret : secrets)
    {
        ASSERT_GE(secret.size(), 30u);
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
        // Not as upper-case hex either, nor the guest id without its dashes.
        std::string upper = secret;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(bytes.find(upper), std::string::npos) << secret;
    }
    std::string bare = guid;
    bare.erase(std::remove(bare.begin(), bare.end(), '-'), bare.end());
    EXPECT_EQ(bytes.find(bare), std::string::npos);
}

// The load of the game's first screen: many new devices logging in at once each get an account.
TEST_P(AccountTest, ManyNewGuestsLoggingInAtOnceEachGetTheirAccount)
{
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (size_t t = 0; t < failures.size(); ++t)
        threads.emplace_back([&, t] {
            GameClient client(server.Port());
            for (int i = 0; i < 25; ++i)
            {
                char guid[37];
                std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%04zx%08x", t, static_cast<unsigned>(i));
                HttpAnswer answer = client.Post("/login", nlohmann::json{{"value", 1}, {"text", ""}, {"secondText", ""},
                                                                        {"thirdText", guid}});
                failures[t] += answer.status == 200 && answer.Status() == 0 ? 0 : 1;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < failures.size(); ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;

    // One new device whose first login is sent several times at once gets one account.
    threads.clear();
    std::vector<std::string> names(8);
    for (int round = 0; round < 20; ++round)
    {
        char guid[37];
        std::snprintf(guid, sizeof guid, "11111111-2222-4333-8444-%012d", round);
        for (size_t t = 0; t < names.size(); ++t)
            threads.emplace_back([&, t] {
                GameClient client(server.Port());
                nlohmann::json reply = client.Post("/login", nlohmann::json{{"value", 1}, {"text", ""}, {"secondText", ""},
                                                                           {"thirdText", guid}}).Json();
                names[t] = reply.is_object() && reply["status"] == 0 ? reply["sessionText"].get<std::string>() : "failed";
            });
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
        for (const std::string& name : names)
            EXPECT_EQ(name, names[0]) << "round " << round;
        EXPECT_NE(names[0], "failed");
    }
    // They queue on the device rather than deadlock: PostgreSQL would find each deadlock only
    // after its deadlock timeout (a second), and count it.
    if (const PostgresDatabase* database = server.Database())
    {
        int64_t deadlocks = 0;
        PGconn* connection = PQconnectdb(database->Conninfo().c_str());
        const std::string sql = "SELECT deadlocks FROM pg_stat_database WHERE datname = '" + database->Name() + "'";
        // Each server connection reports its counts when idle, at most once a second.
        for (int poll = 0; poll < 25 && deadlocks == 0; ++poll)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            PGresult* result = PQexec(connection, sql.c_str());
            if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
                deadlocks = std::atoll(PQgetvalue(result, 0, 0));
            PQclear(result);
        }
        PQfinish(connection);
        EXPECT_EQ(deadlocks, 0);
    }
}
