#pragma once
// The request bodies the game writes, and their validation: exactly one JSON object with exactly
// the record's members, each of its kind and within its range, before anything reaches the store.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server
{
// Caps on what the server reads of one request.
constexpr size_t kMaxBodyBytes = 64 * 1024;
constexpr size_t kMaxVoiceBytes = 64 * 1024;
// The most the server reads of any request: the largest voice and the form around it.
constexpr size_t kMaxRequestBytes = kMaxVoiceBytes + 4096;

enum class MemberKind
{
    Int16,
    Int32,
    Int64,
    Double,
    Text,
    TallyList, // list of {id: int32, count: int32}
};

// What a text member may hold. Every text may also be null, which the game writes for an absent
// text; an endpoint that needs the text refuses null itself.
enum class TextForm
{
    Any,
    IdList, // decimal ids joined by "|", or empty
};

struct MemberRule
{
    const char* name;
    MemberKind kind;
    size_t maxLength = 0; // texts: in bytes
    TextForm form = TextForm::Any;
    int64_t minimum = 0;  // integers, when limited
    int64_t maximum = 0;  // minimum == maximum == 0: the kind's own range
};

struct BodyRule
{
    const char* record;
    std::vector<MemberRule> members;
};

struct TallyItem
{
    int32_t id;
    int32_t count;
};

// A body that passed validation; the accessors take member names that the rule holds.
class Body
{
public:
    Body();
    explicit Body(std::unique_ptr<nlohmann::json> json);
    Body(Body&&) noexcept;
    Body& operator=(Body&&) noexcept;
    ~Body();

    int64_t Int(std::string_view member) const;
    double Double(std::string_view member) const;
    // Null when the game sent null.
    std::optional<std::string> Text(std::string_view member) const;
    std::vector<TallyItem> Tally(std::string_view member) const;

private:
    std::unique_ptr<nlohmann::json> m_Json;
};

struct BodyResult
{
    bool ok = false;
    std::string error; // "<member>: <rule>", or what is wrong with the whole text
    Body body;
};

BodyResult ValidateBody(const BodyRule& rule, std::string_view text);

// Splits an id list ("3|7|12") into its ids; an empty text is an empty list. False when a part
// is not a decimal id of 1 to 9 digits.
bool SplitIdList(std::string_view text, std::vector<int32_t>& ids);
}
