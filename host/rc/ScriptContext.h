#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "ResourceName.h"
#include "resources/ContainerWriter.h"
#include "velcore/ResourceType.h"

namespace vel::rc {

// What the statements of one script build together: the module's resources, the
// image files read for them, and the references between resources that are checked
// once the whole script has been read.
class ScriptContext {
public:
    explicit ScriptContext(std::vector<std::string> searchDirs)
        : searchDirs_(std::move(searchDirs)) {}

    const std::string& ModuleName() const { return moduleName_; }
    void SetModuleName(std::string name) { moduleName_ = std::move(name); }

    // Adds a resource defined on line; raises ScriptError for a repeated id or name.
    // `what` names the statement ("bitmap").
    void Add(int line, std::string_view what, ResourceType type, uint16_t id,
             std::vector<uint8_t> data);
    void AddNamed(int line, std::string_view what, ResourceType type, std::string_view name,
                  std::vector<uint8_t> data);
    const std::vector<uint8_t>* Find(ResourceType type, uint16_t id) const {
        return container_.Find(type, id);
    }

    // The bytes of a PNG file on the search path; the file is noted as read.
    std::vector<uint8_t> ReadImage(int line, const std::string& file);
    // The same, but nothing when the file is on none of the search paths.
    std::optional<std::vector<uint8_t>> ReadImageIfThere(int line, const std::string& file);
    const std::vector<std::string>& FilesRead() const { return filesRead_; }

    // A resource that the one defined on line refers to; it may be defined later.
    void Require(int line, std::string_view what, ResourceType type, uint16_t id);
    void RequireNamed(int line, std::string_view what, ResourceType type, std::string name);
    // Raises ScriptError at the first reference to a resource the script lacks.
    void CheckReferences() const;

    std::vector<uint8_t> BuildContainer() const { return container_.Build(); }

    // Gives name (as read on line; empty for none) to a number or to a resource's name.
    // Names are one set for the whole script; raises ScriptError for a repeated or
    // malformed one. `what` says what is named ("string", "item of menu 1000").
    void Name(int line, std::string_view what, const std::string& name, uint16_t number);
    void NameText(int line, std::string_view what, const std::string& name,
                  const std::string& text);
    // The names in the order of the script.
    const std::vector<ResourceName>& Names() const { return names_; }

private:
    struct Reference {
        int line;
        std::string what;
        ResourceType type;
        uint16_t id;
        std::string name;  // for named resources
    };
    using Key = std::tuple<ResourceType, uint16_t, std::string>;
    void Define(int line, std::string_view what, const Key& key, const std::string& label);
    void AddName(ResourceName name);

    std::vector<std::string> searchDirs_;
    std::string moduleName_;
    ContainerWriter container_;
    std::map<Key, int> definedOn_;
    std::vector<std::string> filesRead_;
    std::vector<Reference> references_;
    std::vector<ResourceName> names_;
    std::map<std::string, int, std::less<>> nameLines_;
};

}  // namespace vel::rc
