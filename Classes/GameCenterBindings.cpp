/*
 * Connects the scripts' Game Center calls to the native service and brings its answers back to the
 * scripts. A managed call lands in a function of the binding table, which checks for support and
 * asks the service. The service's handler puts the answer in s_Queue as data calls, which build or
 * fill managed objects, and as a named result. DispatchGameCenterResult later runs the data calls
 * and then invokes the result's managed callback, so data has to be queued before the result that
 * announces it. ConnectGameCenter comes first, since it registers both the bindings and the
 * delivery.
 */
#include "Classes/GameCenterBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <deque>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Classes/GameCenterImages.h"
#include "Classes/GameCenterRecords.h"
#include "Classes/GameCenterResultQueue.h"
#include "Classes/GameCenterState.h"
#include "Classes/LibEntryPoints.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Kits/Host/GameCenterService.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;
using DataCall = GameCenterResultQueue::DataCall;

GameCenterResultQueue s_Queue;

// Callers pass string literals, so the name is still valid however late the callback is invoked.
// Leaving out the argument selects a managed method without parameters.
void QueueResult(const char* methodName, int argument = GameCenterResultQueue::kNoArgument)
{
    s_Queue.QueueResult(methodName, argument);
}

// The call runs after the handler that queued it has returned, so it must capture the answer by
// value. Managed objects are created inside the call, not captured by it.
void QueueData(DataCall call)
{
    s_Queue.QueueDataCall(std::move(call));
}

// The service's handlers log through the main thread: the log reaches scripts' log callbacks, and
// its messages keep their place among the answers.
void LogOnMainThread(const std::string& message)
{
    QueueData([message] { LogString(message); });
}

// Parameters follow Mono's invoke convention: an array of pointers, or null for a method without
// parameters. If the scripts lack the platform class, the answer is logged and dropped, because
// there is no class to look the method up in.
void InvokeGameCenterCallback(const char* methodName, void** parameters)
{
    MonoClass* klass = GetScriptingManager().GetCommonClasses().gameCenterPlatform;
    if (!klass)
    {
        ErrorString(std::string("Game Center cannot answer ") + methodName + ": the scripts have no GameCenterPlatform");
        return;
    }
    MonoThread* attached = AttachScriptingThreadIfNeeded();
    CallStaticMethodByName(klass, methodName, parameters);
    // Only a thread attached a few lines above is detached. Detaching one that the runtime already
    // knew would cut it off from code further up the stack that still uses managed objects.
    if (attached)
        DetachCurrentThreadFromScripting();
}

void InvokeWithInt(const char* methodName, int value)
{
    // Mono takes a value argument by its address. The local parameter can serve as storage because
    // the invocation finishes before this function returns.
    void* parameters[] = {&value};
    InvokeGameCenterCallback(methodName, parameters);
}

// A reference, or for a value parameter the address of its value.
void InvokeWithValue(const char* methodName, void* value)
{
    void* parameters[] = {value};
    InvokeGameCenterCallback(methodName, parameters);
}

// The value follows the same rule as in InvokeWithValue, while the index is always passed by
// address. The index is the position in the managed buffer that the value belongs to.
void InvokeWithValueAndIndex(const char* methodName, void* value, int index)
{
    void* parameters[] = {value, &index};
    InvokeGameCenterCallback(methodName, parameters);
}

GameCenterState& State()
{
    return GetGameCenterState();
}

// The support check comes first and short-circuits, so the service is fetched only when there is
// support. The other functions here keep the same order.
bool IsAuthenticated()
{
    return State().IsSupported() && State().GetService().IsAuthenticated();
}

std::vector<std::string> ToStrings(MonoArray* array)
{
    // A null managed array gives an empty list, so callers need no null check of their own.
    std::vector<std::string> strings;
    const size_t count = array ? GetManagedArrayLength(array) : 0;
    for (size_t i = 0; i < count; ++i)
        strings.push_back(ConvertManagedString(GetManagedStringArrayElement(array, i)));
    return strings;
}

// ---- The local player

void StoreLocalPlayerImage(MonoObject* image)
{
    // Keeps the instance ID, not a pointer, so an image destroyed in the meantime is noticed at
    // the lookup in GameCenterPlatform_Internal_UserImage. A null image is stored as 0.
    State().SetLocalPlayerImage(image ? GetManagedInstanceID(image) : 0);
}

