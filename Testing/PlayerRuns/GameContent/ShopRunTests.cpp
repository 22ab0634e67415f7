// The shop in the player program against the real game server: a guest goes from the lobby to the
// shop (scene 5), tries the cap on, opens the cart and buys it; the server charges the price the
// cart shows, the outfit with the cap is saved, the lobby's dancer wears it and the wardrobe lists
// it. A guest whose balance is too low is refused with the server's reason, and keeps its coins.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <utility>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/PlayerRun.h"

#include <sqlite3.h>

namespace
{
using namespace gamerun;

// Points (half the shot's pixels) of the buttons the guest taps, where the description puts them.
constexpr int kLobbyAvatarRoom[] = {514, 177};
constexpr int kFirstCell[] = {234, 162};
constexpr int kCartButton[] = {519, 17};
constexpr int kCartBuy[] = {349, 252};
constexpr int kBackButton[] = {49, 17};
constexpr int kLobbyWardrobe[] = {364, 302};

constexpr int kLobbyRefill[] = {514, 65};
constexpr int kFirstRefill[] = {284, 100};
constexpr int kSecondRefill[] = {284, 128};
constexpr int kLobbyOffer[] = {514, 93};
constexpr int kOfferMembership[] = {384, 249};
constexpr int kMembershipBuy[] = {339, 250};

// The frames of a shop run after the login's taps, and its last.
constexpr int kToShop = kLobbyShown, kTryOn = kToShop + 150, kTryOnAgain = kToShop + 200, kOpenCart = kToShop + 250,
              kBuy = kToShop + 350, kBack = kToShop + 450, kWardrobe = kToShop + 700, kShopLast = kToShop + 950;

const std::array<float, 3> kWhite = {1, 1, 1};

// The fixture: one whole-number column of the character written into the server's SQLite file while
// the server runs.
bool SetColumn(const std::string& database, const char* update, const std::string& name, int value)
{
    sqlite3* db = nullptr;
    bool done = sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    done = done && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
           sqlite3_prepare_v2(db, update, -1, &statement, nullptr) == SQLITE_OK &&
           sqlite3_bind_int(statement, 1, value) == SQLITE_OK &&
           sqlite3_bind_text(statement, 2, name.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
           sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return done;
}

bool SetFirstBalance(const std::string& database, const std::string& name, int balance)
{
    return SetColumn(database, "UPDATE players SET first_balance = ?1 WHERE name = ?2", name, balance);
}

constexpr int kShopLevel = 5, kLobbyLevel = 3;

// A run from the lobby into the shop: the cap tried on (twice), the cart opened and its buy button pressed,
// then what the case adds; screenshots before the try-on, before the cart, of the cart and at the
// end.
LobbyRun ShopRun(const std::string& folder, const std::string& name, std::vector<std::array<int, 4>> more)
{
    LobbyRun run;
    run.taps = {{kToShop, kLobbyAvatarRoom[0], kLobbyAvatarRoom[1], 2},
                {kTryOn, kFirstCell[0], kFirstCell[1], 2},
                {kTryOnAgain, kFirstCell[0], kFirstCell[1], 2},
                {kOpenCart, kCartButton[0], kCartButton[1], 2},
                {kBuy, kCartBuy[0], kCartBuy[1], 2}};
    run.taps.insert(run.taps.end(), more.begin(), more.end());
    run.screenshots = {std::to_string(kTryOn - 10) + ":" + folder + "/" + name + "-shop.png",
                       std::to_string(kOpenCart - 10) + ":" + folder + "/" + name + "-tried.png",
                       std::to_string(kBuy - 10) + ":" + folder + "/" + name + "-cart.png",
                       std::to_string(kShopLast - 10) + ":" + folder + "/" + name + "-end.png"};
    run.frames = kShopLast;
    return run;
}

class ShopRunTest : public testing::Test
{
protected:
    void SetUp() override { m_Folder = MakeTemporaryFolder(); }

    std::string m_Folder;
};
}  // namespace

TEST_F(ShopRunTest, AGuestTriesTheCapOnBuysItAtTheCartsPriceAndTheLobbysDancerWearsIt)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(m_Folder);
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Shopper"));
    const char* const kBalance = "SELECT first_balance FROM players WHERE name = 'Shopper'";
    const char* const kOwnsCap = "SELECT count(*) FROM owned_items WHERE item_id = 30001";
    const char* const kOutfit = "SELECT outfit FROM players WHERE name = 'Shopper'";

