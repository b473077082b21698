// The main dialog's template is written twice: as resource script text in
// ui/win32/Kestrin.rc for the resource compiler, and as numbers in
// ui/DialogTemplate.h for the Qt window and the tests. This reads the script
// and holds it against the header, on every platform.
#include "ui/DialogTemplate.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace kestrin {

void PrintTo(const TemplateRect& r, std::ostream* out)
{
    *out << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
}

namespace {

struct ScriptControl {
    std::string id;
    TemplateRect rect;
    bool operator==(const ScriptControl&) const = default;
};

void PrintTo(const ScriptControl& control, std::ostream* out)
{
    *out << control.id << " ";
    PrintTo(control.rect, out);
}

// IDD_MAIN_DIALOG as the resource script writes it.
struct ScriptDialog {
    TemplateRect rect{};
    std::string caption;  // the CAPTION statement's argument, as written
    std::vector<ScriptControl> controls;
};

// One line without its line end (LF, or CR LF in a checkout with Windows line ends).
bool ReadLine(std::istream& in, std::string& line)
{
    if (!std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

TemplateRect RectOf(const std::smatch& match, std::size_t first)
{
    return {std::stoi(match[first]), std::stoi(match[first + 1]), std::stoi(match[first + 2]),
            std::stoi(match[first + 3])};
}

std::optional<ScriptDialog> ReadMainDialog(const char* path)
{
    static const std::regex header(R"(IDD_MAIN_DIALOG\s+DIALOGEX\s+(-?\d+),\s*(-?\d+),\s*(\d+),\s*(\d+)\s*)");
    static const std::regex caption(R"(CAPTION\s+(.*?)\s*)");
    // KIND ["text",] ID, x, y, width, height, style
    static const std::regex control(
        R"(\s*[A-Z]+\s+(?:"[^"]*"\s*,\s*)?(\w+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,.*)");

    std::ifstream in(path);
    std::string line;
    std::smatch match;
    while (ReadLine(in, line) && !std::regex_match(line, match, header)) {
    }
    if (!in)
        return std::nullopt;
    ScriptDialog dialog;
    dialog.rect = RectOf(match, 1);
    while (ReadLine(in, line) && line != "BEGIN") {
        if (std::regex_match(line, match, caption))
            dialog.caption = match[1];
    }
    while (ReadLine(in, line) && line != "END") {
        if (std::regex_match(line, match, control))
            dialog.controls.push_back({match[1], RectOf(match, 2)});
    }
    return dialog;
}

TEST(DialogTemplate, ResourceScriptHasTheSameSizeAndCaption)
{
    const std::optional<ScriptDialog> dialog = ReadMainDialog(KESTRIN_RESOURCE_SCRIPT);
    ASSERT_TRUE(dialog) << "no IDD_MAIN_DIALOG DIALOGEX in " << KESTRIN_RESOURCE_SCRIPT;
    EXPECT_EQ(dialog->rect, dialog_template::kDialogRect);
    // The caption that ui/DialogTemplate.h has too, made from the project's version.
    EXPECT_EQ(dialog->caption, "KESTRIN_DIALOG_CAPTION");
}

TEST(DialogTemplate, ResourceScriptHasTheSameControlsInTheSameOrder)
{
    using namespace dialog_template;
    const std::optional<ScriptDialog> dialog = ReadMainDialog(KESTRIN_RESOURCE_SCRIPT);
    ASSERT_TRUE(dialog) << "no IDD_MAIN_DIALOG DIALOGEX in " << KESTRIN_RESOURCE_SCRIPT;
    const std::vector<ScriptControl> expected = {
        {"IDC_SOURCE_COMBO", kSourceComboRect}, {"IDC_DEST_COMBO", kDestComboRect},
        {"IDC_STATIC", kArrowRect},             {"IDC_PERFORM_COPY", kPerformCopyRect},
        {"IDC_STATUS", kStatusRect},            {"IDC_STATIC", kSourceLabelRect},
        {"IDC_STATIC", kDestLabelRect},
    };
    EXPECT_EQ(dialog->controls, expected);
}

}  // namespace
}  // namespace kestrin
