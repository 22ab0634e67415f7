// Form decoding and body validation, without sockets.

#include "Server/Protocol/Body.h"
#include "Server/Protocol/Endpoints.h"
#include "Server/Protocol/Form.h"
#include "Server/Protocol/Request.h"

#include <gtest/gtest.h>

using namespace server;

namespace
{
struct FormCase
{
    const char* name;
    std::string contentType;
    std::string body;
    bool ok;
    std::string field;    // when ok: a field to look at
    std::string value;    // its value
    std::string fileName; // its file name
};

std::string Multipart(const std::string& boundary, const std::string& parts)
{
    return parts + "--" + boundary + "--\r\n";
}

std::string Part(const std::string& boundary, const std::string& disposition, const std::string& content)
{
    return "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition +
           "\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
}
}

TEST(ServerForm, DecodesBothEncodingsAndRefusesBrokenForms)
{
    const std::string b = "----b0und";
    const std::string mp = "multipart/form-data; boundary=" + b;
    const std::string binary("a\0b\r\n--x\r\nc", 11);
    const FormCase cases[] = {
        {"plain field", "application/x-www-form-urlencoded", "json=%7B%22a%22%3A1%7D", true, "json", "{\"a\":1}", ""},
        {"plus is a space", "application/x-www-form-urlencoded", "json=a+b%20c", true, "json", "a b c", ""},
        {"the shell's type without ;", "application/x-www-form-urlencoded charset=utf-8", "json=1", true, "json", "1", ""},
        {"empty pairs skipped", "application/x-www-form-urlencoded", "&json=1&", true, "json", "1", ""},
        {"escape cut short", "application/x-www-form-urlencoded", "json=%7", false, "", "", ""},
        {"escape not hex", "application/x-www-form-urlencoded", "json=%zz", false, "", "", ""},
        {"field twice", "application/x-www-form-urlencoded", "json=1&json=2", false, "", "", ""},
        {"not a form", "application/json", "{}", false, "", "", ""},
        {"multipart file", mp, Multipart(b, Part(b, "name=\"voice\"; filename=\"k1.wav\"", binary)), true, "voice",
         binary, "k1.wav"},
        {"multipart text", mp, Multipart(b, Part(b, "name=\"json\"", "{}")), true, "json", "{}", ""},
        {"quoted boundary", "multipart/form-data; boundary=\"" + b + "\"",
         Multipart(b, Part(b, "name=\"json\"", "x")), true, "json", "x", ""},
        {"no boundary", "multipart/form-data", Multipart(b, Part(b, "name=\"json\"", "x")), false, "", "", ""},
        {"wrong start", mp, "garbage" + Multipart(b, Part(b, "name=\"json\"", "x")), false, "", "", ""},
        // As the game's web requests send it.
        {"an empty preamble line", mp, "\r\n" + Multipart(b, Part(b, "name=\"json\"", "x")), true, "json", "x", ""},
        {"a preamble of text", mp, "note\r\n" + Multipart(b, Part(b, "name=\"json\"", "x")), false, "", "", ""},
        {"unclosed part", mp, "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nabc", false, "", "", ""},
        {"headers never end", mp, "--" + b + "\r\nContent-Disposition: form-data; name=\"a\"", false, "", "", ""},
        {"part without a name", mp, Multipart(b, Part(b, "filename=\"x\"", "x")), false, "", "", ""},
        {"nothing after the boundary", mp, "--" + b, false, "", "", ""},
    };
    for (const FormCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FormDecodeResult result = DecodeForm(c.contentType, c.body);
        EXPECT_EQ(result.ok, c.ok) << result.error;
        if (!c.ok)
        {
            EXPECT_FALSE(result.error.empty());
            continue;
        }
        const FormField* field = result.Find(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->value, c.value);
        EXPECT_EQ(field->fileName, c.fileName);
        EXPECT_EQ(field->isFile, !c.fileName.empty());
    }
}