// Without support, or when the player is authenticated already, the callback is invoked before
// this function returns. Otherwise the answer comes through the queue, once the player's image has
// been dealt with.
void GameCenterPlatform_Internal_Authenticate()
{
    GameCenterState& state = State();
    if (!state.IsSupported())
        return InvokeWithInt("AuthenticateCallbackWrapper", 0);
    GameCenterService& service = state.GetService();
    if (service.IsAuthenticated())
        return InvokeWithInt("AuthenticateCallbackWrapper", 1);
    // Read here, at the request, and captured by value, so the handler works with the setting as
    // it was when the script asked.
    const bool photos = state.LoadsPhotos();
    service.Authenticate([&service, photos](const GameCenterError& error) {
        if (error.IsError())
        {
            LogOnMainThread("Failed to authenticate local user " + error.description);
            return QueueResult("AuthenticateCallbackWrapper", 0);
        }
        if (!photos)
        {
            ConsolePrintf("User authenticated\n");
            // The image is stored before the success result is delivered, so a script that reads
            // the user image in its callback finds this one.
            QueueData([] { StoreLocalPlayerImage(NativeObjectToManaged(MakeBlankPlayerImage())); });
            return QueueResult("AuthenticateCallbackWrapper", 1);
        }
        ConsolePrintf("User authenticated (>iOS5)\n");
        // Success is reported from the photo's handler, not before it, so that the image is in
        // place first. A photo that fails to load still ends in 1, since the authentication itself
        // succeeded; the error goes to TextureFromPhotoResult with the data.
        service.LoadPhoto(service.GetLocalPlayer().playerId, [](const std::string& png, const GameCenterError& error) {
            QueueData([png, error] { StoreLocalPlayerImage(TextureFromPhotoResult(png, error)); });
            QueueResult("AuthenticateCallbackWrapper", 1);
        });
    });
}

ManagedBool GameCenterPlatform_Internal_Authenticated()
{
    return IsAuthenticated();
}

MonoString* GameCenterPlatform_Internal_UserName()
{
    return StdStringToManaged(State().IsSupported() ? State().GetService().GetLocalPlayer().alias : "");
}

MonoString* GameCenterPlatform_Internal_UserID()
{
    return StdStringToManaged(State().IsSupported() ? State().GetService().GetLocalPlayer().playerId : "");
}

ManagedBool GameCenterPlatform_Internal_Underage()
{
    return State().IsSupported() && State().GetService().GetLocalPlayer().underage;
}

MonoObject* GameCenterPlatform_Internal_UserImage()
{
    // The lookup finds nothing once the stored image is destroyed. A blank one is then made and
    // stored, so later calls of an authenticated player return that same blank instead of a new
    // one each time.
    if (IsAuthenticated())
        if (Object* stored = Object::IDToPointer(State().GetLocalPlayerImage()))
            return NativeObjectToManaged(stored);
    MonoObject* blank = NativeObjectToManaged(MakeBlankPlayerImage());
    StoreLocalPlayerImage(blank);
    return blank;
}

// ---- Players and friends

void TriggerPlayers(bool friends)
{
    // The two managed callbacks differ in signature: the friends' one takes an int and the users'
    // one takes nothing, so each has to be queued in its own form.
    if (friends)
        QueueResult("TriggerFriendsCallbackWrapper", 1);
    else
        QueueResult("TriggerUsersCallbackWrapper");
}

// The managed side fills one buffer per kind and gives each answer to the oldest request of its
// kind, so player lists leave in request order and each whole: a list whose photos are still
// loading holds back the lists asked for after it, and no list's photos land in another's buffer.
struct PlayerListAnswer
{
    // The kind and the photo choice are set before the answer is shared and do not change
    // afterwards, so LoadPlayers may read the photo choice without the lock.
    bool friends = false;
    bool photos = false;
    std::vector<GameCenterPlayer> players;
    // By player, once loaded (photos only).
    std::vector<std::pair<std::string, GameCenterError>> loadedPhotos;
    // Counts down to 0 as photos are answered, whether they loaded or failed. It stays at 0 for a
    // list without photos.
    size_t photosLeft = 0;
    // Logged in place of the list.
    std::string error;
    // Says that the answer may leave, not that it has left: it still waits until the older answers
    // of its kind are gone.
    bool complete = false;
};

// Keeps one queue of pending answers per kind. Suppose list A waits for two photos and list B,
// asked for later, needs none. B completes first but stays behind A; when A's second photo brings
// photosLeft from 1 to 0, A is sent and B follows in the same pass.
class PlayerListAnswers
{
public:
    // At the request, on the main thread: the answer's place in its kind's order.
    std::shared_ptr<PlayerListAnswer> Reserve(bool friends, bool photos)
    {
        auto answer = std::make_shared<PlayerListAnswer>();
        answer->friends = friends;
        answer->photos = photos;
        Mutex::AutoLock lock(m_Mutex);
        // The bool serves as the array index, false for users and true for friends.
        m_Waiting[friends].push_back(answer);
        return answer;
    }

