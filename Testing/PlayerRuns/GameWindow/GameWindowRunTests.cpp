// The game in a window under Xvfb as a mouse player meets it, against the real game server: every
// click goes through SDL's event queue to the host, which hands it to the game as a touch. The
// buttons are found where the running game has them (each active collider of the interface's layer,
// projected through the camera that draws it), and each click is shown to have had its effect.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GameRunSupport.h"
#include "Classes/LibEntryPoints.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Testing/PlayerRuns/WindowMouse.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/RaycastHit.h"
#include "Runtime/Rendering/Camera.h"

namespace
{
using Orvun::GameObject;

// The layer of the game's interface, which its UI cameras draw.
constexpr uint32_t kInterfaceLayer = 5;
// Frames a click's effect may take: the server's replies and the level loads arrive in real time.
constexpr int kEffectFrames = 900;

GameObject* FindShown(const std::string& name)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID::GameObject, &objects, false);
    for (Object* object : objects)
    {
        GameObject* found = static_cast<GameObject*>(object);
        if (found->IsActive() && !found->IsDestroying() && name == found->GetName())
            return found;
    }
    return nullptr;
}

Collider* ShownCollider(GameObject& object)
{
    Collider* collider = object.QueryComponent<Collider>();
    return collider && collider->GetEnabled() ? collider : nullptr;
}

// The names of the interface's buttons a mouse can reach now: its active objects with an enabled
// collider.
std::set<std::string> ShownButtons()
{
    std::set<std::string> names;
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID::GameObject, &objects, false);
    for (Object* object : objects)
    {
        GameObject* found = static_cast<GameObject*>(object);
        if (found->IsActive() && !found->IsDestroying() && found->GetLayer() == kInterfaceLayer && ShownCollider(*found))
            names.insert(found->GetName());
    }
    return names;
}

// The camera drawing the layer on top: the enabled one of the highest depth whose mask has it.
Camera* TopCameraOf(uint32_t layer)
{
    Camera* top = nullptr;
    std::vector<Object*> cameras;
    Object::FindObjectsOfType(ClassID::Camera, &cameras, false);
    for (Object* object : cameras)
    {
        Camera* camera = static_cast<Camera*>(object);
        if (!camera->GetEnabled() || !camera->GetGameObject() || !camera->GetGameObject()->IsActive() ||
            !(camera->GetCullingMask() & (1u << layer)))
            continue;
        if (!top || camera->GetDepth() > top->GetDepth())
            top = camera;
    }
    return top;
}

