/*
 * Runs the game server's persistent operations as SQL over connections that a database-specific
 * subclass opens. A store call hands a body to InTransaction, which leases a connection, begins
 * what the access kind asks for and runs the body again when the database reports a lost race;
 * where the dialect asks for group commit, writes go through InGroup and RunGroup instead. Inside
 * a body, Query binds and steps one prepared statement, and the body commits through Transaction,
 * whose destructor rolls back whatever was left uncommitted. Connections are shared through an
 * idle pool, and nested calls of one thread use the connection its outermost call holds. Open
 * brings the schema up to date and makes the indexes that the other calls' statements count on.
 */
#include "Server/Store/SqlStore.h"

#include "Server/Protocol/Log.h"
#include "Server/Store/StoreRules.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace server
{
namespace
{
// A transaction that keeps losing races is run again, after a pause that grows with each loss,
// until this long has passed since its first run.
constexpr std::chrono::milliseconds kRetryDeadline{5000};
// Caps the pause between two runs of a transaction. The bound is 200 microseconds shifted left by
// the number of losses, so it is 400 after the first, 25600 after the seventh, and the 51200 of
// the eighth is cut to this 50000.
constexpr int64_t kLongestPauseMicroseconds = 50000;
// The version that Open leaves a database at. Upgrade step 0 leads to version 2 and step 1 to
// version 3, so raising this number goes together with one more step, and with the version text,
// in each dialect.
constexpr int kSchemaVersion = 3;

// Every statement is one of these constants (or one of the dialect's); values only ever arrive
// through bindings.
const char kInsertAccount[] = "INSERT INTO accounts(name, password_hash) VALUES($1, $2) RETURNING id";
// ReadAccount takes its columns by position, so id, name and password_hash keep this order here,
// in the guest look-up and in the dialect's account and web key queries.
const char kSelectAccountById[] = "SELECT id, name, password_hash FROM accounts WHERE id = $1";
const char kSelectGuest[] = "SELECT id, name, password_hash FROM accounts WHERE guest_hash = $1";
// Guest names hold a "-", which account names may not, so the two never meet. The placeholder
// is the guest's own, so that new guests arriving together do not queue on one unique name; it is
// renamed in the transaction that makes it.
const char kInsertGuest[] =
    "INSERT INTO accounts(name, password_hash, guest_hash) VALUES($2, '', $1) ON CONFLICT(guest_hash) DO NOTHING RETURNING id";
// The id is unique, so the name made from it is too: account 42 becomes guest-42.
const char kNameGuest[] = "UPDATE accounts SET name = 'guest-' || id WHERE id = $1";
// Both columns are aggregates, so a key without failures still gives one row, holding 0 and 0. A
// failure exactly at $2 is counted.
const char kCountFailures[] = "SELECT count(*), coalesce(max(at), 0) FROM login_failures WHERE key = $1 AND at >= $2";
const char kInsertFailure[] = "INSERT INTO login_failures(key, at) VALUES($1, $2)";
const char kDeleteFailures[] = "DELETE FROM login_failures WHERE key = $1";
const char kInsertSession[] =
    "INSERT INTO sessions(token_hash, account_id, session_number, expires) VALUES($1, $2, $3, $4)";
// A session whose expiry equals the time asked about is already over, as the comparison is strict.
// The left join keeps the session of an account that has made no player yet and gives 0 for the
// player's id.
const char kSelectSession[] =
    "SELECT s.account_id, coalesce(p.id, 0), s.session_number, s.expires FROM sessions s"
    " LEFT JOIN players p ON p.account_id = s.account_id WHERE s.token_hash = $1 AND s.expires > $2";
const char kRenewSession[] = "UPDATE sessions SET expires = $2 WHERE token_hash = $1";
const char kInsertWebKey[] = "INSERT INTO web_keys(key_hash, account_id, expires) VALUES($1, $2, $3)";
// Deleting the row is what makes a key good for one use; SpendWebKey does it in the transaction
// that looked the key up.
const char kDeleteWebKey[] = "DELETE FROM web_keys WHERE key_hash = $1";
// Despite its name this is a whole query, the player of an account. The column macro must yield
// the sixteen columns, 0 to 15, that ReadPlayer takes by position, and queries that add columns of
// their own find them from 16 on.
const char kPlayerColumns[] = "SELECT " ORVUN_PLAYER_COLUMNS " FROM players p WHERE p.account_id = $1";
const char kPlayerById[] = "SELECT " ORVUN_PLAYER_COLUMNS " FROM players p WHERE p.id = $1";
// The player and when its membership runs out, in one read.
const char kCurrentPlayer[] = "SELECT " ORVUN_PLAYER_COLUMNS ", coalesce(m.expires, 0) FROM players p"
                              " LEFT JOIN memberships m ON m.player_id = p.id WHERE p.id = $1";
// The returned value serves twice: no row means there is no such player, and the row hands back
// the text as the database stored it.
const char kSetHeadIcon[] = "UPDATE players SET head_icon = $2 WHERE id = $1 RETURNING head_icon";
const char kSetSignature[] = "UPDATE players SET signature = $2 WHERE id = $1 RETURNING signature";
const char kPutLocation[] =
    "INSERT INTO locations(player_id, kind, latitude, longitude, at) VALUES($1, $2, $3, $4, $5)"
    " ON CONFLICT(player_id, kind) DO UPDATE SET latitude = excluded.latitude, longitude = excluded.longitude,"
    " at = excluded.at";
// The coordinates follow the player's columns, as 16 and 17. The parameters are numbered by their
// binding order in LocatedPlayers, player first and kind second, not by where they stand in the
// text.
const char kLocated[] =
    "SELECT " ORVUN_PLAYER_COLUMNS ", l.latitude, l.longitude FROM locations l JOIN players p ON p.id = l.player_id"
    " WHERE l.kind = $2 AND l.at >= $3 AND l.player_id != $1 ORDER BY l.at DESC LIMIT $4";
const char kInsertPlayer[] =
    "INSERT INTO players(account_id, name, gender, outfit, first_balance, second_balance, play_count)"
    " VALUES($1, $2, $3, $4, $5, $6, $7) RETURNING id";
// A negative expiry marks an item that never runs out. Adding an item the player already has, for
// instance one that expired, replaces its expiry rather than failing on the key.
const char kInsertOwned[] = "INSERT INTO owned_items(player_id, item_id, expires) VALUES($1, $2, $3)"
    " ON CONFLICT(player_id, item_id) DO UPDATE SET expires = excluded.expires";
const char kSelectOwned[] =
    "SELECT item_id, expires FROM owned_items WHERE player_id = $1 AND (expires < 0 OR expires > $2) ORDER BY item_id";
const char kOwnsItem[] =
    "SELECT count(*) FROM owned_items WHERE player_id = $1 AND item_id = $2 AND (expires < 0 OR expires > $3)";
// Check and subtraction are one statement, so no balance can change between them and neither goes
// below zero. With balances of 100 and 5, a cost of 30 and 10 matches no row and takes nothing
// from either; the callers read that from a change count of 0.
const char kSpend[] =
    "UPDATE players SET first_balance = first_balance - $2, second_balance = second_balance - $3"
    " WHERE id = $1 AND first_balance >= $2 AND second_balance >= $3";
const char kBalances[] = "SELECT first_balance, second_balance FROM players WHERE id = $1";
const char kSetOutfit[] = "UPDATE players SET outfit = $2 WHERE id = $1";
// The same pattern as the spending above: with no plays left no row matches, and StartRound sees
// zero changes.
const char kSpendPlay[] = "UPDATE players SET play_count = play_count - 1 WHERE id = $1 AND play_count > 0";
const char kCloseOpenRounds[] = "UPDATE rounds SET open = 0 WHERE player_id = $1 AND open = 1";
// Gives 0 for a player that was never in a match, and a round stored with match 0 stands for one
// outside any match.
const char kLatestMatch[] = "SELECT coalesce(max(match_id), 0) FROM match_members WHERE player_id = $1";
const char kInsertRound[] = "INSERT INTO rounds(player_id, match_id, started) VALUES($1, $2, $3)";
const char kInsertTally[] = "INSERT INTO tallies(round_id, step_id, count) VALUES($1, $2, $3)";
// Locks the open round's row first, so concurrent posts for one round queue on it; rechecked on
// the row's latest version once the lock is held, so a round closed meanwhile takes nothing.
const char kLockOpenRound[] =
    "UPDATE rounds SET steps = steps"
    " WHERE id = (SELECT max(id) FROM rounds WHERE player_id = $1 AND open = 1) AND open = 1 RETURNING id, match_id";
// Counts rows, one for each reported line of a step, and not the count column inside them: that
// column holds the line's own value, while AddTally limits how often a step is reported.
const char kRoundTallies[] = "SELECT step_id, count(*) FROM tallies WHERE round_id = $1 GROUP BY step_id";
const char kAddToRound[] = "UPDATE rounds SET score = score + $2, steps = steps + $3 WHERE id = $1 RETURNING steps, score";
// Lookups by a round's player, match or tallies read only their own rows (which also keeps a
// serializable transaction's read locks on those rows).
const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS tallies_round ON tallies(round_id, step_id)",
    "CREATE INDEX IF NOT EXISTS match_members_player ON match_members(player_id, match_id)",
    "CREATE INDEX IF NOT EXISTS rounds_match ON rounds(match_id, player_id, id)",
    // The level ranking's order.
    "CREATE INDEX IF NOT EXISTS players_level ON players(level DESC, level_progress DESC, id)",
};
// The first four columns agree with those of the locking variant below, which also returns when
// the round started.
const char kLatestRound[] =
    "SELECT id, match_id, open, score FROM rounds WHERE player_id = $1 ORDER BY id DESC LIMIT 1";
// The same row, locked first, so that the results of one round are taken one call after the other.
const char kLockLatestRound[] =
    "UPDATE rounds SET open = open WHERE id = (SELECT max(id) FROM rounds WHERE player_id = $1)"
    " RETURNING id, match_id, open, score, started";
// Stores the grade and the gains with the round, so that later reads of the results show what was
// paid instead of computing it again.
const char kCloseRound[] = "UPDATE rounds SET open = 0, grade = $2, gain1 = $3, gain2 = $4 WHERE id = $1";
// Returns the level with the progress already increased, which is what LevelAfter needs to tell
// whether the player moves up.
const char kPayRound[] =
    "UPDATE players SET level_progress = level_progress + $2, first_balance = first_balance + $3 WHERE id = $1"
    " RETURNING level, level_progress";
const char kSetLevel[] = "UPDATE players SET level = $2, level_progress = $3 WHERE id = $1";
// The latest round of every member of a match, or of the player alone when there is no match.
const char kMatchRounds[] =
    "SELECT r.player_id, p.name, r.score, r.grade, r.gain1, r.gain2, r.open FROM rounds r JOIN players p ON p.id = r.player_id"
    " WHERE r.id IN (SELECT max(id) FROM rounds WHERE match_id = $1 AND $1 != 0 GROUP BY player_id"
    " UNION SELECT CAST($2 AS BIGINT)) ORDER BY r.score DESC, r.player_id";
// The song comes from the match, so a match id of 0 selects no row and records nothing. Score and
// grade are kept as separate bests: a record of 900 with grade 2 followed by a round of 850 with
// grade 3 becomes 900 with grade 3, and plays goes up by one in either case.
const char kRecordSong[] =
    "INSERT INTO song_records(player_id, song_id, best_score, plays, best_grade) SELECT $1, song_id, $2, 1, $3"
    " FROM matches WHERE id = $4 ON CONFLICT(player_id, song_id) DO UPDATE SET"
    " best_score = CASE WHEN excluded.best_score > song_records.best_score THEN excluded.best_score ELSE song_records.best_score END,"
    " plays = song_records.plays + 1,"
    " best_grade = CASE WHEN excluded.best_grade > song_records.best_grade THEN excluded.best_grade ELSE song_records.best_grade END";
const char kSongRecords[] =
    "SELECT song_id, best_score, plays, best_grade FROM song_records WHERE player_id = $1 ORDER BY song_id";
// Each ranking is a table t(player_id, a, b) ordered by a, then b, then the earlier player, with
// a query of its page's rows and their names. The level's is read straight from the players,
// through players_level for the page and the primary key for the player's own row; the others
// are sums, made once for each call.
#define ORVUN_RANK_LEVEL                                                                                                \
    "NOT MATERIALIZED (SELECT id AS player_id, level AS a, level_progress AS b, name FROM players)",                    \
        "SELECT name, a, b, player_id FROM t"
// Expands to two macro arguments, the table and the page query, parted by the comma after the
// first string. The caller's sums must name their columns a and b, because the ordering and the
// comparison with the player's own row use those names.
#define ORVUN_RANK_SUMS(sums)                                                                                           \
    "MATERIALIZED (SELECT player_id, " sums " FROM song_records GROUP BY player_id)",                                  \
        "SELECT p.name, t.a, t.b, t.player_id FROM t JOIN players p ON p.id = t.player_id"
// One page of the ranking, each row with the player's own place, in one statement (so one snapshot):
// whether the row is of the page (a page past the end gives one row without), the name and
// values, the players ahead of the player and whether the player is ranked at all. Both of the
// player's counts come from one pass over the ranking beside the player's own row, which is
// there only when the player is ranked.
// A ranking's macro gives both arguments, so it is expanded before they are taken apart.
#define ORVUN_RANKING(ranking) ORVUN_RANKING_OF(ranking)
// A row is ahead when its a is larger, or a is equal and b larger, or both are equal and its
// player id smaller. For a player with id 9 and values 50 and 3, rows (60, 1), (50, 4) and (50, 3)
// of id 7 are ahead, which puts the player in fourth place. The page is sorted by the same three
// rules, so places and page positions agree.
#define ORVUN_RANKING_OF(table, page)                                                                                   \
    "WITH t AS " table " SELECT CASE WHEN page.player_id IS NULL THEN 0 ELSE 1 END, page.name, page.a, page.b,"        \
    " own.ahead, own.ranked FROM (SELECT count(CASE WHEN t.a > me.a OR (t.a = me.a AND (t.b > me.b"                     \
    " OR (t.b = me.b AND t.player_id < me.player_id))) THEN 1 END) AS ahead,"                                           \
    " count(CASE WHEN t.player_id = me.player_id THEN 1 END) AS ranked FROM t, t AS me WHERE me.player_id = $1) AS own" \
    " LEFT JOIN (" page " ORDER BY a DESC, b DESC, player_id LIMIT $2 OFFSET $3) AS page ON 1 = 1"                      \
    " ORDER BY page.a DESC, page.b DESC, page.player_id"
// Indexed by the numeric value of RankingKind, so the order of the entries has to follow that
// enumeration.
const char* const kRankings[] = {ORVUN_RANKING(ORVUN_RANK_LEVEL),
                                 ORVUN_RANKING(ORVUN_RANK_SUMS("sum(best_score) AS a, count(*) AS b")),
                                 ORVUN_RANKING(ORVUN_RANK_SUMS("sum(plays) AS a, max(best_score) AS b"))};
const char kInsertReward[] = "INSERT INTO rewards(player_id, first_amount, second_amount) VALUES($1, $2, $3)";
// Aggregates without grouping, so there is one row even when nothing is pending, with zeros for
// the count and both sums.
const char kPendingRewards[] =
    "SELECT count(*), coalesce(sum(first_amount), 0), coalesce(sum(second_amount), 0) FROM rewards"
    " WHERE player_id = $1 AND claimed = 0";
const char kClaimRewards[] = "UPDATE rewards SET claimed = 1 WHERE player_id = $1 AND claimed = 0";
const char kAddBalances[] =
    "UPDATE players SET first_balance = first_balance + $2, second_balance = second_balance + $3 WHERE id = $1";
const char kHallOf[] = "SELECT hall FROM hall_members WHERE player_id = $1";
// A player without a row in memberships gets expiry 0. Together with a grade other than 0, that
// counts as run out for any current time.
const char kMembershipOf[] =
    "SELECT p.membership, coalesce(m.expires, 0), p.first_balance, p.second_balance FROM players p"
    " LEFT JOIN memberships m ON m.player_id = p.id WHERE p.id = $1";
const char kSetMembership[] = "UPDATE players SET membership = $2 WHERE id = $1";
const char kPutMembership[] = "INSERT INTO memberships(player_id, expires) VALUES($1, $2)"
    " ON CONFLICT(player_id) DO UPDATE SET expires = excluded.expires";
const char kInsertChannelMessage[] =
    "INSERT INTO channel_messages(key, sender_id, channel, place, content, kind, value) VALUES($1, $2, $3, $4, $5, $6, $7)"
    " RETURNING id";
// The first message inserts a count of 1, and each later one adds 1 to the stored row and returns
// the new number. Doing this in one statement means no count is read first and written back stale.
const char kCountChannel[] =
    "INSERT INTO channel_counts(player_id, channel, count) VALUES($1, $2, 1)"
    " ON CONFLICT(player_id, channel) DO UPDATE SET count = channel_counts.count + 1 RETURNING count";
// A channel's messages after the mark, for a player: those of its room (0), its hall (1) or of
// everyone (2, place 0); none when the player is in no room or hall. A statement for each
// channel, whose plan the database keeps, where a channel chosen inside one would be planned anew
// for each call.
#define ORVUN_CHANNEL_ROWS(channel, place)                                                                              \
    "SELECT id, key, sender_id, name, content, kind, value FROM (SELECT m.id, m.key, m.sender_id, p.name, m.content,"   \
    " m.kind, m.value FROM channel_messages m JOIN players p ON p.id = m.sender_id"                                     \
    " WHERE m.channel = " channel " AND m.place = " place " AND m.id > $1 ORDER BY m.id DESC LIMIT $2) AS recent"       \
    " ORDER BY id"
// Indexed by channel number. The inner query takes the newest rows after the mark and the outer
// one puts them back in rising order: with mark 10, limit 2 and ids 11 to 15 the answer is 14 and
// 15. The last entry has no $3, so ChannelMessages binds a player only for the first two.
const char* const kChannelRows[kChannels] = {
    ORVUN_CHANNEL_ROWS("0", "(SELECT room_id FROM room_members WHERE player_id = $3)"),
    ORVUN_CHANNEL_ROWS("1", "(SELECT hall FROM hall_members WHERE player_id = $3)"),
    ORVUN_CHANNEL_ROWS("2", "0"),
};
// The index of the entry above whose messages belong to no room or hall; ChannelMessages uses it
// to leave out the player parameter.
constexpr int32_t kEveryone = 2;
// The sender is part of the condition, so a key that belongs to someone else's message changes no
// row.
const char kSetChannelVoice[] = "UPDATE channel_messages SET voice = $3 WHERE key = $1 AND sender_id = $2";
const char kSelectChannelVoice[] = "SELECT voice FROM channel_messages WHERE key = $1 AND voice IS NOT NULL";
const char kOwnQueueEntry[] = "SELECT match_id FROM match_queue WHERE player_id = $1";
const char kDeleteQueueEntry[] = "DELETE FROM match_queue WHERE player_id = $1";
// Entries that already carry a match are spared however old they are, since the partner learns of
// its match only by reading that entry.
const char kDropStaleQueue[] = "DELETE FROM match_queue WHERE queued < $1 AND match_id = 0";
// Whoever has waited longest is taken first, and an entry that already has a match is passed over,
// so nobody is paired twice from one entry.
const char kWaitingPartner[] =
    "SELECT player_id FROM match_queue WHERE player_id != $1 AND match_id = 0 ORDER BY queued LIMIT 1";
const char kInsertMatch[] = "INSERT INTO matches(song_id) VALUES($1) RETURNING id";
const char kInsertMatchMember[] = "INSERT INTO match_members(match_id, player_id) VALUES($1, $2)";
const char kMarkMatched[] = "UPDATE match_queue SET match_id = $2 WHERE player_id = $1";
// Asking again while still waiting refreshes the time and the song of the one entry a player has,
// which keeps it from being dropped as stale.
const char kQueuePlayer[] =
    "INSERT INTO match_queue(player_id, song_id, queued, match_id) VALUES($1, $2, $3, 0)"
    " ON CONFLICT(player_id) DO UPDATE SET song_id = excluded.song_id, queued = excluded.queued, match_id = 0";
const char kMatchSong[] = "SELECT song_id FROM matches WHERE id = $1";
const char kMatchOthers[] = "SELECT player_id FROM match_members WHERE match_id = $1 AND player_id != $2";
// Both friend queries yield id, name, level and gender in this order, as FriendRowsOf reads either
// of them.
const char kFriendRows[] =
    "SELECT p.id, p.name, p.level, p.gender FROM friends f JOIN players p ON p.id = f.friend_id"
    " WHERE f.player_id = $1 ORDER BY p.name";
const char kRequestRows[] =
    "SELECT p.id, p.name, p.level, p.gender FROM friend_requests r JOIN players p ON p.id = r.from_id"
    " WHERE r.to_id = $1 ORDER BY p.name";
// Looking in one direction is enough, because accepting a request inserts a friendship as two
// rows, one for each player.
const char kAreFriends[] = "SELECT count(*) FROM friends WHERE player_id = $1 AND friend_id = $2";
// A request that is already there is left as it is, so asking twice succeeds without a second row.
const char kInsertRequest[] = "INSERT INTO friend_requests(from_id, to_id) VALUES($1, $2) ON CONFLICT DO NOTHING";
const char kDeleteRequest[] = "DELETE FROM friend_requests WHERE from_id = $1 AND to_id = $2";
const char kInsertFriend[] = "INSERT INTO friends(player_id, friend_id) VALUES($1, $2) ON CONFLICT DO NOTHING";
// Removes both directions in one statement, so a friendship never stays with only one of the two
// players.
const char kDeleteFriend[] = "DELETE FROM friends WHERE (player_id = $1 AND friend_id = $2) OR (player_id = $2 AND friend_id = $1)";
const char kInsertNotice[] = "INSERT INTO notices(player_id, text, second_text, value) VALUES($1, $2, $3, $4)";
// The notices not collected, each row with the friend requests and the rewards waiting, or one row
// of nulls and the counts when there is no notice.
const char kSelectNotices[] =
    "SELECT CASE WHEN n.id IS NULL THEN 0 ELSE 1 END, n.id, n.text, n.second_text, n.value,"
    " (SELECT count(*) FROM friend_requests WHERE to_id = $1),"
    " (SELECT count(*) FROM rewards WHERE player_id = $1 AND claimed = 0)"
    " FROM (SELECT 1 AS one) AS board LEFT JOIN notices n ON n.player_id = $1 AND n.collected = 0 ORDER BY n.id";
// The player is part of the condition, so the id of another player's notice is answered as not
// found.
const char kSelectNotice[] = "SELECT value, collected FROM notices WHERE id = $1 AND player_id = $2";
const char kCollectNotice[] = "UPDATE notices SET collected = 1 WHERE id = $1 AND collected = 0";
// A gift is a notice that carries a value above 0. Invitations are stored with value 0 and are
// therefore neither counted nor collected here.
const char kOpenGifts[] = "SELECT count(*), coalesce(sum(value), 0) FROM notices WHERE player_id = $1 AND collected = 0 AND value > 0";
const char kCollectGifts[] = "UPDATE notices SET collected = 1 WHERE player_id = $1 AND collected = 0 AND value > 0";
const char kAddPlays[] = "UPDATE players SET play_count = play_count + $2 WHERE id = $1";
const char kPlayCount[] = "SELECT play_count FROM players WHERE id = $1";
const char kUpsertHall[] = "INSERT INTO hall_members(player_id, hall) VALUES($1, $2)"
    " ON CONFLICT(player_id) DO UPDATE SET hall = excluded.hall";
// Tells whether a room has a password without handing out the hash; an empty hash means an open
// room.
const char kRoomPage[] =
    "SELECT r.id, r.name, CASE WHEN r.password_hash != '' THEN 1 ELSE 0 END, (SELECT count(*) FROM room_members m WHERE m.room_id = r.id)"
    " FROM rooms r WHERE r.hall = $1 ORDER BY r.id LIMIT $2 OFFSET $3";
const char kRoomCount[] = "SELECT count(*) FROM rooms WHERE hall = $1";
const char kInsertRoom[] =
    "INSERT INTO rooms(hall, name, password_hash, owner_id, song_id) VALUES($1, $2, $3, $4, $5) RETURNING id";
const char kInsertMember[] = "INSERT INTO room_members(player_id, room_id, slot) VALUES($1, $2, $3)";
// Columns 0 to 6 are in the order ReadRoom expects from its first column on, and LoadRoom takes
// closed_slots from column 7.
const char kRoomById[] =
    "SELECT id, hall, name, owner_id, song_id, start_count, password_hash, closed_slots FROM rooms WHERE id = $1";
const char kRoomOfPlayer[] = "SELECT room_id FROM room_members WHERE player_id = $1";
const char kTakenSlots[] = "SELECT slot FROM room_members WHERE room_id = $1";
const char kDeleteMember[] = "DELETE FROM room_members WHERE player_id = $1";
const char kNextOwner[] = "SELECT player_id FROM room_members WHERE room_id = $1 ORDER BY slot LIMIT 1";
const char kSetOwner[] = "UPDATE rooms SET owner_id = $2 WHERE id = $1";
const char kDeleteRoom[] = "DELETE FROM rooms WHERE id = $1";
const char kSetReady[] = "UPDATE room_members SET ready = $2 WHERE player_id = $1";
const char kMemberInSlot[] = "SELECT player_id FROM room_members WHERE room_id = $1 AND slot = $2";
const char kSetClosed[] = "UPDATE rooms SET closed_slots = $2 WHERE id = $1";
const char kSetSong[] = "UPDATE rooms SET song_id = $2 WHERE id = $1";
// Leaves out the player in $2, the owner, who starts the game and need not be marked ready.
const char kNotReady[] = "SELECT count(*) FROM room_members WHERE room_id = $1 AND player_id != $2 AND ready != 1";
const char kStartRoom[] = "UPDATE rooms SET start_count = start_count + 1 WHERE id = $1";
const char kInsertRoomMatch[] = "INSERT INTO matches(song_id, room_id) VALUES($1, $2) RETURNING id";
// Every member of the player's room with the room's row, in one statement. The last column tells
// whether the player's latest match of the room's starts has no round of it yet: a start of this
// room it has not danced (one of another room it left, or a robot match, is not this room's).
const char kRoomOfMember[] =
    "SELECT " ORVUN_PLAYER_COLUMNS ", seat.slot, seat.ready, room.id, room.hall, room.name, room.owner_id, room.song_id,"
    " room.start_count, room.password_hash, CASE WHEN room.start_count > 0 THEN"
    " (SELECT count(*) FROM match_members m WHERE m.player_id = $1 AND m.match_id ="
    " (SELECT max(s.match_id) FROM match_members s JOIN matches x ON x.id = s.match_id"
    " WHERE s.player_id = $1 AND x.room_id = room.id) AND NOT EXISTS"
    " (SELECT 1 FROM rounds r WHERE r.player_id = m.player_id AND r.match_id = m.match_id)) ELSE 0 END"
    " FROM room_members mine JOIN rooms room ON room.id = mine.room_id"
    " JOIN room_members seat ON seat.room_id = room.id JOIN players p ON p.id = seat.player_id"
    " WHERE mine.player_id = $1 ORDER BY seat.slot";
const char kRoomMemberIds[] = "SELECT player_id FROM room_members WHERE room_id = $1 ORDER BY slot";
const char kInsertChat[] =
    "INSERT INTO chat_messages(key, sender_id, receiver_id, content, kind, value) VALUES($1, $2, $3, $4, $5, $6)";
// Whether the two are friends on every row, and one row of nulls beside it when they have written
// nothing (or are not friends), so that one statement answers both.
const char kChatRows[] =
    "SELECT friendship.friends, recent.key, recent.sender_id, recent.content, recent.kind, recent.value"
    " FROM (SELECT count(*) AS friends FROM friends WHERE player_id = $1 AND friend_id = $2) AS friendship"
    " LEFT JOIN (SELECT id, key, sender_id, content, kind, value FROM chat_messages"
    " WHERE (sender_id = $1 AND receiver_id = $2) OR (sender_id = $2 AND receiver_id = $1) ORDER BY id DESC LIMIT $3) AS recent"
    " ON friendship.friends > 0 ORDER BY recent.id";
const char kSetVoice[] = "UPDATE chat_messages SET voice = $3 WHERE key = $1 AND sender_id = $2";
const char kSelectVoice[] =
    "SELECT voice FROM chat_messages WHERE key = $1 AND (sender_id = $2 OR receiver_id = $2) AND voice IS NOT NULL";
}

