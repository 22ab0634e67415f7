/*
 * Checks a JSON text against a BodyRule and hands it back as a Body with typed getters.
 * ValidateBody tests the raw bytes, parses them into a tree, reads the text again for what the
 * tree cannot show, then compares the tree with the rule's members in both directions. It stops at
 * the first broken rule and reports it in the result's error, led by the member's name or "body".
 * The getters do no checking themselves: they rely on a body that passed and on being asked for
 * members by the kind the rule gives them.
 */
#include "Server/Protocol/Body.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace server
{
namespace
{
// No body the game writes nests deeper than a list of entries in an object.
constexpr int kMaxNesting = 8;
constexpr size_t kMaxTallyEntries = 4096;

// Remembers the last member name before a parse error, so the error can name the member whose
// value is broken (NaN, a number beyond a double, a truncated text).
struct LastKey : nlohmann::json_sax<nlohmann::json>
{
    std::string last;
    // Objects and lists open at the moment; back at 0 once the outermost value has closed.
    int depth = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++depth > 0; }
    bool key(string_t& name) override
    {
        // Names come from the text and may be long, so the error quotes at most 64 bytes.
        last = name.substr(0, 64);
        return true;
    }
    bool end_object() override { return --depth >= 0; }
    bool start_array(std::size_t) override { return ++depth > 0; }
    bool end_array() override { return --depth >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// Reads a text that has already failed to parse a second time, just to find where it broke.
// {"a":1,"b":NaN} stops after the name b at depth 1, so b is blamed; {"a":1} x stops at depth 0,
// so the body is.
std::string ParseError(std::string_view text)
{
    LastKey tracker;
    nlohmann::json::sax_parse(text.begin(), text.end(), &tracker, nlohmann::json::input_format_t::json, true);
    // Past the end of the object, the text as a whole is wrong, not one member.
    if (tracker.last.empty() || tracker.depth == 0)
        return "body: not one JSON text";
    return tracker.last + ": not a JSON value of its kind";
}

// The JSON reader keeps the last of a repeated member; the first member given twice in one object,
// or empty when there is none.
struct RepeatedMember : nlohmann::json_sax<nlohmann::json>
{
    // One list of names for each object still open, innermost last. The same name in two entries
    // of a list is therefore no repeat.
    std::vector<std::vector<std::string>> objects;
    std::string repeated;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override
    {
        objects.emplace_back();
        return true;
    }
    bool key(string_t& name) override
    {
        std::vector<std::string>& names = objects.back();
        if (std::find(names.begin(), names.end(), name) != names.end())
        {
            repeated = name.substr(0, 64);
            // Returning false stops the reader, so the first repeat found is the one reported.
            return false;
        }
        names.push_back(name);
        return true;
    }
    bool end_object() override
    {
        objects.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// Counts brackets on the raw text, before any tree is built: eight levels pass, the ninth is
// refused. Surplus closing brackets can take the depth below zero, but the parser refuses such a
// text at that bracket.
bool NestsTooDeeply(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (inString)
        {
            // The escaped character is skipped, so \" does not end the string and brackets inside
            // strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > kMaxNesting)
                return true;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

void KindRange(const MemberRule& rule, int64_t& low, int64_t& high)
{
    switch (rule.kind)
    {
    case MemberKind::Int16:
        low = std::numeric_limits<int16_t>::min();
        high = std::numeric_limits<int16_t>::max();
        break;
    case MemberKind::Int32:
        low = std::numeric_limits<int32_t>::min();
        high = std::numeric_limits<int32_t>::max();
        break;
    default:
        low = std::numeric_limits<int64_t>::min();
        high = std::numeric_limits<int64_t>::max();
        break;
    }
    // Bounds in the rule replace the kind's range as a pair; 0 and 0 together mean that none are
    // given. Setting just a minimum of 1 would leave 1 to 0, which no value meets.
    if (rule.minimum != 0 || rule.maximum != 0)
    {
        low = rule.minimum;
        high = rule.maximum;
    }
}

// Used for the integer kinds alone; CheckMember words the other kinds' errors itself.
const char* KindName(MemberKind kind)
{
    switch (kind)
    {
    case MemberKind::Int16: return "a 16-bit integer";
    case MemberKind::Int32: return "a 32-bit integer";
    case MemberKind::Int64: return "a 64-bit integer";
    case MemberKind::Double: return "a finite number";
    case MemberKind::Text: return "a text or null";
    case MemberKind::TallyList: return "a list of {id, count}";
    }
    return "";
}

bool IntegerInRange(const nlohmann::json& value, int64_t low, int64_t high)
{
    // Goes by how the number is written: 1.0 and 1e3 are read as floating point and refused, even
    // though their values are whole.
    if (!value.is_number_integer())
        return false;
    if (value.is_number_unsigned())
    {
        uint64_t v = value.get<uint64_t>();
        // The reader stores non-negative integers as unsigned. They are compared with high before
        // the cast, so 9223372036854775808 is refused instead of turning negative; a negative high
        // is ruled out first, as it would become huge when cast.
        return high >= 0 && v <= static_cast<uint64_t>(high) && static_cast<int64_t>(v) >= low;
    }
    int64_t v = value.get<int64_t>();
    return v >= low && v <= high;
}

// Empty when the value fits the rule, otherwise the rule it breaks.
std::string CheckMember(const MemberRule& rule, const nlohmann::json& value)
{
    switch (rule.kind)
    {
    case MemberKind::Int16:
    case MemberKind::Int32:
    case MemberKind::Int64:
    {
        int64_t low, high;
        KindRange(rule, low, high);
        if (!value.is_number_integer())
            return std::string("must be ") + KindName(rule.kind);
        if (!IntegerInRange(value, low, high))
            return "must be from " + std::to_string(low) + " to " + std::to_string(high);
        return {};
    }
    case MemberKind::Double:
        // Integers pass too; Body::Double converts them.
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            return "must be a finite number";
        return {};
    case MemberKind::Text:
    {
        if (value.is_null())
            return {};
        if (!value.is_string())
            return "must be a text or null";
        const std::string& text = value.get_ref<const std::string&>();
        // An escaped NUL ("\u0000") decodes into the text; no store or reader takes it.
        if (text.find('\0') != std::string::npos)
            return "must not hold a NUL character";
        // The limit counts UTF-8 bytes, not characters: "é" takes two.
        if (text.size() > rule.maxLength)
            return "must be at most " + std::to_string(rule.maxLength) + " bytes long";
        // The split ids are dropped here; only the form is being checked. An empty text passes as
        // a list of no ids.
        std::vector<int32_t> ids;
        if (rule.form == TextForm::IdList && !SplitIdList(text, ids))
            return "must be decimal ids joined by \"|\"";
        return {};
    }
    case MemberKind::TallyList:
    {
        if (!value.is_array())
            return "must be a list of {id, count}";
        if (value.size() > kMaxTallyEntries)
            return "must hold at most " + std::to_string(kMaxTallyEntries) + " entries";
        for (const nlohmann::json& entry : value)
        {
            // Two members that include both names leave no room for a third, and the lookups below
            // need both to exist.
            if (!entry.is_object() || entry.size() != 2 || !entry.contains("id") || !entry.contains("count"))
                return "entries must be objects of exactly id and count";
            if (!IntegerInRange(entry["id"], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()) ||
                !IntegerInRange(entry["count"], 0, std::numeric_limits<int32_t>::max()))
                return "entries need a 32-bit id and a count from 0 to 2147483647";
        }
        return {};
    }
    }
    // A kind outside the enum refuses the value rather than letting it through.
    return "has an unknown kind";
}
}

// The special members are defined here, where nlohmann::json is a complete type, as deleting it
// through a unique_ptr requires.
Body::Body() = default;
Body::Body(std::unique_ptr<nlohmann::json> json) : m_Json(std::move(json)) {}
Body::Body(Body&&) noexcept = default;
Body& Body::operator=(Body&&) noexcept = default;
Body::~Body() = default;

// The member must be one the rule names, since [] does not report a missing name. The cast from
// unsigned loses nothing, because CheckMember held the value within int64_t.
int64_t Body::Int(std::string_view member) const
{
    const nlohmann::json& value = (*m_Json)[std::string(member)];
    return value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
}

double Body::Double(std::string_view member) const
{
    return (*m_Json)[std::string(member)].get<double>();
}

// A null gives nullopt, which stays distinct from an empty text.
std::optional<std::string> Body::Text(std::string_view member) const
{
    const nlohmann::json& value = (*m_Json)[std::string(member)];
    if (value.is_null())
        return std::nullopt;
    return value.get<std::string>();
}

// Keeps the entries in the order of the text, and an id listed twice yields two items. The
// conversions to int32_t rely on the ranges CheckMember has tested.
std::vector<TallyItem> Body::Tally(std::string_view member) const
{
    std::vector<TallyItem> items;
    for (const nlohmann::json& entry : (*m_Json)[std::string(member)])
        items.push_back({entry["id"].get<int32_t>(), entry["count"].get<int32_t>()});
    return items;
}

// The order matters: the size and nesting limits come before the parsing they bound, and the tree
// is searched only once it is known to be an object.
BodyResult ValidateBody(const BodyRule& rule, std::string_view text)
{
    BodyResult result;
    if (text.size() > kMaxBodyBytes)
    {
        result.error = "body: longer than " + std::to_string(kMaxBodyBytes) + " bytes";
        return result;
    }
    if (NestsTooDeeply(text))
    {
        result.error = "body: nested too deeply";
        return result;
    }
    // The JSON reader takes a NUL for the end of the text, so that anything after it would pass unread.
    if (text.find('\0') != std::string_view::npos)
    {
        result.error = "body: not one JSON text (it holds a NUL byte)";
        return result;
    }
    // The false turns exceptions off: a malformed text gives a discarded value instead of a throw.
    auto json = std::make_unique<nlohmann::json>(nlohmann::json::parse(text.begin(), text.end(), nullptr, false));
    if (json->is_discarded())
    {
        result.error = ParseError(text);
        return result;
    }
    // The tree has already merged repeated members, so they can only be found in the text. That
    // text is known to parse, so this pass ends early only on a repeat.
    RepeatedMember members;
    nlohmann::json::sax_parse(text.begin(), text.end(), &members, nlohmann::json::input_format_t::json, true);
    if (!members.repeated.empty())
    {
        result.error = members.repeated + ": given twice";
        return result;
    }
    if (!json->is_object())
    {
        result.error = std::string("body: must be one ") + rule.record + " object";
        return result;
    }
    // Unknown members are looked for before missing ones, so a misspelt name is reported as itself
    // and not as the absence of the right one.
    for (auto it = json->begin(); it != json->end(); ++it)
    {
        bool known = false;
        for (const MemberRule& member : rule.members)
            known = known || it.key() == member.name;
        if (!known)
        {
            result.error = it.key().substr(0, 64) + ": not a member of " + rule.record;
            return result;
        }
    }
    for (const MemberRule& member : rule.members)
    {
        auto it = json->find(member.name);
        // Every member of the rule is required. A null text still counts as present; leaving the
        // member out does not.
        if (it == json->end())
        {
            result.error = std::string(member.name) + ": missing";
            return result;
        }
        std::string broken = CheckMember(member, *it);
        if (!broken.empty())
        {
            result.error = std::string(member.name) + ": " + broken;
            return result;
        }
    }
    result.ok = true;
    // The tree moves into the body, so iterators and references into it should not be used past
    // this point.
    result.body = Body(std::move(json));
    return result;
}

// Turns "12|7" into 12 and 7. Signs and spaces are refused, leading zeros are accepted. On false,
// ids may already hold the parts read before the bad one.
bool SplitIdList(std::string_view text, std::vector<int32_t>& ids)
{
    ids.clear();
    if (text.empty())
        return true;
    size_t pos = 0;
    for (;;)
    {
        size_t bar = text.find('|', pos);
        std::string_view part = text.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos);
        // Nine digits reach at most 999999999, so the sum below cannot overflow int32_t. The empty
        // test refuses "|1", "1||2" and "1|".
        if (part.empty() || part.size() > 9)
            return false;
        int32_t id = 0;
        for (char c : part)
        {
            if (c < '0' || c > '9')
                return false;
            id = id * 10 + (c - '0');
        }
        ids.push_back(id);
        if (bar == std::string_view::npos)
            return true;
        pos = bar + 1;
    }
}
}