    // On the service's worker. The list and its photos' count.
    void TakePlayers(const std::shared_ptr<PlayerListAnswer>& answer, const std::vector<GameCenterPlayer>& players)
    {
        Mutex::AutoLock lock(m_Mutex);
        answer->players = players;
        answer->photosLeft = answer->photos ? players.size() : 0;
        // Sized up front so that photos can arrive in any order, each written at its player's
        // index.
        answer->loadedPhotos.resize(answer->photosLeft);
        // A list without photos, or one without players, has nothing to wait for and is complete
        // at once. No TakePhoto call would come to complete it later.
        answer->complete = answer->photosLeft == 0;
        SendCompleted(answer->friends);
    }

    void TakePhoto(const std::shared_ptr<PlayerListAnswer>& answer, size_t index, const std::string& png,
                   const GameCenterError& error)
    {
        Mutex::AutoLock lock(m_Mutex);
        answer->loadedPhotos[index] = {png, error};
        // A failed photo counts down as well; otherwise one missing photo would hold back this
        // list and those behind it for good.
        answer->complete = --answer->photosLeft == 0;
        SendCompleted(answer->friends);
    }

    // A failed answer has to be completed too, since it keeps its place in the queue and would
    // block the later ones of its kind.
    void Fail(const std::shared_ptr<PlayerListAnswer>& answer, const std::string& error)
    {
        Mutex::AutoLock lock(m_Mutex);
        answer->error = error;
        answer->complete = true;
        SendCompleted(answer->friends);
    }

private:
    // Under the lock, so that two workers' answers cannot pass each other in the result queue.
    void SendCompleted(bool friends)
    {
        std::deque<std::shared_ptr<PlayerListAnswer>>& waiting = m_Waiting[friends];
        // Stops at the first incomplete answer, even if later ones are ready. One call may send
        // several answers, or none.
        while (!waiting.empty() && waiting.front()->complete)
        {
            Send(waiting.front());
            waiting.pop_front();
        }
    }

    // Called with m_Mutex held, but the data call it queues runs later, without that lock. It may
    // then read the answer freely, because a complete answer is no longer written to. The shared
    // pointer is taken by value, so the answer outlives its removal from the waiting queue.
    static void Send(std::shared_ptr<PlayerListAnswer> answer)
    {
        if (!answer->error.empty())
            LogOnMainThread(answer->error);
        else
            QueueData([answer] {
                const bool friends = answer->friends;
                const std::vector<GameCenterPlayer>& players = answer->players;
                // The count goes first, so that the managed side can prepare its buffer before
                // entries arrive by index.
                InvokeWithInt(friends ? "ClearFriends" : "ClearUsers", static_cast<int>(players.size()));
                for (size_t i = 0; i < players.size(); ++i)
                {
                    // With photos the profile starts without an image and the second loop sets it;
                    // otherwise every player gets a blank image here.
                    MonoObject* image = answer->photos ? nullptr : NativeObjectToManaged(MakeBlankPlayerImage());
                    // The record is a managed value type, so the callback receives the address
                    // inside the box. A record that could not be made is skipped without shifting
                    // the indices of the others.
                    if (MonoObject* data = NewUserProfileData(players[i], friends, image))
                        InvokeWithValueAndIndex(friends ? "SetFriends" : "SetUser", mono_object_unbox(data),
                                                static_cast<int>(i));
                }
                for (size_t i = 0; i < answer->loadedPhotos.size(); ++i)
                {
                    MonoObject* texture = TextureFromPhotoResult(answer->loadedPhotos[i].first,
                                                                 answer->loadedPhotos[i].second);
                    InvokeWithValueAndIndex(friends ? "SetFriendImage" : "SetUserImage", texture, static_cast<int>(i));
                }
            });
        // Queued after the data call, so the buffer is filled when the trigger arrives. A failed
        // list ends with this trigger too, after its log message.
        TriggerPlayers(answer->friends);
    }

    Mutex m_Mutex;
    // Users at 0, friends at 1.
    std::deque<std::shared_ptr<PlayerListAnswer>> m_Waiting[2];
};

PlayerListAnswers s_PlayerLists;