// A database link with the state that belongs to whoever is using it. One thread holds it at a
// time through Lease, so its members need no lock of their own.
class SqlStore::Connection
{
public:
    explicit Connection(std::unique_ptr<SqlConnection> link) : link(std::move(link)) {}
    std::unique_ptr<SqlConnection> link;
    const SqlDialect* dialect = nullptr;
    // Set when a statement of the running transaction lost a race.
    bool retry = false;
    // While a read runs beside the look-up of its session (FindSessionAnd): that look-up, which
    // every write asks first.
    UncheckedSession* unchecked = nullptr;
};

// The connections that no call is using. There is no upper limit here: a call that finds none idle
// opens another, so the pool grows to the largest number used at once.
struct SqlStore::Connections
{
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> idle;
};

namespace
{
using Connection = SqlStore::Connection;

// One use of a prepared statement: bind the parameters in order, step through the rows, read the
// columns. The first failure sticks, and later binds and steps then do nothing, so a chain of
// calls needs only one check at its end.
class Query
{
public:
    // Prepare hands out the same statement for the same constant, so two Query objects on one text
    // must not be in use at once on one connection: they would share bindings and rows, and the
    // end of one would reset the other. A refused statement is null and leaves the query failed
    // from the start.
    Query(Connection& connection, const char* sql) : m_Connection(connection), m_Statement(connection.link->Prepare(sql))
    {
        m_Failed = m_Statement == nullptr;
    }
    // Resetting makes the shared statement ready for its next user and ends any row still being
    // read. Several callers put a Query in a block of its own so that this happens before the next
    // step of the transaction.
    ~Query()
    {
        if (m_Statement)
            m_Statement->Reset();
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Parameters are positional: each bind fills the next number, so the order of the calls has to
    // follow $1, $2 and so on.
    Query& Bind(int64_t value)
    {
        if (!m_Failed)
            m_Statement->BindInt(++m_Index, value);
        return *this;
    }
    Query& Bind(double value)
    {
        if (!m_Failed)
            m_Statement->BindReal(++m_Index, value);
        return *this;
    }
    // Without this overload a plain int would convert equally well to int64_t and to double, and
    // calls such as Bind(0) would be ambiguous.
    Query& Bind(int32_t value) { return Bind(static_cast<int64_t>(value)); }
    Query& Bind(const std::string& text)
    {
        if (!m_Failed)
            m_Statement->BindText(++m_Index, text);
        return *this;
    }
    // Bytes and text are both std::string, so the caller picks by name. Token, key and guest
    // hashes and voice data go this way.
    Query& BindBlob(const std::string& bytes)
    {
        if (!m_Failed)
            m_Statement->BindBlob(++m_Index, bytes);
        return *this;
    }
    // See SqlStatement::SendAhead.
    bool SendAhead() { return !m_Failed && m_Statement->SendAhead(); }
    // True while there is a row; false at the end or on failure (then Failed() tells).
    bool Next()
    {
        // Stepping a query that has failed would touch a null or broken statement, so it ends
        // here.
        if (m_Failed)
            return false;
        switch (m_Statement->Step())
        {
        case SqlOutcome::kRow:
            return true;
        case SqlOutcome::kDone:
            return false;
        case SqlOutcome::kConstraint:
            // A refused change is remembered apart from other failures, so CreateAccount and
            // CreatePlayer can answer that a name is taken.
            m_Constraint = true;
            break;
        case SqlOutcome::kRetry:
            // Left on the connection rather than in the query, because InTransaction looks at it
            // after the body and its queries are gone.
            m_Connection.retry = true;
            break;
        case SqlOutcome::kFailed:
            break;
        }
        m_Failed = true;
        return false;
    }
    // Runs a statement that gives no rows.
    bool Run()
    {
        // Only failure matters here. A statement that changed no rows still succeeds, and callers
        // that care ask Changes().
        Next();
        return !m_Failed;
    }
    // Runs an insert that returns the new row's id, to its end.
    bool RunReturning(int64_t& id)
    {
        // An insert that gives no row counts as failed, whatever the reason; ConstraintBroken()
        // then tells a refused value from other trouble.
        if (!Next())
        {
            m_Failed = true;
            return false;
        }
        // The id is taken before the second step, which moves off the row and completes the
        // insert; an error that shows only at that point still makes the call fail.
        id = Int(0);
        Next();
        return !m_Failed;
    }
    bool Failed() const { return m_Failed; }
    bool ConstraintBroken() const { return m_Constraint; }
    // Meaningful after a run. Zero is the usual sign that an update's or delete's condition
    // matched nothing.
    int64_t Changes() const { return m_Statement ? m_Statement->Changes() : 0; }
    // Valid only while the last Next() returned true: there is no null check, so a query that
    // failed to prepare must not be asked for a column.
    int64_t Int(int column) const { return m_Statement->Int(column); }
    double Real(int column) const { return m_Statement->Real(column); }
    std::string Text(int column) const { return m_Statement->Text(column); }

private:
    Connection& m_Connection;
    SqlStatement* m_Statement;
    int m_Index = 0;
    bool m_Failed = false;
    bool m_Constraint = false;
};
}

// A transaction, a savepoint or a lone statement behind one interface, so that a body is written
// the same way for all three. Leaving the scope without Commit undoes the work, which is why
// bodies can simply return an error status.
class SqlStore::Transaction
{
public:
    // A transaction of its own, or with `part` one call's savepoint in a group's transaction;
    // without `begin` its one statement is a transaction of its own.
    Transaction(Connection& connection, const char* begin, bool part = false)
        : m_Connection(connection), m_Part(part), m_Alone(!begin && !part)
    {
        // The mark of an earlier loser on this connection must go first, or a failure that has
        // nothing to do with a race would be run again.
        m_Connection.retry = false;
        // A lone statement needs no command and counts as begun and ended at once. For the others,
        // a begin that fails leaves both flags false, so nothing is rolled back later and End()
        // reports the failure.
        m_Begun = m_Ended = m_Alone || Note(m_Connection.link->Execute(part ? "SAVEPOINT call" : begin));
    }
    ~Transaction() { End(); }
    bool Begun() const { return m_Begun; }
    // The given status comes back only if the database accepted the commit. A serializable
    // transaction may learn of its lost race only here, in which case Note marks it for another
    // run.
    StoreStatus Commit(StoreStatus status = StoreStatus::kOk)
    {
        // Set before the command, so the destructor sends no rollback after a commit, not even
        // after one that failed.
        m_Done = true;
        if (m_Alone)
            return status;
        m_Ended = Note(m_Connection.link->Execute(m_Part ? "RELEASE call" : "COMMIT"));
        return m_Ended ? status : StoreStatus::kFailed;
    }
    // Rolls back what was not committed; false when the transaction could not be ended, so that
    // a group's transaction the database rolled back on an error is not taken for open.
    bool End()
    {
        // Only a transaction that began and was neither committed nor ended before has something
        // to undo. A second call, such as the destructor's after RunGroup's own, just repeats the
        // result.
        if (m_Begun && !m_Done && !m_Alone)
        {
            m_Done = true;
            // Rolling back to a savepoint leaves the savepoint in place, so it is released as
            // well; the next call of the group can then use the same name.
            m_Ended = Note(m_Connection.link->Execute(m_Part ? "ROLLBACK TO call; RELEASE call" : "ROLLBACK"));
        }
        return m_Ended;
    }

private:
    // Only kDone counts as success for a command, and a lost race is passed on to the connection.
    bool Note(SqlOutcome outcome)
    {
        if (outcome == SqlOutcome::kRetry)
            m_Connection.retry = true;
        return outcome == SqlOutcome::kDone;
    }

