// The resource container, the registry of open modules, and the compiled resources
// of resources_test.rc read back through ThisModule().
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "RaisedError.h"
#include "StoredBytes.h"
#include "TempDir.h"
#include "resources/ContainerWriter.h"
#include "velcore/ByteOrder.h"
#include "velcore/Diagnostics.h"
#include "velcore/DialogTemplate.h"
#include "velcore/Layout.h"
#include "velcore/MenuResource.h"
#include "velcore/PictureSlice.h"
#include "velcore/PopupRecord.h"
#include "velcore/ResourceModule.h"
#include "velcore/WindowTemplate.h"

namespace vel {
namespace {

using test::ByteList;
using test::Bytes;

// Follows resources from stored bytes to typed values. The first tests build containers with
// ContainerWriter, damage some of them and see whether ResourceModule::Parse accepts them. The
// CompiledResources tests then open the binary's own module through the registry and load its
// strings, templates, images and sound, with expected values that must match the resource script.
// A container that parses can still hold damaged resources, which come to light when a typed Load
// decodes them, as the last test shows. A missing string or image gives an empty result, while the
// typed Load functions raise an error.
std::optional<ResourceModule> ParseContainer(const Bytes& bytes) {
    static const char kName[] = "PROBE";
    // The image must outlive the parse only; the module is not used afterwards.
    const ModuleImage image{kName, bytes.data(), bytes.size()};
    return ResourceModule::Parse(&image);
}

// Entries go in out of order, 7 before 3 and Ring before Alarm, while the built container is
// sorted. Tests below depend on the five entries and their sorted places. The popup data opens
// with the word 1000, low byte first: E8 03 is 0x03E8.
Bytes SampleContainer() {
    ContainerWriter writer;
    writer.Add(kStringResource, 7, ByteList()("seven")({0}).Get());
    writer.Add(kStringResource, 3, ByteList()("three")({0}).Get());
    writer.Add(kPopupResource, 1000, ByteList()({0xE8, 0x03})("&Calendar")({0}).Get());
    writer.AddNamed(kSoundResource, "Ring", ByteList()("RIFF").Get());
    writer.AddNamed(kSoundResource, "Alarm", ByteList()("RIFF!").Get());
    return writer.Build();
}

TEST(ResourceContainer, WriterAndParserAgreeOnEveryEntry) {
    const Bytes bytes = SampleContainer();
    ModuleImage image{"PROBE", bytes.data(), bytes.size()};
    const std::optional<ResourceModule> module = ResourceModule::Parse(&image);
    ASSERT_TRUE(module);
    EXPECT_STREQ(module->Name(), "PROBE");
    // Absent and empty must stay apart, so a failed lookup becomes a marker text instead of an
    // empty string.
    const auto text = [](std::optional<ResourceBytes> found) {
        return found ? std::string(found->begin(), found->end()) : std::string("<none>");
    };
    // The length is given because the stored bytes include the terminating NUL, which a plain
    // literal would drop.
    EXPECT_EQ(text(module->Find(kStringResource, 3)), std::string("three\0", 6));
    EXPECT_EQ(text(module->Find(kStringResource, 7)), std::string("seven\0", 6));
    EXPECT_EQ(text(module->Find(kStringResource, 5)), "<none>");
    EXPECT_EQ(text(module->Find(kPictureResource, 3)), "<none>");
    EXPECT_EQ(text(module->FindNamed(kSoundResource, "Ring")), "RIFF");
    EXPECT_EQ(text(module->FindNamed(kSoundResource, "Alarm")), "RIFF!");
    EXPECT_EQ(text(module->FindNamed(kSoundResource, "Rin")), "<none>");
    EXPECT_EQ(text(module->FindNamed(kBitmapResource, "Ring")), "<none>");
    // The id reserved for names finds no numbered resource.
    EXPECT_EQ(text(module->Find(kSoundResource, ResourceModule::kNamedId)), "<none>");
    // Ids come back ascending although 7 was added first, and named entries have no id to list.
    EXPECT_EQ(module->Ids(kStringResource), (std::vector<uint16_t>{3, 7}));
    EXPECT_TRUE(module->Ids(kSoundResource).empty());

    const Bytes empty = ContainerWriter().Build();
    EXPECT_TRUE(ParseContainer(empty));
}

TEST(ResourceContainer, WriterRefusesRepeatedIdsAndNames) {
    ContainerWriter writer;
    EXPECT_TRUE(writer.Add(kStringResource, 1, {}));
    EXPECT_FALSE(writer.Add(kStringResource, 1, {}));
    // Ids are unique within a type, so a menu may share the number 1 with a string.
    EXPECT_TRUE(writer.Add(kMenuResource, 1, {}));
    EXPECT_FALSE(writer.Add(kMenuResource, ResourceModule::kNamedId, {}));
    EXPECT_TRUE(writer.AddNamed(kSoundResource, "Ring", {}));
    EXPECT_FALSE(writer.AddNamed(kSoundResource, "Ring", {}));
    EXPECT_FALSE(writer.AddNamed(kSoundResource, "", {}));
    // Names are stored up to a NUL, so this one would read back as a.
    EXPECT_FALSE(writer.AddNamed(kSoundResource, std::string("a\0b", 3), {}));
}

TEST(ResourceContainer, RefusesEveryTruncation) {
    const Bytes bytes = SampleContainer();
    for (size_t length = 0; length < bytes.size(); ++length) {
        const Bytes prefix(bytes.begin(), bytes.begin() + ptrdiff_t(length));
        EXPECT_FALSE(ParseContainer(prefix)) << "prefix of " << length << " bytes";
    }
}

TEST(ResourceContainer, RefusesDamagedHeadersAndEntries) {
    // Entry fields of the first entry, from the start of the container.
    constexpr size_t kEntry = 12;
    // Copies the sample anew for every row, so rows do not add up their damage. The id and the
    // reserved word share four bytes, and the word form changes one without touching the other.
    const auto patched = [](size_t offset, uint32_t value, bool word = false) {
        Bytes bytes = SampleContainer();
        if (word) {
            StoreLE16(bytes.data() + offset, uint16_t(value));
        } else {
            StoreLE32(bytes.data() + offset, value);
        }
        return bytes;
    };
    // Entries are sorted by type, then id: popup 1000, STR 3, STR 7, then the sounds
    // "Alarm" and "Ring". Swapping the string ids unsorts them.
    Bytes unsorted = SampleContainer();
    // Entries are 20 bytes and the id lies 4 bytes in, so the second id is at 12 + 20 + 4 = 36 and
    // the third at 56.
    StoreLE16(unsorted.data() + kEntry + 20 + 4, 7);
    StoreLE16(unsorted.data() + kEntry + 40 + 4, 3);
    Bytes repeated = SampleContainer();
    // The ids 3 and 3 are still in non-descending order, so refusing this takes a strict
    // comparison.
    StoreLE16(repeated.data() + kEntry + 40 + 4, 3);

    const struct {
        const char* name;
        Bytes bytes;
    } damaged[] = {
        {"bad magic", patched(0, 0x12345678)},
        {"unknown version", patched(4, 2)},
        {"more entries than fit", patched(8, 1000)},
        {"entry count that overflows", patched(8, 0xFFFFFFFF)},
        {"data beyond the end", patched(kEntry + 16, 0x10000)},
        {"data offset that wraps", patched(kEntry + 12, 0xFFFFFFF0)},
        {"reserved word set", patched(kEntry + 6, 1, true)},
        {"numbered entry with a name", patched(kEntry + 8, 20)},
        {"named id without a name", patched(kEntry + 4, 0xFFFF, true)},
        {"name beyond the end", patched(kEntry + 20 * 3 + 8, 0x10000)},
        {"unsorted entries", unsorted},
        {"repeated id", repeated},
        {"header only, cut", ByteList()("VRES")({1, 0, 0}).Get()},
    };
    for (const auto& row : damaged) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ParseContainer(row.bytes));
    }
    EXPECT_FALSE(ResourceModule::Parse(nullptr));
    const ModuleImage noData{"EMPTY", nullptr, 0};
    EXPECT_FALSE(ResourceModule::Parse(&noData));
}

