/*
 * Builds the managed structs that carry players, scores and achievements to scripts, either boxed
 * singly or written in place inside an array. Both routes end in RecordFields, which looks each
 * field up by name and writes at the offset the runtime reports. A missing class gives null, while
 * a missing field is logged and the remaining fields are still filled.
 */
#include "Classes/GameCenterRecords.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
CommonScriptingClasses& Common()
{
    return GetScriptingManager().GetCommonClasses();
}

// The fields of one record, wherever it lies: in a box or in an array's element.
class RecordFields
{
public:
    // Keeps a bare pointer into the box or array and owns nothing, so it must not outlive that
    // object. Copies write to the same record.
    RecordFields(MonoClass* klass, char* fields) : m_Class(klass), m_Fields(fields) {}

    void SetString(const char* name, const std::string& value)
    {
        SetReference(name, reinterpret_cast<MonoObject*>(StdStringToManaged(value)));
    }
    void SetReference(const char* name, MonoObject* value)
    {
        // A reference stored into a managed object has to go through the write barrier, or a
        // generational collector could miss it. The plain memcpy in Set is therefore for numbers
        // only.
        if (char* field = Field(name))
            mono_gc_wbarrier_generic_store(field, value);
    }
    void SetInt(const char* name, int32_t value) { Set(name, &value, sizeof(value)); }
    void SetDouble(const char* name, double value) { Set(name, &value, sizeof(value)); }

private:
    void Set(const char* name, const void* value, size_t size)
    {
        // The byte count comes from the C++ type, so the managed field must be just as wide: four
        // bytes for SetInt, eight for SetDouble.
        if (char* field = Field(name))
            memcpy(field, value, size);
    }
    // The runtime's offsets count the object header, which a value's fields do not start with.
    char* Field(const char* name)
    {
        MonoClassField* field = mono_class_get_field_from_name(m_Class, name);
        if (!field)
        {
            ErrorString(std::string("The managed record ") + mono_class_get_name(m_Class) + " has no field " + name);
            return nullptr;
        }
        // With a 16-byte header, as on 64-bit, a field at runtime offset 24 lies 8 bytes into the
        // value. Without the subtraction the write would land 16 bytes too far.
        return m_Fields + mono_field_get_offset(field) - sizeof(MonoObject);
    }

    MonoClass* m_Class;
    char* m_Fields;
};

MonoObject* NewBox(MonoClass* klass)
{
    return klass ? mono_object_new(mono_domain_get(), klass) : nullptr;
}

RecordFields BoxFields(MonoClass* klass, MonoObject* box)
{
    // Unboxing gives the address just after the object header, which is the start of the value
    // that RecordFields expects.
    return RecordFields(klass, static_cast<char*>(mono_object_unbox(box)));
}

RecordFields ElementFields(MonoClass* klass, MonoArray* array, size_t index)
{
    // Array elements are unboxed values laid end to end, so the step between them is the value
    // size, without an object header.
    const size_t size = size_t(mono_class_value_size(klass, nullptr));
    return RecordFields(klass, static_cast<char*>(GetManagedArrayElementPtr(array, index, size)));
}

// Dates are whole seconds since 1970 in 32 bits.
int32_t Seconds(int64_t date)
{
    return static_cast<int32_t>(date);
}

void FillScore(RecordFields fields, const GameCenterScore& score)
{
    // Split as unsigned halves that the receiver joins again: 4294967301 gives low 5 and high 1,
    // and -2 gives low -2 and high -1.
    const uint64_t value = static_cast<uint64_t>(score.value);
    fields.SetString("category", score.category);
    fields.SetInt("valueLow", static_cast<int32_t>(static_cast<uint32_t>(value)));
    fields.SetInt("valueHigh", static_cast<int32_t>(static_cast<uint32_t>(value >> 32)));
    fields.SetInt("date", Seconds(score.date));
    fields.SetString("formattedValue", score.formattedValue);
    fields.SetString("playerID", score.playerId);
    fields.SetInt("rank", score.rank);
}
}  // namespace

MonoObject* NewUserProfileData(const GameCenterPlayer& player, bool isFriend, MonoObject* image)
{
    MonoClass* klass = Common().gcUserProfileData;
    MonoObject* box = NewBox(klass);
    if (!box)
        return nullptr;
    RecordFields fields = BoxFields(klass, box);
    fields.SetString("userName", player.alias);
    fields.SetString("userID", player.playerId);
    // Flags travel as a 32-bit 0 or 1, because SetInt writes four bytes.
    fields.SetInt("isFriend", isFriend ? 1 : 0);
    fields.SetReference("image", image);
    return box;
}

MonoObject* NewAchievementDescriptionData(const GameCenterAchievementDescription& description)
{
    MonoClass* klass = Common().gcAchievementDescriptionData;
    MonoObject* box = NewBox(klass);
    if (!box)
        return nullptr;
    RecordFields fields = BoxFields(klass, box);
    fields.SetString("identifier", description.identifier);
    fields.SetString("title", description.title);
    fields.SetString("achievedDescription", description.achievedDescription);
    fields.SetString("unachievedDescription", description.unachievedDescription);
    fields.SetInt("hidden", description.hidden ? 1 : 0);
    fields.SetInt("points", description.maximumPoints);
    return box;
}

MonoObject* NewScoreData(const GameCenterScore& score)
{
    MonoClass* klass = Common().gcScoreData;
    MonoObject* box = NewBox(klass);
    if (box)
        FillScore(BoxFields(klass, box), score);
    return box;
}

MonoArray* NewAchievementDataArray(const std::vector<GameCenterAchievement>& achievements)
{
    MonoClass* klass = Common().gcAchievementData;
    // Without the class there is no element type to allocate. An empty list is no failure: it
    // still asks for an array of length 0.
    if (!klass)
        return nullptr;
    MonoArray* array = NewManagedArray(klass, achievements.size());
    for (size_t i = 0; i < achievements.size(); ++i)
    {
        const GameCenterAchievement& achievement = achievements[i];
        RecordFields fields = ElementFields(klass, array, i);
        fields.SetString("identifier", achievement.identifier);
        fields.SetDouble("percentCompleted", achievement.percentComplete);
        fields.SetInt("completed", achievement.IsCompleted() ? 1 : 0);
        fields.SetInt("hidden", achievement.hidden ? 1 : 0);
        fields.SetInt("lastReportedDate", Seconds(achievement.lastReportedDate));
    }
    return array;
}

MonoArray* NewScoreDataArray(const std::vector<GameCenterScore>& scores)
{
    MonoClass* klass = Common().gcScoreData;
    if (!klass)
        return nullptr;
    MonoArray* array = NewManagedArray(klass, scores.size());
    for (size_t i = 0; i < scores.size(); ++i)
        FillScore(ElementFields(klass, array, i), scores[i]);
    return array;
}
