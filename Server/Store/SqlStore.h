#pragma once
// The store's logic over any SQL database: each call on a connection of its own (the calls it
// makes on the same), taken from those idle, each statement prepared once per connection, every
// call one transaction, run again when the database reports that it
// lost a race with a concurrent one. Where the dialect groups commits, a writing call is instead a
// savepoint of a transaction that the calls it meets share.

#include "Server/Store/SqlConnection.h"
#include "Server/Store/Store.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A player's columns under the alias `p`, as ReadPlayer reads them; every dialect's reads of a
// player select these.
#define ORVUN_PLAYER_COLUMNS                                                                                            \
    "p.id, p.account_id, p.name, p.gender, p.level, p.outfit, p.first_balance, p.second_balance, p.membership,"         \
    " p.play_count, p.stat_one, p.stat_two, p.level_progress, p.refill_at, p.head_icon, p.signature"

namespace server
{
class SqlStore : public Store
{
public:
    ~SqlStore() override;

    bool Open(std::string& error) override;

    StoreStatus CreateAccount(const std::string& name, const std::string& passwordHash, Account& account) override;
    StoreStatus FindAccount(const std::string& name, Account& account) override;
    StoreStatus FindAccountById(int64_t id, Account& account) override;
    StoreStatus GuestAccount(const std::string& guestHash, Account& account) override;
    StoreStatus CountAttempt(const std::vector<std::string>& keys, int64_t since, int64_t at,
                             const std::function<bool(const std::vector<FailureCount>&)>& admit,
                             bool& admitted) override;
    StoreStatus SettleAttempt(const std::vector<std::string>& keys, int64_t at, std::optional<int64_t> answered) override;
    StoreStatus ClearFailures(const std::string& key) override;
    StoreStatus CreateSession(const std::string& tokenHash, const Session& session) override;
    StoreStatus FindSession(const std::string& tokenHash, int64_t now, Session& session) override;
    StoreStatus FindSessionAnd(const std::string& tokenHash, int64_t now, int32_t playerId, Session& session,
                               const std::function<void()>& read) override;
    StoreStatus RenewSession(const std::string& tokenHash, int64_t expires) override;
    StoreStatus AddWebKey(const std::string& keyHash, int64_t accountId, int64_t expires) override;
    StoreStatus SpendWebKey(const std::string& name, const std::string& keyHash, int64_t now, Account& account) override;
    StoreStatus PlayerOfAccount(int64_t accountId, Player& player) override;
    StoreStatus CreatePlayer(int64_t accountId, const std::string& name, int32_t gender, Player& player) override;
    StoreStatus GetPlayer(int32_t playerId, int64_t now, Player& player) override;
    StoreStatus FindPlayerByName(const std::string& name, Player& player) override;
    StoreStatus SearchPlayers(const std::string& namePart, int32_t limit, std::vector<Player>& players) override;
    StoreStatus SetProfileText(int32_t playerId, ProfileText which, const std::string& text, std::string& stored) override;
    StoreStatus PutLocation(int32_t playerId, int32_t kind, double latitude, double longitude, int64_t at) override;
    StoreStatus LocatedPlayers(int32_t playerId, int32_t kind, int64_t since, int32_t limit,
                               std::vector<LocatedPlayer>& players) override;
    StoreStatus OwnedItems(int32_t playerId, int64_t now, std::vector<OwnedItem>& items) override;
    StoreStatus SaveOutfit(int32_t playerId, const std::vector<int32_t>& itemIds, const std::string& outfit,
                           int64_t now) override;
    StoreStatus BuyItems(int32_t playerId, const std::vector<Purchase>& items, int64_t now, std::vector<int32_t>& bought,
                         int32_t& firstBalance, int32_t& secondBalance) override;
    StoreStatus StartRound(int32_t playerId, int64_t now) override;
    StoreStatus AddTally(int32_t playerId, const std::vector<TallyLine>& lines, const StepTables& steps,
                         int32_t& total, int32_t& score) override;
    StoreStatus RoundScores(int32_t playerId, std::vector<DancerScore>& scores) override;
    StoreStatus DanceResults(int32_t playerId, const SongGrades& grades, const SongLengths& lengths, int64_t margin,
                             int64_t now, std::vector<DanceResult>& results) override;
    StoreStatus RequestMatch(int32_t playerId, int32_t songId, int64_t now, MatchResult& match) override;
    StoreStatus LeaveMatchQueue(int32_t playerId) override;
    StoreStatus SoloMatch(int32_t playerId, int32_t songId) override;
    StoreStatus SongRecords(int32_t playerId, std::vector<SongRecord>& records) override;
    StoreStatus Ranking(int32_t playerId, RankingKind kind, int32_t page, int32_t pageSize,
                        std::vector<RankingEntry>& entries, int32_t& ownRank) override;
    StoreStatus AddReward(int32_t playerId, int32_t firstAmount, int32_t secondAmount) override;
    StoreStatus PendingRewards(int32_t playerId, int32_t& count) override;
    StoreStatus ClaimRewards(int32_t playerId, int32_t& claimed, int32_t& firstBalance, int32_t& secondBalance) override;
    StoreStatus InviteFriend(int32_t playerId, int32_t friendId) override;
    StoreStatus BuyOffer(int32_t playerId, const Offer& offer, int32_t& firstBalance, int32_t& secondBalance,
                         int32_t& playCount) override;
    StoreStatus GetMembership(int32_t playerId, int64_t now, Membership& membership) override;
    StoreStatus BuyMembership(int32_t playerId, int32_t grade, int64_t now, Membership& membership) override;
    StoreStatus SendChannelMessage(int32_t senderId, ChannelMessage& message, int32_t& count) override;
    StoreStatus ChannelMessages(int32_t playerId, int32_t channel, int64_t after, int32_t limit,
                                std::vector<ChannelMessage>& messages) override;
    StoreStatus Friends(int32_t playerId, std::vector<Friend>& friends) override;
    StoreStatus FriendRequests(int32_t playerId, std::vector<Friend>& requests) override;
    StoreStatus RequestFriend(int32_t playerId, int32_t otherId) override;
    StoreStatus AnswerFriendRequest(int32_t playerId, int32_t otherId, bool accept) override;
    StoreStatus DeleteFriend(int32_t playerId, int32_t otherId) override;
    StoreStatus AddNotice(int32_t playerId, const std::string& text, const std::string& secondText,
                          int32_t value) override;
    StoreStatus Notices(int32_t playerId, NoticeBoard& board) override;
    StoreStatus CollectGift(int32_t playerId, int64_t noticeId, int32_t& playCount) override;
    StoreStatus EnterHall(int32_t playerId, int32_t hall) override;
    StoreStatus RoomList(int32_t hall, int32_t page, int32_t pageSize, std::vector<RoomSummary>& rooms,
                         int32_t& pages) override;
    StoreStatus CreateRoom(int32_t playerId, int32_t hall, const std::string& name, const std::string& passwordHash,
                           int32_t songId, Room& room) override;
    StoreStatus FindRoom(int32_t roomId, Room& room) override;
    StoreStatus JoinRoom(int32_t playerId, int32_t roomId) override;
    StoreStatus LeaveRoom(int32_t playerId) override;
    StoreStatus RoomOf(int32_t playerId, Room& room, std::vector<RoomMember>& members) override;
    StoreStatus SetReady(int32_t playerId, bool ready) override;
    StoreStatus FreeSlot(int32_t ownerId, int32_t slot) override;
    StoreStatus ToggleSlot(int32_t ownerId, int32_t slot) override;
    StoreStatus ChooseSong(int32_t ownerId, int32_t songId) override;
    StoreStatus StartRoomGame(int32_t ownerId) override;
    StoreStatus CollectAllGifts(int32_t playerId, int32_t& collected, int32_t& playCount) override;
    StoreStatus SendChatMessage(int32_t senderId, int32_t receiverId, const ChatMessage& message) override;
    StoreStatus ChatMessages(int32_t playerId, int32_t friendId, int32_t limit,
                             std::vector<ChatMessage>& messages) override;
    StoreStatus PutVoice(const std::string& key, int32_t senderId, const std::string& bytes) override;
    StoreStatus GetVoice(const std::string& key, int32_t playerId, std::string& bytes) override;

