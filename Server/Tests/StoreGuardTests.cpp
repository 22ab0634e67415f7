// Claims, collections and results pay once, whoever asks and however often; the stores never
// build SQL from input.

#include "ServerTestSupport.h"

#include "Server/Protocol/ResultCodes.h"
#include "Server/Service/Crypto.h"
#include "Server/Store/StoreRules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <sstream>

using nlohmann::json;
using namespace server;

namespace
{
// Each test gets its own server over the store kind it is run with, plus one logged-in player, so
// balances and gift counts start from the same known values.
class GuardTest : public ::testing::TestWithParam<StoreKind>
{
protected:
    void SetUp() override
    {
        // A fatal check here ends SetUp and skips the test body, so no test dereferences a dancer
        // that was never created.
        ASSERT_TRUE(server.Ready()) << server.Error();
        dancer = std::make_unique<Dancer>(server.Port(), "6fa459ea-ee8a-3ca4-894e-db77e160355e", "Pavel");
        ASSERT_GT(dancer->id, 0);
    }

    // Asks the server again on each call, so a check on a balance sees what was stored and not
    // what an earlier answer claimed.
    json Info() { return dancer->client.Post("/get-player-info", json{{"id", dancer->id}}).Json(); }

    // AddNotice returns only a status, so the new gift's id is read back from the board. This
    // relies on the newest notice being the last one listed. The gift goes straight into the store
    // and belongs to the fixture's dancer, whoever collects it later. An empty board gives 0.
    int64_t GiftOf(int32_t plays)
    {
        int32_t id = static_cast<int32_t>(dancer->id);
        EXPECT_EQ(server.Store().AddNotice(id, "Gift", "from the team", plays), StoreStatus::kOk);
        NoticeBoard board;
        EXPECT_EQ(server.Store().Notices(id, board), StoreStatus::kOk);
        return board.notices.empty() ? 0 : board.notices.back().id;
    }

    // Declared before the dancer, because members are destroyed in reverse order: the client goes
    // first, while the server it talks to still exists.
    LoopbackServer server{GetParam()};
    // A pointer because the player can log in only once the server has a port, which SetUp checks
    // first.
    std::unique_ptr<Dancer> dancer;
};
}

ORVUN_ON_EVERY_STORE(GuardTest);

TEST_P(GuardTest, AGiftIsCollectedOnce)
{
    // The expected 9 is the 6 plays a new player holds plus the 3 of this gift. The other gift
    // tests count from the same 6.
    int64_t gift = GiftOf(3);
    json body{{"id", dancer->id}, {"secondId", gift}, {"value", 0}};
    json first = dancer->client.Post("/collect-gift", body).Json();
    ASSERT_EQ(first["status"], 0);
    EXPECT_EQ(first["value"], 9);
    EXPECT_EQ(dancer->client.Post("/collect-gift", body).Status(), kAlreadyDone);
    EXPECT_EQ(Info()["short1"], 9);
    // Someone else's gift is not there for this player.
    Dancer other(server.Port(), "16fd2706-8baf-433b-82eb-8c7fada847da", "Quinn");
    // GiftOf(1) makes a fresh gift for the fixture's dancer, so the refusal comes from the owner
    // and not from the gift having been collected already.
    EXPECT_EQ(other.client.Post("/collect-gift", json{{"id", other.id}, {"secondId", GiftOf(1)}, {"value", 0}}).Status(),
              kNotFound);
}

