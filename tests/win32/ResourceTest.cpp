// The resources as they were compiled into Kestrin.exe: the dialog template
// control by control, the nine icon images, the version record, the manifest.
#include "ui/DialogTemplate.h"
#include "ui/win32/resource.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winver.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kestrin {
namespace {

// Kestrin.exe's resources, mapped as data.
class ProgramResources {
public:
    // Mapped as a data file, the program is neither run nor has its imports resolved. If the load
    // fails, module_ stays null and Bytes returns empty strings, so a test fails at its own
    // checks.
    ProgramResources() : module_(LoadLibraryExA(KESTRIN_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ProgramResources()
    {
        if (module_)
            FreeLibrary(module_);
    }
    // A copy would free the same module handle a second time.
    ProgramResources(const ProgramResources&) = delete;
    ProgramResources& operator=(const ProgramResources&) = delete;

    // The bytes of one resource; empty when there is none.
    std::string Bytes(LPCSTR type, int id) const
    {
        // The null check matters: FindResourceA takes a null module to mean the running program,
        // so a failed load would search the test's own resources.
        const HRSRC found = module_ ? FindResourceA(module_, MAKEINTRESOURCEA(id), type) : nullptr;
        const HGLOBAL loaded = found ? LoadResource(module_, found) : nullptr;
        if (!loaded)
            return std::string();
        // Built from pointer and size because resource data holds zero bytes. The copy stays valid
        // after the module is freed.
        return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module_, found));
    }

private:
    HMODULE module_;
};

// Reads the little-endian fields of a resource in order.
class Reader {
public:
    // Keeps a reference, not a copy: the string must outlive the reader, so a temporary must not
    // be passed.
    explicit Reader(const std::string& bytes) : bytes_(bytes) {}

    // Takes the next sizeof(T) bytes, copied with memcpy because a field may lie at an unaligned
    // offset. Past the end it records a test failure and returns zero, so a short resource can't
    // cause a read outside the string.
    template <typename T>
    T Read()
    {
        T value{};
        // AlignTo may already have moved at_ past the end; adding instead of subtracting keeps the
        // unsigned comparison right in that case too.
        if (at_ + sizeof(T) > bytes_.size()) {
            ADD_FAILURE() << "resource ends early";
            at_ = bytes_.size();
            return value;
        }
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }

    // A zero-terminated UTF-16 text of ASCII characters.
    std::string Text()
    {
        std::string text;
        // The zero is consumed but not returned: 4F 00 4B 00 00 00 gives "OK" and moves on six
        // bytes. The position check ends the loop when the bytes run out before a zero.
        for (WORD c = Read<WORD>(); c != 0 && at_ < bytes_.size(); c = Read<WORD>())
            text += static_cast<char>(c);
        return text;
    }

    // A text, or 0xFFFF followed by an ordinal, written as "#<ordinal>".
    std::string TextOrOrdinal()
    {
        // Peeking leaves the first character of an ordinary text for Text to read. The words FFFF
        // 0080 give "#128"; a single zero word, meaning nothing is there, gives "".
        if (Peek() == 0xFFFF) {
            Read<WORD>();
            return "#" + std::to_string(Read<WORD>());
        }
        return Text();
    }

    // Rounds up, counted from the start of the resource: with a boundary of 4, 38 becomes 40 and
    // 40 stays.
    void AlignTo(std::size_t boundary) { at_ = (at_ + boundary - 1) / boundary * boundary; }
    bool AtEnd() const { return at_ >= bytes_.size(); }

private:
    WORD Peek() const
    {
        // Stays 0 when fewer than two bytes are left, which sends TextOrOrdinal to Text, where
        // Read reports the early end.
        WORD value = 0;
        if (at_ + sizeof value <= bytes_.size())
            std::memcpy(&value, bytes_.data() + at_, sizeof value);
        return value;
    }