    class Connection;
    class Transaction;
    class UncheckedSession;
    class Lease;
    struct Group;
    struct GroupCall;

protected:
    // `where` names the database in messages, with no secret in it.
    SqlStore(const SqlDialect& dialect, std::string where);
    // A new connection to the database, or null after a log line saying why.
    virtual std::unique_ptr<SqlConnection> Connect() = 0;

private:
    // An idle connection, or a new one; null after a log line when none can be opened.
    std::unique_ptr<Connection> TakeConnection();
    void GiveBack(std::unique_ptr<Connection> connection);
    enum class Access
    {
        kWrite,
        kRowLocked, // see SqlDialect::beginRowLocked
        kRead,
        // A read of one statement, run as its own transaction: no BEGIN and COMMIT, which are a
        // round trip each to a database server.
        kOneRead,
    };
    StoreStatus InTransaction(const std::function<StoreStatus(Connection&, Transaction&)>& body,
                              Access access = Access::kWrite);
    // Takes the dialect's lock of each key (a guest's device, a sign-in attempt's keys), where it has one.
    bool LockKeys(Connection& c, std::vector<std::string> keys) const;
    StoreStatus InGroup(const std::function<StoreStatus(Connection&, Transaction&)>& body);
    void RunGroup(const std::vector<GroupCall*>& calls);

    const SqlDialect& m_Dialect;
    std::string m_Where;
    struct Connections;
    std::unique_ptr<Connections> m_Connections;
    std::unique_ptr<Group> m_Group;
};
}