    // Too poor: the server refuses, the game says why, and nothing is bought or saved.
    ASSERT_TRUE(SetFirstBalance(database, "Shopper", 300));
    LobbyRun poor = ShopRun(m_Folder, "poor", {});
    poor.screenshots.push_back(std::to_string(kBuy + 60) + ":" + m_Folder + "/poor-refused.png");
    ASSERT_EQ(0, guest.Play(server.Address(), poor)) << guest.Output();
    const size_t shown = guest.At("Shop: the shop is shown");
    ASSERT_NE(std::string::npos, shown) << guest.Output();
    // The cap has no members: the first try-on fetches its own bundle and nothing else, the second
    // finds it held and fetches nothing.
    const std::string tried = guest.Output().substr(shown, guest.At("Shop: the cart holds 1 items") - shown);
    EXPECT_EQ(1u, Count(tried, "loading from cache: " + std::string("file://") + ORVUN_GAME_BUNDLE +
                                   "/Data/Raw/Equip/cap-01_cap.equip.orvun3d"))
        << tried;
    EXPECT_EQ(1u, Count(tried, "loading from cache: ")) << tried;
    EXPECT_NE(std::string::npos, guest.At("/buy-items answered 22")) << guest.Output();
    EXPECT_EQ(std::string::npos, guest.At("/save-outfit")) << guest.Output();
    EXPECT_EQ(0, CapOn(Shot(m_Folder + "/poor-shop.png"), kShopLevel, "ShopAvatarAnchor").inside) << "no cap before it is tried on";
    ExpectCapWorn(Shot(m_Folder + "/poor-tried.png"), kShopLevel, "ShopAvatarAnchor", "the cap tried on");
    const RgbaImage cart = Shot(m_Folder + "/poor-cart.png");
    ExpectCart(cart, 300, "a balance of 300");
    ExpectTextShown(cart, {548, 397}, 24, "300", kWhite, "the balance");
    // The refusal (the server's reason, 22) is told once, by the request layer's alert: no notice of
    // the shop's own is drawn over the cart.
    EXPECT_EQ(1u, Count(guest.Output(), "MessageBox: \"Your balance is too low.\" is shown")) << guest.Output();
    EXPECT_EQ(std::string::npos, guest.At("Bought!")) << "nothing bought, nothing told bought";
    EXPECT_EQ(0, CountNear(Shot(m_Folder + "/poor-refused.png"), 430, 268, 710, 298, {255, 255, 255}, 30))
        << "no second notice over the cart";
    EXPECT_EQ((std::vector<std::vector<long long>>{{300}}), StoredRows(database, kBalance, 1));
    EXPECT_EQ((std::vector<std::vector<long long>>{{0}}), StoredRows(database, kOwnsCap, 1));
    EXPECT_EQ((std::vector<std::string>{"10001|10002"}), StoredBlobs(database, kOutfit));

    // With 1000: bought at the cart's price, the outfit with the cap saved, and back in the lobby
    // the dancer wears it.
    ASSERT_TRUE(SetFirstBalance(database, "Shopper", 1000));
    LobbyRun rich = ShopRun(m_Folder, "rich", {{kBack, kBackButton[0], kBackButton[1], 2},
                                               {kWardrobe, kLobbyWardrobe[0], kLobbyWardrobe[1], 2}});
    rich.screenshots.push_back(std::to_string(kWardrobe - 10) + ":" + m_Folder + "/rich-lobby.png");
    ASSERT_EQ(0, guest.Play(server.Address(), rich)) << guest.Output();
    const size_t saved = guest.At("/save-outfit answered 0");
    ASSERT_NE(std::string::npos, saved) << guest.Output();
    // The cart closes with a word that the purchase went through.
    EXPECT_EQ(1u, Count(guest.Output(), "MessageBox: \"Bought! Your new items are in your wardrobe.\" is shown")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.Output().find("Loading: loading level 3", saved)) << guest.Output();
    ExpectCart(Shot(m_Folder + "/rich-cart.png"), 1000, "a balance of 1000");
    ExpectCapWorn(Shot(m_Folder + "/rich-lobby.png"), kLobbyLevel, "AvatarAnchor", "the lobby's dancer wears the cap");
    // The wardrobe lists the cap the guest owns for good (the plain outfit's pieces are the plain
    // set's members, which it leaves out).
    ExpectTextShown(Shot(m_Folder + "/rich-end.png"), {376, 334}, 18, "Permanent", kWhite, "the cap's cell in the wardrobe");
    EXPECT_EQ((std::vector<std::vector<long long>>{{1000 - kCapPrice}}), StoredRows(database, kBalance, 1));
    EXPECT_EQ((std::vector<std::vector<long long>>{{1}}), StoredRows(database, kOwnsCap, 1));
    EXPECT_EQ((std::vector<std::string>{"10001|10002|30001"}), StoredBlobs(database, kOutfit));
}