    Connection& m_Connection;
    bool m_Part;
    bool m_Alone;
    bool m_Begun = false;
    bool m_Ended = false;
    bool m_Done = false;
};

// Lives on the stack of the waiting thread. The pointer to the body stays good because InGroup
// does not return before `done` is set.
struct SqlStore::GroupCall
{
    const std::function<StoreStatus(Connection&, Transaction&)>* body;
    StoreStatus status = StoreStatus::kFailed;
    bool done = false;
};

// The write calls waiting for the next group, and whether one of their threads is running a group.
struct SqlStore::Group
{
    // Guards the other members and the `done` flag of the calls; it is not held while a group runs
    // its statements.
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<GroupCall*> waiting;
    bool running = false;
};

namespace
{
using Transaction = SqlStore::Transaction;

// A membership is over once its expiry has come; grade 0 is none at all.
bool Lapsed(int64_t grade, int64_t expires, int64_t now)
{
    // With an expiry of 1000 the membership still holds at 999 and is over at 1000.
    return grade != 0 && expires <= now;
}

void ReadAccount(const Query& query, Account& account)
{
    account.id = query.Int(0);
    account.name = query.Text(1);
    account.passwordHash = query.Text(2);
}

// The player's id is 0 for an account that has no player, as the look-up replaces the null of its
// left join.
void ReadSession(const Query& query, Session& session)
{
    session.accountId = query.Int(0);
    session.playerId = static_cast<int32_t>(query.Int(1));
    session.sessionNumber = static_cast<int32_t>(query.Int(2));
    session.expires = query.Int(3);
}

// Reads the first sixteen columns by position, so the column macro and this list can only change
// together. Queries with further columns, such as the membership's expiry or a seat's slot, read
// those themselves from 16 on.
void ReadPlayer(const Query& query, Player& player)
{
    player.id = static_cast<int32_t>(query.Int(0));
    player.accountId = query.Int(1);
    player.name = query.Text(2);
    player.gender = static_cast<int32_t>(query.Int(3));
    player.level = static_cast<int32_t>(query.Int(4));
    player.outfit = query.Text(5);
    player.firstBalance = static_cast<int32_t>(query.Int(6));
    player.secondBalance = static_cast<int32_t>(query.Int(7));
    player.membership = static_cast<int32_t>(query.Int(8));
    player.playCount = static_cast<int32_t>(query.Int(9));
    player.statOne = static_cast<int32_t>(query.Int(10));
    player.statTwo = static_cast<int32_t>(query.Int(11));
    player.levelProgress = ClampToInt32(query.Int(12));
    player.refillAt = query.Int(13);
    player.headIcon = query.Text(14);
    player.signature = query.Text(15);
}

// One row of a player query into `player`; kNotFound when there is none.
StoreStatus OnePlayer(Connection& connection, const char* sql, const std::string* text, int64_t id, Player& player)
{
    // One of the two keys is bound: the text when it is given, otherwise the id. So `id` means an
    // account or a player depending on the query passed in.
    Query query(connection, sql);
    if (text)
        query.Bind(*text);
    else
        query.Bind(id);
    if (query.Next())
    {
        ReadPlayer(query, player);
        return StoreStatus::kOk;
    }
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
}

// Commits only a body that went well. Any other status is returned with the transaction still
// open, and its destructor then rolls it back.
StoreStatus Finish(Transaction& transaction, StoreStatus status)
{
    return status == StoreStatus::kOk ? transaction.Commit() : status;
}

// Reads inside the caller's transaction, so the balances include what that transaction has just
// spent or added. The database's 64-bit values are clamped to the 32 bits the callers take.
StoreStatus ReadBalances(Connection& c, int32_t playerId, int32_t& firstBalance, int32_t& secondBalance)
{
    Query balances(c, kBalances);
    if (!balances.Bind(playerId).Next())
        return balances.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    firstBalance = ClampToInt32(balances.Int(0));
    secondBalance = ClampToInt32(balances.Int(1));
    return StoreStatus::kOk;
}
}

// The session's look-up sent ahead of a read, read back when first asked.
class SqlStore::UncheckedSession
{
public:
    // Prepares and binds but runs nothing: the statement goes out with SendAhead or at the first
    // Status(). The session passed in is filled then, so it has to outlive this object.
    UncheckedSession(Connection& connection, const std::string& tokenHash, int64_t now, int32_t playerId,
                     Session& session)
        : m_Query(connection, kSelectSession), m_PlayerId(playerId), m_Session(session)
    {
        m_Query.BindBlob(tokenHash).Bind(now);
    }

    bool SendAhead() { return m_Query.SendAhead(); }

    // Steps the statement once however often it is asked, as both a write inside the read and
    // FindSessionAnd itself may ask. The initial kFailed doubles as the mark that no row was seen,
    // and it is turned into kNotFound unless the query really failed.
    StoreStatus Status()
    {
        if (m_Read)
            return m_Status;
        m_Read = true;
        if (m_Query.Next())
        {
            ReadSession(m_Query, m_Session);
            m_Status = StoreStatus::kOk;
            // Run to its end, so that where a statement holds its snapshot until then, the read's
            // writes do not start from it.
            m_Query.Next();
        }
        if (m_Query.Failed())
            m_Status = StoreStatus::kFailed;
        else if (m_Status != StoreStatus::kOk)
            m_Status = StoreStatus::kNotFound;
        return m_Status;
    }