TEST(ResourceContainer, RefusesNameWithoutTerminator) {
    ContainerWriter writer;
    // The data has no NUL of its own, so once the name loses its terminator the data cannot end it
    // by chance.
    writer.AddNamed(kSoundResource, "Ring", ByteList()("abc").Get());
    Bytes bytes = writer.Build();
    ASSERT_TRUE(ParseContainer(bytes));
    // Header, one entry, then the name "Ring" and its NUL, then the data.
    ASSERT_EQ(bytes[32 + 4], 0);
    // Offset 36 is 12 bytes of header, 20 of entry and 4 of name. From here the name runs on into
    // the data.
    bytes[32 + 4] = 'x';
    EXPECT_FALSE(ParseContainer(bytes));
}

// The module of this test binary, opened as a plug-in opens its own.
class CompiledResources : public ::testing::Test {
protected:
    // TearDown gives back this one open, so a test must balance the opens it adds itself.
    void SetUp() override { module_ = OpenModuleResources(nullptr, ThisModule()); }
    void TearDown() override { CloseModuleResources(module_); }
    ResourceModule* module_ = nullptr;
};

TEST_F(CompiledResources, OpensEachModuleOnceAndFindsItByName) {
    ASSERT_NE(module_, nullptr);
    EXPECT_STREQ(module_->Name(), "RESTEST");
    ResourceModule* again = OpenModuleResources(nullptr, ThisModule());
    ResourceModule* byName = OpenModuleResources("RESTEST", nullptr);
    EXPECT_EQ(again, module_);
    EXPECT_EQ(byName, module_);
    // Two of the three opens are given back, so the fixture's own must keep the module in the
    // registry.
    CloseModuleResources(byName);
    CloseModuleResources(again);
    // Still open for the fixture's own use.
    EXPECT_EQ(OpenModuleResources("RESTEST", nullptr), module_);
    CloseModuleResources(module_);

    EXPECT_EQ(test::RaisedError([] { OpenModuleResources("ELSEWHERE", nullptr); }).Code(),
              kErrNoResource);
}