TEST_P(GuardTest, AGiftCollectedFromManyConnectionsAtOnceIsPaidOnce)
{
    int64_t gift = GiftOf(5);
    // The eight clients share one session, so they act as the same player over separate
    // connections and compete for the same gift.
    std::string cookie = dancer->client.SessionCookie();
    std::vector<std::thread> threads;
    // The -1 marks a thread that stored no answer, so it cannot be counted as a success. Each
    // thread writes only its own element, and the vector is not resized meanwhile, so no lock is
    // needed.
    std::vector<int> statuses(8, -1);
    for (size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back([&, i] {
            GameClient client(server.Port());
            client.SetSessionCookie(cookie);
            statuses[i] = client.Post("/collect-gift", json{{"id", dancer->id}, {"secondId", gift}, {"value", 0}}).Status();
        });
    // All threads must be joined before the statuses are read, and before the locals they capture
    // by reference go out of scope.
    for (std::thread& thread : threads)
        thread.join();
    // One winner and seven refusals account for all eight calls; the balance of 6 + 5 = 11 then
    // shows that the refused calls added nothing.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), int(kAlreadyDone)), 7);
    EXPECT_EQ(Info()["short1"], 11);
}

TEST_P(GuardTest, ARoundsGainsArePaidOnceHoweverOftenTheResultsAreAsked)
{
    ASSERT_EQ(dancer->client.Post("/request-robot-match", json{{"id", dancer->id}, {"value", 1}}).Status(), 0);
    ASSERT_EQ(dancer->client.Post("/dance-start", json{{"id", dancer->id}}).Status(), 0);
    dancer->client.Post("/step-results", json{{"id", dancer->id}, {"entries", PerfectSteps(100)}});
    // Read after the steps but before the first request for results, since that request is what
    // pays the gain.
    int before = Info()["int3"].get<int>();
    json first = dancer->client.Post("/dance-results", json{{"id", dancer->id}}).Json();
    json again = dancer->client.Post("/dance-results", json{{"id", dancer->id}}).Json();
    ASSERT_EQ(first["status"], 0);
    // The second answer must repeat the gains in full, not report zero or an error, while the
    // balance below rises by 50 and not by 100.
    EXPECT_EQ(first["results"], again["results"]);
    EXPECT_EQ(first["results"][0]["gain2"], 50);
    EXPECT_EQ(Info()["int3"].get<int>(), before + 50);
    // A closed round takes no more steps.
    EXPECT_EQ(dancer->client.Post("/step-results", json{{"id", dancer->id}, {"entries", json::array()}}).Status(), kNotFound);
}

// A read beside its session's look-up may run before the session is known (on PostgreSQL both go
// in one exchange): a write within it runs only for the session's own player.
TEST_P(GuardTest, AReadBesideItsSessionsLookUpWritesOnlyForThatSessionsPlayer)
{
    Dancer other(server.Port(), "16fd2706-8baf-433b-82eb-8c7fada847da", "Quinn");
    ASSERT_GT(other.id, 0);
    Store& store = server.Store();
    const int32_t own = static_cast<int32_t>(dancer->id);
    const int32_t stranger = static_cast<int32_t>(other.id);
    // The store looks sessions up by the digest of the cookie, so the test has to hash it before
    // calling the store directly.
    const std::string hash = Digest(dancer->client.SessionCookie());
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    struct Case
    {
        const char* what;
        std::string hash;
        int64_t now;
        int32_t player;
        StoreStatus found;
        bool writes;
    };
    // Only the first case may write. The second has a valid session but names another player, so
    // the session is still found; the last two find none, once for an unknown hash and once
    // because the time passed in lies 100000 seconds ahead.
    const Case cases[] = {
        {"the session's own player", hash, now, own, StoreStatus::kOk, true},
        {"another player", hash, now, stranger, StoreStatus::kOk, false},
        {"an unknown session", Digest(std::string(64, 'a')), now, own, StoreStatus::kNotFound, false},
        {"an expired session", hash, now + 100000, own, StoreStatus::kNotFound, false},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.what);
        // Counted anew in each case, because the first case really adds a notice and the later
        // ones use the same stores and players.
        NoticeBoard before;
        ASSERT_EQ(store.Notices(each.player, before), StoreStatus::kOk);
        Session session;
        Player player;
        bool ran = false;
        // Starts at a value that neither check below accepts, so a callback that ran without
        // setting it cannot pass.
        StoreStatus wrote = StoreStatus::kFailed;
        // The callback may run before the session is confirmed, so its reads are expected to
        // succeed even for the stranger; only the write depends on whose session it is.
        StoreStatus found = store.FindSessionAnd(each.hash, each.now, each.player, session, [&] {
            ran = true;
            EXPECT_EQ(store.GetPlayer(each.player, each.now, player), StoreStatus::kOk);
            wrote = store.AddNotice(each.player, "Beside", "its look-up", 0);
        });
        EXPECT_EQ(found, each.found);
        // The session found is the dancer's own even when the call names the stranger: the player
        // argument does not change whose session it is.
        if (found == StoreStatus::kOk)
        {
            EXPECT_EQ(session.playerId, own);
        }
        // Only the permitted case has to run the callback. In the others a store may skip it or
        // run it, but if it ran, its write must have been refused.
        if (each.writes)
        {
            ASSERT_TRUE(ran);
            EXPECT_EQ(player.id, own);
            EXPECT_EQ(player.name, "Pavel");
            EXPECT_EQ(wrote, StoreStatus::kOk);
        }
        else if (ran)
        {
            EXPECT_EQ(wrote, StoreStatus::kNotAllowed);
        }
        NoticeBoard after;
        ASSERT_EQ(store.Notices(each.player, after), StoreStatus::kOk);
        // The final count is checked whether or not the callback ran, so a write that reported a
        // refusal and still left a row would fail here.
        EXPECT_EQ(after.notices.size(), before.notices.size() + (each.writes ? 1 : 0));
    }
}