// Through the service even with no ids, so that the answer keeps its place among the other kinds'.
void LoadPlayers(GameCenterService& service, const std::vector<std::string>& ids,
                 const std::shared_ptr<PlayerListAnswer>& answer)
{
    if (ids.empty())
        return service.RunInOrder([answer] { s_PlayerLists.TakePlayers(answer, {}); });
    service.LoadPlayers(ids, [&service, answer](const std::vector<GameCenterPlayer>& players,
                                                const GameCenterError& error) {
        if (error.IsError())
            return s_PlayerLists.Fail(answer, "Error while loading user list");
        // The list first: it sets how many photos the answer waits for.
        s_PlayerLists.TakePlayers(answer, players);
        // One request per player, tied to its place in the list by the captured index. The results
        // may come back in any order.
        if (answer->photos)
            for (size_t i = 0; i < players.size(); ++i)
                service.LoadPhoto(players[i].playerId,
                                  [answer, i](const std::string& png, const GameCenterError& photoError) {
                                      s_PlayerLists.TakePhoto(answer, i, png, photoError);
                                  });
    });
}

// Loading friends takes two requests, first the ids and then their players, plus the photos if
// they are wanted. A player who is not authenticated gets the callback with 0 before this function
// returns.
void GameCenterPlatform_Internal_LoadFriends()
{
    if (!IsAuthenticated())
    {
        ConsolePrintf("Must authenticate first\n");
        return InvokeWithInt("TriggerFriendsCallbackWrapper", 0);
    }
    GameCenterService& service = State().GetService();
    // The place is reserved before the first request goes out, so the order is that of the
    // scripts' calls and not that of the service's answers.
    const std::shared_ptr<PlayerListAnswer> answer = s_PlayerLists.Reserve(true, State().LoadsPhotos());
    service.LoadFriendIds([&service, answer](const std::vector<std::string>& ids, const GameCenterError& error) {
        if (error.IsError())
            return s_PlayerLists.Fail(answer, "Error while loading user list");
        LoadPlayers(service, ids, answer);
    });
}

void GameCenterPlatform_Internal_LoadUsers(MonoArray* ids)
{
    if (!State().IsSupported())
        return TriggerPlayers(false);
    // The managed ids are copied to native strings now, since the load outlasts this call.
    LoadPlayers(State().GetService(), ToStrings(ids), s_PlayerLists.Reserve(false, State().LoadsPhotos()));
}

// ---- Achievements

void QueueDescriptionsFailure()
{
    // Clearing to a count of 0 before the trigger makes a failure reach the scripts as an empty
    // list instead of leaving the callback unanswered.
    QueueResult("ClearAchievementDescriptions", 0);
    QueueResult("TriggerAchievementDescriptionCallback");
}

// Must not be called with an empty list: the trigger is queued by the last image's handler, and
// without images there is none. The caller answers that case itself.
void LoadDescriptionImages(GameCenterService& service, const std::vector<GameCenterAchievementDescription>& descriptions)
{
    // Shared by all the handlers and atomic, since they outlive this function and may count from
    // different threads.
    const auto answered = std::make_shared<std::atomic<size_t>>(0);
    const size_t count = descriptions.size();
    for (size_t i = 0; i < count; ++i)
    {
        service.LoadAchievementImage(descriptions[i].identifier, [answered, count, i](const std::string& png,
                                                                                      const GameCenterError& error) {
            if (error.IsError())
                ConsolePrintf("Failed to load achievement image nr %d\n", static_cast<int>(i));
            else
                QueueData([png, i] {
                    InvokeWithValueAndIndex("SetAchievementDescriptionImage", TextureFromImage(png),
                                            static_cast<int>(i));
                });
            // Each handler queues its image before it counts, so the one that reaches the total
            // queues the trigger behind all the images. With three descriptions, the handler that
            // raises the counter from 2 to 3 does so, whichever image it has. Failures count too,
            // or the trigger would never come.
            if (++*answered == count)
                QueueResult("TriggerAchievementDescriptionCallback");
        });
    }
}

void GameCenterPlatform_Internal_LoadAchievementDescriptions()
{
    if (!State().IsSupported())
        return QueueDescriptionsFailure();
    GameCenterService& service = State().GetService();
    service.LoadAchievementDescriptions(
        [&service](const std::vector<GameCenterAchievementDescription>& descriptions, const GameCenterError& error) {
            if (error.IsError())
            {
                LogOnMainThread("Failed to load achievement descriptions " + error.description);
                return QueueDescriptionsFailure();
            }
            // Queued before the images are requested, so every description is in the managed
            // buffer before an image is set on it by index.
            QueueData([descriptions] {
                InvokeWithInt("ClearAchievementDescriptions", static_cast<int>(descriptions.size()));
                for (size_t i = 0; i < descriptions.size(); ++i)
                    if (MonoObject* data = NewAchievementDescriptionData(descriptions[i]))
                        InvokeWithValueAndIndex("SetAchievementDescription", mono_object_unbox(data),
                                                static_cast<int>(i));
            });
            if (descriptions.empty())
            {
                ConsolePrintf("Achievement description loading was successful but none were returned\n");
                return QueueResult("TriggerAchievementDescriptionCallback");
            }
            LoadDescriptionImages(service, descriptions);
        });
}