TEST_F(CompiledResources, MalformedContainerRaisesBadResource) {
    static const uint8_t junk[] = {'V', 'R', 'E', 'S', 9, 9, 9, 9, 0, 0, 0, 0};
    // The junk has the right magic and a wrong version. Being static, the image can be used in the
    // lambda without a capture.
    static const ModuleImage image{"JUNK", junk, sizeof junk};
    const HostError error = test::RaisedError([] { OpenModuleResources(nullptr, &image); });
    EXPECT_EQ(error.Code(), kErrBadResource);
    EXPECT_NE(error.Info().find("JUNK"), std::string::npos);
}

TEST_F(CompiledResources, StringsKeepEscapesAndUtf8) {
    const struct {
        int id;
        // A std::string keeps its length, which row 5003 needs: its 12 bytes include a NUL after
        // the sixth. The literal in row 5001 is split because the letter e would otherwise be read
        // into the hex escape before it.
        std::string text;
    } rows[] = {
        {801, "Save New Test As:"},
        {5000, "tab\t quote\" backslash\\ hexA cr\r nl\n"},
        {5001,
         "Gr\xC3\xBC\xC3\x9F"
         "e, \xE6\x97\xA5\xE6\x9C\xAC"},
        {5002, "joined from three"},
        {5003, std::string("before\0after", 12)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(LoadResString(module_, row.id), row.text);
    }
    EXPECT_EQ(LoadResString(module_, 5100, 1), "block index 1");
    // Drops messages left by earlier lookups, so the text checked below comes from the lookup of
    // 5102.
    TakeDiagnostics();
    // A missing string gives empty text and a diagnostic instead of an error.
    EXPECT_EQ(LoadResString(module_, 5102), "");
    EXPECT_NE(TakeDiagnostics().find("no string 5102"), std::string::npos);
    EXPECT_EQ(LoadResString(module_, -1), "");
    EXPECT_EQ(LoadResString(nullptr, 801), "");
}

TEST_F(CompiledResources, WindowTemplate) {
    const WindowTemplate window = WindowTemplate::Load(module_, 2003);
    EXPECT_EQ(window.name, "Rolo Print Dialog");
    EXPECT_EQ(window.frame, (Rect{150, 118, 460, 458}));
    EXPECT_EQ(window.styleA, 128);
    EXPECT_EQ(window.styleB, 192);
    // The list must match in full, so a window added to the script has to be added here as well.
    EXPECT_EQ(module_->Ids(kWindowResource), (std::vector<uint16_t>{2000, 2003}));
}

TEST_F(CompiledResources, MenuWithPositionalItemsAndAPicture) {
    const MenuResource menu = MenuResource::Load(module_, 1000);
    ASSERT_EQ(menu.items.size(), 6u);
    EXPECT_EQ(menu.items[0].commandId, 20553);
    EXPECT_EQ(menu.items[0].caption, "&New Event\tCtrl+I");
    EXPECT_EQ(menu.items[1].commandId, 20549);
    EXPECT_TRUE(menu.items[2].IsSeparator());
    EXPECT_EQ(menu.items[3].commandId, MenuResource::kByPosition);
    EXPECT_EQ(menu.items[3].caption, "Show &Month");
    EXPECT_EQ(menu.items[4].picture, 5100);
    EXPECT_EQ(menu.items[5].flags, MenuResource::kChecked | MenuResource::kDisabled);
}

TEST_F(CompiledResources, PopupRecordAndPictureSlice) {
    const PopupRecord record = PopupRecord::Load(module_, 3021);
    EXPECT_EQ(record.menuId, 1060);
    EXPECT_EQ(record.title, "Print Layout");
    EXPECT_EQ(PopupRecord::Load(module_, 1000).title, "&Calendar");

    const PictureSlice slice = PictureSlice::Load(module_, 5100);
    EXPECT_EQ(slice.bitmap, 16000);
    EXPECT_EQ(slice.mask, 0);
    EXPECT_EQ(slice.left, 31);
    EXPECT_EQ(slice.right, 56);
    EXPECT_EQ(PictureSlice::Load(module_, 10000).mask, 16001);
}

TEST_F(CompiledResources, BitmapsAndIconsAreTheFileBytes) {
    const std::string file = test::ReadFileBytes(VEL_TEST_DATA_DIR "/sheet.png");
    ASSERT_FALSE(file.empty());
    const auto bytesOf = [](ResourceBytes png) { return std::string(png.begin(), png.end()); };
    const HostImage bitmap = LoadModuleBitmap(module_, 16000);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap.module, module_);
    EXPECT_EQ(bitmap.id, 16000);
    EXPECT_EQ(bytesOf(bitmap.png), file);
    EXPECT_EQ(bytesOf(LoadModuleBitmap(module_, 16001).png), file);  // `same 16000`
    EXPECT_EQ(bytesOf(LoadModuleIcon(module_, 1000).png), file);
    EXPECT_EQ(bytesOf(*module_->FindNamed(kBitmapResource, "Query")), file);
    EXPECT_FALSE(LoadModuleBitmap(module_, 1000));  // an icon, not a bitmap
    EXPECT_FALSE(LoadModuleIcon(nullptr, 1000));
    // The drawing at twice the size beside the file comes with the bitmap, and with
    // the bitmaps that repeat it.
    const std::string doubled = test::ReadFileBytes(VEL_TEST_DATA_DIR "/sheet@2x.png");
    ASSERT_FALSE(doubled.empty());
    EXPECT_EQ(bytesOf(LoadModuleBitmap2x(module_, 16000).png), doubled);
    EXPECT_EQ(bytesOf(LoadModuleBitmap2x(module_, 16001).png), doubled);
    EXPECT_FALSE(LoadModuleBitmap2x(module_, 1000));
    EXPECT_FALSE(LoadModuleBitmap2x(nullptr, 16000));
}

