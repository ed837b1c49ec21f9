#include "velcore/WindowTemplate.h"

#include "resources/ByteReader.h"
#include "resources/ByteWriter.h"

namespace vel {

std::optional<WindowTemplate> WindowTemplate::Parse(ResourceBytes bytes) {
    ByteReader in(bytes);
    WindowTemplate window;
    window.name = in.CString();
    window.frame.top = in.I16();
    window.frame.left = in.I16();
    window.frame.bottom = in.I16();
    window.frame.right = in.I16();
    window.styleA = in.U16();
    window.styleB = in.U16();
    // Two reserved words; their value is not ours to judge.
    in.U16();
    in.U16();
    if (!in.Done()) {
        return std::nullopt;
    }
    return window;
}

std::vector<uint8_t> WindowTemplate::Encode() const {
    ByteWriter out;
    out.CString(name);  // the one string of the formats that is not padded
    out.I16(frame.top);
    out.I16(frame.left);
    out.I16(frame.bottom);
    out.I16(frame.right);
    out.U16(styleA);
    out.U16(styleB);
    out.U16(0);
    out.U16(0);
    return out.Take();
}

}  // namespace vel
