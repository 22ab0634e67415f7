/*
 * Holds the fixed tables of the human model with the functions that look them up, and builds and
 * serializes the Human record. The tables are indexed directly by bone, muscle, finger bone or
 * goal without range checks, so their rows and the enums have to change together. The constructor
 * leaves each bone unmapped and sets the mass shares, CreateHuman adds skeleton, pose and arrays,
 * and Transfer hands the record to the blob writer. A bone index of -1 means unmapped, which
 * HumanGetFootHeight relies on.
 */
#include "Runtime/Animation/Evaluation/Human/Human.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"

namespace kelvara
{
namespace
{
// Finger words, phalanx words, finger-muscle words, bone names, muscle names: one table.
constexpr int kPhalanxNameStart = kFingerCount;
// Each section starts where the one before it ends: fingers at 0, phalanges at 5, finger-muscle
// words at 8, bones at 12 and muscles at 36, which makes 88 names. A changed count moves the
// sections after it.
constexpr int kFingerMuscleNameStart = kPhalanxNameStart + kPhalanxCount;
constexpr int kBoneNameStart = kFingerMuscleNameStart + kFingerMuscleWordCount;
constexpr int kMuscleNameStart = kBoneNameStart + kHumanBoneCount;

// The size comes from the counts, so one name too many fails to compile, but one too few only
// leaves a null pointer at the end. Bone names follow the order of HumanBone, muscle names that of
// kMuscleBones.
const char* const kNames[kMuscleNameStart + kHumanMuscleCount] = {
    "Thumb", "Index", "Middle", "Ring", "Little",
    "Proximal", "Intermediate", "Distal",
    "1 Stretched", "Spread", "2 Stretched", "3 Stretched",
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right",
    "Chest Front-Back", "Chest Left-Right", "Chest Twist Left-Right",
    "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right",
    "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up", "Right Eye In-Out",
    "Jaw Close", "Jaw Left-Right",
    "Left Upper Leg Front-Back", "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out",
    "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out",
    "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out",
    "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back",
    "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out",
    "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back",
    "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up",
    "Right Hand In-Out",
};

// Bit n stands for bone n. The bones left clear, and so optional, are the chest, neck, shoulders,
// toes, eyes and jaw.
constexpr uint32_t kRequiredBoneMask = 0x7E4FF;

// Each bone's muscles about z, y and x.
const int32_t kBoneMuscles[kHumanBoneCount * 3] = {
    -1, -1, -1, 18, 19, 20, 26, 27, 28, 21, -1, 22, 29, -1, 30, 23, 24, -1, 31, 32, -1, 0, 1, 2,
    3, 4, 5, 6, 7, 8, 9, 10, 11, 34, 35, -1, 43, 44, -1, 36, 37, 38, 45, 46, 47, 39, -1, 40,
    48, -1, 49, 41, 42, -1, 50, 51, -1, 25, -1, -1, 33, -1, -1, 12, 13, -1, 14, 15, -1, 16, 17, -1,
};

// The inverse of kBoneMuscles, with which it must agree: muscle 22 gives kLeftLowerLeg here, and
// that bone's row above, 21, -1, 22, has it as the x muscle. The hips have no muscle and so do not
// appear.
const int32_t kMuscleBones[kHumanMuscleCount] = {
    kSpine, kSpine, kSpine, kChest, kChest, kChest, kNeck, kNeck, kNeck, kHead, kHead, kHead,
    kLeftEye, kLeftEye, kRightEye, kRightEye, kJaw, kJaw,
    kLeftUpperLeg, kLeftUpperLeg, kLeftUpperLeg, kLeftLowerLeg, kLeftLowerLeg, kLeftFoot, kLeftFoot, kLeftToes,
    kRightUpperLeg, kRightUpperLeg, kRightUpperLeg, kRightLowerLeg, kRightLowerLeg, kRightFoot, kRightFoot, kRightToes,
    kLeftShoulder, kLeftShoulder, kLeftUpperArm, kLeftUpperArm, kLeftUpperArm, kLeftLowerArm, kLeftLowerArm,
    kLeftHand, kLeftHand,
    kRightShoulder, kRightShoulder, kRightUpperArm, kRightUpperArm, kRightUpperArm, kRightLowerArm, kRightLowerArm,
    kRightHand, kRightHand,
};

// Relative weights that add up to 82.5; the constructor divides them by that sum. Eyes and jaw
// weigh nothing.
const float kDefaultMass[kHumanBoneCount] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f,
                                             0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

// Rows hold pre-rotation, axis, lower and upper limits in degrees about x, y and z, signs, type
// and mode. Apart from the hips, limits of 0 and 0 go with an axis for which kBoneMuscles has no
// muscle, such as y of the lower legs. Pre-rotations need not have unit length: -0.268 beside a w
// of 1 is the tangent of -15 degrees, hence a turn of -30 degrees about x. Where left and right
// rows differ, it is in the signs, and for upper and lower arms in the pre-rotation too.
const DefaultAxesRow kDefaultBoneAxes[kHumanBoneCount] = {
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {1, 1, 1, 1}, 1, 0},
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {-1, -1, 1, 1}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, 1, 1, 1}, 1, -2},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, -1, 1, 1}, 1, -2},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 2},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0.268f, 0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, -0.268f, -0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {-1, 1, 1, 1}, 1, 0},
    {{0, 0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, -0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, 1, -1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, -1, -1, 1}, 1, 3},
    {{0.09f, 0, 0, 1}, {1, 0, 0, 0}, {0, -10, -10, 0}, {0, 10, 10, 0}, {1, 1, -1, 1}, 1, 3},
};