void QueueAchievements(const std::vector<GameCenterAchievement>& achievements)
{
    // The managed array is built when the data call runs; until then only a native copy of the
    // achievements is kept. An empty list still invokes the callback, which is how failures are
    // answered.
    QueueData([achievements] { InvokeWithValue("AchievementCallbackWrapper", NewAchievementDataArray(achievements)); });
}

void GameCenterPlatform_Internal_LoadAchievements()
{
    if (!State().IsSupported())
        return QueueAchievements({});
    AchievementCache& cache = State().GetAchievementCache();
    State().GetService().LoadAchievements(
        [&cache](const std::vector<GameCenterAchievement>& achievements, const GameCenterError& error) {
            if (error.IsError())
            {
                LogOnMainThread("Failed to load achievements " + error.description);
                return QueueAchievements({});
            }
            ConsolePrintf("Achievements loaded %d\n", static_cast<int>(achievements.size()));
            // Only a successful load replaces the cache; after an error the earlier entries stay.
            cache.Replace(achievements);
            for (size_t i = 0; i < achievements.size(); ++i)
                ConsolePrintf("Nr %d: %s - %d - %lld\n", static_cast<int>(i), achievements[i].identifier.c_str(),
                              achievements[i].IsCompleted() ? 1 : 0,
                              static_cast<long long>(achievements[i].lastReportedDate));
            QueueAchievements(achievements);
        });
}

// Any thread: the main thread with a cache, the worker after filling it.
void ReportProgressAgainstCache(GameCenterState& state, const std::string& identifier, double percent)
{
    AchievementCache& cache = state.GetAchievementCache();
    ConsolePrintf("Looking for %s, cache count is %d\n", identifier.c_str(), static_cast<int>(cache.GetCount()));
    GameCenterAchievement achievement;
    if (cache.Find(identifier, achievement))
    {
        // Only real progress is sent. With 50 cached, a report of 50 or 40 is answered with 0,
        // while 60 goes out. Once 100 is cached, nothing more is sent for that achievement.
        if (achievement.percentComplete >= 100.0 || percent <= achievement.percentComplete)
        {
            ConsolePrintf("Already reported %s\n", identifier.c_str());
            // Behind the reports still on their way, whose answers come first.
            return state.GetService().RunInOrder([] { QueueResult("ProgressCallbackWrapper", 0); });
        }
    }
    else
    {
        // An achievement that the cache does not know is sent whatever its percentage, and gets an
        // entry under this identifier.
        achievement.identifier = identifier;
    }
    achievement.percentComplete = percent;
    // Stored before the service answers, so that a second report made meanwhile is compared with
    // this value and not with the older one.
    cache.Store(achievement);
    ConsolePrintf("Reporting achievement %s, with %f\n", identifier.c_str(), percent);
    state.GetService().ReportAchievement(identifier, percent, [](const GameCenterError& error) {
        QueueResult("ProgressCallbackWrapper", error.IsError() ? 0 : 1);
    });
}

void GameCenterPlatform_Internal_ReportProgress(MonoString* managedIdentifier, double percent)
{
    GameCenterState& state = State();
    if (!state.IsSupported())
        return QueueResult("ProgressCallbackWrapper", 0);
    // Copied to a native string here, because the handler below may need it long after the managed
    // string is gone.
    const std::string identifier = ConvertManagedString(managedIdentifier);
    if (state.GetAchievementCache().IsPresent())
        return ReportProgressAgainstCache(state, identifier, percent);
    // Without a cache there is nothing to compare with, so the achievements are loaded first and
    // the report continues from the handler.
    state.GetService().LoadAchievements(
        [&state, identifier, percent](const std::vector<GameCenterAchievement>& achievements,
                                      const GameCenterError& error) {
            // The report is not sent, and says so.
            if (error.IsError())
            {
                LogOnMainThread("Failed to populate achievement cache");
                return QueueResult("ProgressCallbackWrapper", 0);
            }
            for (const GameCenterAchievement& achievement : achievements)
                ConsolePrintf("Adding to cache %s - %f\n", achievement.identifier.c_str(), achievement.percentComplete);
            state.GetAchievementCache().Replace(achievements);
            ReportProgressAgainstCache(state, identifier, percent);
        });
}

void GameCenterPlatform_Internal_ResetAllAchievements()
{
    if (!State().IsSupported())
        return QueueResult("TriggerResetAchievementCallback", 0);
    State().GetService().ResetAchievements([](const GameCenterError& error) {
        QueueResult("TriggerResetAchievementCallback", error.IsError() ? 0 : 1);
    });
}