    // Whether it is the read's player's session.
    bool Holds() { return Status() == StoreStatus::kOk && m_Session.playerId == m_PlayerId; }

private:
    Query m_Query;
    int32_t m_PlayerId;
    Session& m_Session;
    bool m_Read = false;
    StoreStatus m_Status = StoreStatus::kFailed;
};

SqlStore::SqlStore(const SqlDialect& dialect, std::string where)
    : m_Dialect(dialect), m_Where(std::move(where)), m_Connections(std::make_unique<Connections>()),
      m_Group(std::make_unique<Group>())
{
}
// Defined here because destroying the pool and the group needs their complete types, which this
// source file declares.
SqlStore::~SqlStore() = default;

namespace
{
// The connections that a thread's calls hold, the innermost first.
struct Held
{
    // One link of a list that lives on the stack inside the Lease objects, so it needs no
    // allocation and unwinds with them.
    const SqlStore* store;
    SqlStore::Connection* connection;
    Held* outer;
};
// Per thread, so following the list needs no lock and a connection is never seen by another
// thread's calls.
thread_local Held* t_Held = nullptr;
}

// The connection of a thread's outermost call to the store, which the calls it makes share (a
// read beside its session's look-up must run on the look-up's connection); given back at its end.
class SqlStore::Lease
{
public:
    explicit Lease(SqlStore& store) : m_Store(store)
    {
        // A nested call finds the connection of the call around it and leaves m_Owned empty, which
        // later tells the destructor that there is nothing to give back.
        m_Connection = Current(store);
        if (m_Connection)
            return;
        m_Owned = store.TakeConnection();
        if (!m_Owned)
            return;
        m_Connection = m_Owned.get();
        // Only a lease that took a connection of its own is linked in, in front of the former
        // head. Get() stays null when no connection could be opened, and callers have to check it.
        m_Held = {&store, m_Connection, t_Held};
        t_Held = &m_Held;
    }
    // Leases end in the reverse order of their making, so restoring the outer link is enough. It
    // is unlinked before the connection goes back to the pool, since another thread may take it
    // right after.
    ~Lease()
    {
        if (!m_Owned)
            return;
        t_Held = m_Held.outer;
        m_Store.GiveBack(std::move(m_Owned));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Connection* Get() const { return m_Connection; }

    // The connection that this thread's calls to the store hold, or null outside them.
    static Connection* Current(const SqlStore& store)
    {
        // Compares the store because a thread may hold connections of two stores at once, and each
        // call must find the one of its own.
        for (Held* held = t_Held; held; held = held->outer)
            if (held->store == &store)
                return held->connection;
        return nullptr;
    }

private:
    SqlStore& m_Store;
    Connection* m_Connection = nullptr;
    std::unique_ptr<Connection> m_Owned;
    Held m_Held{};
};

// Takes the connection given back last, throwing away idle ones whose link is gone, and opens a
// new one when none is left. Null means that Connect() gave none.
std::unique_ptr<SqlStore::Connection> SqlStore::TakeConnection()
{
    {
        std::lock_guard<std::mutex> lock(m_Connections->mutex);
        while (!m_Connections->idle.empty())
        {
            std::unique_ptr<Connection> connection = std::move(m_Connections->idle.back());
            m_Connections->idle.pop_back();
            if (!connection->link->Lost())
                return connection;
            LogError("the connection to " + m_Where + " was lost; opening a new one");
        }
    }
    // Reached with the mutex released, so a slow connect does not keep other threads from taking
    // or returning connections.
    std::unique_ptr<SqlConnection> link = Connect();
    return link ? std::make_unique<Connection>(std::move(link)) : nullptr;
}

// Takes back any connection, even one whose link broke during the call; TakeConnection sorts those
// out when it next meets them.
void SqlStore::GiveBack(std::unique_ptr<Connection> connection)
{
    std::lock_guard<std::mutex> lock(m_Connections->mutex);
    m_Connections->idle.push_back(std::move(connection));
}

// Runs a body to a committed or refused end. Under a retry the body runs again from its start, so
// bodies clear the results they fill first, and anything they change outside the database must
// bear being repeated. A status other than kFailed is final and never retried.
StoreStatus SqlStore::InTransaction(const std::function<StoreStatus(Connection&, Transaction&)>& body, Access access)
{
    // Two kinds of access only read; a row-locked and a default call count as writes, even if one
    // turns out to change nothing.
    const bool writes = access != Access::kRead && access != Access::kOneRead;
    if (writes)
    {
        // Inside FindSessionAnd the session may not have been confirmed yet. A write waits for
        // that answer and is refused unless the session is valid and belongs to the expected
        // player.
        Connection* held = Lease::Current(*this);
        if (held && held->unchecked && !held->unchecked->Holds())
            return StoreStatus::kNotAllowed;
    }
    // A grouped write does not take the retry loop below: RunGroup gives it one run and its status
    // is the answer.
    if (m_Dialect.groupCommit && writes)
        return InGroup(body);
    // A single read passes null, which makes Transaction send no begin or commit at all and so
    // saves two exchanges with the database.
    const char* begin = access == Access::kRead        ? m_Dialect.beginRead
                        : access == Access::kOneRead   ? nullptr
                        : access == Access::kRowLocked ? m_Dialect.beginRowLocked
                                                       : m_Dialect.begin;
    // A generator for each thread needs no lock, and seeding each from random_device makes rival
    // threads pause for different times.
    thread_local std::minstd_rand random(std::random_device{}());
    const auto started = std::chrono::steady_clock::now();
    for (int attempt = 1;; ++attempt)
    {
        // Stays kFailed if the transaction cannot begin, so a race lost at that point is run again
        // like any other.
        StoreStatus status = StoreStatus::kFailed;
        bool retry = false;
        {
            // Leased inside the loop's block, so the connection is back in the pool before the
            // pause and a lost link is replaced on the next run.
            Lease lease(*this);
            Connection* connection = lease.Get();
            if (!connection)
                return StoreStatus::kFailed;
            {
                Transaction transaction(*connection, begin);
                if (transaction.Begun())
                    status = body(*connection, transaction);
            }
            // Read after the transaction's destructor, whose rollback may itself report a lost
            // race, and before the lease ends and another thread can take the connection and reset
            // the flag.
            retry = connection->retry;
        }
        // Only a failure that came with a lost race is worth another run. A body that answered,
        // say, kNotAllowed is done even if the flag is set.
        if (status != StoreStatus::kFailed || !retry)
            return status;
        // Checked between runs only, so a run in progress is not cut short and the whole call can
        // last longer than the deadline.
        if (std::chrono::steady_clock::now() - started > kRetryDeadline)
        {
            LogError("a transaction on " + m_Where + " lost " + std::to_string(attempt) + " races with concurrent ones in " +
                     std::to_string(kRetryDeadline.count()) + " ms and was given up");
            return status;
        }
        // A random pause up to a bound that doubles with each lost race, so the rivals do not meet again.
        const int64_t bound = std::min<int64_t>(kLongestPauseMicroseconds, int64_t(200) << std::min(attempt, 10));
        // The remainder lies between 0 and one less than the bound: below 400 microseconds after
        // the first loss, below 800 after the second.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % bound));
    }
}

// The thread that finds no group running runs every call waiting then, its own among them, while
// the calls that come meanwhile wait for the next group.
StoreStatus SqlStore::InGroup(const std::function<StoreStatus(Connection&, Transaction&)>& body)
{
    // The body is passed by address and may be run by another thread, the one that leads the
    // group. What it captures stays alive because this thread waits here until its call is done,
    // but the body must not count on running on the thread that made the call.
    GroupCall call{&body};
    std::unique_lock<std::mutex> lock(m_Group->mutex);
    m_Group->waiting.push_back(&call);
    // A thread can wake without its call being done, either because the finished group did not
    // include it or for no reason at all. It then waits again or leads the next group itself.
    while (!call.done)
    {
        if (m_Group->running)
        {
            m_Group->finished.wait(lock);
            continue;
        }
        std::vector<GroupCall*> calls;
        // Takes the whole queue in one step. This thread's own call is in it: it is not done and
        // no group is running, so nobody has taken it out.
        calls.swap(m_Group->waiting);
        m_Group->running = true;
        // The database work happens without the mutex, so other writers can queue up for the next
        // group meanwhile.
        lock.unlock();
        // However the group ends, its calls are answered and the next group may start.
        struct Finish
        {
            Group& group;
            std::unique_lock<std::mutex>& lock;
            const std::vector<GroupCall*>& calls;
            ~Finish()
            {
                // The guard also runs when RunGroup throws, with the mutex not held. It leaves the
                // mutex locked, as the loop around it reads `done` and the queue next.
                if (!lock.owns_lock())
                    lock.lock();
                group.running = false;
                for (GroupCall* each : calls)
                    each->done = true;
                // Wakes everyone, both the callers just answered and those still queued, one of
                // whom has to lead the next group.
                group.finished.notify_all();
            }
        } finish{*m_Group, lock, calls};
        RunGroup(calls);
    }
    return call.status;
}

// One transaction for the calls, each in a savepoint that its own failure rolls back, and one
// commit (one flush to disk) for them all; a call is answered only once that commit is done.
// Should the group's transaction fail, every call of it is answered kFailed, whatever it saw.
void SqlStore::RunGroup(const std::vector<GroupCall*>& calls)
{
    // Overwrites the status of calls that had already succeeded too, because without the group's
    // commit nothing they did is kept.
    auto failAll = [&] {
        for (GroupCall* call : calls)
            call->status = StoreStatus::kFailed;
    };
    Lease lease(*this);
    Connection* connection = lease.Get();
    if (!connection)
        return failAll();
    // Declared after the lease, so on an early return it is rolled back while the connection is
    // still held.
    Transaction group(*connection, m_Dialect.begin);
    if (!group.Begun())
        return failAll();
    for (GroupCall* call : calls)
    {
        // A savepoint of its own lets a refused call, such as a name already taken, undo its work
        // without harming the calls before it.
        Transaction part(*connection, nullptr, true);
        if (!part.Begun())
            return failAll();
        // The body may belong to another thread's call. An exception is turned into that call's
        // failure, so it neither leaves this thread nor stops the rest of the group.
        try
        {
            call->status = (*call->body)(*connection, part);
        }
        catch (const std::exception& error)
        {
            LogError("a write to " + m_Where + " was abandoned on an unexpected error: " + error.what());
            call->status = StoreStatus::kFailed;
        }
        // The database rolled the group back on this call's error: what the others did is gone.
        if (!part.End())
            return failAll();
    }
    if (group.Commit() != StoreStatus::kOk)
        failAll();
}

// Checks, creates or upgrades the schema in one transaction. Each early return leaves it
// uncommitted, so a failure half way rolls back and the next start finds the version it had
// before.
bool SqlStore::Open(std::string& error)
{
    Lease lease(*this);
    Connection* connection = lease.Get();
    if (!connection)
    {
        error = m_Where + " could not be opened (see the log above)";
        return false;
    }
    SqlConnection& link = *connection->link;
    Transaction transaction(*connection, m_Dialect.beginSchema);
    if (!transaction.Begun())
    {
        error = m_Where + " is locked or unreadable";
        return false;
    }
    for (size_t i = 0; i < m_Dialect.schemaPreambleSize; ++i)
        if (link.Execute(m_Dialect.schemaPreamble[i]) != SqlOutcome::kDone)
        {
            error = "the schema of " + m_Where + " could not be checked";
            return false;
        }
    int64_t version = 0;
    {
        // In a block of its own so the statement is reset before the tables it read may be
        // altered.
        Query query(*connection, m_Dialect.selectVersion);
        if (!query.Next())
        {
            error = m_Where + " is not a database this server can read";
            return false;
        }
        version = query.Int(0);
    }
    // A database written by a newer server is refused before its tables are touched, as this code
    // cannot know what the later versions mean.
    if (version > kSchemaVersion)
    {
        error = m_Where + " has schema version " + std::to_string(version) + ", newer than this server's " +
                std::to_string(kSchemaVersion);
        return false;
    }
    // Version 0 stands for a database without a schema. It gets the version 1 tables here and then
    // all the upgrades below.
    if (version == 0)
        for (size_t i = 0; i < m_Dialect.schemaSize; ++i)
            if (link.Execute(m_Dialect.schema[i]) != SqlOutcome::kDone)
            {
                error = "the schema could not be applied to " + m_Where;
                return false;
            }
    // Step s leads from version s + 1 to s + 2. Versions 0 and 1 therefore begin at step 0,
    // version 2 at step 1, and version 3 at step 2, past the end of a list of two.
    for (size_t step = version < 1 ? 0 : static_cast<size_t>(version - 1); step < m_Dialect.upgradeCount; ++step)
        for (size_t i = 0; i < m_Dialect.upgrades[step].size; ++i)
            if (link.Execute(m_Dialect.upgrades[step].statements[i]) != SqlOutcome::kDone)
            {
                error = "the schema of " + m_Where + " could not be brought to version " + std::to_string(step + 2);
                return false;
            }
    if (version < kSchemaVersion)
    {
        if (link.Execute(m_Dialect.setVersion) != SqlOutcome::kDone)
        {
            error = "the schema version could not be written to " + m_Where;
            return false;
        }
    }
    // Run at each start and skipped by the database for indexes that exist, so one added to the
    // list reaches older databases without a new schema version.
    for (const char* index : kIndexes)
        if (link.Execute(index) != SqlOutcome::kDone)
        {
            error = "the indexes could not be made in " + m_Where;
            return false;
        }
    if (transaction.Commit() != StoreStatus::kOk)
    {
        error = "the schema could not be committed to " + m_Where;
        return false;
    }
    return true;
}

// Tries the insert and lets the unique rule decide instead of looking first, which would leave a
// gap in which another call could take the name. A refused insert is answered kNameTaken.
StoreStatus SqlStore::CreateAccount(const std::string& name, const std::string& passwordHash, Account& account)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query insert(c, kInsertAccount);
        if (!insert.Bind(name).Bind(passwordHash).RunReturning(account.id))
            return insert.ConstraintBroken() ? StoreStatus::kNameTaken : StoreStatus::kFailed;
        account.name = name;
        account.passwordHash = passwordHash;
        return transaction.Commit();
    });
}

StoreStatus SqlStore::FindAccount(const std::string& name, Account& account)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, m_Dialect.selectAccountByName);
        if (query.Bind(name).Next())
        {
            ReadAccount(query, account);
            return transaction.Commit();
        }
        // No row and no error is the ordinary answer for an unknown name; the look-ups below tell
        // the two apart the same way.
        return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    }, Access::kOneRead);
}

StoreStatus SqlStore::FindAccountById(int64_t id, Account& account)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kSelectAccountById);
        if (query.Bind(id).Next())
        {
            ReadAccount(query, account);
            return transaction.Commit();
        }
        return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    }, Access::kOneRead);
}

// New guests arrive in crowds: under serializable isolation their inserts into one table's indexes
// would keep failing one another's checks. Each statement here settles its own race instead: the
// insert takes the device's row or finds it taken, and the look-up after it sees the winner.
StoreStatus SqlStore::GuestAccount(const std::string& guestHash, Account& account)
{
    // Builds a name from the device's hash in hexadecimal: the bytes 0x0a and 0xff give
    // guest-pending-0aff. The unsigned loop variable matters, since a negative char would index
    // outside the digits.
    std::string placeholder = "guest-pending-";
    for (unsigned char byte : guestHash)
        placeholder += "0123456789abcdef"[byte >> 4], placeholder += "0123456789abcdef"[byte & 15];
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        if (!LockKeys(c, {guestHash}))
            return StoreStatus::kFailed;
        // At most two looks and one insert between them. A known device ends in the first look; a
        // new one is inserted; if the insert finds the row taken, the second look reads the
        // account that the rival made.
        for (int pass = 0; pass < 2; ++pass)
        {
            {
                Query query(c, kSelectGuest);
                if (query.BindBlob(guestHash).Next())
                {
                    ReadAccount(query, account);
                    return transaction.Commit();
                }
                if (query.Failed())
                    return StoreStatus::kFailed;
            }
            if (pass == 1)
                break;
            Query insert(c, kInsertGuest);
            insert.BindBlob(guestHash).Bind(placeholder);
            // The insert gives a row only when this call made the account. No row without a
            // failure means a conflict, and the loop goes on to its second look.
            if (insert.Next())
            {
                int64_t id = insert.Int(0);
                insert.Next();
                if (insert.Failed())
                    return StoreStatus::kFailed;
                Query name(c, kNameGuest);
                if (!name.Bind(id).Run())
                    return StoreStatus::kFailed;
                // Read back by id after the renaming, so the caller gets the final name and not
                // the placeholder.
                Query query(c, kSelectAccountById);
                if (!query.Bind(id).Next())
                    return StoreStatus::kFailed;
                ReadAccount(query, account);
                return transaction.Commit();
            }
            if (insert.Failed())
                return StoreStatus::kFailed;
            // Another login of the same device made the row first: the next look-up finds it.
        }
        LogError("a guest account was neither found nor made");
        return StoreStatus::kFailed;
    }, Access::kRowLocked);
}

// Each key's lock in one order for every caller, so that two callers never wait for each other.
bool SqlStore::LockKeys(Connection& c, std::vector<std::string> keys) const
{
    // A dialect without this statement has writers exclude each other already, so there is nothing
    // to take.
    if (!m_Dialect.lockKey)
        return true;
    // Sorts its own copy, as the vector is passed by value. The caller's order stays as it was,
    // which CountAttempt needs to match counts to keys.
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys)
    {
        Query lock(c, m_Dialect.lockKey);
        if (!lock.BindBlob(key).Next())
            return false;
    }
    return true;
}

// Counts an attempt as a failure before its outcome is known, and SettleAttempt corrects that
// afterwards. The locks keep two attempts on one key from both being admitted on the same count.
// The decision is the caller's `admit`, which may be called again if the transaction is.
StoreStatus SqlStore::CountAttempt(const std::vector<std::string>& keys, int64_t since, int64_t at,
                                   const std::function<bool(const std::vector<FailureCount>&)>& admit, bool& admitted)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        if (!LockKeys(c, keys))
            return StoreStatus::kFailed;
        std::vector<FailureCount> counts;
        for (const std::string& key : keys)
        {
            Query query(c, kCountFailures);
            if (!query.BindBlob(key).Bind(since).Next())
                return StoreStatus::kFailed;
            // One entry for each key in the order given, holding the number of failures since
            // `since` and the time of the latest, or 0 and 0.
            counts.push_back({query.Int(0), query.Int(1)});
        }
        admitted = admit(counts);
        // An attempt that is turned away adds no failure, and the call still returns kOk;
        // `admitted` carries the answer.
        for (size_t i = 0; admitted && i < keys.size(); ++i)
        {
            Query query(c, kInsertFailure);
            if (!query.BindBlob(keys[i]).Bind(at).Run())
                return StoreStatus::kFailed;
        }
        return transaction.Commit();
    }, Access::kRowLocked);
}