TEST_F(CompiledResources, SoundIsMonoPcmWaveAt11127Hz) {
    const ResourceBytes wave = LoadModuleSound(module_, "Ring");
    // A plain PCM header takes 44 bytes, and the fixed offsets read below need them present.
    ASSERT_GE(wave.size(), 44u);
    const auto tag = [&](size_t at) {
        return std::string(wave.begin() + at, wave.begin() + at + 4);
    };
    EXPECT_EQ(tag(0), "RIFF");
    EXPECT_EQ(LoadLE32(&wave[4]), wave.size() - 8);
    EXPECT_EQ(tag(8), "WAVE");
    EXPECT_EQ(tag(12), "fmt ");
    EXPECT_EQ(LoadLE32(&wave[16]), 16u);
    EXPECT_EQ(LoadLE16(&wave[20]), 1);       // PCM
    EXPECT_EQ(LoadLE16(&wave[22]), 1);       // mono
    EXPECT_EQ(LoadLE32(&wave[24]), 11127u);  // samples per second
    EXPECT_EQ(LoadLE32(&wave[28]), 11127u);  // bytes per second
    EXPECT_EQ(LoadLE16(&wave[32]), 1);
    EXPECT_EQ(LoadLE16(&wave[34]), 8);
    EXPECT_EQ(tag(36), "data");

    // 120 ms, 40 ms and 200 ms at 11127 samples a second.
    const auto samples = [](int ms) { return (size_t(ms) * 11127 + 500) / 1000; };
    const size_t count = LoadLE32(&wave[40]);
    // The lengths are rounded to whole samples one by one before they are added: 1335 + 445 + 2225
    // = 4005.
    EXPECT_EQ(count, samples(120) + samples(40) + samples(200));
    // RIFF chunks are padded to even length and the stored count leaves the pad out, so 4005
    // samples make a file of 44 + 4005 + 1 = 4050 bytes.
    ASSERT_EQ(wave.size(), 44 + count + count % 2);
    // Cut to the count, so that the last element is a sample and not the pad byte.
    const ResourceBytes data = wave.subspan(44, count);
    // Tones fade from and to silence, so they start and end without a click.
    EXPECT_EQ(data.front(), 128);
    // Eight-bit wave samples are unsigned with silence at 128. Index 1334 is the last sample of
    // the first tone.
    EXPECT_EQ(data[samples(120) - 1], 128);
    EXPECT_EQ(data.back(), 128);
    const auto [low, high] = std::minmax_element(data.begin(), data.end());
    // At 80 percent the samples swing about 102 to either side of 128, to some 26 and 230, which
    // leaves room for the bounds 40 and 215.
    EXPECT_LT(*low, 40);  // the first tone is at 80 percent
    EXPECT_GT(*high, 215);
    EXPECT_TRUE(LoadModuleSound(module_, "Silence").empty());
}

