/*
 * Turns description text into a JSON value, refusing repeated keys and too deep nesting as well as
 * bad syntax. The parser sends its events to a reader, which updates a stack of open containers
 * before passing them to the library's builder. The first fault is stored with its path, a false
 * return stops the parse, and ParseDescription throws what was stored.
 */
#include "Tools/Content/DescriptionParser.h"

#include <set>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Tools/Content/DescriptionError.h"

using nlohmann::json;

namespace
{
// Builds the values with the library's own builder and watches the events for the faults it lets
// through, keeping the JSON path of the value being read.
class DescriptionReader : public nlohmann::json_sax<json>
{
public:
    DescriptionReader(const std::string& text, json& result) : m_Text(text), m_Builder(result, false) {}

    bool null() override { return Value() && m_Builder.null(); }
    bool boolean(bool value) override { return Value() && m_Builder.boolean(value); }
    bool number_integer(number_integer_t value) override { return Value() && m_Builder.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return Value() && m_Builder.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t& text) override
    {
        return Value() && m_Builder.number_float(value, text);
    }
    bool string(string_t& value) override { return Value() && m_Builder.string(value); }
    bool binary(binary_t& value) override { return Value() && m_Builder.binary(value); }

    bool start_object(std::size_t size) override { return Open(false) && m_Builder.start_object(size); }
    bool key(string_t& name) override
    {
        // The name is stored before the duplicate check so that Path() ends in the repeated key:
        // {"a":1,"a":2} fails at "a".
        Frame& frame = m_Frames.back();
        frame.key = name;
        if (!frame.keys.insert(name).second)
            return Fail(Path(), "the key '" + name + "' is given twice in this object");
        return m_Builder.key(name);
    }
    bool end_object() override
    {
        m_Frames.pop_back();
        return m_Builder.end_object();
    }
    bool start_array(std::size_t size) override { return Open(true) && m_Builder.start_array(size); }
    bool end_array() override
    {
        m_Frames.pop_back();
        return m_Builder.end_array();
    }

    // Syntax errors carry their line and column; a number out of range only its byte offset.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override
    {
        std::string what = error.what();
        // Library messages open with a bracketed exception tag, which is cut off.
        const size_t tag = what.find("] ");
        if (tag != std::string::npos)
            what = what.substr(tag + 2);
        // Ids in the 100s are parse errors, whose text already gives the position; others, such as
        // 406 for a number out of range, get it from Place().
        if (error.id / 100 != 1)
            what = Place(position) + ": " + what;
        return Fail(std::string(), "it is not JSON (" + what + ").");
    }

    const DescriptionError* GetError() const { return m_Failed ? &m_Error : nullptr; }

private:
    struct Frame
    {
        bool array = false;
        size_t count = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // A value starts: in an array it takes the next index.
    bool Value()
    {
        // The first element becomes "[0]", the next "[1]"; a top-level value has no frame and so
        // no key.
        if (!m_Frames.empty() && m_Frames.back().array)
            m_Frames.back().key = FormatString("[%zu]", m_Frames.back().count++);
        return true;
    }

    bool Open(bool array)
    {
        // This must run before the push, because the index belongs to the enclosing array and
        // Path() needs it if the depth check fails.
        Value();
        if (m_Frames.size() >= static_cast<size_t>(kMaxDescriptionNesting))
            return Fail(Path(), FormatString("is nested deeper than %d levels", kMaxDescriptionNesting));
        m_Frames.emplace_back();
        m_Frames.back().array = array;
        return true;
    }

    std::string Path() const
    {
        std::string path;
        // Array keys join without a dot: frames holding "levels", "[1]" and "objects" give
        // "levels[1].objects".
        for (const Frame& frame : m_Frames)
            path += frame.array || path.empty() ? frame.key : "." + frame.key;
        return path;
    }

    std::string Place(size_t position) const
    {
        int line = 1;
        size_t lineStart = 0;
        for (size_t i = 0; i < position && i < m_Text.size(); ++i)
            if (m_Text[i] == '\n')
            {
                ++line;
                lineStart = i + 1;
            }
        return FormatString("at line %d, column %zu", line, position - lineStart);
    }

    bool Fail(const std::string& path, const std::string& reason)
    {
        // Only the first fault is kept; a later one cannot replace it.
        if (!m_Failed)
            m_Error = DescriptionError{path, reason};
        m_Failed = true;
        return false;
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& m_Text;
    nlohmann::detail::json_sax_dom_parser<json> m_Builder;
    std::vector<Frame> m_Frames;
    DescriptionError m_Error;
    bool m_Failed = false;
};
}  // namespace

json ParseDescription(const std::string& text)
{
    json result;
    DescriptionReader reader(text, result);
    if (!json::sax_parse(text, &reader) || reader.GetError())
    {
        if (const DescriptionError* error = reader.GetError())
            throw *error;
        // Reached when the parse stopped without the reader recording a fault.
        FailAt(std::string(), "it is not JSON.");
    }
    return result;
}
