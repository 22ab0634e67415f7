#pragma once
// The login web view's answer, read from the body of a page it loaded: the page carries the
// marker "loginResult|" and, on one line, a JSON object with the keys "username" and "key".

#include <string>

enum class LoginResult
{
    kNone,     // not a result page: the view stays open
    kRefused,  // a result that can't be passed on ("|" in a value): the view stays open
    kFound,    // `reply` holds username "|" key, a missing value written "(null)"
};

// The body is never logged or kept.
LoginResult ExtractLoginResult(const std::string& body, std::string& reply);

// The leftmost match of the regular expression \{.+\} (ECMAScript: a dot matches no line break,
// so a match ends at the last "}" of its line); false when there is none. A scan, not a regular
// expression engine: a long line can't exhaust the stack.
bool FindBracedText(const std::string& text, std::string& found);