namespace
{
const BodyRule kRule{"TestBody",
                     {{"id", MemberKind::Int64},
                      {"value", MemberKind::Int32},
                      {"small", MemberKind::Int16},
                      {"flag", MemberKind::Int32, 0, TextForm::Any, 0, 1},
                      {"latitude", MemberKind::Double},
                      {"text", MemberKind::Text, 8},
                      {"outfit", MemberKind::Text, 64, TextForm::IdList},
                      {"entries", MemberKind::TallyList}}};

std::string WithMember(const std::string& member, const std::string& json)
{
    std::string base = R"({"id":1,"value":2,"small":3,"flag":1,"latitude":1.5,"text":"abc","outfit":"1|22","entries":[{"id":1,"count":2}]})";
    size_t at = base.find("\"" + member + "\":");
    size_t start = at + member.size() + 3;
    size_t end = start;
    int depth = 0;
    for (; end < base.size(); ++end)
    {
        char c = base[end];
        if (c == '[' || c == '{')
            ++depth;
        else if (c == ']' || (c == '}' && depth > 0))
            --depth;
        else if ((c == ',' || c == '}') && depth == 0)
            break;
    }
    return base.substr(0, start) + json + base.substr(end);
}
}

TEST(ServerBody, ValidatesExactlyTheRecordsMembersKindsAndRanges)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string error; // empty: valid
    } cases[] = {
        {"the whole record", WithMember("id", "1"), ""},
        {"int64 extremes", WithMember("id", "-9223372036854775808"), ""},
        {"int64 top", WithMember("id", "9223372036854775807"), ""},
        {"null text", WithMember("text", "null"), ""},
        {"empty id list", WithMember("outfit", "\"\""), ""},
        {"empty tally", WithMember("entries", "[]"), ""},
        {"integral double", WithMember("latitude", "2"), ""},
        {"int64 overflow", WithMember("id", "9223372036854775808"),
         "id: must be from -9223372036854775808 to 9223372036854775807"},
        {"int32 overflow", WithMember("value", "2147483648"), "value: must be from -2147483648 to 2147483647"},
        {"int32 underflow", WithMember("value", "-2147483649"), "value: must be from -2147483648 to 2147483647"},
        {"int16 overflow", WithMember("small", "32768"), "small: must be from -32768 to 32767"},
        {"limited int", WithMember("flag", "2"), "flag: must be from 0 to 1"},
        {"int as text", WithMember("value", "\"2\""), "value: must be a 32-bit integer"},
        {"int as double", WithMember("value", "2.0"), "value: must be a 32-bit integer"},
        {"int as null", WithMember("id", "null"), "id: must be a 64-bit integer"},
        {"NaN", WithMember("latitude", "NaN"), "latitude: not a JSON value of its kind"},
        {"beyond a double", WithMember("latitude", "1e400"), "latitude: not a JSON value of its kind"},
        {"double as text", WithMember("latitude", "\"1\""), "latitude: must be a finite number"},
        {"text too long", WithMember("text", "\"abcdefghi\""), "text: must be at most 8 bytes long"},
        {"text as number", WithMember("text", "5"), "text: must be a text or null"},
        {"id list with a letter", WithMember("outfit", "\"1|a\""), "outfit: must be decimal ids joined by \"|\""},
        {"id list with an empty id", WithMember("outfit", "\"1||2\""), "outfit: must be decimal ids joined by \"|\""},
        {"id list ending in a bar", WithMember("outfit", "\"1|\""), "outfit: must be decimal ids joined by \"|\""},
        {"tally not a list", WithMember("entries", "{}"), "entries: must be a list of {id, count}"},
        {"tally entry extra member", WithMember("entries", R"([{"id":1,"count":2,"x":3}])"),
         "entries: entries must be objects of exactly id and count"},
        {"tally count negative", WithMember("entries", R"([{"id":1,"count":-1}])"),
         "entries: entries need a 32-bit id and a count from 0 to 2147483647"},
        {"missing member", R"({"id":1})", "value: missing"},
        {"extra member", WithMember("id", "1, \"extra\":0"), "extra: not a member of TestBody"},
        {"not an object", "[1]", "body: must be one TestBody object"},
        {"two texts", WithMember("id", "1") + "{}", "body: not one JSON text"},
        {"empty", "", "body: not one JSON text"},
        {"deep nesting", std::string(100, '[') + std::string(100, ']'), "body: nested too deeply"},
        {"oversized", std::string(kMaxBodyBytes + 1, ' '), "body: longer than 65536 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BodyResult result = ValidateBody(kRule, c.text);
        EXPECT_EQ(result.ok, c.error.empty());
        EXPECT_EQ(result.error, c.error);
    }
}

