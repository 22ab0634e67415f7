/*
 * Tests four separate helpers: user lists that pass messages between components, vertex welding,
 * UTF-8 to UTF-16 conversion and the copying of input events. The user list tests need a scene,
 * and read the result from a shared log in which each receiver writes its object's name. The other
 * tests work on plain values and arrays and need no fixture.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/UTF8.h"
#include "Runtime/Player/UserList.h"
#include "Runtime/Player/WeldVertices.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

namespace
{
// Each receiver is a recording component on a game object of its own, named after it.
class UserListTest : public SceneTest
{
protected:
    RecordingComponent& Receiver(const char* name)
    {
        Orvun::GameObject* gameObject = NewGameObject(name);
        return *Add<RecordingComponent>(*gameObject);
    }
    // Clears the shared log first, so the returned copy holds the receivers of this one send, in
    // the order they were reached.
    std::vector<std::string> Send(UserList& list)
    {
        SceneLog().clear();
        list.SendMessage(kOnLayersChangedMessage);
        return SceneLog();
    }
};

TEST_F(UserListTest, ListsAndNodesLinkBothWaysAndUnlinkFromEitherSide)
{
    RecordingComponent& animator = Receiver("Animator");
    RecordingComponent& first = Receiver("First");
    RecordingComponent& second = Receiver("Second");
    RecordingComponent& third = Receiver("Third");
    UserList users(&animator);
    UserList firstList(&first);
    UserListNode secondNode(&second);
    UserListNode thirdNode(&third);
    UserList::AddUser(users, firstList);
    secondNode.SetTarget(users);
    thirdNode.SetTarget(users);
    // The list is walked from its last entry to its first, so the receiver linked last hears the
    // message first.
    EXPECT_EQ((std::vector<std::string>{"Third:OnLayersChanged", "Second:OnLayersChanged", "First:OnLayersChanged"}),
              Send(users));
    // A link between two lists works from either end: sending on First's list reaches the owner of
    // the other one.
    EXPECT_EQ(std::vector<std::string>{"Animator:OnLayersChanged"}, Send(firstList));

    // The last entry takes the removed one's place and its peer learns the new index.
    firstList.Clear();
    EXPECT_EQ(0, firstList.GetSize());
    // With First gone from place 0, Third moves there and the list is Third, Second. Walked
    // backwards, that gives Second and then Third.
    EXPECT_EQ((std::vector<std::string>{"Second:OnLayersChanged", "Third:OnLayersChanged"}), Send(users));
    // This needs the index Third learned when it was moved; with its old index 2 it would point
    // past the end of the list.
    thirdNode.Clear();
    EXPECT_FALSE(thirdNode.IsInList());
    EXPECT_EQ(std::vector<std::string>{"Second:OnLayersChanged"}, Send(users));
    secondNode.SetTarget(users);
    EXPECT_EQ(1, users.GetSize()) << "linking again unlinks first";

    users.Clear();
    // Clearing from the list's side must reset the nodes as well, or they would go on pointing at
    // a list that no longer holds them.
    EXPECT_FALSE(secondNode.IsInList());
    EXPECT_TRUE(Send(users).empty());
}

TEST_F(UserListTest, AReceiverThatUnlinksItselfLeavesTheOthersReachedOnce)
{
    RecordingComponent& owner = Receiver("Owner");
    UserList users(&owner);
    // Held by pointer, so a node keeps its address while the vector grows; the handlers and the
    // links depend on that.
    std::vector<std::unique_ptr<UserListNode>> nodes;
    for (const char* name : {"A", "B", "C", "D"})
    {
        RecordingComponent& receiver = Receiver(name);
        nodes.push_back(std::make_unique<UserListNode>(&receiver));
        nodes.back()->SetTarget(users);
    }
    UserListNode* c = nodes[2].get();
    UserListNode* a = nodes[0].get();
    // C unlinks itself while the list is being walked. D takes its place at index 2, which the
    // walk has already passed, so D is not reached twice and B comes next.
    static_cast<RecordingComponent*>(c->GetOwner())->m_OnMessage = [c](RecordingComponent&) { c->Clear(); };
    // A is reached last and unlinks B, which has had its message by then. That leaves A and D.
    static_cast<RecordingComponent*>(a->GetOwner())->m_OnMessage = [&nodes](RecordingComponent&) {
        nodes[1]->Clear();
    };
    EXPECT_EQ((std::vector<std::string>{"D:OnLayersChanged", "C:OnLayersChanged", "B:OnLayersChanged",
                                        "A:OnLayersChanged"}),
              Send(users));
    EXPECT_EQ(2, users.GetSize());
    // The handlers run again, and A's handler clears a node that is already unlinked, which must
    // do no harm.
    EXPECT_EQ((std::vector<std::string>{"D:OnLayersChanged", "A:OnLayersChanged"}), Send(users));
}

dynamic_array<Vector3f> Positions(std::initializer_list<Vector3f> values)
{
    dynamic_array<Vector3f> positions;
    for (const Vector3f& value : values)
        positions.push_back(value);
    return positions;
}

dynamic_array<uint16_t> Indices(std::initializer_list<uint16_t> values)
{
    dynamic_array<uint16_t> indices;
    for (uint16_t value : values)
        indices.push_back(value);
    return indices;
}

std::vector<uint16_t> ToVector(const dynamic_array<uint16_t>& values)
{
    return std::vector<uint16_t>(values.begin(), values.end());
}

TEST(WeldVerticesTest, DuplicatedCornersAreWeldedAndTheIndicesRewritten)
{
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
    dynamic_array<Vector3f> positions = Positions({a, b, c, a, c, d, b, d});
    // Each index starts out equal to its position, so the result reads directly as a map from old
    // to new places.
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_TRUE(WeldVertices(positions, nullptr, indices));
    ASSERT_EQ(4u, positions.size());
    EXPECT_TRUE(positions[0] == a && positions[1] == b && positions[2] == c && positions[3] == d);
    // Kept positions stay in order of first appearance. Corner 3 repeats a and becomes 0, corner 4
    // repeats c and becomes 2, and corner 5 is the first d and takes place 3.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 1, 3}), ToVector(indices));

    dynamic_array<Vector3f> unique = Positions({a, b, c});
    dynamic_array<uint16_t> same = Indices({2, 1, 0});
    // False means that nothing was welded; the arrays must then be as they were.
    EXPECT_FALSE(WeldVertices(unique, nullptr, same));
    EXPECT_EQ(3u, unique.size());
    EXPECT_EQ((std::vector<uint16_t>{2, 1, 0}), ToVector(same));
}

TEST(WeldVerticesTest, SkinWeightsMustMatchToo)
{
    const Vector3f p(2, 3, 4);
    dynamic_array<Vector3f> positions = Positions({p, p, p});
    dynamic_array<VertexWeights> weights;
    weights.push_back({{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}});
    weights.push_back({{0.5f, 0.0f, 0, 0}, {1, 2, 0, 0}});
    // Floats just above 0.5 lie about 0.00000006 apart, so this sum really differs from 0.5. It
    // welds with the first entry only because weights are compared with a tolerance.
    weights.push_back({{0.5f, 0.5f + 0.0000001f, 0, 0}, {1, 2, 0, 0}});
    dynamic_array<uint16_t> indices = Indices({0, 1, 2});
    EXPECT_TRUE(WeldVertices(positions, &weights, indices));
    EXPECT_EQ(2u, positions.size());
    // The weights shrink along with the positions, so one index still fits both arrays.
    EXPECT_EQ(2u, weights.size());
    EXPECT_EQ(0.0f, weights[1].weight[1]) << "the second weights differ by 0.5";
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 0}), ToVector(indices));
}

// Damaged mesh files bring positions that are no numbers, all alike in their bits: they stay
// apart, as do infinities, while 0 and -0 weld as the equal positions they are.
TEST(WeldVerticesTest, PositionsThatAreNoFiniteNumbersAreNeverWelded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vector3f a(1, 2, 3);
    dynamic_array<Vector3f> positions =
        Positions({Vector3f(nan, 0, 0), a, Vector3f(inf, 0, 0), Vector3f(nan, 0, 0), Vector3f(0, -0.0f, 0),
                   Vector3f(inf, 0, 0), a, Vector3f(-0.0f, 0, 0)});
    dynamic_array<uint16_t> indices = Indices({0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_TRUE(WeldVertices(positions, nullptr, indices));
    EXPECT_EQ(6u, positions.size());
    // Only two entries weld: the second a goes to place 1, and the last position, zero apart from
    // its signs, goes to place 4. The two NaN and the two infinite positions keep places of their
    // own.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 1, 4}), ToVector(indices));

    // The damaged file's count: as many such positions as a 16-bit index reaches a third of, with
    // a welded position between each.
    dynamic_array<Vector3f> many;
    dynamic_array<uint16_t> all;
    for (int i = 0; i < 21845; ++i)
    {
        many.push_back(Vector3f(nan, nan, nan));
        many.push_back(a);
        all.push_back(static_cast<uint16_t>(2 * i));
        all.push_back(static_cast<uint16_t>(2 * i + 1));
    }
    EXPECT_TRUE(WeldVertices(many, nullptr, all));
    // Each of the 21845 NaN positions stays, and the copies of a become one, which makes 21846.
    EXPECT_EQ(21846u, many.size());
    EXPECT_EQ(1u, all[3]);
    // The NaN of round i, from i = 1 on, lands at place i + 1, because the single a sits at place
    // 1. Entry 43688 belongs to round 21844 and so reads 21845.
    EXPECT_EQ(21845u, all[43688]);
}

TEST(ConvertUTF8ToUTF16Test, SequencesAreValidatedAndAstralCharactersBecomePairs)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool converted;
        std::vector<uint16_t> units;
    };
    // For the pair, F0 9F 98 80 is U+1F600. Less 0x10000 that leaves 0xF600, whose upper ten bits
    // 0x3D give D83D and lower ten bits 0x200 give DE00. Among the refused ones, C0 AF would be a
    // two-byte "/", ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000.
    const Case cases[] = {
        {"ascii", "Ab", true, {0x41, 0x62}},
        {"two bytes", "\xC3\xA9", true, {0xE9}},
        {"four bytes", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
        {"an incomplete sequence at the end is dropped", "a\xE2\x82", true, {0x61}},
        {"an invalid continuation", "\xC3\x28", false, {}},
        {"an overlong form", "\xC0\xAF", false, {}},
        {"an encoded surrogate", "\xED\xA0\x80", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"a lead byte above F4", "\xF5\x80\x80\x80", false, {}},
        {"a lone continuation byte", "\x80z", false, {}},
        {"empty", "", true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<uint16_t> output;
        EXPECT_EQ(c.converted, ConvertUTF8ToUTF16(c.bytes.data(), static_cast<int>(c.bytes.size()), output));
        // A refused input must leave the output empty, not filled up to the bad byte.
        EXPECT_EQ(c.units, ToVector(output));
    }
    uint16_t buffer[4] = {1, 1, 1, 1};
    // Starts at 7, so the 0 checked below must have been written by the failing call.
    int length = 7;
    EXPECT_FALSE(ConvertUTF8ToUTF16("\xC3\x28", 2, buffer, length));
    EXPECT_EQ(0, length);
}
TEST(InputEventTest, CopiesOwnTheirCommandName)
{
    InputEvent event;
    EXPECT_EQ(InputEvent::kIgnore, event.type);
    EXPECT_EQ(nullptr, event.GetCommandName());
    EXPECT_EQ(0, event.button);
    event.type = 4;
    event.mousePosition = Vector2f(3, 4);
    event.keyCode = 27;
    event.SetCommandName("Copy");

    InputEvent copy(event);
    EXPECT_EQ(4, copy.type);
    EXPECT_EQ(27, copy.keyCode);
    EXPECT_EQ(4.0f, copy.mousePosition.y);
    ASSERT_NE(nullptr, copy.GetCommandName());
    EXPECT_STREQ("Copy", copy.GetCommandName());
    // Different pointers show that the characters were copied. With a shared pointer, resetting
    // one event would take the name from the other.
    EXPECT_NE(event.GetCommandName(), copy.GetCommandName());

    InputEvent assigned;
    assigned.SetCommandName("Paste");
    assigned = event;
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    EXPECT_NE(event.GetCommandName(), assigned.GetCommandName());
    const InputEvent& same = assigned;
    // same refers to assigned itself. An operator that freed its old name before copying the new
    // one would lose it here.
    assigned = same;
    EXPECT_STREQ("Copy", assigned.GetCommandName());

    event.Init();
    EXPECT_EQ(InputEvent::kIgnore, event.type);
    EXPECT_EQ(nullptr, event.GetCommandName());
    EXPECT_EQ(0.0f, event.mousePosition.x);
    EXPECT_STREQ("Copy", copy.GetCommandName()) << "the copies keep their own names";
}
}  // namespace