// Closes what CountAttempt opened, so `at` and the keys must be those given there. With `answered`
// set the failure stands but moves to that time; without it one failure of each key at `at` is
// taken back.
StoreStatus SqlStore::SettleAttempt(const std::vector<std::string>& keys, int64_t at, std::optional<int64_t> answered)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        if (!LockKeys(c, keys))
            return StoreStatus::kFailed;
        for (const std::string& key : keys)
        {
            if (answered)
            {
                Query move(c, m_Dialect.moveOneFailure);
                if (!move.BindBlob(key).Bind(at).Bind(*answered).Run())
                    return StoreStatus::kFailed;
            }
            else
            {
                Query remove(c, m_Dialect.deleteOneFailure);
                if (!remove.BindBlob(key).Bind(at).Run())
                    return StoreStatus::kFailed;
            }
        }
        return transaction.Commit();
    }, Access::kRowLocked);
}

// Succeeds as well when the key has no failures to delete.
StoreStatus SqlStore::ClearFailures(const std::string& key)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kDeleteFailures);
        return query.BindBlob(key).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::CreateSession(const std::string& tokenHash, const Session& session)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kInsertSession);
        return query.BindBlob(tokenHash).Bind(session.accountId).Bind(session.sessionNumber).Bind(session.expires).Run()
                   ? transaction.Commit()
                   : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::FindSession(const std::string& tokenHash, int64_t now, Session& session)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kSelectSession);
        if (query.BindBlob(tokenHash).Bind(now).Next())
        {
            ReadSession(query, session);
            return transaction.Commit();
        }
        return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    }, Access::kOneRead);
}

// Looks up a session and runs `read` while that answer is still on its way, to save an exchange.
// The result is the look-up's own, and it is kOk for a valid session of another player too, so the
// caller compares session.playerId with the player it asked for.
StoreStatus SqlStore::FindSessionAnd(const std::string& tokenHash, int64_t now, int32_t playerId, Session& session,
                                     const std::function<void()>& read)
{
    // Held until the function returns, so the store calls inside `read` run on the connection that
    // the look-up was sent on.
    Lease lease(*this);
    Connection* connection = lease.Get();
    if (!connection)
        return StoreStatus::kFailed;
    UncheckedSession unchecked(*connection, tokenHash, now, playerId, session);
    // Where the statement cannot be sent ahead, the session is checked first and `read` runs only
    // if it holds. In the other path `read` has run before the answer is known, so what it
    // gathered counts only after the session is confirmed.
    if (!unchecked.SendAhead())
    {
        if (unchecked.Holds())
            read();
        return unchecked.Status();
    }
    // The pointer leads to an object on this stack frame, so it has to be cleared on every way
    // out, including an exception from `read`.
    struct Beside
    {
        Connection& connection;
        ~Beside() { connection.unchecked = nullptr; }
    } beside{*connection};
    connection->unchecked = &unchecked;
    read();
    return unchecked.Status();
}

// Succeeds also when the token matches no session; the change count is not looked at.
StoreStatus SqlStore::RenewSession(const std::string& tokenHash, int64_t expires)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kRenewSession);
        return query.BindBlob(tokenHash).Bind(expires).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::AddWebKey(const std::string& keyHash, int64_t accountId, int64_t expires)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kInsertWebKey);
        return query.BindBlob(keyHash).Bind(accountId).Bind(expires).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

// Looks the key up and deletes it in one transaction, so a key that brought an account back is
// gone once the call returns kOk. If the delete fails, the account is already filled in but the
// status tells the caller not to use it.
StoreStatus SqlStore::SpendWebKey(const std::string& name, const std::string& keyHash, int64_t now, Account& account)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        {
            Query query(c, m_Dialect.selectWebKey);
            if (!query.BindBlob(keyHash).Bind(name).Bind(now).Next())
                return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
            ReadAccount(query, account);
        }
        Query spend(c, kDeleteWebKey);
        return spend.BindBlob(keyHash).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::PlayerOfAccount(int64_t accountId, Player& player)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        return Finish(transaction, OnePlayer(c, kPlayerColumns, nullptr, accountId, player));
    }, Access::kOneRead);
}

// Makes the one player of an account with the starter kit. Player, starting items and the read
// back are one transaction, so a failure at an item leaves no half-equipped player behind.
StoreStatus SqlStore::CreatePlayer(int64_t accountId, const std::string& name, int32_t gender, Player& player)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Player existing;
        // An account that already has a player is answered kAlreadyDone; only a clean kNotFound
        // goes on to the insert.
        StoreStatus found = OnePlayer(c, kPlayerColumns, nullptr, accountId, existing);
        if (found == StoreStatus::kOk)
            return StoreStatus::kAlreadyDone;
        if (found == StoreStatus::kFailed)
            return found;
        const StarterKit& kit = Starter();
        Query insert(c, kInsertPlayer);
        int64_t id = 0;
        if (!insert.Bind(accountId).Bind(name).Bind(gender).Bind(kit.Outfit(gender)).Bind(kit.firstBalance)
                 .Bind(kit.secondBalance).Bind(kit.playCount).RunReturning(id))
            return insert.ConstraintBroken() ? StoreStatus::kNameTaken : StoreStatus::kFailed;
        for (int32_t item : kit.Items(gender))
        {
            Query own(c, kInsertOwned);
            // An expiry of -1 marks a starting item as the player's for good.
            if (!own.Bind(id).Bind(item).Bind(-1).Run())
                return StoreStatus::kFailed;
        }
        return Finish(transaction, OnePlayer(c, kPlayerById, nullptr, id, player));
    });
}

// Reads the player and its membership's expiry in one statement, the common case. Only when that
// membership has run out does it go on to GetMembership, which takes the grade back in the store;
// the rest of the player stays as first read.
StoreStatus SqlStore::GetPlayer(int32_t playerId, int64_t now, Player& player)
{
    bool lapsed = false;
    StoreStatus status = InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kCurrentPlayer);
        if (!query.Bind(playerId).Next())
            return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        ReadPlayer(query, player);
        // Column 16 is the expiry, the first one after the player's own.
        lapsed = Lapsed(player.membership, query.Int(16), now);
        return transaction.Commit();
    }, Access::kOneRead);
    if (status != StoreStatus::kOk || !lapsed)
        return status;
    Membership membership;
    status = GetMembership(playerId, now, membership);
    player.membership = membership.grade;
    return status;
}

StoreStatus SqlStore::FindPlayerByName(const std::string& name, Player& player)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        return Finish(transaction, OnePlayer(c, m_Dialect.playerByName, &name, 0, player));
    }, Access::kOneRead);
}

StoreStatus SqlStore::SearchPlayers(const std::string& namePart, int32_t limit, std::vector<Player>& players)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        // Cleared inside the body, because a run that lost a race may have filled part of it; the
        // other list-reading calls do the same.
        players.clear();
        Query query(c, m_Dialect.searchPlayers);
        query.Bind(namePart).Bind(limit);
        while (query.Next())
        {
            players.emplace_back();
            ReadPlayer(query, players.back());
        }
        return query.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kRead);
}

// Updates the chosen column and returns the text as stored. An unknown player gives no row and is
// answered kNotFound.
StoreStatus SqlStore::SetProfileText(int32_t playerId, ProfileText which, const std::string& text, std::string& stored)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        {
            // The returned row ends the statement only when the query is reset, before the commit.
            const char* sql = which == ProfileText::kHeadIcon ? kSetHeadIcon : kSetSignature;
            Query update(c, sql);
            if (!update.Bind(playerId).Bind(text).Next())
                return update.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
            stored = update.Text(0);
        }
        return transaction.Commit();
    });
}

// One row for each player and kind: a newer position replaces the older one together with its
// time.
StoreStatus SqlStore::PutLocation(int32_t playerId, int32_t kind, double latitude, double longitude, int64_t at)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query put(c, kPutLocation);
        return put.Bind(playerId).Bind(kind).Bind(latitude).Bind(longitude).Bind(at).Run() ? transaction.Commit()
                                                                                           : StoreStatus::kFailed;
    }, Access::kRowLocked);
}

// Finds the other players whose position of this kind is no older than `since`, the newest first
// and at most `limit` of them. The player's own entry is left out by the query.
StoreStatus SqlStore::LocatedPlayers(int32_t playerId, int32_t kind, int64_t since, int32_t limit,
                                        std::vector<LocatedPlayer>& players)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        players.clear();
        Query rows(c, kLocated);
        rows.Bind(playerId).Bind(kind).Bind(since).Bind(limit);
        while (rows.Next())
        {
            LocatedPlayer located;
            ReadPlayer(rows, located.player);
            located.latitude = rows.Real(16);
            located.longitude = rows.Real(17);
            players.push_back(located);
        }
        return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kRead);
}

StoreStatus SqlStore::OwnedItems(int32_t playerId, int64_t now, std::vector<OwnedItem>& items)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        items.clear();
        Query query(c, kSelectOwned);
        query.Bind(playerId).Bind(now);
        while (query.Next())
            items.push_back({static_cast<int32_t>(query.Int(0)), query.Int(1)});
        return query.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kOneRead);
}

// Refuses the outfit as a whole if a single item is not owned or has expired by `now`; nothing is
// written before all have been checked. The outfit text itself is stored as given and not compared
// with the items here.
StoreStatus SqlStore::SaveOutfit(int32_t playerId, const std::vector<int32_t>& itemIds, const std::string& outfit,
                                    int64_t now)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        for (int32_t item : itemIds)
        {
            Query owns(c, kOwnsItem);
            if (!owns.Bind(playerId).Bind(item).Bind(now).Next())
                return StoreStatus::kFailed;
            if (owns.Int(0) == 0)
                return StoreStatus::kNotAllowed;
        }
        // Items are only ever added or lengthened, so an item read as owned stays owned; two saves of
        // one player wait for each other on the row instead of one losing and running again.
        Query update(c, kSetOutfit);
        return update.Bind(playerId).Bind(outfit).Run() ? transaction.Commit() : StoreStatus::kFailed;
    }, Access::kRowLocked);
}

namespace
{
// The membership as it stands at `now`; a grade whose time ran out is taken back.
// A membership that ran out reads as none (`lapsed` tells it); with `takeBack` it is also taken
// back in the store, which only a write transaction may do.
StoreStatus CurrentMembership(Connection& c, int32_t playerId, int64_t now, Membership& membership, bool takeBack,
                              bool* lapsed = nullptr)
{
    {
        // The block ends the read before the update below touches the player's row.
        Query query(c, kMembershipOf);
        if (!query.Bind(playerId).Next())
            return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        membership.grade = static_cast<int32_t>(query.Int(0));
        membership.expires = query.Int(1);
        membership.firstBalance = ClampToInt32(query.Int(2));
        membership.secondBalance = ClampToInt32(query.Int(3));
    }
    if (Lapsed(membership.grade, membership.expires, now))
    {
        // Callers see grade 0 at once, whether or not the store is updated, while the expiry keeps
        // its past value.
        membership.grade = 0;
        if (lapsed)
            *lapsed = true;
        if (!takeBack)
            return StoreStatus::kOk;
        // Only the player's grade is set to 0. The row in memberships stays, and with grade 0 its
        // old expiry no longer matters.
        Query lapse(c, kSetMembership);
        if (!lapse.Bind(playerId).Bind(0).Run())
            return StoreStatus::kFailed;
    }
    return StoreStatus::kOk;
}
}

// Buys what the player does not own yet and pays for all of it at once, or buys nothing. `bought`
// lists the items really bought, which can be fewer than were asked for.
StoreStatus SqlStore::BuyItems(int32_t playerId, const std::vector<Purchase>& items, int64_t now,
                                  std::vector<int32_t>& bought, int32_t& firstBalance, int32_t& secondBalance)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        bought.clear();
        int64_t cost[2] = {0, 0};
        for (const Purchase& item : items)
        {
            Query owns(c, kOwnsItem);
            if (!owns.Bind(playerId).Bind(item.itemId).Bind(now).Next())
                return StoreStatus::kFailed;
            // Skips items already owned and repeats within one order, so neither is paid for. If X
            // is owned, the order X, Y, Y buys and charges a single Y.
            bool already = owns.Int(0) > 0;
            for (int32_t id : bought)
                already = already || id == item.itemId;
            if (already)
                continue;
            bought.push_back(item.itemId);
            // Prices are added up apart for the two balances in 64 bits; currency 1 goes to the
            // second balance and other values to the first.
            cost[item.currency == 1 ? 1 : 0] += item.price;
        }
        if (bought.empty())
            return StoreStatus::kAlreadyDone;
        Membership membership;
        // Taken with the write-back, so a membership that ran out gives no discount. It also
        // proves that the player exists, which leaves too low a balance as the meaning of zero
        // changes below.
        StoreStatus held = CurrentMembership(c, playerId, now, membership, true);
        if (held != StoreStatus::kOk)
            return held;
        Query spend(c, kSpend);
        if (!spend.Bind(playerId)
                 .Bind(DiscountedCost(cost[0], membership.grade))
                 .Bind(DiscountedCost(cost[1], membership.grade))
                 .Run())
            return StoreStatus::kFailed;
        if (spend.Changes() == 0)
        {
            // Emptied again, since the list was filled before it was known whether the player
            // could pay.
            bought.clear();
            return StoreStatus::kBalanceTooLow;
        }
        for (int32_t id : bought)
        {
            Query own(c, kInsertOwned);
            if (!own.Bind(playerId).Bind(id).Bind(-1).Run())
                return StoreStatus::kFailed;
        }
        return ReadBalances(c, playerId, firstBalance, secondBalance) == StoreStatus::kOk ? transaction.Commit()
                                                                                         : StoreStatus::kFailed;
    });
}

// Spends a play, closes rounds left open and opens a new one for the player's latest match. All of
// it is one transaction, so a later failure also gives the play back.
StoreStatus SqlStore::StartRound(int32_t playerId, int64_t now)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query spend(c, kSpendPlay);
        if (!spend.Bind(playerId).Run())
            return StoreStatus::kFailed;
        if (spend.Changes() == 0)
            return StoreStatus::kBalanceTooLow;
        // Leaves the new round as the player's only open one, the round that AddTally then locks.
        Query close(c, kCloseOpenRounds);
        if (!close.Bind(playerId).Run())
            return StoreStatus::kFailed;
        Query match(c, kLatestMatch);
        if (!match.Bind(playerId).Next())
            return StoreStatus::kFailed;
        Query insert(c, kInsertRound);
        return insert.Bind(playerId).Bind(match.Int(0)).Bind(now).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

