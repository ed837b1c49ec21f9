/*
 * Converts a picture slice between its bytes and a struct: bitmap and mask ids, four signed edges
 * and two reserved words.
 */
#include "velcore/PictureSlice.h"

#include "resources/ByteReader.h"
#include "resources/ByteWriter.h"

namespace vel {

std::optional<PictureSlice> PictureSlice::Parse(ResourceBytes bytes) {
    ByteReader in(bytes);
    PictureSlice slice;
    slice.bitmap = in.U16();
    slice.mask = in.U16();
    slice.left = in.I16();
    slice.top = in.I16();
    slice.right = in.I16();
    slice.bottom = in.I16();
    // The reserved words are read and dropped so that the reader reaches the end of the record.
    in.U16();  // reserved
    in.U16();
    if (!in.Done()) {
        return std::nullopt;
    }
    return slice;
}

std::vector<uint8_t> PictureSlice::Encode() const {
    ByteWriter out;
    out.U16(bitmap);
    out.U16(mask);
    out.I16(left);
    out.I16(top);
    out.I16(right);
    out.I16(bottom);
    // Reserved words are written as zero, whatever Parse met there.
    out.U16(0);
    out.U16(0);
    return out.Take();
}

}  // namespace vel