void GameCenterPlatform_Internal_ShowDefaultAchievementBanner(ManagedBool show)
{
    State().SetShowsDefaultBanner(show != 0);
}

// ---- Scores

void GameCenterPlatform_Internal_ReportScore(int64_t score, MonoString* category)
{
    if (!State().IsSupported())
        return QueueResult("ScoreCallbackWrapper", 0);
    State().GetService().ReportScore(ConvertManagedString(category), score, [](const GameCenterError& error) {
        QueueResult("ScoreCallbackWrapper", error.IsError() ? 0 : 1);
    });
}

void LogScores(const std::vector<GameCenterScore>& scores)
{
    for (size_t i = 0; i < scores.size(); ++i)
        ConsolePrintf("Nr %d: %s - %s - %lld\n", static_cast<int>(i), scores[i].playerId.c_str(),
                      scores[i].formattedValue.c_str(), static_cast<long long>(scores[i].date));
}

void QueueLoadedScores(const std::vector<GameCenterScore>& scores)
{
    // The scores are copied into the call, and the managed array is made only when it runs.
    // Failures pass an empty list, so the loader's callback is invoked either way.
    QueueData([scores] { InvokeWithValue("ScoreLoaderCallbackWrapper", NewScoreDataArray(scores)); });
}

// The top score only.
void GameCenterPlatform_Internal_LoadScores(MonoString* category)
{
    if (!State().IsSupported())
        return QueueLoadedScores({});
    GameCenterScoreQuery query;
    query.category = ConvertManagedString(category);
    query.timeScope = 2;
    query.location = 1;
    query.length = 1;
    State().GetService().LoadScores(query, [](const GameCenterScoreResult& result, const GameCenterError& error) {
        if (error.IsError())
        {
            LogOnMainThread("Failed to load scores " + error.description);
            return QueueLoadedScores({});
        }
        LogScores(result.scores);
        QueueLoadedScores(result.scores);
    });
}

// ---- Views

void ShowView(const GameCenterView& view)
{
    if (!State().IsSupported())
        return;
    // The service returns false when it does not show the view; the request is then dropped, not
    // kept for later. The empty handler means that nothing here waits for the view to close.
    if (!State().GetService().ShowView(view, [] {}))
        LogString("A Game Center view is shown already");
}

void GameCenterPlatform_Internal_ShowAchievementsUI()
{
    GameCenterView view;
    view.kind = GameCenterView::kAchievements;
    ShowView(view);
}

void GameCenterPlatform_Internal_ShowLeaderboardUI()
{
    GameCenterView view;
    view.kind = GameCenterView::kLeaderboard;
    ShowView(view);
}

void GameCenterPlatform_Internal_ShowSpecificLeaderboardUI(MonoString* category, int timeScope)
{
    GameCenterView view;
    view.kind = GameCenterView::kLeaderboard;
    view.category = ConvertManagedString(category);
    view.timeScope = timeScope;
    ShowView(view);
}

// ---- Leaderboard loads of GcLeaderboard objects

// What an answer needs of its load; shared with the answer, which may come after Dispose. The
// managed loader is held weakly: its finaliser disposes of this.
struct LeaderboardRequest
{
    // A weak handle lets the loader be collected while a load is under way; a strong one would
    // keep it alive, and its finaliser would not run until the request was gone.
    explicit LeaderboardRequest(MonoObject* loader) : loaderHandle(mono_gchandle_new_weakref(loader, false)) {}
    ~LeaderboardRequest() { mono_gchandle_free(loaderHandle); }
    // Copying is ruled out because each request frees its handle once, in the destructor; a copy
    // would free the same handle again.
    LeaderboardRequest(const LeaderboardRequest&) = delete;
    LeaderboardRequest& operator=(const LeaderboardRequest&) = delete;

    uint32_t loaderHandle;
    // Main thread only: set at the load, cleared when its answer reaches the main thread.
    bool loading = true;
    // Atomic because the finaliser may set it on the runtime's finaliser thread while the main
    // thread reads it in FillLeaderboard.
    std::atomic<bool> disposed{false};
};

// The managed object holds a raw pointer to this small holder. Deleting it gives up only one share
// of the request, so an answer still on its way keeps a valid one.
struct NativeLeaderboard
{
    std::shared_ptr<LeaderboardRequest> request;
};

// Returns the address of the managed field itself, so callers can both read and replace the
// pointer kept in it. Null means that the scripts' class has no such field.
NativeLeaderboard** NativeLeaderboardSlot(MonoObject* loader)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(loader), "internalLeaderboard");
    if (!field)
    {
        ErrorString("GcLeaderboard has no internalLeaderboard field");
        return nullptr;
    }
    // For a field of a reference type Mono's offset counts from the start of the object, header
    // included, so it is added to the object pointer directly.
    return reinterpret_cast<NativeLeaderboard**>(reinterpret_cast<char*>(loader) + mono_field_get_offset(field));
}