// A round's steps are checked against its song's steps and what the round already has, after its
// row lock is held, so two posts of one step cannot both pass; a refused post adds nothing.
StoreStatus SqlStore::AddTally(int32_t playerId, const std::vector<TallyLine>& lines, const StepTables& steps,
                               int32_t& total, int32_t& score)
{
    // Points are added up before the transaction, as they depend on the posted lines alone. A
    // count outside 1 to 4 refuses the whole post without asking the database.
    int64_t points = 0;
    for (const TallyLine& line : lines)
    {
        if (line.count < 1 || line.count > 4)
            return StoreStatus::kNotAllowed;
        points += StepPoints(line);
    }
    const int64_t added = static_cast<int64_t>(lines.size());
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t round = 0, match = 0;
        {
            Query lock(c, kLockOpenRound);
            if (!lock.Bind(playerId).Next())
                return lock.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
            round = lock.Int(0);
            match = lock.Int(1);
            // Steps the update to its end so that it is complete, and a late failure is noticed,
            // before the round is read further.
            lock.Next();
            if (lock.Failed())
                return StoreStatus::kFailed;
        }
        // Stays 0 when the round belongs to no match. A song without an entry in the step tables,
        // 0 included unless the tables hold it, is refused.
        int64_t song = 0;
        {
            Query find(c, kMatchSong);
            if (find.Bind(match).Next())
                song = find.Int(0);
            else if (find.Failed())
                return StoreStatus::kFailed;
        }
        auto table = steps.find(static_cast<int32_t>(song));
        if (table == steps.end())
            return StoreStatus::kNotAllowed;
        // How often each step has been reported in this round, from the stored rows and then from
        // this post's lines as they are checked.
        std::map<int32_t, int64_t> reported;
        {
            Query soFar(c, kRoundTallies);
            soFar.Bind(round);
            while (soFar.Next())
                reported[static_cast<int32_t>(soFar.Int(0))] = soFar.Int(1);
            if (soFar.Failed())
                return StoreStatus::kFailed;
        }
        for (const TallyLine& line : lines)
        {
            auto step = table->second.find(line.stepId);
            if (step == table->second.end())
                return StoreStatus::kNotAllowed;
            // Counting up as it goes catches repeats inside one post too. With a step allowed
            // twice and stored once, a post naming it twice passes the first line at 2 and fails
            // the second at 3, and nothing of the post is kept.
            if (++reported[line.stepId] > step->second)
                return StoreStatus::kAlreadyDone;
        }
        {
            // Returns the totals after the addition, so the caller sees a state that includes this
            // post.
            Query add(c, kAddToRound);
            if (!add.Bind(round).Bind(points).Bind(added).Next())
                return StoreStatus::kFailed;
            total = ClampToInt32(add.Int(0));
            score = ClampToInt32(add.Int(1));
            add.Next();
            if (add.Failed())
                return StoreStatus::kFailed;
        }
        // One row for each line; these rows are what the next post's check counts.
        for (const TallyLine& line : lines)
        {
            Query insert(c, kInsertTally);
            if (!insert.Bind(round).Bind(line.stepId).Bind(line.count).Run())
                return StoreStatus::kFailed;
        }
        return transaction.Commit();
    }, Access::kRowLocked);
}

// Reads the scores of everyone in the match of the player's latest round. Two statements are
// needed, so it runs as a read transaction and not as a single read.
StoreStatus SqlStore::RoundScores(int32_t playerId, std::vector<DancerScore>& scores)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        scores.clear();
        Query latest(c, kLatestRound);
        if (!latest.Bind(playerId).Next())
            return latest.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        Query rows(c, kMatchRounds);
        // Match first, then round: the query takes the round itself when the match is 0, so a
        // player outside any match still sees its own score.
        rows.Bind(latest.Int(1)).Bind(latest.Int(0));
        while (rows.Next())
            scores.push_back({static_cast<int32_t>(rows.Int(0)), rows.Text(1), ClampToInt32(rows.Int(2))});
        return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kRead);
}

// Closes and pays the player's latest round on the first call and then lists the results of its
// match. Later calls find the round closed, skip the paying and read the same list, so asking
// again never pays twice.
StoreStatus SqlStore::DanceResults(int32_t playerId, const SongGrades& grades, const SongLengths& lengths, int64_t margin,
                                   int64_t now, std::vector<DanceResult>& results)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        results.clear();
        int64_t round = 0, match = 0, song = 0;
        {
            Query latest(c, kLockLatestRound);
            if (!latest.Bind(playerId).Next())
                return latest.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
            round = latest.Int(0);
            match = latest.Int(1);
            Query matchSong(c, kMatchSong);
            if (matchSong.Bind(match).Next())
                song = matchSong.Int(0);
            else if (matchSong.Failed())
                return StoreStatus::kFailed;
            // Closing and paying happen once, in the same transaction that checks the round is open.
            if (latest.Int(2) == 1)
            {
                // The grade comes from the locked round's final score. A round that was too short
                // keeps its grade index, but both gains are set to 0.
                RoundGains gains = GainsFor(ClampToInt32(latest.Int(3)), ThresholdsOf(grades, song));
                // A round closed before its song could have been danced gains nothing.
                const bool lasted = RoundLasted(lengths, margin, song, latest.Int(4), now);
                if (!lasted)
                    gains.gain1 = gains.gain2 = 0;
                // Stores the zeroed gains of a short round as well, so it counts as closed and
                // cannot be paid by a later call.
                Query close(c, kCloseRound);
                if (!close.Bind(round).Bind(gains.gradeIndex).Bind(gains.gain1).Bind(gains.gain2).Run())
                    return StoreStatus::kFailed;
                if (lasted)
                {
                    Query pay(c, kPayRound);
                    if (!pay.Bind(playerId).Bind(gains.gain1).Bind(gains.gain2).Next())
                        return StoreStatus::kFailed;
                    const int32_t level = static_cast<int32_t>(pay.Int(0));
                    // Works out the standing from the progress including this round's gain; the
                    // update below then stores the level and progress that belong together.
                    const LevelStanding standing = LevelAfter(level, pay.Int(1));
                    Query setLevel(c, kSetLevel);
                    // Written back whenever it differs, so progress at the top level stays clamped too.
                    if ((standing.level != level || standing.progress != pay.Int(1)) &&
                        !setLevel.Bind(playerId).Bind(standing.level).Bind(standing.progress).Run())
                        return StoreStatus::kFailed;
                    // A round outside any match has no song to keep a record of.
                    Query record(c, kRecordSong);
                    if (!record.Bind(playerId).Bind(latest.Int(3)).Bind(gains.gradeIndex).Bind(match).Run())
                        return StoreStatus::kFailed;
                }
            }
        }
        // Runs after the block above, so it already sees the player's own round as closed, with
        // the stored grade and gains.
        Query rows(c, kMatchRounds);
        rows.Bind(match).Bind(round);
        while (rows.Next())
        {
            DanceResult result;
            result.playerId = static_cast<int32_t>(rows.Int(0));
            result.name = rows.Text(1);
            result.score = ClampToInt32(rows.Int(2));
            // A partner still dancing has no grade yet: show what the score would give.
            RoundGains gains = rows.Int(6) == 1 ? GainsFor(result.score, ThresholdsOf(grades, song))
                                                : RoundGains{static_cast<int32_t>(rows.Int(3)), static_cast<int32_t>(rows.Int(4)),
                                                             static_cast<int32_t>(rows.Int(5))};
            result.gradeIndex = gains.gradeIndex;
            result.gain1 = gains.gain1;
            result.gain2 = gains.gain2;
            results.push_back(result);
        }
        return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kRowLocked);
}

// Pairs two waiting players over several requests. A asks and is queued; B asks, finds A, makes
// the match with B's song and marks A's entry; when A asks again it reads the match from its
// entry. Either one then gets the match's song and the other players in it.
StoreStatus SqlStore::RequestMatch(int32_t playerId, int32_t songId, int64_t now, MatchResult& match)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        match.partners.clear();
        // Remains 0 when the player has no entry or is still waiting; another number is a match
        // that a partner made in the meantime.
        int64_t matchId = 0;
        {
            Query own(c, kOwnQueueEntry);
            if (own.Bind(playerId).Next())
                matchId = own.Int(0);
            else if (own.Failed())
                return StoreStatus::kFailed;
        }
        if (matchId == 0)
        {
            // Clears out those who stopped asking, so that nobody is paired with a player who has
            // gone. It runs before the search for a partner for that reason.
            Query stale(c, kDropStaleQueue);
            if (!stale.Bind(now - kMatchWaitSeconds).Run())
                return StoreStatus::kFailed;
            Query partner(c, kWaitingPartner);
            if (partner.Bind(playerId).Next())
            {
                int64_t partnerId = partner.Int(0);
                // The match takes the song of the request that completes it, and the waiting
                // partner's wish is not consulted.
                Query insert(c, kInsertMatch);
                if (!insert.Bind(songId).RunReturning(matchId))
                    return StoreStatus::kFailed;
                for (int64_t member : {static_cast<int64_t>(playerId), partnerId})
                {
                    Query add(c, kInsertMatchMember);
                    if (!add.Bind(matchId).Bind(member).Run())
                        return StoreStatus::kFailed;
                }
                // The partner hears of the match on its next request.
                Query mark(c, kMarkMatched);
                if (!mark.Bind(partnerId).Bind(matchId).Run())
                    return StoreStatus::kFailed;
            }
            else if (partner.Failed())
                return StoreStatus::kFailed;
            else
            {
                Query queue(c, kQueuePlayer);
                if (!queue.Bind(playerId).Bind(songId).Bind(now).Run())
                    return StoreStatus::kFailed;
                // Waiting is not an error: the call returns kOk with `matched` false, and the
                // player has to ask again.
                match.matched = false;
                return transaction.Commit();
            }
        }
        // The player has its match now, so its own entry goes. The partner's entry stays, as it
        // still has to read the match from it.
        Query done(c, kDeleteQueueEntry);
        if (!done.Bind(playerId).Run())
            return StoreStatus::kFailed;
        Query song(c, kMatchSong);
        if (!song.Bind(matchId).Next())
            return StoreStatus::kFailed;
        match.matched = true;
        match.songId = static_cast<int32_t>(song.Int(0));
        // The ids are collected first and the players loaded afterwards, so one statement is
        // finished before the next begins.
        std::vector<int64_t> others;
        {
            Query rows(c, kMatchOthers);
            rows.Bind(matchId).Bind(playerId);
            while (rows.Next())
                others.push_back(rows.Int(0));
            if (rows.Failed())
                return StoreStatus::kFailed;
        }
        for (int64_t other : others)
        {
            Player partner;
            if (OnePlayer(c, kPlayerById, nullptr, other, partner) != StoreStatus::kOk)
                return StoreStatus::kFailed;
            match.partners.push_back(partner);
        }
        return transaction.Commit();
    });
}

StoreStatus SqlStore::LeaveMatchQueue(int32_t playerId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kDeleteQueueEntry);
        return query.Bind(playerId).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

namespace
{
StoreStatus FriendRowsOf(Connection& c, const char* sql, int32_t playerId, std::vector<Friend>& rows)
{
    Query query(c, sql);
    query.Bind(playerId);
    while (query.Next())
        rows.push_back({static_cast<int32_t>(query.Int(0)), query.Text(1), static_cast<int32_t>(query.Int(2)),
                        static_cast<int32_t>(query.Int(3))});
    return query.Failed() ? StoreStatus::kFailed : StoreStatus::kOk;
}

// For counting queries with exactly two parameters. A count gives a row even when it is zero, so
// no row can only be a failure.
StoreStatus CountOf(Connection& c, const char* sql, int64_t a, int64_t b, int64_t& count)
{
    Query query(c, sql);
    if (!query.Bind(a).Bind(b).Next())
        return StoreStatus::kFailed;
    count = query.Int(0);
    return StoreStatus::kOk;
}
}

StoreStatus SqlStore::Friends(int32_t playerId, std::vector<Friend>& friends)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        friends.clear();
        return Finish(transaction, FriendRowsOf(c, kFriendRows, playerId, friends));
    }, Access::kOneRead);
}

StoreStatus SqlStore::FriendRequests(int32_t playerId, std::vector<Friend>& requests)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        requests.clear();
        return Finish(transaction, FriendRowsOf(c, kRequestRows, playerId, requests));
    }, Access::kOneRead);
}

// Checks in turn that the other is not the player itself, exists and is not a friend yet.
// Repeating an open request is a success that changes nothing.
StoreStatus SqlStore::RequestFriend(int32_t playerId, int32_t otherId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        if (otherId == playerId)
            return StoreStatus::kNotAllowed;
        Player other;
        StoreStatus found = OnePlayer(c, kPlayerById, nullptr, otherId, other);
        if (found != StoreStatus::kOk)
            return found;
        int64_t friends = 0;
        if (CountOf(c, kAreFriends, playerId, otherId, friends) != StoreStatus::kOk)
            return StoreStatus::kFailed;
        if (friends > 0)
            return StoreStatus::kAlreadyDone;
        Query insert(c, kInsertRequest);
        return insert.Bind(playerId).Bind(otherId).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

// The request runs from the other player to this one, hence the order of the bindings. Deleting it
// first proves that it existed: without that proof a player could make itself a friend of anyone.
// Refusing ends with the deletion.
StoreStatus SqlStore::AnswerFriendRequest(int32_t playerId, int32_t otherId, bool accept)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query remove(c, kDeleteRequest);
        if (!remove.Bind(otherId).Bind(playerId).Run())
            return StoreStatus::kFailed;
        if (remove.Changes() == 0)
            return StoreStatus::kNotAllowed; // no such request to this player
        // Stored once in each direction, as the friend list and the friendship check read only the
        // rows that begin with the player asked about.
        if (accept)
            for (auto pair : {std::pair<int64_t, int64_t>(playerId, otherId), std::pair<int64_t, int64_t>(otherId, playerId)})
            {
                Query insert(c, kInsertFriend);
                if (!insert.Bind(pair.first).Bind(pair.second).Run())
                    return StoreStatus::kFailed;
            }
        return transaction.Commit();
    });
}

StoreStatus SqlStore::DeleteFriend(int32_t playerId, int32_t otherId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query remove(c, kDeleteFriend);
        if (!remove.Bind(playerId).Bind(otherId).Run())
            return StoreStatus::kFailed;
        // The status for no friendship leaves the transaction uncommitted, which loses nothing
        // since no row was changed.
        return remove.Changes() == 0 ? StoreStatus::kNotFound : transaction.Commit();
    });
}

StoreStatus SqlStore::AddNotice(int32_t playerId, const std::string& text, const std::string& secondText,
                                   int32_t value)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query insert(c, kInsertNotice);
        return insert.Bind(playerId).Bind(text).Bind(secondText).Bind(value).Run() ? transaction.Commit()
                                                                                   : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::Notices(int32_t playerId, NoticeBoard& board)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        board = NoticeBoard();
        Query query(c, kSelectNotices);
        query.Bind(playerId);
        // The query gives at least one row even for an empty board, so a run without any row is
        // treated as a failure instead of an empty answer.
        bool read = false;
        while (query.Next())
        {
            read = true;
            // Zero marks the row that carries only the counts. The counts repeat on each row, so
            // taking them from whichever comes last is fine.
            if (query.Int(0) != 0)
                board.notices.push_back({query.Int(1), query.Text(2), query.Text(3), static_cast<int32_t>(query.Int(4))});
            board.friendRequests = ClampToInt32(query.Int(5));
            board.pendingRewards = ClampToInt32(query.Int(6));
        }
        return query.Failed() || !read ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kOneRead);
}