// One quaternion per goal in the order of HumanGoalIndex; the feet share the same one, the hands
// do not.
const float4 kGoalOrientation[kHumanGoalCount] = {
    {0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.5f}, {0.707107f, 0, 0.707107f, 0}, {0, 0.707107f, 0, 0.707107f}};

// Per finger bone (3 × finger + phalanx): pre-rotation, axis, limits in degrees, signs, type and
// mode. Rows are for the left hand; the right hand uses them mirrored.
const DefaultAxesRow kDefaultFingerAxes[kHandBoneCount] = {
    {{0, 0.125f, 0.125f, 1}, {0, 1, 0, 0}, {0, -25, -20, 0}, {0, 25, 20, 0}, {-1, -1, 1, -1}, 1, 0},
    {{0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, -1}, 1, 0},
    {{0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, -1}, 1, 0},
    {{0, 0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, -1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, -1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, -0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, -0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
};

// The end bone comes first and again last, so entry 0 alone names the goal's bone and entries 1 to
// 3 run down the limb. The left hand goal reads 17, 13, 15, 17.
const int32_t kGoalChains[kHumanGoalCount][4] = {
    {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
    {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
    {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand},
};

float DefaultMassSum()
{
    float sum = 0;
    for (float mass : kDefaultMass)
        sum += mass;
    return sum;
}
}  // namespace

Human::Human()
{
    // Node 0 is a valid index, so unmapped entries need -1 rather than zeroed memory.
    std::fill_n(m_HumanBoneIndex, kHumanBoneCount, -1);
    std::fill_n(m_ColliderIndex, kHumanBoneCount, -1);
    // Summed once, at the first construction. Dividing by it makes the shares add up to 1 within
    // rounding; the hips get 12 / 82.5, about 0.145.
    static const float sum = DefaultMassSum();
    for (int i = 0; i < kHumanBoneCount; ++i)
        m_HumanBoneMass[i] = kDefaultMass[i] / sum;
}

// Fields are passed in the order Human declares them, and each count goes ahead of the array whose
// transfer takes it. A new field of the struct needs its line here in the same position.
void Human::Transfer(BlobWriter& writer)
{
    writer.Transfer(m_RootX, "m_RootX");
    TransferOffsetPtr(writer, m_Skeleton);
    TransferOffsetPtr(writer, m_SkeletonPose);
    TransferOffsetPtr(writer, m_LeftHand);
    TransferOffsetPtr(writer, m_RightHand);
    writer.Transfer(m_HandlesCount, "m_HandlesCount");
    TransferLinkedArray(writer, m_Handles, m_HandlesCount);
    writer.Transfer(m_ColliderCount, "m_ColliderCount");
    TransferLinkedArray(writer, m_ColliderArray, m_ColliderCount);
    TransferStaticArray(writer, m_HumanBoneIndex, "m_HumanBoneIndex");
    TransferStaticArray(writer, m_HumanBoneMass, "m_HumanBoneMass");
    TransferStaticArray(writer, m_ColliderIndex, "m_ColliderIndex");
    writer.Transfer(m_Scale, "m_Scale");
    writer.Transfer(m_ArmTwist, "m_ArmTwist");
    writer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    writer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    writer.Transfer(m_LegTwist, "m_LegTwist");
    writer.Transfer(m_ArmStretch, "m_ArmStretch");
    writer.Transfer(m_LegStretch, "m_LegStretch");
    writer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    writer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    writer.Transfer(m_HasRightHand, "m_HasRightHand");
}

// Fingers open the table, so no offset is added; the argument must be below 5, as entry 5 is
// already the first phalanx word.
const char* GetFingerName(int finger) { return kNames[finger]; }
const char* GetPhalanxName(int phalanx) { return kNames[kPhalanxNameStart + phalanx]; }
const char* GetFingerMuscleName(int word) { return kNames[kFingerMuscleNameStart + word]; }
const char* GetHumanBoneName(int bone) { return kNames[kBoneNameStart + bone]; }
// Muscle 0 is entry 36 and muscle 51 is entry 87, the last of the table.
const char* GetMuscleName(int muscle) { return kNames[kMuscleNameStart + muscle]; }

// For bone 10, the head, the shifted mask is 0x1F9 with its lowest bit set; for bone 8, the chest,
// it is 0x7E4 with that bit clear.
bool IsRequiredHumanBone(int bone) { return (kRequiredBoneMask >> bone) & 1u; }
// Rows list z first, hence 2 - axis. The left upper leg, bone 1, about x reads entry 3 + 2 = 5,
// which is muscle 20, its twist. Test the result for -1 before using it as a muscle index.
int32_t MuscleFromHumanBone(int bone, int axis) { return kBoneMuscles[3 * bone + (2 - axis)]; }
int32_t HumanBoneFromMuscle(int muscle) { return kMuscleBones[muscle]; }
float GetHumanBoneDefaultMass(int bone) { return kDefaultMass[bone]; }
const DefaultAxesRow& GetDefaultHumanBoneAxes(int bone) { return kDefaultBoneAxes[bone]; }
const DefaultAxesRow& GetDefaultFingerAxes(int fingerBone) { return kDefaultFingerAxes[fingerBone]; }
float4 GetHumanGoalOrientation(int goal) { return kGoalOrientation[goal]; }
const int32_t* GetHumanGoalChain(int goal) { return kGoalChains[goal]; }

void InitFullHumanPoseMask(HumanPoseMask& mask)
{
    mask.word0 = 0xFFFFFFFFu;
    // Sets just the bits below kBitCount and leaves the rest of word1 clear. The shift needs a
    // count from 32 to 63, since moving a 32-bit one by 32 places is undefined.
    mask.word1 = (1u << (HumanPoseMask::kBitCount - 32)) - 1;
}

// Both legs have to be complete: a mask that lacks one of these 16 muscles, a toe's for instance,
// gives false.
bool MaskHasLegs(const HumanPoseMask& mask)
{
    // Muscles 18-33, the two legs, are bits 19-34.
    for (int bit = 19; bit <= 34; ++bit)
        if (!mask.Test(bit))
            return false;
    return true;
}

// The skeleton and pose are linked to the new record, so they have to stay alive as long as it is
// used. The bone mapping, hands and hand flags keep their defaults and are left for the caller to
// fill in.
Human* CreateHuman(Skeleton* skeleton, SkeletonPose* pose, uint32_t handleCount, uint32_t colliderCount,
                   memory::Allocator& allocator)
{
    Human* human = memory::NewRecord<Human>(allocator);
    if (!human)
        return nullptr;
    Handle* handles = memory::NewRecordArray<Handle>(handleCount, allocator);
    Collider* colliders = memory::NewRecordArray<Collider>(colliderCount, allocator);
    // A null array counts as a refusal only if entries were asked for, so a human without handles
    // or colliders can still be created.
    if ((handleCount && !handles) || (colliderCount && !colliders))
        return nullptr;
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(pose);
    human->m_HandlesCount = handleCount;
    human->m_Handles.Set(handles);
    human->m_ColliderCount = colliderCount;
    human->m_ColliderArray.Set(colliders);
    return human;
}

float HumanGetFootHeight(const Human& human, bool left)
{
    const int32_t node = human.m_HumanBoneIndex[left ? kLeftFoot : kRightFoot];
    const Skeleton* skeleton = human.m_Skeleton.Get();
    // An unmapped foot must not reach the node array, where -1 would index before its start; it is
    // passed on as axes -1 instead.
    const int32_t axes = node < 0 ? -1 : skeleton->m_Node.Get()[node].m_AxesId;
    // An unmapped foot and a foot node without axes both give a height of 0, which a caller cannot
    // tell from a real length of 0.
    return axes < 0 ? 0.0f : skeleton->m_AxesArray.Get()[axes].m_Length;
}
}  // namespace kelvara
