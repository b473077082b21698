/*
 * Fills the settings from environment variables, leaving the defaults in place wherever a variable
 * gives nothing usable.
 */
#include "faces/HistoryEnvironment.h"

#include "faces/Environment.h"

#include <charconv>
#include <string>

namespace kestrin {

HistorySettings ReadHistorySettings()
{
    HistorySettings settings;
    if (const std::optional<std::filesystem::path> keep = platform::EnvironmentPath("KESTRIN_HISTORY_KEEP")) {
        const std::string text = keep->string();
        std::size_t count = 0;
        // Text that does not start with a digit, or a number too large for size_t, reports an
        // error and leaves the default.
        if (std::from_chars(text.data(), text.data() + text.size(), count).ec == std::errc())
            settings.keep = count;
    }
    // Returns with root still unset, which is what turns history off.
    if (const std::optional<std::filesystem::path> switched = platform::EnvironmentPath("KESTRIN_HISTORY");
        switched && switched->string() == "off")
        return settings;
    settings.root = platform::EnvironmentPath("KESTRIN_HISTORY_DIR");
    if (!settings.root || settings.root->empty())
        settings.root = platform::DefaultHistoryRoot();
    return settings;
}

}  // namespace kestrin