// Marks one notice collected and adds its value to the play count in the same transaction, so the
// plays are granted once. A notice collected earlier is answered kAlreadyDone.
StoreStatus SqlStore::CollectGift(int32_t playerId, int64_t noticeId, int32_t& playCount)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t value = 0;
        {
            Query notice(c, kSelectNotice);
            if (!notice.Bind(noticeId).Bind(playerId).Next())
                return notice.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
            if (notice.Int(1) != 0)
                return StoreStatus::kAlreadyDone;
            value = notice.Int(0);
        }
        Query collect(c, kCollectNotice);
        if (!collect.Bind(noticeId).Run())
            return StoreStatus::kFailed;
        Query add(c, kAddPlays);
        if (!add.Bind(playerId).Bind(value).Run())
            return StoreStatus::kFailed;
        Query count(c, kPlayCount);
        if (!count.Bind(playerId).Next())
            return StoreStatus::kFailed;
        playCount = ClampToInt32(count.Int(0));
        return transaction.Commit();
    });
}

namespace
{
// A room with the part that is not passed on to callers: a bit mask in which bit n closes slot n.
struct RoomRow
{
    Room room;
    int64_t closedSlots = 0;
};

// A room's id, hall, name, owner, song, starts and password hash, from column `first` on.
void ReadRoom(const Query& query, int first, Room& room)
{
    room.id = static_cast<int32_t>(query.Int(first));
    room.hall = static_cast<int32_t>(query.Int(first + 1));
    room.name = query.Text(first + 2);
    room.ownerId = static_cast<int32_t>(query.Int(first + 3));
    room.songId = static_cast<int32_t>(query.Int(first + 4));
    room.startCount = static_cast<int32_t>(query.Int(first + 5));
    room.passwordHash = query.Text(first + 6);
}

StoreStatus LoadRoom(Connection& c, int64_t roomId, RoomRow& row)
{
    Query query(c, kRoomById);
    if (!query.Bind(roomId).Next())
        return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    ReadRoom(query, 0, row.room);
    row.closedSlots = query.Int(7);
    return StoreStatus::kOk;
}

StoreStatus RoomIdOf(Connection& c, int32_t playerId, int64_t& roomId)
{
    Query query(c, kRoomOfPlayer);
    if (!query.Bind(playerId).Next())
        return query.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    roomId = query.Int(0);
    return StoreStatus::kOk;
}

// The room the player owns; kNotAllowed for a member who is not its owner.
StoreStatus OwnedRoom(Connection& c, int32_t ownerId, RoomRow& row)
{
    // Goes from the player to its room and from there to the owner, so a player in no room gets
    // kNotFound while a member who does not own it gets kNotAllowed.
    int64_t roomId = 0;
    StoreStatus status = RoomIdOf(c, ownerId, roomId);
    if (status != StoreStatus::kOk)
        return status;
    status = LoadRoom(c, roomId, row);
    if (status != StoreStatus::kOk)
        return status;
    return row.room.ownerId == ownerId ? StoreStatus::kOk : StoreStatus::kNotAllowed;
}

// Takes the player out of its room inside the caller's transaction; being in no room is a success,
// so callers need not check first. The last member to leave takes the room along with it.
StoreStatus LeaveRoomIn(Connection& c, int32_t playerId)
{
    int64_t roomId = 0;
    StoreStatus status = RoomIdOf(c, playerId, roomId);
    if (status == StoreStatus::kNotFound)
        return StoreStatus::kOk;
    if (status != StoreStatus::kOk)
        return status;
    // Must come before the search for a next owner, which would otherwise find the player who is
    // leaving.
    Query remove(c, kDeleteMember);
    if (!remove.Bind(playerId).Run())
        return StoreStatus::kFailed;
    Query next(c, kNextOwner);
    if (next.Bind(roomId).Next())
    {
        Query owner(c, kSetOwner);
        return owner.Bind(roomId).Bind(next.Int(0)).Run() ? StoreStatus::kOk : StoreStatus::kFailed;
    }
    if (next.Failed())
        return StoreStatus::kFailed;
    Query drop(c, kDeleteRoom);
    return drop.Bind(roomId).Run() ? StoreStatus::kOk : StoreStatus::kFailed;
}

// Seats the player in the lowest slot that is neither taken nor closed, or answers kFull. The
// player must have left its former room before this.
StoreStatus TakeSlot(Connection& c, int32_t playerId, const RoomRow& row)
{
    // Slots are numbered from 1, so index 0 stays unused; the check below keeps a stored slot
    // outside the range from writing past the array.
    bool taken[kRoomSlots + 1] = {};
    {
        Query slots(c, kTakenSlots);
        slots.Bind(row.room.id);
        while (slots.Next())
            if (slots.Int(0) >= 1 && slots.Int(0) <= kRoomSlots)
                taken[slots.Int(0)] = true;
        if (slots.Failed())
            return StoreStatus::kFailed;
    }
    // With slot 1 taken and closedSlots 4, slot 2 is passed over because bit 2 is set, and slot 3
    // is looked at next.
    for (int32_t slot = 1; slot <= kRoomSlots; ++slot)
        if (!taken[slot] && !(row.closedSlots & (1 << slot)))
        {
            Query insert(c, kInsertMember);
            return insert.Bind(playerId).Bind(row.room.id).Bind(slot).Run() ? StoreStatus::kOk : StoreStatus::kFailed;
        }
    return StoreStatus::kFull;
}
}

// A player is in one hall at a time: entering another replaces the row. The hall is also where the
// hall channel looks for its messages.
StoreStatus SqlStore::EnterHall(int32_t playerId, int32_t hall)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query query(c, kUpsertHall);
        return query.Bind(playerId).Bind(hall).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::RoomList(int32_t hall, int32_t page, int32_t pageSize, std::vector<RoomSummary>& rooms,
                                  int32_t& pages)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        rooms.clear();
        Query count(c, kRoomCount);
        if (!count.Bind(hall).Next())
            return StoreStatus::kFailed;
        // Rounds up: 21 rooms at 10 a page give 30 / 10 = 3 pages. No rooms give 9 / 10 = 0,
        // raised to 1 so there is always a page to show. The page size must be above 0.
        pages = static_cast<int32_t>((count.Int(0) + pageSize - 1) / pageSize);
        if (pages < 1)
            pages = 1;
        Query rows(c, kRoomPage);
        // Pages are counted from 1 here, so page 3 at 10 a page skips 20 rooms; the ranking's
        // pages begin at 0.
        rows.Bind(hall).Bind(pageSize).Bind(static_cast<int64_t>(page - 1) * pageSize);
        while (rows.Next())
            rooms.push_back({static_cast<int32_t>(rows.Int(0)), rows.Text(1), rows.Int(2) != 0,
                             static_cast<int32_t>(rows.Int(3))});
        return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kRead);
}

// Leaves the old room, makes the new one with the player as owner and seats the player in it. If
// any of this fails, the rollback puts the player back where it was.
StoreStatus SqlStore::CreateRoom(int32_t playerId, int32_t hall, const std::string& name,
                                    const std::string& passwordHash, int32_t songId, Room& room)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        StoreStatus left = LeaveRoomIn(c, playerId);
        if (left != StoreStatus::kOk)
            return left;
        Query insert(c, kInsertRoom);
        int64_t roomId = 0;
        if (!insert.Bind(hall).Bind(name).Bind(passwordHash).Bind(playerId).Bind(songId).RunReturning(roomId))
            return StoreStatus::kFailed;
        // Read back from the database because TakeSlot needs the closed slots, and the caller gets
        // the room as it was stored.
        RoomRow row;
        StoreStatus status = LoadRoom(c, roomId, row);
        if (status == StoreStatus::kOk)
            status = TakeSlot(c, playerId, row);
        room = row.room;
        return Finish(transaction, status);
    });
}

StoreStatus SqlStore::FindRoom(int32_t roomId, Room& room)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        RoomRow row;
        StoreStatus status = LoadRoom(c, roomId, row);
        room = row.room;
        return Finish(transaction, status);
    }, Access::kOneRead);
}

// Leaving comes first, but a target that is missing or full ends without a commit, so the player
// keeps its old seat. That also covers the sole member joining its own room again: leaving deletes
// the room, the look-up finds none, and the rollback restores it.
StoreStatus SqlStore::JoinRoom(int32_t playerId, int32_t roomId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        StoreStatus status = LeaveRoomIn(c, playerId);
        RoomRow row;
        if (status == StoreStatus::kOk)
            status = LoadRoom(c, roomId, row);
        if (status == StoreStatus::kOk)
            status = TakeSlot(c, playerId, row);
        return Finish(transaction, status);
    });
}

// Leaves the match queue as well, so a player who walked out is not paired afterwards. It succeeds
// for a player who was in neither.
StoreStatus SqlStore::LeaveRoom(int32_t playerId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        StoreStatus status = LeaveRoomIn(c, playerId);
        Query queue(c, kDeleteQueueEntry);
        if (status == StoreStatus::kOk && !queue.Bind(playerId).Run())
            status = StoreStatus::kFailed;
        return Finish(transaction, status);
    });
}

// One row for each seat, each repeating the room's columns. The player's columns come first, then
// slot and readiness at 16 and 17, the room from 18 to 24 and the mark of a start not danced yet
// at 25.
StoreStatus SqlStore::RoomOf(int32_t playerId, Room& room, std::vector<RoomMember>& members)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        members.clear();
        Query rows(c, kRoomOfMember);
        rows.Bind(playerId);
        while (rows.Next())
        {
            RoomMember member;
            ReadPlayer(rows, member.player);
            member.slot = static_cast<int32_t>(rows.Int(16));
            member.ready = static_cast<int32_t>(rows.Int(17));
            members.push_back(member);
            ReadRoom(rows, 18, room);
            // Back from the dance the room is waiting again, until the owner's next start.
            if (rows.Int(25) == 0)
                room.startCount = 0;
        }
        if (rows.Failed())
            return StoreStatus::kFailed;
        return members.empty() ? StoreStatus::kNotFound : transaction.Commit();
    }, Access::kOneRead);
}

// Only a member can be ready, so a player in no room gets kNotFound and the update is not run.
StoreStatus SqlStore::SetReady(int32_t playerId, bool ready)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t roomId = 0;
        StoreStatus status = RoomIdOf(c, playerId, roomId);
        Query update(c, kSetReady);
        if (status == StoreStatus::kOk && !update.Bind(playerId).Bind(ready ? 1 : 0).Run())
            status = StoreStatus::kFailed;
        return Finish(transaction, status);
    });
}

// The owner puts a member out of the given slot. An empty slot is kNotFound, and the owner's own
// is refused, so a room cannot lose its owner this way. The slot stays open for the next player.
StoreStatus SqlStore::FreeSlot(int32_t ownerId, int32_t slot)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        RoomRow row;
        StoreStatus status = OwnedRoom(c, ownerId, row);
        if (status != StoreStatus::kOk)
            return status;
        Query member(c, kMemberInSlot);
        if (!member.Bind(row.room.id).Bind(slot).Next())
            return member.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
        if (member.Int(0) == ownerId)
            return StoreStatus::kNotAllowed;
        Query remove(c, kDeleteMember);
        return remove.Bind(member.Int(0)).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::ToggleSlot(int32_t ownerId, int32_t slot)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        RoomRow row;
        StoreStatus status = OwnedRoom(c, ownerId, row);
        if (status != StoreStatus::kOk)
            return status;
        {
            Query member(c, kMemberInSlot);
            if (member.Bind(row.room.id).Bind(slot).Next())
                return StoreStatus::kNotAllowed; // only an empty slot closes
            if (member.Failed())
                return StoreStatus::kFailed;
        }
        Query update(c, kSetClosed);
        // Flips the slot's bit and leaves the others: from a mask of 4, toggling slot 2 gives 0
        // and toggling slot 3 gives 12.
        return update.Bind(row.room.id).Bind(row.closedSlots ^ (int64_t(1) << slot)).Run() ? transaction.Commit()
                                                                                          : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::ChooseSong(int32_t ownerId, int32_t songId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        RoomRow row;
        StoreStatus status = OwnedRoom(c, ownerId, row);
        if (status != StoreStatus::kOk)
            return status;
        Query update(c, kSetSong);
        return update.Bind(row.room.id).Bind(songId).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

// Starts the room's dance once all members but the owner are ready: it makes a match with the
// room's song, enters each member and raises the start counter. RoomOf recognises a member's
// pending start by exactly this match, so match, members and counter have to be committed
// together.
StoreStatus SqlStore::StartRoomGame(int32_t ownerId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        RoomRow row;
        StoreStatus status = OwnedRoom(c, ownerId, row);
        if (status != StoreStatus::kOk)
            return status;
        int64_t notReady = 0;
        if (CountOf(c, kNotReady, row.room.id, ownerId, notReady) != StoreStatus::kOk)
            return StoreStatus::kFailed;
        if (notReady > 0)
            return StoreStatus::kNotAllowed;
        Query match(c, kInsertRoomMatch);
        int64_t matchId = 0;
        if (!match.Bind(row.room.songId).Bind(row.room.id).RunReturning(matchId))
            return StoreStatus::kFailed;
        // Everyone seated at this moment joins the match, the owner included. The list is read to
        // its end before the inserts begin.
        std::vector<int64_t> ids;
        {
            Query members(c, kRoomMemberIds);
            members.Bind(row.room.id);
            while (members.Next())
                ids.push_back(members.Int(0));
            if (members.Failed())
                return StoreStatus::kFailed;
        }
        for (int64_t id : ids)
        {
            Query add(c, kInsertMatchMember);
            if (!add.Bind(matchId).Bind(id).Run())
                return StoreStatus::kFailed;
        }
        Query start(c, kStartRoom);
        return start.Bind(row.room.id).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

// The count and the sum are read before the notices are marked, because afterwards the same
// condition would find none. With no open gift nothing is written and the answer is kAlreadyDone.
StoreStatus SqlStore::CollectAllGifts(int32_t playerId, int32_t& collected, int32_t& playCount)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t value = 0;
        {
            Query gifts(c, kOpenGifts);
            if (!gifts.Bind(playerId).Next())
                return StoreStatus::kFailed;
            collected = ClampToInt32(gifts.Int(0));
            value = gifts.Int(1);
        }
        if (collected == 0)
            return StoreStatus::kAlreadyDone;
        Query collect(c, kCollectGifts);
        if (!collect.Bind(playerId).Run())
            return StoreStatus::kFailed;
        Query add(c, kAddPlays);
        if (!add.Bind(playerId).Bind(value).Run())
            return StoreStatus::kFailed;
        Query count(c, kPlayCount);
        if (!count.Bind(playerId).Next())
            return StoreStatus::kFailed;
        playCount = ClampToInt32(count.Int(0));
        return transaction.Commit();
    });
}

