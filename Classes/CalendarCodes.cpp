/*
 * Maps codes to identifiers and back through one table, both directions bounded by the same
 * OS-dependent count.
 */
#include "Classes/CalendarCodes.h"

#include <iterator>

#include "Classes/SystemVersion.h"

namespace
{
// A code is the index here, so entries must keep their order and the later ones stay last.
const char* const kCalendarIdentifiers[] = {
    "gregorian", "buddhist", "chinese", "hebrew", "islamic", "islamic-civil", "japanese",
    // From system 4.0 on.
    "roc", "persian", "indian", "iso8601",
};
constexpr int kCalendarsBefore40 = 7;

int KnownCalendarCount()
{
    return GetOSVersionFlags().isOS40OrLater ? static_cast<int>(std::size(kCalendarIdentifiers)) : kCalendarsBefore40;
}
}  // namespace

const char* CalendarIdentifierForCode(int code)
{
    return code >= 0 && code < KnownCalendarCount() ? kCalendarIdentifiers[code] : nullptr;
}

int CalendarCodeForIdentifier(const std::string& identifier)
{
    // Before 4.0 "roc" is not reached and gives 0, the code of "gregorian".
    for (int code = 0; code < KnownCalendarCount(); ++code)
        if (identifier == kCalendarIdentifiers[code])
            return code;
    return 0;
}

const char* CurrentCalendarIdentifier()
{
    return kCalendarIdentifiers[0];
}