// A refill of one play (offer 233) asked for from the lobby and confirmed raises the lobby's lit
// play icons by one; a second offer declined in the confirm box (its No answered, not left
// standing) sends nothing.
TEST_F(ShopRunTest, ARefillConfirmedRaisesTheLobbysPlayIconsAndADeclinedOneSendsNothing)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(m_Folder);
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Refiller"));
    ASSERT_TRUE(SetColumn(database, "UPDATE players SET play_count = ?1 WHERE name = ?2", "Refiller", 3));
    LobbyRun run;
    run.taps = {{300, kLobbyRefill[0], kLobbyRefill[1], 2},
                {400, kFirstRefill[0], kFirstRefill[1], 2},
                {650, kSecondRefill[0], kSecondRefill[1], 2}};
    run.lines = {"{\"frame\": 450, \"alert\": {\"button\": 0}}", "{\"frame\": 700, \"alert\": {\"button\": 1}}"};
    run.screenshots = {"390:" + m_Folder + "/before.png", "640:" + m_Folder + "/refilled.png"};
    ASSERT_EQ(0, guest.Play(server.Address(), run)) << guest.Output();
    ASSERT_NE(std::string::npos, guest.At("Lobby: panel RefillPanel is shown")) << guest.Output();
    EXPECT_EQ(1u, Count(guest.Output(), "MessageBox: \"Buy 1 play for 100 coins?\" is answered \"Xác nhận\"")) << guest.Output();
    EXPECT_EQ(1u, Count(guest.Output(), "MessageBox: \"Buy 3 plays for 270 coins?\" is answered \"Hủy\"")) << guest.Output();
    EXPECT_EQ(1u, Count(guest.Output(), "/buy-offer answered 0")) << guest.Output();
    EXPECT_EQ(1u, Count(guest.Output(), "posting to " + server.Address() + "/buy-offer")) << guest.Output();
    for (const auto& [shot, lit] : {std::pair<std::string, int>{"before", 3}, {"refilled", 4}})
    {
        const RgbaImage scene = Shot(m_Folder + "/" + shot + ".png");
        for (int icon = 0; icon < 6; ++icon)
        {
            const int x = 383 + 30 * icon;
            EXPECT_GT(CountNear(scene, x - 6, 29, x + 6, 41, icon < lit ? std::array<int, 3>{255, 210, 31}
                                                                         : std::array<int, 3>{90, 95, 110}), 100)
                << shot << ": play icon " << icon;
        }
    }
    EXPECT_EQ((std::vector<std::vector<long long>>{{4, 900}}),
              StoredRows(database, "SELECT play_count, first_balance FROM players WHERE name = 'Refiller'", 2));
}

// With a second balance written into the store (new guests have none), the lobby's offer panel
// leads to the membership panel, whose first tier bought there shows the lobby's silver badge and
// is stored as a grade-1 membership 30 days long.
TEST_F(ShopRunTest, AMembershipBoughtFromTheOfferPanelShowsTheBadgeAndRunsThirtyDays)
{
    GameServer server(m_Folder);
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(m_Folder + "/server.log");
    const std::string database = m_Folder + "/game.db";
    LobbyGuest guest(m_Folder);
    ASSERT_NO_FATAL_FAILURE(guest.MakeCharacter(server.Address(), "Member"));
    ASSERT_TRUE(SetColumn(database, "UPDATE players SET second_balance = ?1 WHERE name = ?2", "Member", 300));
    LobbyRun run;
    run.taps = {{300, kLobbyOffer[0], kLobbyOffer[1], 2},
                {400, kOfferMembership[0], kOfferMembership[1], 2},
                {500, kMembershipBuy[0], kMembershipBuy[1], 2}};
    run.screenshots = {"290:" + m_Folder + "/before.png", "490:" + m_Folder + "/panel.png", "750:" + m_Folder + "/member.png"};
    const long long before = static_cast<long long>(std::time(nullptr));
    ASSERT_EQ(0, guest.Play(server.Address(), run)) << guest.Output();
    ASSERT_NE(std::string::npos, guest.At("Lobby: panel MembershipPanel is shown")) << guest.Output();
    EXPECT_NE(std::string::npos, guest.At("/buy-membership answered 0")) << guest.Output();
    // The badge's silver, where the status bar shows it.
    const std::array<int, 3> silver = {192, 200, 216};
    EXPECT_EQ(0, CountNear(Shot(m_Folder + "/before.png"), 30, 17, 66, 53, silver)) << "no badge before";
    EXPECT_GT(CountNear(Shot(m_Folder + "/member.png"), 30, 17, 66, 53, silver), 200) << "the silver badge";
    const std::vector<std::vector<long long>> stored =
        StoredRows(database, "SELECT p.membership, p.second_balance, m.expires FROM players p JOIN memberships m"
                             " ON m.player_id = p.id WHERE p.name = 'Member'", 3);
    ASSERT_EQ(1u, stored.size());
    EXPECT_EQ(1, stored[0][0]);
    EXPECT_EQ(300 - 249, stored[0][1]);
    const long long days30 = 30LL * 86400;
    EXPECT_GE(stored[0][2], before + days30);
    EXPECT_LE(stored[0][2], static_cast<long long>(std::time(nullptr)) + days30);
}