TEST(ServerBody, GivesTheValidatedValuesBack)
{
    BodyResult result = ValidateBody(kRule, WithMember("id", "-9223372036854775808"));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.body.Int("id"), INT64_MIN);
    EXPECT_EQ(result.body.Int("value"), 2);
    EXPECT_DOUBLE_EQ(result.body.Double("latitude"), 1.5);
    EXPECT_EQ(result.body.Text("text"), std::optional<std::string>("abc"));
    std::vector<TallyItem> tally = result.body.Tally("entries");
    ASSERT_EQ(tally.size(), 1u);
    EXPECT_EQ(tally[0].id, 1);
    EXPECT_EQ(tally[0].count, 2);
    BodyResult nullText = ValidateBody(kRule, WithMember("text", "null"));
    ASSERT_TRUE(nullText.ok);
    EXPECT_FALSE(nullText.body.Text("text").has_value());
}

TEST(ServerRequest, FindsTheEndpointAndItsBodyInTheForm)
{
    DecodedRequest unknown = DecodeRequest("/no-such-path", "application/x-www-form-urlencoded", "json={}");
    EXPECT_EQ(unknown.outcome, DecodedRequest::kUnknownPath);

    DecodedRequest good = DecodeRequest("/dance-start", "application/x-www-form-urlencoded", "json=%7B%22id%22%3A7%7D");
    ASSERT_EQ(good.outcome, DecodedRequest::kOk) << good.error;
    EXPECT_EQ(good.body.Int("id"), 7);

    DecodedRequest otherField = DecodeRequest("/dance-start", "application/x-www-form-urlencoded", "data=%7B%7D");
    EXPECT_EQ(otherField.outcome, DecodedRequest::kMalformed);
    EXPECT_EQ(otherField.error, "form: must hold exactly the one text field \"json\"");

    DecodedRequest twoFields =
        DecodeRequest("/dance-start", "application/x-www-form-urlencoded", "json=%7B%22id%22%3A7%7D&x=1");
    EXPECT_EQ(twoFields.outcome, DecodedRequest::kMalformed);

    // The shell's post is the bare object under a form's content type.
    DecodedRequest minGame =
        DecodeRequest("/mingame", "application/x-www-form-urlencoded charset=utf-8", "{\"pid\":12}");
    ASSERT_EQ(minGame.outcome, DecodedRequest::kOk) << minGame.error;
    EXPECT_EQ(minGame.body.Int("pid"), 12);
}

TEST(ServerRequest, TakesAVoiceUploadOnlyAsOneKeyedFileWithinTheCap)
{
    const std::string b = "xyz";
    const std::string type = "multipart/form-data; boundary=" + b;
    DecodedUpload good = DecodeUpload(type, Multipart(b, Part(b, "name=\"voice\"; filename=\"msg-1\"", "RIFF")));
    ASSERT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.key, "msg-1");
    EXPECT_EQ(good.bytes, "RIFF");

    struct Case
    {
        const char* name;
        std::string body;
    } refused[] = {
        {"a text field", Multipart(b, Part(b, "name=\"voice\"", "RIFF"))},
        {"another field", Multipart(b, Part(b, "name=\"sound\"; filename=\"k\"", "RIFF"))},
        {"a path as key", Multipart(b, Part(b, "name=\"voice\"; filename=\"../../etc/passwd\"", "RIFF"))},
        {"an empty key", Multipart(b, Part(b, "name=\"voice\"; filename=\"\"", "RIFF"))},
        {"too large", Multipart(b, Part(b, "name=\"voice\"; filename=\"k\"", std::string(kMaxVoiceBytes + 1, 'v')))},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        DecodedUpload upload = DecodeUpload(type, c.body);
        EXPECT_FALSE(upload.ok);
        EXPECT_FALSE(upload.error.empty());
    }
}

TEST(ServerRequest, SplitsIdLists)
{
    std::vector<int32_t> ids;
    EXPECT_TRUE(SplitIdList("3|7|123456789", ids));
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 7, 123456789}));
    EXPECT_TRUE(SplitIdList("", ids));
    EXPECT_TRUE(ids.empty());
    for (const char* bad : {"|", "1|", "|1", "1234567890", "-1", "1 2", "1|x"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SplitIdList(bad, ids));
    }
}
