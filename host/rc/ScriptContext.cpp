/*
 * Gathers what the statements produce: resources in the container, symbolic names, references
 * still to be checked, and the list of image files read. Add and AddNamed refuse duplicates
 * through Define before they touch the container. The Require methods note a reference, and
 * CheckReferences resolves them all once the script has been read. Errors carry the script line
 * they belong to, which is why most calls take a line.
 */
#include "ScriptContext.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ScriptError.h"
#include "velcore/ResourceModule.h"

namespace vel::rc {
namespace {

// The eight bytes that open every PNG file.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Far more than a sheet of buttons needs; the container's offsets are 32-bit.
constexpr uintmax_t kMaxImageSize = 16u << 20;

// k<name> must be an identifier that no C++ rule reserves: a capital letter, then
// letters and digits.
bool IsGoodName(const std::string& name) {
    // Plain range tests keep the answer independent of the locale. "Ok2" passes, while "ok", "2nd"
    // and "Main_Menu" do not.
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') {
        return false;
    }
    for (char c : name) {
        if (!isLetter(c) && !(c >= '0' && c <= '9')) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ScriptContext::Define(int line, std::string_view what, const Key& key,
                           const std::string& label) {
    // emplace leaves an existing entry alone and returns it, so the message can quote the line of
    // the first definition. The type is part of the key: bitmap 128 and icon 128 can both exist,
    // but not two bitmaps 128.
    const auto [where, added] = definedOn_.emplace(key, line);
    if (!added) {
        throw ScriptError(line, std::string(what) + " " + label + " is already defined on line " +
                                    std::to_string(where->second));
    }
}

void ScriptContext::Add(int line, std::string_view what, ResourceType type, uint16_t id,
                        std::vector<uint8_t> data) {
    Define(line, what, Key{type, id, {}}, std::to_string(id));
    container_.Add(type, id, std::move(data));
}

void ScriptContext::AddNamed(int line, std::string_view what, ResourceType type,
                             std::string_view name, std::vector<uint8_t> data) {
    std::string label = "\"";
    label.append(name).append("\"");
    // All named resources of a type share the id kNamedId, so it is the name in the key that tells
    // them apart.
    Define(line, what, Key{type, ResourceModule::kNamedId, std::string(name)}, label);
    container_.AddNamed(type, name, std::move(data));
}

std::vector<uint8_t> ScriptContext::ReadImage(int line, const std::string& file) {
    namespace fs = std::filesystem;
    fs::path found;
    std::error_code error;
    if (fs::path(file).is_absolute()) {
        found = file;
    } else {
        // The folders are tried in their given order and the first match wins, so an image in an
        // earlier folder hides one of the same name in a later folder.
        for (const std::string& dir : searchDirs_) {
            if (fs::is_regular_file(fs::path(dir) / file, error)) {
                found = fs::path(dir) / file;
                break;
            }
        }
    }
    // The second test matters for an absolute path, which was taken over above without a look at
    // the disk.
    if (found.empty() || !fs::is_regular_file(found, error)) {
        std::string searched;
        for (const std::string& dir : searchDirs_) {
            searched += (searched.empty() ? "" : ", ") + dir;
        }
        throw ScriptError(line, "cannot find the image \"" + file + "\"" +
                                    (searched.empty() ? "" : " (searched " + searched + ")"));
    }
    // The size is checked before any reading, so an oversized file is not loaded into memory.
    const uintmax_t size = fs::file_size(found, error);
    if (error || size > kMaxImageSize) {
        throw ScriptError(line, "the image \"" + file + "\" is too large");
    }
    std::ifstream in(found, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        throw ScriptError(line, "cannot read the image \"" + found.string() + "\"");
    }
    // The length test must come first: std::equal would otherwise read past the end of a file
    // shorter than eight bytes.
    if (bytes.size() < sizeof kPngSignature ||
        !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        throw ScriptError(line, "\"" + found.string() + "\" is not a PNG image");
    }
    // The build reads the depfile from its own folder: name each file once, absolutely.
    const std::string path = fs::absolute(found, error).lexically_normal().string();
    // An image used by several statements is listed once, at its first use. The normalized
    // absolute path makes "a/../b.png" and "b.png" in the same folder count as one file.
    if (std::find(filesRead_.begin(), filesRead_.end(), path) == filesRead_.end()) {
        filesRead_.push_back(path);
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> ScriptContext::ReadImageIfThere(int line,
                                                                   const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code error;
    // An absolute path is tested directly, so it is found even when there are no search folders.
    bool there = fs::path(file).is_absolute() && fs::is_regular_file(file, error);
    for (const std::string& dir : searchDirs_) {
        there = there || fs::is_regular_file(fs::path(dir) / file, error);
    }
    if (!there) {
        return std::nullopt;
    }
    // Only absence gives nullopt. A file that exists but is too large or no PNG still raises an
    // error from ReadImage.
    return ReadImage(line, file);
}

void ScriptContext::Require(int line, std::string_view what, ResourceType type, uint16_t id) {
    // No lookup happens here, so this succeeds even for a resource that does not exist yet.
    references_.push_back({line, std::string(what), type, id, {}});
}

void ScriptContext::RequireNamed(int line, std::string_view what, ResourceType type,
                                 std::string name) {
    // kNamedId marks the reference as one to be looked up by name, which CheckReferences tests
    // for.
    references_.push_back(
        {line, std::string(what), type, ResourceModule::kNamedId, std::move(name)});
}

void ScriptContext::AddName(ResourceName name) {
    if (!IsGoodName(name.name)) {
        throw ScriptError(name.line, "the name '" + name.name +
                                         "' must start with a capital letter and hold only "
                                         "letters and digits");
    }
    // Names are unique across the whole script, whatever they stand for: a menu and a bitmap
    // cannot both be called Main, since both would become the constant kMain.
    const auto [where, added] = nameLines_.emplace(name.name, name.line);
    if (!added) {
        throw ScriptError(name.line, "the name '" + name.name + "' is already given on line " +
                                         std::to_string(where->second));
    }
    // Moved only after the last use of name in the error message; names_ keeps the order of the
    // script.
    names_.push_back(std::move(name));
}

void ScriptContext::Name(int line, std::string_view what, const std::string& name,
                         uint16_t number) {
    // An empty name means the statement gave none, so callers can pass the result of OptionalName
    // on without testing it.
    if (!name.empty()) {
        AddName({name, std::string(what), number, {}, false, line});
    }
}

void ScriptContext::NameText(int line, std::string_view what, const std::string& name,
                             const std::string& text) {
    if (!name.empty()) {
        AddName({name, std::string(what), 0, text, true, line});
    }
}

void ScriptContext::CheckReferences() const {
    // References are checked in the order they were made, and the first one missing ends the
    // compilation with an error on the line that made it, not on the script's last line.
    for (const Reference& reference : references_) {
        const bool found = reference.id == ResourceModule::kNamedId
                               ? container_.FindNamed(reference.type, reference.name) != nullptr
                               : container_.Find(reference.type, reference.id) != nullptr;
        if (found) {
            continue;
        }
        const std::string target = reference.id == ResourceModule::kNamedId
                                       ? "\"" + reference.name + "\""
                                       : std::to_string(reference.id);
        throw ScriptError(reference.line,
                          reference.what + " " + target + " is not defined in this script");
    }
}

}  // namespace vel::rc
