#pragma once
// Everything the server keeps lives behind this interface, so no state stays in one process and
// several server processes can share one database. Each call is one transaction: it has committed
// (or changed nothing) when it returns, so a reply is only ever sent after its data is stored.
// Secrets arrive already hashed; no call takes a password, token, key or guest id in clear.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace server
{
enum class StoreStatus
{
    kOk,
    kNotFound,
    kNameTaken,
    kNotAllowed,   // the caller may not do this (not owned, not theirs, not pending)
    kAlreadyDone,  // a claim or collection that was made before: nothing paid twice
    kBalanceTooLow,
    kFull,         // no free place (a room's four slots)
    kNotInRoom,    // the caller is in no room, which the request needs
    kFailed,       // the database failed; the reason went to the log
};

struct Account
{
    int64_t id = 0;
    std::string name;
    std::string passwordHash; // empty for a guest account
};

// A key's failed sign-in attempts in a window, and when the latest was (0 with none).
struct FailureCount
{
    int64_t count = 0;
    int64_t latest = 0;
};

struct Session
{
    int64_t accountId = 0;
    int32_t playerId = 0; // 0 until the account has a character
    int32_t sessionNumber = 0;
    int64_t expires = 0;
};

struct Player
{
    int32_t id = 0;
    int64_t accountId = 0;
    std::string name;
    int32_t gender = 0;
    int32_t level = 1;
    std::string outfit;
    int32_t firstBalance = 0;
    int32_t secondBalance = 0;
    int32_t membership = 0;
    int32_t playCount = 0;
    int32_t statOne = 0;
    int32_t statTwo = 0;
    int32_t levelProgress = 0;
    int64_t refillAt = 0; // when the next play is given back, 0 when full
    std::string headIcon;
    std::string signature;
};

struct LocatedPlayer
{
    Player player;
    double latitude = 0;
    double longitude = 0;
};

enum class ProfileText
{
    kHeadIcon,
    kSignature,
};

struct OwnedItem
{
    int32_t itemId = 0;
    int64_t expires = -1; // -1 permanent, otherwise the time it goes
};

struct TallyLine
{
    int32_t stepId = 0;
    int32_t count = 0;
};

// What a song's steps let a round report, from the song's step file: each step id with the
// judgements it may send (one, or for a hold one per tick of its hold).
using SongSteps = std::map<int32_t, int32_t>;
// By song id; a song without an entry takes no steps.
using StepTables = std::map<int32_t, SongSteps>;

struct DancerScore
{
    int32_t playerId = 0;
    std::string name;
    int32_t score = 0;
};

// Each song's grade thresholds from the song table, ascending: the scores a round passes for grade 1, 2, …
using SongGrades = std::map<int32_t, std::vector<int32_t>>;
// Each song's length in seconds, from its music; a round of a song without one is paid at once.
using SongLengths = std::map<int32_t, double>;

struct DanceResult
{
    int32_t playerId = 0;
    std::string name;
    int32_t score = 0;
    int32_t gradeIndex = 0;
    int32_t gain1 = 0;
    int32_t gain2 = 0;
};

struct MatchResult
{
    bool matched = false;
    int32_t songId = 0;
    std::vector<Player> partners;
};

struct Friend
{
    int32_t playerId = 0;
    std::string name;
    int32_t level = 0;
    int32_t gender = 0;
};

struct Notice
{
    int64_t id = 0;
    std::string text;
    std::string secondText;
    int32_t value = 0;
};

// What the lobby's notice poll shows: the notices not collected, the friend requests waiting and
// the rewards not claimed.
struct NoticeBoard
{
    std::vector<Notice> notices;
    int32_t friendRequests = 0;
    int32_t pendingRewards = 0;
};

struct ChatMessage
{
    std::string key;
    int32_t senderId = 0;
    std::string content;
    int32_t kind = 0;
    int32_t value = 0;
};

struct Purchase
{
    int32_t itemId = 0;
    int32_t price = 0;
    int32_t currency = 0; // 0 the first balance, 1 the second
};

struct RoomSummary
{
    int32_t id = 0;
    std::string name;
    bool locked = false;
    int32_t members = 0;
};

struct Room
{
    int32_t id = 0;
    int32_t hall = 0;
    std::string name;
    int32_t ownerId = 0;
    int32_t songId = 0;
    // The owner's starts; 0 to a member that has begun its round of the latest one.
    int32_t startCount = 0;
    std::string passwordHash; // Argon2id of the password's 16 digest bytes; empty when open
};

struct RoomMember
{
    Player player;
    int32_t slot = 0;
    int32_t ready = 0;
};

// The best a player did on one song, kept when a round of that song closes.
struct SongRecord
{
    int32_t songId = 0;
    int32_t bestScore = 0;
    int32_t plays = 0;
    int32_t bestGrade = 6; // 0 best to 6
};

enum class RankingKind
{
    kLevel,      // level, then level progress
    kBestScores, // the sum of the best scores over every song, then the songs danced
    kRounds,     // rounds danced, then the best score of one round
};

struct RankingEntry
{
    std::string name;
    int32_t firstValue = 0;
    int32_t secondValue = 0;
    int32_t rank = 0; // from 1
};

// A fixed offer of the shop: a price in one currency for an amount of the other, or for plays.
struct Offer
{
    int32_t id = 0;
    int32_t price = 0;
    int32_t currency = 0; // 0 the first balance, 1 the second
    int32_t firstGain = 0;
    int32_t secondGain = 0;
    int32_t plays = 0;
};

struct Membership
{
    int32_t grade = 0; // 0 none, 1 or 2
    int64_t expires = 0;
    int32_t firstBalance = 0;
    int32_t secondBalance = 0;
};

// A message of a lobby channel: 0 the sender's room, 1 its hall, 2 everyone.
struct ChannelMessage
{
    int64_t id = 0; // the reader's mark
    std::string key;
    int32_t senderId = 0;
    std::string senderName;
    int32_t channel = 0;
    std::string content;
    int32_t kind = 0; // 1 a voice message, uploaded under its key
    int32_t value = 0;
};

constexpr int32_t kChannels = 3;

// A room has four slots; a closed slot takes no one.
constexpr int32_t kRoomSlots = 4;

class Store
{
public:
    virtual ~Store() = default;

    // Applies the versioned schema; false with the reason when the database cannot be used.
    virtual bool Open(std::string& error) = 0;

    // Accounts and sign-in.
    virtual StoreStatus CreateAccount(const std::string& name, const std::string& passwordHash, Account& account) = 0;
    virtual StoreStatus FindAccount(const std::string& name, Account& account) = 0;
    virtual StoreStatus FindAccountById(int64_t id, Account& account) = 0;
    // The guest account of that hashed device id, made on its first login.
    virtual StoreStatus GuestAccount(const std::string& guestHash, Account& account) = 0;
    // A sign-in attempt, counted under each of its keys in the same step as its check, so that
    // attempts made at once cannot all pass the free ones: `admit` sees each key's failures since
    // `since` (attempts not yet answered among them), in the order of `keys`; when it admits, the
    // attempt is counted at `at` under every key.
    virtual StoreStatus CountAttempt(const std::vector<std::string>& keys, int64_t since, int64_t at,
                                     const std::function<bool(const std::vector<FailureCount>&)>& admit,
                                     bool& admitted) = 0;
    // An attempt counted at `at`, answered: a wrong password's stays a failure, from `answered`
    // on; a right one's (no `answered`) is taken back.
    virtual StoreStatus SettleAttempt(const std::vector<std::string>& keys, int64_t at,
                                      std::optional<int64_t> answered) = 0;
    virtual StoreStatus ClearFailures(const std::string& key) = 0;

    // Sessions, keyed by the hash of their token.
    virtual StoreStatus CreateSession(const std::string& tokenHash, const Session& session) = 0;
    // kNotFound for an unknown or expired session.
    virtual StoreStatus FindSession(const std::string& tokenHash, int64_t now, Session& session) = 0;
    // FindSession for a request that reads as player `playerId`, with `read` (its store calls):
    // where the database takes several statements in one exchange, the session's look-up goes
    // with `read`'s first statement, so the two cost one round trip; elsewhere `read` runs only
    // for that player's session. What `read` found may be used only when this returns kOk with
    // `session.playerId == playerId`; a write within `read` runs only then, and is refused
    // (kNotAllowed) otherwise.
    virtual StoreStatus FindSessionAnd(const std::string& tokenHash, int64_t now, int32_t playerId, Session& session,
                                       const std::function<void()>& read) = 0;
    virtual StoreStatus RenewSession(const std::string& tokenHash, int64_t expires) = 0;
    virtual StoreStatus AddWebKey(const std::string& keyHash, int64_t accountId, int64_t expires) = 0;
    // Spends a one-time key of that account's name; kNotFound when unknown, spent or expired.
    virtual StoreStatus SpendWebKey(const std::string& name, const std::string& keyHash, int64_t now,
                                    Account& account) = 0;

    // Characters.
    virtual StoreStatus PlayerOfAccount(int64_t accountId, Player& player) = 0;
    virtual StoreStatus CreatePlayer(int64_t accountId, const std::string& name, int32_t gender, Player& player) = 0;
    // The player with its membership's grade at `now` (one that ran out is taken back).
    virtual StoreStatus GetPlayer(int32_t playerId, int64_t now, Player& player) = 0;
    virtual StoreStatus FindPlayerByName(const std::string& name, Player& player) = 0;
    virtual StoreStatus SearchPlayers(const std::string& namePart, int32_t limit, std::vector<Player>& players) = 0;
    virtual StoreStatus SetProfileText(int32_t playerId, ProfileText which, const std::string& text, std::string& stored) = 0;
    // Where a player searched from, by search kind (0 nearby, 1 shake); the others who searched
    // with that kind since `since`.
    virtual StoreStatus PutLocation(int32_t playerId, int32_t kind, double latitude, double longitude, int64_t at) = 0;
    virtual StoreStatus LocatedPlayers(int32_t playerId, int32_t kind, int64_t since, int32_t limit,
                                       std::vector<LocatedPlayer>& players) = 0;

    // Items and outfit. An outfit may hold only items the player owns at `now`.
    virtual StoreStatus OwnedItems(int32_t playerId, int64_t now, std::vector<OwnedItem>& items) = 0;
    virtual StoreStatus SaveOutfit(int32_t playerId, const std::vector<int32_t>& itemIds, const std::string& outfit,
                                   int64_t now) = 0;

    // Buys the items the player does not own yet, paying from the balances in the same
    // transaction: nothing is paid twice, and a balance too low buys nothing. kAlreadyDone when
    // every item was owned.
    virtual StoreStatus BuyItems(int32_t playerId, const std::vector<Purchase>& items, int64_t now,
                                 std::vector<int32_t>& bought, int32_t& firstBalance, int32_t& secondBalance) = 0;

    // Dancing. A round is open from its start until its results are taken. Starting one spends a
    // play (kBalanceTooLow with none left) and closes the player's open round, unpaid: a player
    // holds one open round at most.
    virtual StoreStatus StartRound(int32_t playerId, int64_t now) = 0;
    // Adds judged steps to the open round (kNotFound without one) only when every line is a step
    // of the round's song with a judgement of 1 to 4 (else kNotAllowed) that the round has not had
    // as often as the step allows (else kAlreadyDone); otherwise nothing is added.
    virtual StoreStatus AddTally(int32_t playerId, const std::vector<TallyLine>& lines, const StepTables& steps,
                                 int32_t& total, int32_t& score) = 0;
    virtual StoreStatus RoundScores(int32_t playerId, std::vector<DancerScore>& scores) = 0;
    // Closes the caller's round, graded by its song's thresholds, and pays its gains once, when its
    // song's length less `margin` seconds has passed since its start (see RoundLasted); a round
    // closed before gains nothing and leaves no record. A second call gives the same results.
    virtual StoreStatus DanceResults(int32_t playerId, const SongGrades& grades, const SongLengths& lengths, int64_t margin,
                                     int64_t now, std::vector<DanceResult>& results) = 0;
    virtual StoreStatus RequestMatch(int32_t playerId, int32_t songId, int64_t now, MatchResult& match) = 0;
    // A match of the player alone on that song (a game against robots), so its round has a song.
    virtual StoreStatus SoloMatch(int32_t playerId, int32_t songId) = 0;
    virtual StoreStatus SongRecords(int32_t playerId, std::vector<SongRecord>& records) = 0;
    // One page (from 0) of a ranking, and the player's own rank in it (-1 when unranked).
    virtual StoreStatus Ranking(int32_t playerId, RankingKind kind, int32_t page, int32_t pageSize,
                                std::vector<RankingEntry>& entries, int32_t& ownRank) = 0;
    virtual StoreStatus LeaveMatchQueue(int32_t playerId) = 0;

    // Friends: requests go from one player to another; answering 1 makes both friends.
    virtual StoreStatus Friends(int32_t playerId, std::vector<Friend>& friends) = 0;
    virtual StoreStatus FriendRequests(int32_t playerId, std::vector<Friend>& requests) = 0;
    virtual StoreStatus RequestFriend(int32_t playerId, int32_t otherId) = 0;
    virtual StoreStatus AnswerFriendRequest(int32_t playerId, int32_t otherId, bool accept) = 0;
    virtual StoreStatus DeleteFriend(int32_t playerId, int32_t otherId) = 0;

    // Notices and their gifts; collecting pays a gift once.
    virtual StoreStatus AddNotice(int32_t playerId, const std::string& text, const std::string& secondText,
                                  int32_t value) = 0;
    virtual StoreStatus Notices(int32_t playerId, NoticeBoard& board) = 0;
    virtual StoreStatus CollectGift(int32_t playerId, int64_t noticeId, int32_t& playCount) = 0;
    // Collects every gift not yet collected, in one transaction; kAlreadyDone when there was none.
    virtual StoreStatus CollectAllGifts(int32_t playerId, int32_t& collected, int32_t& playCount) = 0;

    // Rewards of currencies, granted by the operators and claimed all at once, each paid once.
    virtual StoreStatus AddReward(int32_t playerId, int32_t firstAmount, int32_t secondAmount) = 0;
    virtual StoreStatus PendingRewards(int32_t playerId, int32_t& count) = 0;
    // kAlreadyDone when there was none to claim.
    virtual StoreStatus ClaimRewards(int32_t playerId, int32_t& claimed, int32_t& firstBalance,
                                     int32_t& secondBalance) = 0;
    // Tells a friend (kNotAllowed for anyone else) by a notice naming the player and its room.
    virtual StoreStatus InviteFriend(int32_t playerId, int32_t friendId) = 0;

    // The shop's offers and the membership, paid in the transaction that gives them.
    virtual StoreStatus BuyOffer(int32_t playerId, const Offer& offer, int32_t& firstBalance, int32_t& secondBalance,
                                 int32_t& playCount) = 0;
    // The player's membership at `now`; one that ran out reads as none.
    virtual StoreStatus GetMembership(int32_t playerId, int64_t now, Membership& membership) = 0;
    // Orders a grade: kNotAllowed below the grade held, kBalanceTooLow when it cannot be paid.
    virtual StoreStatus BuyMembership(int32_t playerId, int32_t grade, int64_t now, Membership& membership) = 0;

    // Halls and rooms. A player is in at most one room; the owner alone acts on slots, the song
    // and the start, and the checks are made inside the transaction that acts.
    virtual StoreStatus EnterHall(int32_t playerId, int32_t hall) = 0;
    virtual StoreStatus RoomList(int32_t hall, int32_t page, int32_t pageSize, std::vector<RoomSummary>& rooms,
                                 int32_t& pages) = 0;
    virtual StoreStatus CreateRoom(int32_t playerId, int32_t hall, const std::string& name,
                                   const std::string& passwordHash, int32_t songId, Room& room) = 0;
    virtual StoreStatus FindRoom(int32_t roomId, Room& room) = 0;
    // kFull when every open slot is taken.
    virtual StoreStatus JoinRoom(int32_t playerId, int32_t roomId) = 0;
    // Leaves the room (the next member owns it; an empty room goes) and the match queue.
    virtual StoreStatus LeaveRoom(int32_t playerId) = 0;
    virtual StoreStatus RoomOf(int32_t playerId, Room& room, std::vector<RoomMember>& members) = 0;
    virtual StoreStatus SetReady(int32_t playerId, bool ready) = 0;
    // The owner's slot actions: free the slot of its member, or close (and reopen) it.
    virtual StoreStatus FreeSlot(int32_t ownerId, int32_t slot) = 0;
    virtual StoreStatus ToggleSlot(int32_t ownerId, int32_t slot) = 0;
    virtual StoreStatus ChooseSong(int32_t ownerId, int32_t songId) = 0;
    // Starts the game when every other member is ready; one match holds the members' rounds.
    virtual StoreStatus StartRoomGame(int32_t ownerId) = 0;

    // Chat between friends (kNotAllowed for anyone else). A message's voice is uploaded under its
    // key by its sender only, and read only by its sender and its receiver.
    virtual StoreStatus SendChatMessage(int32_t senderId, int32_t receiverId, const ChatMessage& message) = 0;
    virtual StoreStatus ChatMessages(int32_t playerId, int32_t friendId, int32_t limit,
                                     std::vector<ChatMessage>& messages) = 0;
    // Lobby channels: a message goes to the sender's room (channel 0) or hall (1), which it must be
    // in (kNotAllowed otherwise), or to everyone (2); `count` is the sender's messages on that channel.
    virtual StoreStatus SendChannelMessage(int32_t senderId, ChannelMessage& message, int32_t& count) = 0;
    // The channel's messages after the mark that the player may read, oldest first, the latest `limit`.
    virtual StoreStatus ChannelMessages(int32_t playerId, int32_t channel, int64_t after, int32_t limit,
                                        std::vector<ChannelMessage>& messages) = 0;
    virtual StoreStatus PutVoice(const std::string& key, int32_t senderId, const std::string& bytes) = 0;
    // kNotFound also for a message the player is not part of; a channel's voice is heard by whoever
    // the channel gave its key to.
    virtual StoreStatus GetVoice(const std::string& key, int32_t playerId, std::string& bytes) = 0;
};
}