// Works on the source text of the stores, not on a running one: it finds each place that hands
// over a statement and checks how that argument is written. In "Query find(*db, kFind)" the second
// group captures "kFind", which passes; "kFind + name" would not, because the whole argument has
// to match.
TEST(StoreSql, EveryStatementIsAConstant)
{
    const std::string folder = std::string(ORVUN_SERVER_SOURCE) + "/Store";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    // A statement is run only through a named constant, never through a text assembled at run time.
    const std::regex query(R"(Query\s+\w+\(\s*\*?\w+(\(\))?\s*,\s*([^)]*)\))");
    // A constant, or a member of a store's table of the texts that differ between databases.
    const std::regex constant(R"(k[A-Z]\w*|m_Dialect\.\w+)");
    // Direct library calls may take only a variable named sql as their statement. The statement is
    // the second argument here, but the third in PQprepare, hence the separate pattern.
    const std::regex raw(R"((sqlite3_exec|sqlite3_prepare\w*|PQexec)\s*\(\s*\w+\s*,\s*([^,)]*)[,)])");
    const std::regex rawPrepare(R"(PQprepare\s*\(\s*\w+\s*,[^,]*,\s*([^,]*),)");
    int queries = 0;
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        // The length test comes first because size() - 4 would wrap around for a shorter name such
        // as ".".
        if (name.size() < 4 || name.substr(name.size() - 4) != ".cpp")
            continue;
        std::ifstream in(folder + "/" + name);
        std::stringstream text;
        // Reads the whole file into one string, so a call broken over several lines is still
        // matched.
        text << in.rdbuf();
        std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), query), end; it != end; ++it)
        {
            ++queries;
            std::string argument = (*it)[2];
            EXPECT_TRUE(std::regex_match(argument, constant) || argument == "sql") << name << ": " << it->str();
        }
        for (std::sregex_iterator it(source.begin(), source.end(), raw), end; it != end; ++it)
            EXPECT_EQ((*it)[2], "sql") << name << ": " << it->str();
        for (std::sregex_iterator it(source.begin(), source.end(), rawPrepare), end; it != end; ++it)
            EXPECT_EQ((*it)[1], "sql") << name << ": " << it->str();
        // No statement text is ever glued together with something else.
        std::regex glued(R"((SELECT|INSERT|UPDATE|DELETE)[^;\n]*"\s*\+)");
        EXPECT_FALSE(std::regex_search(source, glued)) << name;
    }
    closedir(dir);
    // Without this count the test would also pass if the pattern matched nothing, for example
    // after Query was renamed.
    EXPECT_GT(queries, 50);
}

// The game's cap (30001) costs 500 and its set (40001) 900 of the first balance; a new dancer has 1000.
TEST_P(GuardTest, AnItemIsPaidOnceAndATooLowBalanceBuysNothing)
{
    // Returns the whole answer, since the checks need the status, the bought ids and the balance
    // left. Several ids are joined with "|".
    auto buy = [&](const std::string& ids) { return dancer->client.Post("/buy-items", json{{"id", dancer->id}, {"text", ids}}).Json(); };
    json first = buy("30001");
    ASSERT_EQ(first["status"], 0) << first;
    EXPECT_EQ(first["text"], "30001");
    EXPECT_EQ(first["int1"], 500);
    // The same purchase again, as a repeated poll would send it, pays nothing.
    EXPECT_EQ(buy("30001")["status"], kAlreadyDone);
    // The cap is already owned and adds nothing to the sum. The set alone exceeds the balance, and
    // that decides the status, not the owned cap.
    EXPECT_EQ(buy("30001|40001")["status"], kBalanceTooLow); // 900 needed, 500 left: nothing bought
    EXPECT_EQ(Info()["int3"], 500);
    EXPECT_EQ(buy("424242")["status"], kNotFound);
    std::vector<OwnedItem> items;
    ASSERT_EQ(server.Store().OwnedItems(static_cast<int32_t>(dancer->id), 0, items), StoreStatus::kOk);
    // Two items from the start plus the cap. A fourth would mean that the refused purchase had
    // still handed over the set.
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(dancer->client.Post("/save-outfit", json{{"id", dancer->id}, {"text", "10001|10002|30001"}}).Status(), 0);
}

