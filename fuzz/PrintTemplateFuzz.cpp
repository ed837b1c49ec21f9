// libFuzzer entry for the print-template reader (see fuzz/README.md): any file read as
// a template and its label geometry must parse or be refused, never crash, and the
// label grid it yields must stay on its page and end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <velcore/Geometry.h>
#include <velcore/ProfileFile.h>

#include "printing/LabelGeometry.h"
#include "printing/PrintTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/velcore-template-fuzz-" + std::to_string(::getpid()) + ".PBG";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const std::unique_ptr<vel::ProfileFile> profile = vel::ProfileFile::Open(path, false);
    std::string bad;
    const std::optional<names::PrintTemplate> parsed =
        names::PrintTemplate::Read(*profile, nullptr, names::UserLabels{}, bad);
    for (size_t i = 0; parsed && i < parsed->Lines().size(); ++i) {
        for (const names::TemplateItem& item : parsed->Lines()[i]) {
            if (item.kind > names::TemplateItem::kText ||
                (item.kind == names::TemplateItem::kField && (item.field < 1 || item.field > 16))) {
                std::abort();
            }
        }
    }
    const names::LabelGeometry geometry = names::LabelGeometry::Read(*profile);
    const vel::Rect page{0, 0, 6600, 5100};
    for (const auto& slot : geometry.Slots(page, 600, 600, 64)) {
        const vel::Rect& r = slot.text;
        if (!(r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0) &&
            (r.left < page.left || r.right > page.right || r.top < page.top || r.bottom > page.bottom ||
             r.left >= r.right || r.top >= r.bottom)) {
            std::abort();
        }
    }
    geometry.PreviewRects(vel::Rect{0, 0, 120, 100});
    return 0;
}