TEST_F(CompiledResources, DialogsByNumberAndByName) {
    const DialogTemplate dialog = DialogTemplate::Load(module_, 6000);
    EXPECT_EQ(dialog.caption, "Recurrence delete");
    EXPECT_EQ(dialog.font, "Arial");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.width, 263);
    ASSERT_EQ(dialog.items.size(), 6u);
    EXPECT_EQ(dialog.items[0].kind, DialogTemplate::ItemKind::kDefaultButton);
    EXPECT_EQ(dialog.items[1].text, "This && Future");
    EXPECT_EQ(dialog.items[2].id, 0xFFFF);  // -1 in the script
    EXPECT_EQ(dialog.items[3].kind, DialogTemplate::ItemKind::kPicture);
    // For a picture item the text is the name of a bitmap, here the one found by name in the
    // bitmap test.
    EXPECT_EQ(dialog.items[3].text, "Query");
    EXPECT_EQ(dialog.items[5].kind, DialogTemplate::ItemKind::kEdit);

    const DialogTemplate named = DialogTemplate::LoadNamed(module_, "CONFIRMCLOSE");
    EXPECT_EQ(named.caption, "Close Note");
    ASSERT_EQ(named.items.size(), 1u);
    EXPECT_EQ(named.items[0].text, "Yes");
}