void GcLeaderboard_Dispose(MonoObject* self)
{
    NativeLeaderboard** slot = self ? NativeLeaderboardSlot(self) : nullptr;
    if (!slot || !*slot)
        return;
    (*slot)->request->disposed = true;
    // The flag is set before the holder goes, so an answer arriving later sees it and fills
    // nothing. Clearing the slot afterwards makes a second Dispose, such as the finaliser's after
    // an explicit one, do nothing.
    delete *slot;
    *slot = nullptr;
}

// The order the record is filled in: the scores, the local player's, the range, the title.
void FillLeaderboard(const LeaderboardRequest& request, const GameCenterScoreResult& result)
{
    // The weak handle gives null once the loader has been collected. Then, as after Dispose, the
    // scores are dropped, although the load's callback is still invoked.
    MonoObject* loader = request.disposed ? nullptr : mono_gchandle_get_target(request.loaderHandle);
    if (!loader)
        return;
    MonoClass* klass = mono_object_get_class(loader);
    {
        ScriptingInvocation invocation(klass, "SetScores");
        invocation.object = loader;
        invocation.Arguments().AddArray(NewScoreDataArray(result.scores));
        invocation.Invoke();
    }
    // Without a local score the managed setter is not called at all, so the loader keeps whatever
    // it held before.
    if (result.hasLocalScore)
    {
        ScriptingInvocation invocation(klass, "SetLocalScore");
        invocation.object = loader;
        // A value parameter is passed by the address of its value.
        MonoObject* score = NewScoreData(result.localScore);
        invocation.Arguments().AddObject(static_cast<MonoObject*>(mono_object_unbox(score)));
        invocation.Invoke();
    }
    else
    {
        ConsolePrintf("No local player score found\n");
    }
    {
        ScriptingInvocation invocation(klass, "SetMaxRange");
        invocation.object = loader;
        uint32_t maxRange = result.maxRange;
        // Boxing gives the value managed storage, whose inner address is then passed as the value
        // argument.
        MonoObject* boxed = mono_value_box(mono_domain_get(), mono_get_uint32_class(), &maxRange);
        invocation.Arguments().AddObject(static_cast<MonoObject*>(mono_object_unbox(boxed)));
        invocation.Invoke();
    }
    {
        ScriptingInvocation invocation(klass, "SetTitle");
        invocation.object = loader;
        invocation.Arguments().AddString(result.title.c_str());
        invocation.Invoke();
    }
}

void StartLeaderboardLoad(MonoObject* self, const GameCenterScoreQuery& query)
{
    if (!State().IsSupported())
        return QueueResult("LeaderboardCallbackWrapper", 0);
    NativeLeaderboard** slot = NativeLeaderboardSlot(self);
    if (!slot)
        return QueueResult("LeaderboardCallbackWrapper", 0);
    // Ends the object's previous load first, so that its late answer cannot overwrite the new one.
    // The old answer clears only its own request's loading flag, and GcLeaderboard_Loading goes on
    // reporting true for the new load.
    GcLeaderboard_Dispose(self);
    NativeLeaderboard* native = new NativeLeaderboard;
    native->request = std::make_shared<LeaderboardRequest>(self);
    *slot = native;
    std::shared_ptr<LeaderboardRequest> request = native->request;
    State().GetService().LoadScores(query, [request](const GameCenterScoreResult& result,
                                                     const GameCenterError& error) {
        if (error.IsError())
        {
            LogOnMainThread("Failed to load scores " + error.description);
            // The flag is cleared through the queue and not in the handler, which keeps it to the
            // main thread. It also comes before the result, so a script asking in its callback
            // sees that the load is over.
            QueueData([request] { request->loading = false; });
            return QueueResult("LeaderboardCallbackWrapper", 0);
        }
        LogScores(result.scores);
        QueueData([request, result] {
            request->loading = false;
            FillLeaderboard(*request, result);
        });
        // Queued behind the call that fills the loader, so the scores are in place when the
        // callback is invoked.
        QueueResult("LeaderboardCallbackWrapper", 1);
    });
}

void GcLeaderboard_Internal_LoadScores(MonoObject* self, MonoString* category, int from, int count, int playerScope,
                                       int timeScope)
{
    GameCenterScoreQuery query;
    query.category = ConvertManagedString(category);
    query.location = from;
    query.length = count;
    query.playerScope = playerScope;
    query.timeScope = timeScope;
    StartLeaderboardLoad(self, query);
}