// A member pays the cart's discounted price: the cap's 500 less 5% at grade 1 and 10% at grade 2.
TEST_P(GuardTest, AMemberPaysTheDiscountedPriceOfItsGrade)
{
    // Indexed by grade: 500 in full, 500 * 95 / 100 = 475, and 500 * 90 / 100 = 450.
    const int64_t paid[] = {500, 475, 450};
    for (int32_t grade = 0; grade <= 2; ++grade)
    {
        SCOPED_TRACE(grade);
        // Each grade needs a new player, made by varying the last digit of the id: one who already
        // owned the cap could not buy it again.
        Dancer member(server.Port(), "1b4e28ba-2fa1-11d2-883f-0016d3cca42" + std::to_string(grade),
                      "Member" + std::to_string(grade));
        ASSERT_GT(member.id, 0);
        const int32_t id = static_cast<int32_t>(member.id);
        if (grade > 0)
        {
            // The reward has to be claimed before the membership is bought. The last check still
            // counts from 1000, so neither step may touch the balance that pays for items.
            int32_t claimed = 0, first = 0, second = 0;
            ASSERT_EQ(server.Store().AddReward(id, 0, 399), StoreStatus::kOk);
            ASSERT_EQ(server.Store().ClaimRewards(id, claimed, first, second), StoreStatus::kOk);
            json bought = member.client.Post("/buy-membership", json{{"id", member.id}, {"value", grade}}).Json();
            ASSERT_EQ(bought["status"], 0) << bought;
        }
        json buy = member.client.Post("/buy-items", json{{"id", member.id}, {"text", "30001"}}).Json();
        ASSERT_EQ(buy["status"], 0) << buy;
        EXPECT_EQ(buy["int1"], 1000 - paid[grade]);
    }
}

// The price is rounded down, not the discount: 333 at grade 1 is 316.35 and costs 316, where
// rounding the discount of 16.65 down would give 317. Grade 3 has no rate, so 7 stays 7.
TEST(StoreRules, TheDiscountIsTheSumTimesTheRateRoundedDown)
{
    struct Case
    {
        int64_t sum;
        int32_t grade;
        int64_t cost;
    } cases[] = {{333, 0, 333}, {333, 1, 316}, {333, 2, 299}, {500, 1, 475}, {1400, 2, 1260}, {0, 2, 0}, {7, 3, 7}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sum) + " at grade " + std::to_string(c.grade));
        EXPECT_EQ(DiscountedCost(c.sum, c.grade), c.cost);
    }
}

TEST_P(GuardTest, OnePurchaseFromManyConnectionsAtOnceIsPaidOnce)
{
    std::string cookie = dancer->client.SessionCookie();
    std::vector<std::thread> threads;
    std::vector<int> statuses(8, -1);
    for (size_t i = 0; i < statuses.size(); ++i)
        threads.emplace_back([&, i] {
            GameClient client(server.Port());
            client.SetSessionCookie(cookie);
            statuses[i] = client.Post("/buy-items", json{{"id", dancer->id}, {"text", "30001"}}).Status();
        });
    for (std::thread& thread : threads)
        thread.join();
    // Only the number of successes is fixed; the other seven may fail with any status. The balance
    // of 500 shows that one payment was taken.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 0), 1);
    EXPECT_EQ(Info()["int3"], 500);
}

TEST_P(GuardTest, CollectingAllGiftsPaysEachOnceAndListsNoneAfter)
{
    // Kept because it is the older of the two gifts, which the list is expected to show first.
    int64_t first = GiftOf(2);
    GiftOf(3);
    json gifts = dancer->client.Post("/get-play-gifts", json{{"id", dancer->id}}).Json();
    ASSERT_EQ(gifts["entries"].size(), 2u);
    EXPECT_EQ(gifts["entries"][0]["int1"], first);
    EXPECT_EQ(gifts["entries"][0]["int2"], 2);
    // The collect-one path and the collect-all path do not pay one gift twice.
    ASSERT_EQ(dancer->client.Post("/collect-gift", json{{"id", dancer->id}, {"secondId", first}, {"value", 0}}).Status(), 0);
    json all = dancer->client.Post("/collect-all-gifts", json{{"id", dancer->id}, {"sessionNumber", 0}}).Json();
    ASSERT_EQ(all["status"], 0);
    // One gift is left for the collect-all call: 6 + 2 from the single collection, then 3 more,
    // makes 11.
    EXPECT_EQ(all["int1"], 1);
    EXPECT_EQ(all["value"], 11);
    EXPECT_EQ(dancer->client.Post("/collect-all-gifts", json{{"id", dancer->id}, {"sessionNumber", 0}}).Status(), kAlreadyDone);
    EXPECT_EQ(dancer->client.Post("/get-play-gifts", json{{"id", dancer->id}}).Json()["entries"].size(), 0u);
    EXPECT_EQ(Info()["short1"], 11);
}