TEST_F(CompiledResources, MissingResourcesRaiseNoResourceNamingTypeAndId) {
    const struct {
        const char* name;
        // Held as a function so that the load runs inside RaisedError and not while the table is
        // built.
        std::function<void()> load;
        // The expected text is the type, the id and the module name. A resource name stands in
        // quotes, the popup type appears as the number 4001, and with no module the last part is
        // left out.
        const char* info;
    } rows[] = {
        {"window", [&] { WindowTemplate::Load(module_, 2999); }, "WIND 2999 of RESTEST"},
        {"layout", [&] { Layout::Load(module_, 3999); }, "LAOT 3999 of RESTEST"},
        {"menu", [&] { MenuResource::Load(module_, 1001); }, "MENU 1001 of RESTEST"},
        {"popup", [&] { PopupRecord::Load(module_, 1060); }, "4001 1060 of RESTEST"},
        {"picture", [&] { PictureSlice::Load(module_, 1); }, "XPCT 1 of RESTEST"},
        {"dialog", [&] { DialogTemplate::Load(module_, 6001); }, "DLOG 6001 of RESTEST"},
        {"named dialog", [&] { DialogTemplate::LoadNamed(module_, "NONE"); },
         "DLOG \"NONE\" of RESTEST"},
        {"no module", [] { Layout::Load(nullptr, 3007); }, "LAOT 3007"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const HostError error = test::RaisedError(row.load);
        EXPECT_EQ(error.Code(), kErrNoResource);
        EXPECT_EQ(error.Info(), row.info);
    }
}

TEST(DamagedResources, RaiseBadResourceNamingTypeAndId) {
    ContainerWriter writer;
    // The container is well formed and parses; the damage is inside the resources: a count of 5
    // with one byte after it, a window text without a NUL and a dialog of just two bytes.
    writer.Add(kLayoutResource, 3007, ByteList()({5, 0, 1}).Get());
    writer.Add(kWindowResource, 2000, ByteList()("no terminator").Get());
    writer.AddNamed(kDialogResource, "CUT", ByteList()({0, 0}).Get());
    const Bytes bytes = writer.Build();
    const ModuleImage image{"BROKEN", bytes.data(), bytes.size()};
    std::optional<ResourceModule> module = ResourceModule::Parse(&image);
    ASSERT_TRUE(module);

    const HostError layout = test::RaisedError([&] { Layout::Load(&*module, 3007); });
    EXPECT_EQ(layout.Code(), kErrBadResource);
    EXPECT_EQ(layout.Info(), "LAOT 3007 of BROKEN");
    // The error points at the very image the module was parsed from, so the image has to outlive
    // this check.
    EXPECT_EQ(layout.Module(), &image);
    EXPECT_EQ(test::RaisedError([&] { WindowTemplate::Load(&*module, 2000); }).Code(),
              kErrBadResource);
    EXPECT_EQ(test::RaisedError([&] { DialogTemplate::LoadNamed(&*module, "CUT"); }).Info(),
              "DLOG \"CUT\" of BROKEN");
}

}  // namespace
}  // namespace vel