std::string Join(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The pixels of the shown frame inside the object's collider as its camera projects it; none when
// it is not shown.
std::vector<uint8_t> Drawn(const std::string& name)
{
    GameObject* object = FindShown(name);
    Collider* collider = object ? ShownCollider(*object) : nullptr;
    Camera* camera = object ? TopCameraOf(object->GetLayer()) : nullptr;
    const RgbaImage& frame = GetShellHost().GetDisplay().GetShownFrame();
    std::vector<uint8_t> pixels;
    if (!collider || !camera)
        return pixels;
    const AABB bounds = collider->GetWorldBounds();
    const Vector3f low = camera->WorldToScreenPoint(bounds.m_Center - bounds.m_Extent);
    const Vector3f high = camera->WorldToScreenPoint(bounds.m_Center + bounds.m_Extent);
    const int x0 = std::max(0, static_cast<int>(std::min(low.x, high.x)));
    const int x1 = std::min(frame.width, static_cast<int>(std::max(low.x, high.x)));
    const int y0 = std::max(0, frame.height - static_cast<int>(std::max(low.y, high.y)));
    const int y1 = std::min(frame.height, frame.height - static_cast<int>(std::min(low.y, high.y)));
    for (int y = y0; y < y1; ++y)
        pixels.insert(pixels.end(), frame.PixelAt(x0, y), frame.PixelAt(x0, y) + 4 * std::max(0, x1 - x0));
    return pixels;
}

// The player in its window, driven by the mouse, with what it logged.
class MousePlayer
{
public:
    MousePlayer(OrvunPlayer& player, const LogCapture& log) : m_Player(player), m_Log(log) {}

    // Runs frames until the condition holds; false when the run ends or the frames run out first.
    bool Until(const std::function<bool()>& done, int frames = kEffectFrames)
    {
        for (int i = 0; i < frames; ++i)
        {
            if (done())
                return true;
            if (!m_Player.RunFrame())
                return false;
        }
        return done();
    }

    // Runs that many frames, so that what a script changed has been drawn and shown.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            ASSERT_TRUE(m_Player.RunFrame());
    }

    // Whether the log has the text since the last click.
    bool Logged(const std::string& text) const
    {
        for (size_t i = m_Mark; i < m_Log.Entries().size(); ++i)
            if (m_Log.Entries()[i].text.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::function<bool()> LoggedLine(const std::string& text) const
    {
        return [this, text] { return Logged(text); };
    }

    // A press and a release at the window point, a few frames apart, as a hand clicks.
    void ClickAt(int x, int y)
    {
        m_Mark = m_Log.Entries().size();
        PushLeftButton(SDL_MOUSEBUTTONDOWN, x, y);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(m_Player.RunFrame());
        PushLeftButton(SDL_MOUSEBUTTONUP, x, y);
        ASSERT_TRUE(m_Player.RunFrame());
    }

    // Clicks the middle of the named button as the window shows it, once it is shown.
    void Press(const std::string& button)
    {
        SCOPED_TRACE("clicking " + button);
        ASSERT_TRUE(Until([&] { return FindShown(button) && ShownCollider(*FindShown(button)); }))
            << button << " is not shown; the buttons shown: " << Join(ShownButtons());
        ASSERT_NO_FATAL_FAILURE(WindowPoint(*FindShown(button), m_PressX, m_PressY));
        ASSERT_NO_FATAL_FAILURE(ClickAt(m_PressX, m_PressY));
    }

    // Clicks the named button and waits for the click's effect.
    void Click(const std::string& button, const std::function<bool()>& effect, const std::string& what)
    {
        ASSERT_NO_FATAL_FAILURE(Press(button));
        ASSERT_TRUE(Until(effect)) << "the click on " << button << " at (" << m_PressX << ", " << m_PressY << ") did not " << what
                                   << "; the buttons shown: " << Join(ShownButtons());
    }

    // Clicks the button of the oldest alert the window draws, once one is shown, checking it is
    // drawn there first; its answer is the alert's going.
    void ClickAlert(size_t index, const std::string& message)
    {
        Host& host = GetShellHost();
        ASSERT_TRUE(Until([&] { return !host.GetAlerts().GetShown().empty(); })) << "no alert \"" << message << "\"";
        ASSERT_TRUE(m_Player.RunFrame());
        const AlertService::Alert& alert = host.GetAlerts().GetShown().front();
        ASSERT_NE(std::string::npos, alert.message.find(message)) << alert.message;
        ASSERT_LT(index, alert.buttons.size());
        const size_t shown = host.GetAlerts().GetShown().size();
        const RgbaImage& frame = host.GetDisplay().GetShownFrame();
        const AlertLayout drawn = LayOutAlert(alert.buttons.size(), static_cast<float>(frame.width), static_cast<float>(frame.height));
        const AlertRect& button = drawn.buttons[index];
        const uint8_t* inside = frame.PixelAt(static_cast<int>(button.x + 2), static_cast<int>(button.y + 2));
        EXPECT_EQ((std::vector<int>{40, 110, 220}), (std::vector<int>{inside[0], inside[1], inside[2]}))
            << "the alert's button is drawn";
        const SdlWindow* window = host.GetDisplay().GetWindow();
        ASSERT_NE(nullptr, window);
        const AlertRect at = LayOutAlert(alert.buttons.size(), static_cast<float>(window->GetWidthPoints()),
                                         static_cast<float>(window->GetHeightPoints()))
                                 .buttons[index];
        ASSERT_NO_FATAL_FAILURE(ClickAt(static_cast<int>(at.x + at.width / 2), static_cast<int>(at.y + at.height / 2)));
        ASSERT_TRUE(Until([&] { return host.GetAlerts().GetShown().size() < shown; })) << "the click answered no alert";
    }

private:
    // The middle of the button's collider through the camera that draws it, in the window's points;
    // the camera's ray through that pixel hits the collider.
    static void WindowPoint(GameObject& button, int& x, int& y)
    {
        Camera* camera = TopCameraOf(button.GetLayer());
        ASSERT_NE(nullptr, camera) << "no camera draws " << button.GetName();
        Collider* collider = ShownCollider(button);
        const Vector3f pixel = camera->WorldToScreenPoint(collider->GetWorldBounds().m_Center);
        RaycastHit hit;
        EXPECT_TRUE(collider->Raycast(camera->ScreenPointToRay(Vector2f(pixel.x, pixel.y)), 1e6f, hit))
            << button.GetName() << " at pixel (" << pixel.x << ", " << pixel.y << ")";
        Host& host = GetShellHost();
        const RgbaImage& frame = host.GetDisplay().GetShownFrame();
        const SdlWindow* window = host.GetDisplay().GetWindow();
        ASSERT_NE(nullptr, window);
        ASSERT_GT(frame.width, 0);
        x = static_cast<int>(pixel.x * window->GetWidthPoints() / frame.width);
        y = static_cast<int>((frame.height - pixel.y) * window->GetHeightPoints() / frame.height);
    }

    OrvunPlayer& m_Player;
    const LogCapture& m_Log;
    size_t m_Mark = 0;
    // The window point of the last button pressed.
    int m_PressX = 0;
    int m_PressY = 0;
};

// One button of the lobby: what its click shows (an object of the lobby or of a scene of its own, or
// an alert), and how the mouse leaves it again.
struct LobbyButton
{
    const char* button;
    const char* screen;  // the object shown, or the message of the alert shown, answered with its second button
    const char* scene;   // the line a scene of its own logs once shown, or nullptr for a screen of the lobby
    const char* close;   // the button that leaves the screen, or nullptr for an alert
    bool always;         // shown on every visit; the notices' only while the player has some
};

const LobbyButton kLobbyButtons[] = {
    {"RefillButton", "RefillPanel", nullptr, "RefillCloseButton", true},
    {"OfferButton", "OfferPanel", nullptr, "OfferCloseButton", true},
    {"PlayGiftButton", "PlayGiftPanel", nullptr, "PlayGiftCloseButton", true},
    {"AvatarRoomButton", "ShopBackButton", "Shop: the shop is shown", "ShopBackButton", true},
    {"FriendsButton", "FriendScreen", "UIFriend: the friends are shown", "BackButton", true},
    {"ProfileButton", "ProfilePanel", nullptr, "ProfileCloseButton", true},
    {"PracticeButton", "Practise a song on your own against the robots?", nullptr, nullptr, true},
    {"MenuMatchButton", "QuickMatchPanel", nullptr, "MatchBackButton", true},
    {"MenuRecordsButton", "SongRecordsPanel", nullptr, "SongRecordsBackButton", true},
    {"MenuRankingButton", "RankingPanel", nullptr, "RankingCloseButton", true},
    {"MenuWardrobeButton", "WardrobePanel", nullptr, "WardrobeBackButton", true},
    {"MenuHallButton", "HallPanel", nullptr, "HallBackButton", true},
    {"FriendListButton", "FriendListPopup(Clone)", nullptr, "FriendListCloseButton", true},
    {"OptionsButton", "OptionsPopup(Clone)", nullptr, "OptionsCloseButton", true},
    {"NoticeToggle", "NoticeList", nullptr, "NoticeToggle", false},
    // The chat's ticker, over every screen of the lobby.
    {"TickerOpenButton", "ChatWindow", nullptr, "ChatCloseButton", true},
    {"ChatSpeakButton", "InputSendButton", nullptr, "InputCloseButton", true},
};

class GameWindowRunTest : public PlayerRunTest
{
};

// The lobby's popups, which open one at a time: while one is up the lobby's buttons under it answer
// nothing, and once it is closed they open theirs again.
const char* const kLobbyPopups[] = {"RefillPanel", "OfferPanel", "MembershipPanel", "PlayGiftPanel", "ProfilePanel",
                                    "FriendListPopup(Clone)", "OptionsPopup(Clone)"};

std::set<std::string> ShownPopups()
{
    std::set<std::string> shown;
    for (const char* popup : kLobbyPopups)
        if (FindShown(popup))
            shown.insert(popup);
    return shown;
}

// Clicks each lobby button, all under the popups shown, and shows that none opened anything.
void ExpectTheLobbyDeafUnder(MousePlayer& mouse, const std::vector<const char*>& buttons)
{
    const std::set<std::string> shown = ShownPopups();
    for (const char* button : buttons)
    {
        ASSERT_NO_FATAL_FAILURE(mouse.Press(button));
        ASSERT_NO_FATAL_FAILURE(mouse.Run(30));
        EXPECT_EQ(shown, ShownPopups()) << button << " answered under " << Join(shown);
    }
}

// Refills, then Buddies and Options: the refills alone are shown, and Buddies opens once the refills
// are closed. Over the offers, the gem offer pressed is the one asked for and bought, and the store
// has the gems paid and no play; the membership opens from the offers themselves, over them, and
// takes their clicks; Back on it closes it alone.
void OnePopupAtATime(MousePlayer& mouse, const std::string& database)
{
    const auto shown = [](const char* name) { return [name] { return FindShown(name) != nullptr; }; };
    const auto gone = [](const char* name) { return [name] { return FindShown(name) == nullptr; }; };
    ASSERT_NO_FATAL_FAILURE(mouse.Click("RefillButton", shown("RefillPanel"), "show the refills"));
    ASSERT_NO_FATAL_FAILURE(ExpectTheLobbyDeafUnder(mouse, {"FriendListButton", "OptionsButton", "OfferButton", "MenuMatchButton"}));
    EXPECT_EQ(nullptr, FindShown("QuickMatchPanel")) << "the menu answered under the refills";
    ASSERT_NO_FATAL_FAILURE(mouse.Click("RefillCloseButton", gone("RefillPanel"), "close the refills"));
    ASSERT_NO_FATAL_FAILURE(mouse.Click("FriendListButton", shown("FriendListPopup(Clone)"), "show Buddies once the refills are closed"));
    EXPECT_EQ((std::set<std::string>{"FriendListPopup(Clone)"}), ShownPopups());
    ASSERT_NO_FATAL_FAILURE(mouse.Click("FriendListCloseButton", gone("FriendListPopup(Clone)"), "close Buddies"));

    // A new guest has no gems: the store gives the guest the offer's price.
    ASSERT_TRUE(gamerun::StoreExecute(database, "UPDATE players SET second_balance = 10"));
    const char* balances = "SELECT first_balance, second_balance, play_count FROM players";
    const std::vector<std::vector<long long>> before = gamerun::StoredRows(database, balances, 3);
    ASSERT_EQ(1u, before.size());
    ASSERT_NO_FATAL_FAILURE(mouse.Click("OfferButton", shown("OfferPanel"), "show the offers"));
    ASSERT_NO_FATAL_FAILURE(mouse.Click("OfferItem0", [] { return !GetShellHost().GetAlerts().GetShown().empty(); },
                                        "ask for the gem offer"));
    ASSERT_NO_FATAL_FAILURE(mouse.ClickAlert(0, "Buy 1000 coins for 10 gems?"));
    ASSERT_TRUE(mouse.Until(mouse.LoggedLine("/buy-offer answered 0"))) << "the offer is not bought";
    const std::vector<std::vector<long long>> after = gamerun::StoredRows(database, balances, 3);
    ASSERT_EQ(1u, after.size());
    EXPECT_EQ((std::vector<long long>{before[0][0] + 1000, 0, before[0][2]}), after[0])
        << "the store has the coins bought for the gems, and no play";

    ASSERT_NO_FATAL_FAILURE(mouse.Click("OfferMembershipButton", shown("MembershipPanel"), "show the membership over the offers"));
    EXPECT_FALSE(ShownCollider(*FindShown("OfferCloseButton"))) << "the offers take clicks under the membership";
    ASSERT_NO_FATAL_FAILURE(ExpectTheLobbyDeafUnder(mouse, {"RefillButton", "ProfileButton"}));
    ASSERT_NO_FATAL_FAILURE(mouse.Click("MembershipCloseButton", gone("MembershipPanel"), "close the membership"));
    EXPECT_NE(nullptr, FindShown("OfferPanel")) << "closing the membership closed the offers too";
    ASSERT_NO_FATAL_FAILURE(mouse.Click("OfferCloseButton", gone("OfferPanel"), "close the offers"));
}

// White text on a panel's opaque back, and on a button's blue (the channels the blue leaves dark).
constexpr std::array<float, 3> kWhite = {1, 1, 1};
constexpr std::array<float, 3> kOnButton = {0.6f, 0.85f, 1};
// The grey-blue of a caption beside its value.
constexpr std::array<float, 3> kCaption = {0.75f, 0.8f, 0.9f};

// A child of the prefab: its height's middle and its height, in the prefab's units.
std::array<float, 2> ChildRow(const nlohmann::json& prefab, const char* name)
{
    const nlohmann::json& child = gamerun::ChildObject(prefab, name);
    return {gamerun::TransformVector(child, "m_LocalPosition", {0, 0, 0})[1], gamerun::TransformVector(child, "m_LocalScale", {1, 1, 1})[1]};
}

// A box of the shown frame (pixels from its top left of the 1136 x 640 landscape frame) holds the
// text as its label draws it, once the frame after what brought it has been shown.
void ExpectWindowText(MousePlayer& mouse, const std::array<int, 4>& box, const std::array<int, 2>& near, int pixels,
                      const std::string& text, const std::array<float, 3>& tint, const std::string& what)
{
    ASSERT_NO_FATAL_FAILURE(mouse.Run(3));
    const RgbaImage& frame = GetShellHost().GetDisplay().GetShownFrame();
    ASSERT_EQ(1136, frame.width);
    ASSERT_EQ(640, frame.height);
    ExpectTextShown(gamerun::Only(frame, box[0], box[1], box[2], box[3]), near, pixels, text, tint, what);
}

// The friend screen's status panel, under its tabs, where the rows would stand.
void ExpectFriendStatus(MousePlayer& mouse, const std::string& text, const std::string& what)
{
    ExpectWindowText(mouse, {270, 385, 866, 445}, {568, 415}, 26, text, kWhite, what);
}

// A new player's friend screen says it lists nobody, on the friends' tab and the requests'. The
// friends' Nearby and Shake in a window, where no location comes: each says so at once rather
// than search for good, and the shake's button (drawn by the immediate GUI in the middle of the
// window) answers likewise.
void FriendsOfANewPlayer(MousePlayer& mouse)
{
    ASSERT_TRUE(mouse.Until(mouse.LoggedLine("/friend-list answered 0"))) << "the friend list is not asked for";
    ExpectFriendStatus(mouse, "No friends yet: search for a player by name.", "the empty friend list");
    ASSERT_NO_FATAL_FAILURE(mouse.Click("RequestsTab", mouse.LoggedLine("/friend-requests answered 0"), "ask for the requests"));
    ExpectFriendStatus(mouse, "No friend requests yet.", "the empty request list");

    const auto unavailable = mouse.LoggedLine("UIFriend: no location (1,0,0)");
    const std::string noLocation = "No location is available.";
    ASSERT_NO_FATAL_FAILURE(mouse.Click("NearbyTab", unavailable, "say the location is unavailable"));
    ExpectFriendStatus(mouse, noLocation, "the nearby search without a location");
    // The tab only shows its hint; what it does is its button's.
    ASSERT_NO_FATAL_FAILURE(mouse.Click("ShakeTab", [] { return true; }, "select the shake tab"));
    ExpectFriendStatus(mouse, "Shake your phone to find players", "the shake's hint");
    const SdlWindow* window = GetShellHost().GetDisplay().GetWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_NO_FATAL_FAILURE(mouse.ClickAt(window->GetWidthPoints() / 2, window->GetHeightPoints() / 2));
    EXPECT_TRUE(mouse.Until(unavailable)) << "the shake's button did not say the location is unavailable";
    ExpectFriendStatus(mouse, noLocation, "the shake without a location");
}

// A new player's gift panel says it has none, and its Collect all says there is nothing to collect
// instead of asking the server.
void GiftsOfANewPlayer(MousePlayer& mouse)
{
    ASSERT_TRUE(mouse.Until([] { return FindShown("PlayGiftEmptyNote") != nullptr; })) << "no note of no gifts";
    ExpectWindowText(mouse, {300, 280, 836, 320}, {568, 300}, 24, "No gifts yet", kWhite, "the note of no gifts");
    ExpectWindowText(mouse, {620, 440, 796, 480}, {708, 460}, 22, "Collect all", kOnButton, "the collect button");
    ASSERT_NO_FATAL_FAILURE(mouse.Click("PlayGiftCollectButton", [] { return !GetShellHost().GetAlerts().GetShown().empty(); },
                                        "say there is nothing to collect"));
    EXPECT_FALSE(mouse.Logged("/collect-all-gifts")) << "Collect all with no gift asked the server";
    ASSERT_NO_FATAL_FAILURE(mouse.ClickAlert(0, "You have no gifts to collect."));
}

// A new player's Buddies list has no rows, and says so.
void BuddiesOfANewPlayer(MousePlayer& mouse)
{
    ASSERT_TRUE(mouse.Until([] { return FindShown("FriendListEmptyNote") != nullptr; })) << "no note of no friends";
    ExpectWindowText(mouse, {300, 280, 836, 320}, {568, 300}, 26, "No friends yet", kWhite, "the note of no friends");
}

// The ranking of a new player's game: the player alone, first, with the first ranks' medal
// (Images/Lobby/Medal.png) beside the row.
void RankingOfANewPlayer(MousePlayer& mouse)
{
    ASSERT_TRUE(mouse.Until(mouse.LoggedLine("/get-ranking answered 0"))) << "the ranking is not asked for";
    ASSERT_NO_FATAL_FAILURE(mouse.Run(3));
    const RgbaImage& frame = GetShellHost().GetDisplay().GetShownFrame();
    ASSERT_EQ(1136, frame.width);
    // The panel's units are the frame's pixels; its rows start at its row grid.
    const nlohmann::json& medal = gamerun::ChildObject(gamerun::BuiltinObject("RankingRow"), "RankMedal");
    const std::array<float, 3> rows =
        gamerun::TransformVector(gamerun::ChildObject(gamerun::BuiltinObject("RankingPanel"), "RankingRows"), "m_LocalPosition", {0, 0, 0});
    const std::array<float, 3> at = gamerun::TransformVector(medal, "m_LocalPosition", {0, 0, 0});
    gamerun::ExpectSpriteShown(frame, {frame.width / 2 + rows[0] + at[0], frame.height / 2 - rows[1] - at[1]},
                               gamerun::TransformVector(medal, "m_LocalScale", {1, 1, 1})[0], medal, "medal", "the first rank's medal");
}

// The options name their switches: the two options the game keeps and the music.
void OptionsOfANewPlayer(MousePlayer& mouse)
{
    const nlohmann::json& popup = gamerun::BuiltinObject("OptionsPopup");
    for (const char* name : {"OptionSwitch1Label", "OptionSwitch2Label", "MusicSwitchLabel"})
    {
        const nlohmann::json& label = gamerun::ChildObject(popup, name);
        const std::array<float, 3> at = gamerun::TransformVector(label, "m_LocalPosition", {0, 0, 0});
        const int size = static_cast<int>(gamerun::TransformVector(label, "m_LocalScale", {1, 1, 1})[1]);
        const int x = 568 + static_cast<int>(at[0]), y = 320 - static_cast<int>(at[1]);
        std::string text;
        for (const nlohmann::json& component : label["components"])
            text = component["fields"].value("content", text);
        // Short of the switches' white marks on the left, of the lines below and of the title's
        // descender above, which reaches down beside the first.
        ExpectWindowText(mouse, {x - 52, y - size / 2 - 1, x + 80, y + size / 2 + 3}, {x, y}, size, text, kWhite, name);
    }
    // Its contents, from the title's top to the Back button's bottom, stand in the middle of its window.
    const std::array<float, 2> title = ChildRow(popup, "PanelName");
    const std::array<float, 2> back = ChildRow(popup, "OptionsCloseButton");
    EXPECT_NEAR(ChildRow(popup, "Window")[0], (title[0] + title[1] / 2 + back[0] - back[1] / 2) / 2, 20)
        << "the options stand off the middle of their window";
}

// The chat window over the lobby is opaque: over the lobby's dancer its back has the flat colour it
// has over the lobby's empty middle.
void ExpectTheChatWindowOpaque(MousePlayer& mouse)
{
    ASSERT_NO_FATAL_FAILURE(mouse.Run(3));
    const RgbaImage& frame = GetShellHost().GetDisplay().GetShownFrame();
    ASSERT_EQ(1136, frame.width);
    const uint8_t* back = frame.PixelAt(568, 250);
    EXPECT_EQ(28 * 120, gamerun::CountNear(frame, 222, 300, 250, 420, {back[0], back[1], back[2]}, 1))
        << "the lobby's dancer shows through the chat window";
}

// The chat's field takes the window's typed text and edits it as a keyboard does at its caret, by
// whole letters: BackSpace erases the one before it, Delete the one after it, Left, Right, Home and
// End move it, and typing goes in at it. The field draws its caret where it stands: back where it
// stood, with the same text, it draws what it drew there.
void TypeAndEditInTheChatField(MousePlayer& mouse)
{
    KeyboardService& keyboard = GetShellHost().GetKeyboard();
    ASSERT_NO_FATAL_FAILURE(mouse.Click("InputText", [&] { return keyboard.IsKeyboardVisible(); }, "bring the keyboard up"));
    PushText("Hi");
    ASSERT_NO_FATAL_FAILURE(mouse.Run(3));
    const std::vector<uint8_t> typed = Drawn("InputText");
    const auto expect = [&](const char* text, const std::string& what) {
        ASSERT_NO_FATAL_FAILURE(mouse.Run(3));
        ASSERT_NE(nullptr, keyboard.GetFirstResponder());
        EXPECT_EQ(text, keyboard.GetFirstResponder()->text) << what;
    };
    PushText("x");
    ASSERT_NO_FATAL_FAILURE(expect("Hix", "typed at the end"));
    EXPECT_NE(typed, Drawn("InputText")) << "the field does not show the typed letter";
    PushKey(SDLK_BACKSPACE);
    ASSERT_NO_FATAL_FAILURE(expect("Hi", "BackSpace at the end"));
    EXPECT_EQ(typed, Drawn("InputText")) << "BackSpace did not erase the field's last letter";
    PushKey(SDLK_LEFT);
    ASSERT_NO_FATAL_FAILURE(expect("Hi", "Left"));
    EXPECT_NE(typed, Drawn("InputText")) << "the caret is not drawn where Left put it";
    PushKey(SDLK_RIGHT);
    ASSERT_NO_FATAL_FAILURE(expect("Hi", "Right"));
    EXPECT_EQ(typed, Drawn("InputText")) << "the caret is not drawn back at the end";
    PushKey(SDLK_LEFT);
    PushText("x");
    ASSERT_NO_FATAL_FAILURE(expect("Hxi", "typed before the last letter"));
    PushKey(SDLK_DELETE);
    ASSERT_NO_FATAL_FAILURE(expect("Hx", "Delete before the last letter"));
    PushKey(SDLK_DELETE);
    ASSERT_NO_FATAL_FAILURE(expect("Hx", "Delete at the end"));
    PushKey(SDLK_HOME);
    PushText("\xC3\xA9");
    ASSERT_NO_FATAL_FAILURE(expect("\xC3\xA9Hx", "typed at the start"));
    PushKey(SDLK_LEFT);
    PushKey(SDLK_DELETE);
    ASSERT_NO_FATAL_FAILURE(expect("Hx", "Delete of a two-byte letter"));
    PushKey(SDLK_BACKSPACE);
    ASSERT_NO_FATAL_FAILURE(expect("Hx", "BackSpace at the start"));
    PushKey(SDLK_END);
    PushKey(SDLK_BACKSPACE);
    PushText("i");
    ASSERT_NO_FATAL_FAILURE(expect("Hi", "BackSpace and typing at the end"));
    EXPECT_EQ(typed, Drawn("InputText")) << "the field does not draw its text and caret as typed";
}

// The cart of a player who tried nothing on: its Buy says there is nothing to buy instead of
// asking the server, which refuses a purchase of nothing without a word to the player.
void ACartWithNothingToBuy(MousePlayer& mouse)
{
    ASSERT_NO_FATAL_FAILURE(mouse.Click("ShopCartButton", [] { return FindShown("CartBuyButton") != nullptr; }, "open the cart"));
    ASSERT_NO_FATAL_FAILURE(mouse.Click("CartBuyButton", [] { return !GetShellHost().GetAlerts().GetShown().empty(); },
                                        "say there is nothing to buy"));
    EXPECT_FALSE(mouse.Logged("/buy-items")) << "a purchase of nothing asked the server";
    ASSERT_NO_FATAL_FAILURE(mouse.ClickAlert(0, "Your cart is empty"));
    ASSERT_NO_FATAL_FAILURE(mouse.Click("CartCloseButton", [] { return FindShown("CartBuyButton") == nullptr; }, "close the cart"));
}

// A new player's profile: the name stands on a row of its own, clear of every caption's row, and
// the membership the player does not have says so after its caption.
void ProfileOfANewPlayer(MousePlayer& mouse)
{
    const nlohmann::json& panel = gamerun::BuiltinObject("ProfilePanel");
    const std::array<float, 2> name = ChildRow(panel, "ProfileName");
    for (const char* caption : {"ProfileLevelCaption", "ProfileMembershipCaption", "ProfileStatOneCaption", "ProfileStatTwoCaption"})
    {
        const std::array<float, 2> row = ChildRow(panel, caption);
        EXPECT_GE(std::abs(name[0] - row[0]), (name[1] + row[1]) / 2) << "the name's row runs into " << caption << "'s";
    }
    const std::array<float, 3> at = gamerun::TransformVector(gamerun::ChildObject(panel, "ProfileMembership"), "m_LocalPosition", {0, 0, 0});
    const int x = 568 + static_cast<int>(at[0]), y = 320 - static_cast<int>(at[1]);
    ExpectWindowText(mouse, {x - 4, y - 14, x + 80, y + 14}, {x + 30, y}, 22, "None", kWhite, "the membership the player has not");
}

// The status bar's balances with their captions, whole, over whatever the lobby shows.
void ExpectTheStatusBarShown(MousePlayer& mouse, const std::string& what)
{
    ExpectWindowText(mouse, {770, 20, 870, 56}, {818, 38}, 26, "1000", {1, 0.85f, 0.3f}, "the coins over " + what);
    ExpectWindowText(mouse, {690, 26, 764, 50}, {730, 38}, 18, "Coins", kCaption, "the coins' caption over " + what);
    ExpectWindowText(mouse, {880, 26, 944, 50}, {916, 38}, 18, "Gems", kCaption, "the gems' caption over " + what);
}

// The lobby's title, wholly shown above what a screen of the lobby opens under it.
void ExpectTheLobbyTitleShown(MousePlayer& mouse, const std::string& what)
{
    ExpectWindowText(mouse, {440, 88, 700, 124}, {568, 106}, 26, "Dance lobby", kWhite, "the lobby's title over " + what);
}

// A guest's whole road by mouse: the guest login, a new character, every button of the lobby and
// back (the practice's confirmation answered on the alert the window draws), the lobby's popups one
// at a time, a robot match to its results and back to the lobby.
void PlayTheRoad(MousePlayer& mouse, const std::string& database)
{
    // The window draws no web page: the web login says so rather than open a view nobody sees.
    ASSERT_NO_FATAL_FAILURE(mouse.Click("WebLoginButton", mouse.LoggedLine("cannot be shown in this window"),
                                        "say the web login cannot be shown"));
    ASSERT_NO_FATAL_FAILURE(mouse.ClickAlert(0, "The web page cannot be shown in this window"));
    EXPECT_TRUE(GetShellHost().GetWebViews().GetOpen().empty()) << "a web view nobody sees is open";
    ASSERT_NO_FATAL_FAILURE(mouse.Click("GuestLoginButton", mouse.LoggedLine("Loading: loading level 2"), "log the guest in"));
    ASSERT_NO_FATAL_FAILURE(mouse.Click("SecondTab", mouse.LoggedLine("CharacterCreateScreen: kind 1"), "pick the kind"));
    // The name drawn shows in the name field.
    const std::vector<uint8_t> emptyName = Drawn("NameInput");
    ASSERT_FALSE(emptyName.empty());
    ASSERT_NO_FATAL_FAILURE(mouse.Click("RandomName", [&] { return Drawn("NameInput") != emptyName; }, "draw a name"));
    const auto lobbyShown = [] { return FindShown("HomePanel") && FindShown("MenuMatchButton"); };
    ASSERT_NO_FATAL_FAILURE(mouse.Click("CreateCharacter",
                                        [&] { return mouse.Logged("/create-character answered 0") && lobbyShown(); },
                                        "make the character and bring the lobby"));

    ASSERT_NO_FATAL_FAILURE(ExpectTheStatusBarShown(mouse, "the lobby"));

    // Every button the lobby shows is one of the table's, and each opens its screen and comes back.
    const std::set<std::string> lobby = ShownButtons();
    std::set<std::string> known;
    for (const LobbyButton& row : kLobbyButtons)
        known.insert(row.button);
    for (const std::string& name : lobby)
        EXPECT_EQ(1u, known.count(name)) << "the lobby shows " << name << ", which the test does not know";
    for (const LobbyButton& row : kLobbyButtons)
        EXPECT_TRUE(!row.always || lobby.count(row.button)) << "the lobby does not show " << row.button;
    // What a new player's screens show, read once each is open.
    const std::map<std::string, std::function<void()>> newPlayersScreens = {
        {"FriendsButton", [&] { FriendsOfANewPlayer(mouse); }},
        {"AvatarRoomButton", [&] { ACartWithNothingToBuy(mouse); }},
        {"ProfileButton", [&] { ProfileOfANewPlayer(mouse); }},
        {"MenuHallButton", [&] { ExpectTheStatusBarShown(mouse, "the halls"); }},
        {"PlayGiftButton", [&] { GiftsOfANewPlayer(mouse); }},
        {"MenuRankingButton",
         [&] {
             ASSERT_NO_FATAL_FAILURE(RankingOfANewPlayer(mouse));
             ExpectTheLobbyTitleShown(mouse, "the ranking");
         }},
        {"OptionsButton", [&] { OptionsOfANewPlayer(mouse); }},
        {"FriendListButton", [&] { BuddiesOfANewPlayer(mouse); }},
        {"ChatSpeakButton", [&] { TypeAndEditInTheChatField(mouse); }},
        {"TickerOpenButton",
         [&] {
             ASSERT_NO_FATAL_FAILURE(ExpectTheChatWindowOpaque(mouse));
             ExpectTheLobbyTitleShown(mouse, "the chat window");
         }},
    };
    for (const LobbyButton& row : kLobbyButtons)
    {
        if (!lobby.count(row.button))
            continue;
        SCOPED_TRACE(row.button);
        if (!row.close)
        {
            ASSERT_NO_FATAL_FAILURE(mouse.Click(row.button, [] { return !GetShellHost().GetAlerts().GetShown().empty(); },
                                                "show its alert"));
            ASSERT_NO_FATAL_FAILURE(mouse.ClickAlert(1, row.screen));
        }
        else
        {
            const std::string screen = row.screen;
            ASSERT_EQ(nullptr, FindShown(screen)) << screen << " is shown before the click";
            ASSERT_NO_FATAL_FAILURE(mouse.Click(row.button,
                                                [&] { return (!row.scene || mouse.Logged(row.scene)) && FindShown(screen); },
                                                "show " + screen));
            if (const auto check = newPlayersScreens.find(row.button); check != newPlayersScreens.end())
            {
                ASSERT_NO_FATAL_FAILURE(check->second());
            }
            // A screen of the lobby goes back to its home without loading the lobby again, which
            // would open the lobby's start panel (the room list after a room game).
            ASSERT_NO_FATAL_FAILURE(mouse.Click(row.close, [&] {
                return !FindShown(screen) && lobbyShown() && mouse.Logged("Loading: loading level 3") == (row.scene != nullptr);
            }, "close " + screen));
        }
        ASSERT_TRUE(mouse.Until([&] { return ShownButtons() == lobby; }))
            << "the lobby's buttons after " << row.button << ": " << Join(ShownButtons());
    }

    ASSERT_NO_FATAL_FAILURE(OnePopupAtATime(mouse, database));
    ASSERT_TRUE(mouse.Until([&] { return ShownButtons() == lobby; }))
        << "the lobby's buttons after its popups: " << Join(ShownButtons());

    // A robot match: nobody waits, robots dance the round, its results board closes to the lobby.
    ASSERT_NO_FATAL_FAILURE(mouse.Click("MenuMatchButton", [] { return FindShown("QuickMatchPanel") != nullptr; }, "show the match panel"));
    ASSERT_NO_FATAL_FAILURE(mouse.Click("MatchButton", mouse.LoggedLine("Loading: loading level 4"), "start the match"));
    ASSERT_TRUE(mouse.Until([] { return FindShown("ResultsClose") != nullptr; }, 60 * 90)) << "no results board";
    EXPECT_TRUE(mouse.Logged("/dance-results answered 0")) << "the round's results are stored";
    // The board's rows are the player's own and the robots': none offers to befriend or follow.
    ASSERT_TRUE(mouse.Until(mouse.LoggedLine("ResultsBoard: 2. "))) << "the board has no robot's row";
    for (const std::string& name : ShownButtons())
        EXPECT_TRUE(name != "ResultFriend" && name != "ResultFollow") << "the board offers " << name;
    EXPECT_TRUE(gamerun::StoredRows(database, "SELECT from_id FROM friend_requests", 1).empty());
    // The header shows the player's own round, danced not at all: no robot takes the player's
    // name, which the board knows the player by. Every row, the fourth too, lies inside the frame.
    ASSERT_NO_FATAL_FAILURE(mouse.Run(30));
    const RgbaImage& board = GetShellHost().GetDisplay().GetShownFrame();
    gamerun::ExpectHeaderScore(board, 0);
    const nlohmann::json& boardRoot = gamerun::BuiltinObject("ResultsBoard");
    const float boardPixels = gamerun::TransformVector(boardRoot, "m_LocalScale", {1, 1, 1})[1] * board.height / 2;
    const float list = gamerun::TransformVector(gamerun::ChildObject(boardRoot, "ResultsList"), "m_LocalPosition", {0, 0, 0})[1];
    const float rowHalf = gamerun::TransformVector(gamerun::ChildObject(gamerun::BuiltinObject("RhythmResultRow"), "Back"),
                                                   "m_LocalScale", {1, 1, 1})[1] / 2;
    // Rows stand 111 units apart, the fourth's bottom the lowest, above the close button's top.
    EXPECT_LE(board.height / 2 - (list - 3 * 111 - rowHalf) * boardPixels, board.height) << "the fourth row leaves the frame";
    const nlohmann::json& close = gamerun::ChildObject(boardRoot, "ResultsClose");
    const float closeTop = gamerun::TransformVector(close, "m_LocalPosition", {0, 0, 0})[1] +
                           gamerun::TransformVector(gamerun::ChildObject(close, "Back"), "m_LocalScale", {1, 1, 1})[1] / 2;
    EXPECT_LT(closeTop, list - 3 * 111 - rowHalf) << "the close button covers the fourth row";
    ASSERT_NO_FATAL_FAILURE(mouse.Click("ResultsClose", [&] {
        return mouse.Logged("Loading: loading level 3") && FindShown("MenuMatchButton");
    }, "bring the lobby back"));
}
}  // namespace

TEST_F(GameWindowRunTest, AMousePlayerClicksThroughLoginTheLobbysEveryButtonAndARobotMatch)
{
    if (!InChild("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy", "xvfb-run -a -s '-screen 0 1280x1280x24'"))
    {
        ExpectChildPassed();
        return;
    }
    LogCapture log(true);
    gamerun::GameServer server(GetChildFolder());
    ASSERT_FALSE(server.Address().empty()) << ReadTextFile(GetChildFolder() + "/server.log");
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    OrvunPlayer player;
    Start(player, {"--window", "--seed", "4"}, ORVUN_GAME_BUNDLE);
    MousePlayer mouse(player, log);
    PlayTheRoad(mouse, GetChildFolder() + "/game.db");

    for (const LogCapture::Entry& entry : log.Entries())
        EXPECT_TRUE(entry.kind != kConsoleError && entry.kind != kConsoleAssert &&
                    entry.text.find("Exception") == std::string::npos)
            << entry.text;
    // The window closed, however far the road went.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunToTheEnd(player);
    server.Stop();
}