// Only friends can write to each other, and the check is in the transaction that stores the
// message.
StoreStatus SqlStore::SendChatMessage(int32_t senderId, int32_t receiverId, const ChatMessage& message)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t friends = 0;
        if (CountOf(c, kAreFriends, senderId, receiverId, friends) != StoreStatus::kOk)
            return StoreStatus::kFailed;
        if (friends == 0)
            return StoreStatus::kNotAllowed;
        Query insert(c, kInsertChat);
        return insert.Bind(message.key).Bind(senderId).Bind(receiverId).Bind(message.content).Bind(message.kind)
                       .Bind(message.value).Run()
                   ? transaction.Commit()
                   : StoreStatus::kFailed;
    });
}

// Returns the latest messages between two friends, oldest first. One statement answers both
// whether they are friends and what they wrote, so there is always a row, and none at all means a
// failure.
StoreStatus SqlStore::ChatMessages(int32_t playerId, int32_t friendId, int32_t limit, std::vector<ChatMessage>& messages)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        messages.clear();
        Query rows(c, kChatRows);
        rows.Bind(playerId).Bind(friendId).Bind(limit);
        bool friends = false, read = false;
        while (rows.Next())
        {
            read = true;
            friends = rows.Int(0) > 0;
            // A null key reads as empty text and marks the row that stands for no messages, which
            // must not appear as a message.
            if (friends && !rows.Text(1).empty())
                messages.push_back({rows.Text(1), static_cast<int32_t>(rows.Int(2)), rows.Text(3),
                                    static_cast<int32_t>(rows.Int(4)), static_cast<int32_t>(rows.Int(5))});
        }
        if (rows.Failed() || !read)
            return StoreStatus::kFailed;
        return friends ? transaction.Commit() : StoreStatus::kNotAllowed;
    }, Access::kOneRead);
}

StoreStatus SqlStore::PutVoice(const std::string& key, int32_t senderId, const std::string& bytes)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        // The key names a friend's message or a channel's; the sender's own in either case.
        for (const char* sql : {kSetVoice, kSetChannelVoice})
        {
            Query update(c, sql);
            if (!update.Bind(key).Bind(senderId).BindBlob(bytes).Run())
                return StoreStatus::kFailed;
            if (update.Changes() != 0)
                return transaction.Commit();
        }
        // Reached when neither table has a message with this key from this sender; the two cases
        // are not told apart.
        return StoreStatus::kNotAllowed;
    });
}

// Looks among the friend messages first, where the player must be sender or receiver, and then
// among the channel messages. Messages without a voice yet are passed over, so they are answered
// kNotFound.
StoreStatus SqlStore::GetVoice(const std::string& key, int32_t playerId, std::string& bytes)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        {
            Query query(c, kSelectVoice);
            if (query.Bind(key).Bind(playerId).Next())
            {
                bytes = query.Text(0);
                return transaction.Commit();
            }
            if (query.Failed())
                return StoreStatus::kFailed;
        }
        Query channel(c, kSelectChannelVoice);
        if (channel.Bind(key).Next())
        {
            bytes = channel.Text(0);
            return transaction.Commit();
        }
        return channel.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    }, Access::kRead);
}

// A match with a single member, so a round danced alone has a song to check its steps against.
// Leaving the queue in the same transaction keeps a waiting player from being paired while dancing
// alone.
StoreStatus SqlStore::SoloMatch(int32_t playerId, int32_t songId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query match(c, kInsertMatch);
        int64_t matchId = 0;
        if (!match.Bind(songId).RunReturning(matchId))
            return StoreStatus::kFailed;
        Query add(c, kInsertMatchMember);
        if (!add.Bind(matchId).Bind(playerId).Run())
            return StoreStatus::kFailed;
        Query queue(c, kDeleteQueueEntry);
        return queue.Bind(playerId).Run() ? transaction.Commit() : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::SongRecords(int32_t playerId, std::vector<SongRecord>& records)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        records.clear();
        Query rows(c, kSongRecords);
        rows.Bind(playerId);
        while (rows.Next())
            records.push_back({static_cast<int32_t>(rows.Int(0)), ClampToInt32(rows.Int(1)), ClampToInt32(rows.Int(2)),
                               static_cast<int32_t>(rows.Int(3))});
        return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kOneRead);
}

StoreStatus SqlStore::Ranking(int32_t playerId, RankingKind kind, int32_t page, int32_t pageSize,
                              std::vector<RankingEntry>& entries, int32_t& ownRank)
{
    // A kind outside the table is answered before any database work, so it cannot index past the
    // end.
    const size_t which = static_cast<size_t>(kind);
    if (which >= sizeof kRankings / sizeof *kRankings)
        return StoreStatus::kNotFound;
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        entries.clear();
        // Pages begin at 0 here. Page 2 at 10 a page skips 20 rows, and its first entry gets place
        // 20 + 0 + 1 = 21.
        const int64_t first = static_cast<int64_t>(page) * pageSize;
        const char* sql = kRankings[which];
        Query rows(c, sql);
        rows.Bind(playerId).Bind(pageSize).Bind(first);
        bool read = false;
        while (rows.Next())
        {
            read = true;
            if (rows.Int(0) != 0)
                entries.push_back({rows.Text(1), ClampToInt32(rows.Int(2)), ClampToInt32(rows.Int(3)),
                                   ClampToInt32(first + static_cast<int64_t>(entries.size()) + 1)});
            // Repeated on each row. An unranked player has no row to compare with, so both counts
            // are 0 and the place is -1 instead of a false first.
            ownRank = rows.Int(5) == 0 ? -1 : ClampToInt32(rows.Int(4) + 1);
        }
        return rows.Failed() || !read ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kOneRead);
}

StoreStatus SqlStore::AddReward(int32_t playerId, int32_t firstAmount, int32_t secondAmount)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query insert(c, kInsertReward);
        return insert.Bind(playerId).Bind(firstAmount).Bind(secondAmount).Run() ? transaction.Commit()
                                                                                : StoreStatus::kFailed;
    });
}

StoreStatus SqlStore::PendingRewards(int32_t playerId, int32_t& count)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query pending(c, kPendingRewards);
        if (!pending.Bind(playerId).Next())
            return StoreStatus::kFailed;
        count = ClampToInt32(pending.Int(0));
        return transaction.Commit();
    }, Access::kOneRead);
}

// Reads the sums, marks the rewards claimed and pays them in one transaction, so a reward is paid
// once and never lost in between. Nothing pending is kAlreadyDone, with no balance touched.
StoreStatus SqlStore::ClaimRewards(int32_t playerId, int32_t& claimed, int32_t& firstBalance, int32_t& secondBalance)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t first = 0, second = 0;
        {
            Query pending(c, kPendingRewards);
            if (!pending.Bind(playerId).Next())
                return StoreStatus::kFailed;
            claimed = ClampToInt32(pending.Int(0));
            first = pending.Int(1);
            second = pending.Int(2);
        }
        if (claimed == 0)
            return StoreStatus::kAlreadyDone;
        Query claim(c, kClaimRewards);
        if (!claim.Bind(playerId).Run())
            return StoreStatus::kFailed;
        Query pay(c, kAddBalances);
        if (!pay.Bind(playerId).Bind(first).Bind(second).Run())
            return StoreStatus::kFailed;
        return Finish(transaction, ReadBalances(c, playerId, firstBalance, secondBalance));
    });
}

// Leaves a notice for the friend, with the inviter's name as its text and the room's name as the
// second text. Its value of 0 keeps it from counting as a gift.
StoreStatus SqlStore::InviteFriend(int32_t playerId, int32_t friendId)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t friends = 0;
        if (CountOf(c, kAreFriends, playerId, friendId, friends) != StoreStatus::kOk)
            return StoreStatus::kFailed;
        if (friends == 0)
            return StoreStatus::kNotAllowed;
        Player inviter;
        if (OnePlayer(c, kPlayerById, nullptr, playerId, inviter) != StoreStatus::kOk)
            return StoreStatus::kFailed;
        // An invitation names the room it invites to: from no room there is nothing to join.
        int64_t roomId = 0;
        // The helper's kNotFound becomes kNotInRoom, so the caller can tell a missing room from
        // other refusals.
        StoreStatus inRoom = RoomIdOf(c, playerId, roomId);
        if (inRoom == StoreStatus::kFailed)
            return inRoom;
        if (inRoom != StoreStatus::kOk)
            return StoreStatus::kNotInRoom;
        RoomRow row;
        if (LoadRoom(c, roomId, row) != StoreStatus::kOk)
            return StoreStatus::kFailed;
        Query insert(c, kInsertNotice);
        return insert.Bind(friendId).Bind(inviter.name).Bind(row.room.name).Bind(0).Run() ? transaction.Commit()
                                                                                          : StoreStatus::kFailed;
    });
}

// Takes the price from one balance and adds the gains to both, so an offer may sell one currency
// for the other or for plays. Payment comes first, so a gain of the offer cannot help to pay for
// it.
StoreStatus SqlStore::BuyOffer(int32_t playerId, const Offer& offer, int32_t& firstBalance, int32_t& secondBalance,
                               int32_t& playCount)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        Query spend(c, kSpend);
        if (!spend.Bind(playerId).Bind(offer.currency == 0 ? offer.price : 0).Bind(offer.currency == 1 ? offer.price : 0).Run())
            return StoreStatus::kFailed;
        if (spend.Changes() == 0)
            return StoreStatus::kBalanceTooLow;
        Query pay(c, kAddBalances);
        if (!pay.Bind(playerId).Bind(offer.firstGain).Bind(offer.secondGain).Run())
            return StoreStatus::kFailed;
        Query plays(c, kAddPlays);
        if (!plays.Bind(playerId).Bind(offer.plays).Run())
            return StoreStatus::kFailed;
        Query count(c, kPlayCount);
        if (!count.Bind(playerId).Next())
            return StoreStatus::kFailed;
        playCount = ClampToInt32(count.Int(0));
        return Finish(transaction, ReadBalances(c, playerId, firstBalance, secondBalance));
    });
}

StoreStatus SqlStore::GetMembership(int32_t playerId, int64_t now, Membership& membership)
{
    // Read without the write lock, so the lobby's frequent reads never wait for a commit; only the
    // first read after a membership ran out takes it back.
    bool lapsed = false;
    StoreStatus status = InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        return Finish(transaction, CurrentMembership(c, playerId, now, membership, false, &lapsed));
    }, Access::kOneRead);
    if (status != StoreStatus::kOk || !lapsed)
        return status;
    // The membership is read anew in the write transaction instead of trusting the first read: if
    // it was renewed in between, the renewal is seen and kept.
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        return Finish(transaction, CurrentMembership(c, playerId, now, membership, true));
    });
}

// Brings the current membership up to date, lets OrderMembership decide on price and new expiry,
// and then pays from the second balance only. Grade and expiry live in two tables and are written
// in one transaction, since one without the other would read as lapsed or as no membership.
StoreStatus SqlStore::BuyMembership(int32_t playerId, int32_t grade, int64_t now, Membership& membership)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        // A grade that has run out must read as 0 before the order is worked out, so it is not
        // treated as one still held.
        StoreStatus status = CurrentMembership(c, playerId, now, membership, true);
        if (status != StoreStatus::kOk)
            return status;
        MembershipOrder order = OrderMembership(membership.grade, membership.expires, grade, now);
        if (!order.allowed)
            return StoreStatus::kNotAllowed;
        Query spend(c, kSpend);
        if (!spend.Bind(playerId).Bind(0).Bind(order.price).Run())
            return StoreStatus::kFailed;
        if (spend.Changes() == 0)
            return StoreStatus::kBalanceTooLow;
        Query set(c, kSetMembership);
        if (!set.Bind(playerId).Bind(grade).Run())
            return StoreStatus::kFailed;
        Query put(c, kPutMembership);
        if (!put.Bind(playerId).Bind(order.expires).Run())
            return StoreStatus::kFailed;
        membership.grade = grade;
        membership.expires = order.expires;
        return Finish(transaction, ReadBalances(c, playerId, membership.firstBalance, membership.secondBalance));
    });
}

namespace
{
// Where a channel's messages live for a player: its room, its hall, or everywhere (0). kNotFound
// when the player is in no room or hall.
StoreStatus ChannelPlace(Connection& c, int32_t playerId, int32_t channel, int64_t& place)
{
    // Set for every channel first, as place 0 is the right answer for the channel that everyone
    // shares.
    place = 0;
    if (channel == 2)
        return StoreStatus::kOk;
    // The room's own look-up already gives kNotFound for a player in no room.
    if (channel == 0)
        return RoomIdOf(c, playerId, place);
    Query hall(c, kHallOf);
    if (!hall.Bind(playerId).Next())
        return hall.Failed() ? StoreStatus::kFailed : StoreStatus::kNotFound;
    place = hall.Int(0);
    return StoreStatus::kOk;
}
}

// Stores the line under the sender's current room or hall and returns the sender's running count
// for that channel. A player with no such place is refused with kNotAllowed. message.id is filled
// in, and readers use that id as the mark to read on from.
StoreStatus SqlStore::SendChannelMessage(int32_t senderId, ChannelMessage& message, int32_t& count)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        int64_t place = 0;
        StoreStatus status = ChannelPlace(c, senderId, message.channel, place);
        if (status != StoreStatus::kOk)
            return status == StoreStatus::kNotFound ? StoreStatus::kNotAllowed : status;
        Query insert(c, kInsertChannelMessage);
        if (!insert.Bind(message.key).Bind(senderId).Bind(message.channel).Bind(place).Bind(message.content)
                 .Bind(message.kind).Bind(message.value).RunReturning(message.id))
            return StoreStatus::kFailed;
        // The count's upsert takes the row's latest version under its lock, so two lines of one
        // sender count one after the other instead of one losing the race and running again.
        Query counted(c, kCountChannel);
        if (!counted.Bind(senderId).Bind(message.channel).Next())
            return StoreStatus::kFailed;
        count = ClampToInt32(counted.Int(0));
        counted.Next();
        return counted.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kRowLocked);
}

StoreStatus SqlStore::ChannelMessages(int32_t playerId, int32_t channel, int64_t after, int32_t limit,
                                      std::vector<ChannelMessage>& messages)
{
    return InTransaction([&](Connection& c, Transaction& transaction) -> StoreStatus {
        messages.clear();
        // An unknown channel is an empty list with kOk, not an error; the check also guards the
        // array index below.
        if (channel < 0 || channel >= kChannels)
            return transaction.Commit();
        // In no room or hall, the place is null and nothing is read there.
        const char* sql = kChannelRows[channel];
        Query rows(c, sql);
        rows.Bind(after).Bind(limit);
        // The shared channel's statement has only two parameters, so a third value must not be
        // bound to it.
        if (channel != kEveryone)
            rows.Bind(playerId);
        while (rows.Next())
        {
            ChannelMessage message;
            message.id = rows.Int(0);
            message.key = rows.Text(1);
            message.senderId = static_cast<int32_t>(rows.Int(2));
            message.senderName = rows.Text(3);
            message.channel = channel;
            message.content = rows.Text(4);
            message.kind = static_cast<int32_t>(rows.Int(5));
            message.value = static_cast<int32_t>(rows.Int(6));
            messages.push_back(message);
        }
        return rows.Failed() ? StoreStatus::kFailed : transaction.Commit();
    }, Access::kOneRead);
}
}