void GcLeaderboard_Internal_LoadScoresWithUsers(MonoObject* self, MonoString* category, int timeScope, MonoArray* ids)
{
    GameCenterScoreQuery query;
    query.category = ConvertManagedString(category);
    query.timeScope = timeScope;
    query.playerIds = ToStrings(ids);
    // Scripts cannot choose a range in this variant, so it is fixed: ten entries from the first
    // one. However many ids are passed, the length stays 10.
    query.location = 1;
    query.length = 10;
    query.playerScope = 0;
    StartLeaderboardLoad(self, query);
}

ManagedBool GcLeaderboard_Loading(MonoObject* self)
{
    NativeLeaderboard** slot = NativeLeaderboardSlot(self);
    // An object that has never loaded, or that has been disposed of, counts as not loading.
    return slot && *slot && (*slot)->request->loading;
}

// Builds the managed name and the native function from one word: Internal_UserName gives the entry
// ending in "GameCenterPlatform::Internal_UserName" and the function
// GameCenterPlatform_Internal_UserName. Renaming a function here therefore also changes the name
// that the scripts have to declare.
#define PLATFORM(name) \
    {"OrvunEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name, BindingFunction(GameCenterPlatform_##name)}
#define LOADER(name) {"OrvunEngine.SocialPlatforms.GameCenter.GcLeaderboard::" #name, BindingFunction(GcLeaderboard_##name)}
// Mono finds internal calls by these names, and a script method without an entry fails when it is
// called. The order of the entries does not matter.
const InternalCallEntry kGameCenterBindings[] = {
    PLATFORM(Internal_Authenticate),
    PLATFORM(Internal_Authenticated),
    PLATFORM(Internal_UserName),
    PLATFORM(Internal_UserID),
    PLATFORM(Internal_Underage),
    PLATFORM(Internal_UserImage),
    PLATFORM(Internal_LoadFriends),
    PLATFORM(Internal_LoadAchievementDescriptions),
    PLATFORM(Internal_LoadAchievements),
    PLATFORM(Internal_ReportProgress),
    PLATFORM(Internal_ReportScore),
    PLATFORM(Internal_LoadScores),
    PLATFORM(Internal_ShowAchievementsUI),
    PLATFORM(Internal_ShowLeaderboardUI),
    PLATFORM(Internal_LoadUsers),
    PLATFORM(Internal_ResetAllAchievements),
    PLATFORM(Internal_ShowDefaultAchievementBanner),
    PLATFORM(Internal_ShowSpecificLeaderboardUI),
    LOADER(Internal_LoadScores),
    LOADER(Internal_LoadScoresWithUsers),
    LOADER(Loading),
    LOADER(Dispose),
};
#undef PLATFORM
#undef LOADER
}  // namespace

// Returns the attachment only if it was made here; null means that the caller has nothing to undo.
// A caller that gets a thread back must detach it, as InvokeGameCenterCallback does.
MonoThread* AttachScriptingThreadIfNeeded()
{
    // A thread the runtime knows already (its own, or one attached elsewhere) is left as it is.
    if (Thread::CurrentThreadIsMainThread() || IsCurrentThreadAttachedToScripting())
        return nullptr;
    // A thread new to the runtime has no current domain, so the one kept in the state is used.
    return AttachCurrentThreadToScripting(GetGameCenterState().GetDomain());
}

GameCenterResultQueue& GetGameCenterResultQueue()
{
    return s_Queue;
}

// Delivers at most one result per call, after the data calls taken with it. Data calls run even
// when there is no result. Both are out of the queue before any of them runs, so a callback may
// start new requests whose answers wait for a later delivery.
void DispatchGameCenterResult()
{
    std::vector<DataCall> calls;
    GameCenterResultQueue::Result result;
    WaitForGameCenterAnswers();
    const bool hasResult = s_Queue.TakeNext(calls, result);
    for (DataCall& call : calls)
        call();
    if (!hasResult)
        return;
    // The marker value picks the form without parameters. A result whose real argument equalled it
    // would reach the wrong signature, so it is not available as an ordinary argument.
    if (result.argument == GameCenterResultQueue::kNoArgument)
        InvokeGameCenterCallback(result.methodName, nullptr);
    else
        InvokeWithInt(result.methodName, result.argument);
}

void ConnectGameCenter()
{
    AddInternalCalls(kGameCenterBindings, std::size(kGameCenterBindings));
    // Without this hook the scripts' calls would still start requests, but the player loop would
    // have nothing to deliver their queued answers with.
    GetPlayerLoopServices().deliverGameCenterResult = &DispatchGameCenterResult;
}