    const std::string& bytes_;
    std::size_t at_ = 0;
};

// One control as the template stores it, without its help id and creation data. Equality covers
// every field, so one differing style bit fails the test.
struct Control {
    std::string kind;  // the class ordinal: #128 button, #130 static, #133 combo box
    DWORD id;
    std::string text;
    TemplateRect rect;
    DWORD style;
    DWORD exStyle;
    bool operator==(const Control&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print controls that differ.
// The id is cast to int so that 0xFFFFFFFF shows as -1, and std::dec undoes std::hex, which would
// otherwise stay set on the stream.
void PrintTo(const Control& c, std::ostream* out)
{
    *out << c.kind << " id " << static_cast<int>(c.id) << " \"" << c.text << "\" at " << c.rect.x << "," << c.rect.y
         << " " << c.rect.width << "x" << c.rect.height << " style 0x" << std::hex << c.style << " ex 0x" << c.exStyle
         << std::dec;
}

constexpr char kButton[] = "#128";
constexpr char kStatic[] = "#130";
constexpr char kComboBox[] = "#133";
// The cast is needed in the braced table of expected controls, where a negative int constant would
// not convert to DWORD.
constexpr DWORD kNoId = static_cast<DWORD>(IDC_STATIC);

// Styles are compared whole, so these three constants also spell out the bits that the resource
// compiler adds by default, such as WS_CHILD and WS_VISIBLE.
constexpr DWORD kComboStyle =
    WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT;
constexpr DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

TEST(KestrinResources, MainDialogTemplateIsTheOneTheDialogIsDrawnFrom)
{
    using namespace dialog_template;
    const ProgramResources resources;
    // The A form of the macro fits the LPCSTR parameter whether or not UNICODE is defined;
    // RT_DIALOG itself becomes a wide pointer when it is.
    const std::string bytes = resources.Bytes(MAKEINTRESOURCEA(5) /* RT_DIALOG */, IDD_MAIN_DIALOG);
    ASSERT_FALSE(bytes.empty());
    Reader in(bytes);
    EXPECT_EQ(in.Read<WORD>(), 1);       // DIALOGEX version
    EXPECT_EQ(in.Read<WORD>(), 0xFFFF);  // DIALOGEX signature
    EXPECT_EQ(in.Read<DWORD>(), 0u);     // help id
    EXPECT_EQ(in.Read<DWORD>(), static_cast<DWORD>(WS_EX_APPWINDOW));
    // DS_SETFONT is what puts the font fields (point size to typeface) after the caption; without
    // it the controls would follow directly.
    EXPECT_EQ(in.Read<DWORD>(), static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                                   DS_SETFONT | DS_FIXEDSYS));
    const WORD controlCount = in.Read<WORD>();
    EXPECT_EQ(in.Read<short>(), kDialogRect.x);
    EXPECT_EQ(in.Read<short>(), kDialogRect.y);
    EXPECT_EQ(in.Read<short>(), kDialogRect.width);
    EXPECT_EQ(in.Read<short>(), kDialogRect.height);
    EXPECT_EQ(in.TextOrOrdinal(), "");  // no menu
    EXPECT_EQ(in.TextOrOrdinal(), "");  // the standard dialog class
    EXPECT_EQ(in.Text(), kCaption);
    EXPECT_EQ(in.Read<WORD>(), 8);  // point size
    EXPECT_EQ(in.Read<WORD>(), 0);  // weight
    EXPECT_EQ(in.Read<BYTE>(), 0);  // not italic
    EXPECT_EQ(in.Read<BYTE>(), 1);  // character set
    EXPECT_EQ(in.Text(), "MS Shell Dlg");

    std::vector<Control> controls;
    for (WORD i = 0; i < controlCount; ++i) {
        // Each control starts on a 4-byte boundary. One with text "-->" takes 24 fixed bytes, 4
        // for its class ordinal, 8 for the text and 2 for the extra count: 38, so two bytes of
        // padding follow.
        in.AlignTo(4);
        Control c{};
        in.Read<DWORD>();  // help id
        c.exStyle = in.Read<DWORD>();
        c.style = in.Read<DWORD>();
        c.rect.x = in.Read<short>();
        c.rect.y = in.Read<short>();
        c.rect.width = in.Read<short>();
        c.rect.height = in.Read<short>();
        c.id = in.Read<DWORD>();
        c.kind = in.TextOrOrdinal();
        c.text = in.TextOrOrdinal();
        // Length in bytes of the control's creation data, which must be stepped over for the next
        // control to be read from its true start.
        const WORD extra = in.Read<WORD>();
        for (WORD skip = 0; skip < extra; ++skip)
            in.Read<BYTE>();
        controls.push_back(c);
    }
    // In template order, which is also the tab order, so a reordered template fails even with the
    // same controls.
    const std::vector<Control> expected = {
        {kComboBox, IDC_SOURCE_COMBO, "", kSourceComboRect, kComboStyle, 0},
        {kComboBox, IDC_DEST_COMBO, "", kDestComboRect, kComboStyle, 0},
        {kStatic, kNoId, "-->", kArrowRect, kLabelStyle, 0},
        {kButton, IDC_PERFORM_COPY, "Perform Copy Operation", kPerformCopyRect, kButtonStyle, 0},
        {kStatic, IDC_STATUS, "Status:", kStatusRect, kLabelStyle, 0},
        {kStatic, kNoId, "Source Material Name:", kSourceLabelRect, kLabelStyle, 0},
        {kStatic, kNoId, "Destination Material Name:", kDestLabelRect, kLabelStyle, 0},
    };
    EXPECT_EQ(controls, expected);
}

// The group resource is only a directory: a 6-byte header, then 14 bytes per image (132 for nine)
// ending in the id of the RT_ICON resource that holds the picture. Each picture is fetched by that
// id and turned into a real icon.
TEST(KestrinResources, IconHasNineImagesThatWindowsCanLoad)
{
    const ProgramResources resources;
    const std::string group = resources.Bytes(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, IDR_MAINFRAME);
    ASSERT_FALSE(group.empty());
    Reader in(group);
    EXPECT_EQ(in.Read<WORD>(), 0);
    EXPECT_EQ(in.Read<WORD>(), 1);  // icons
    const WORD count = in.Read<WORD>();

    std::vector<std::pair<int, int>> sizesAndDepths;
    for (WORD i = 0; i < count; ++i) {
        const int width = in.Read<BYTE>();
        const int height = in.Read<BYTE>();
        in.Read<BYTE>();  // colour count
        in.Read<BYTE>();
        in.Read<WORD>();  // planes
        const int bits = in.Read<WORD>();
        const DWORD size = in.Read<DWORD>();
        const WORD id = in.Read<WORD>();
        EXPECT_EQ(width, height);
        sizesAndDepths.emplace_back(width, bits);

        std::string image = resources.Bytes(MAKEINTRESOURCEA(3) /* RT_ICON */, id);
        EXPECT_EQ(image.size(), size);
        // TRUE asks for an icon, not a cursor, and 0x00030000 is the format version the call
        // expects.
        const HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(image.data()),
                                                    static_cast<DWORD>(image.size()), TRUE, 0x00030000, width,
                                                    height, LR_DEFAULTCOLOR);
        EXPECT_NE(icon, nullptr) << width << " px, " << bits << " bits";
        if (icon)
            DestroyIcon(icon);
    }
    // Sorted by size and then depth, so the order of images within the group doesn't matter.
    std::sort(sizesAndDepths.begin(), sizesAndDepths.end());
    const std::vector<std::pair<int, int>> expected = {{16, 4}, {16, 8}, {16, 24}, {32, 4}, {32, 8},
                                                       {32, 24}, {48, 4}, {48, 8}, {48, 24}};
    EXPECT_EQ(sizesAndDepths, expected);
}

TEST(KestrinResources, VersionRecordIsOneZeroZeroOneForUSEnglish)
{
    const DWORD size = GetFileVersionInfoSizeA(KESTRIN_EXE, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoA(KESTRIN_EXE, 0, size, data.data()));

    // VerQueryValueA hands back pointers into data, so data must outlive them and nothing is
    // freed.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG takes the low word first: (0, 1) is major 1, minor 0, and (1, 0) below is build 0,
    // revision 1.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(1, 0));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(1, 0));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    // Four bytes are one pair of language and code page, so the record has exactly one
    // translation.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);

    char* fileVersion = nullptr;
    // The block is named after that pair in hexadecimal: 0409, then 04E4 for 1252. Its text is
    // stored apart from the numeric version, so it is checked separately.
    ASSERT_TRUE(VerQueryValueA(data.data(), "\\StringFileInfo\\040904E4\\FileVersion",
                               reinterpret_cast<void**>(&fileVersion), &length));
    EXPECT_STREQ(fileVersion, "1.0.0.1");
}

TEST(KestrinResources, ManifestAsksForCommonControlsSixAndDpiAwareness)
{
    const ProgramResources resources;
    // Id 1 is where Windows looks for the manifest of an executable.
    const std::string manifest = resources.Bytes(MAKEINTRESOURCEA(24) /* RT_MANIFEST */, 1);
    // A plain text search, so attribute order, quotes and spacing must match exactly. A missing
    // manifest comes back empty and fails here.
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);
    EXPECT_NE(manifest.find("<dpiAwareness"), std::string::npos);
}

}  // namespace
}  // namespace kestrin
