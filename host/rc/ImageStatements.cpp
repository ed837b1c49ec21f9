/*
 * Compiles the bitmap, icon and picture statements. Bitmaps and icons carry the bytes of PNG files
 * that the context finds and checks, while a picture is a small encoded record that points at
 * bitmaps by number. ReadImageSource serves both forms of the bitmap statement and may bring back
 * a second drawing at twice the resolution. The statements finish reading their line before they
 * define anything, so a malformed line is reported ahead of a duplicate number.
 */
#include <optional>
#include <string>
#include <vector>

#include "ScriptContext.h"
#include "ScriptReader.h"
#include "Statements.h"
#include "velcore/PictureSlice.h"

namespace vel::rc {
namespace {

// The bytes of a bitmap, and of its drawing at twice the resolution when there is one.
struct ImageSource {
    std::vector<uint8_t> bytes;
    std::optional<std::vector<uint8_t>> doubled;
};

// "FILE.png" (with "FILE@2x.png" beside it when the build drew one), or `same N`
// for the bytes of a bitmap defined before.
ImageSource ReadImageSource(ScriptReader& in, ScriptContext& context, int line) {
    ImageSource source;
    if (in.AcceptWord("same")) {
        const uint16_t other = in.ResourceId("the bitmap it repeats");
        // Find looks at what is in the container now, so the repeated bitmap must come earlier in
        // the script, unlike a reference made with Require, which may point forward. The lookup
        // goes by number and does not reach bitmaps defined under a quoted name.
        const std::vector<uint8_t>* bytes = context.Find(kBitmapResource, other);
        if (bytes == nullptr) {
            in.Fail("bitmap " + std::to_string(other) + " must be defined before it is repeated");
        }
        // The bytes are copied because the caller moves them into a second resource, and the first
        // must keep its own.
        source.bytes = *bytes;
        if (const std::vector<uint8_t>* doubled = context.Find(kBitmap2xResource, other)) {
            source.doubled = *doubled;
        }
        return source;
    }
    const std::string file = in.Name("the image file");
    source.bytes = context.ReadImage(line, file);
    const std::string suffix = ".png";
    if (file.size() > suffix.size() &&
        file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
        source.doubled =
            context.ReadImageIfThere(line, file.substr(0, file.size() - suffix.size()) + "@2x.png");
    }
    return source;
}

}  // namespace

// bitmap [Name] ID|"NAME" "FILE.png" | same N
void CompileBitmap(ScriptReader& in, ScriptContext& context, int line) {
    const std::string symbol = in.OptionalName();
    if (in.IsString()) {
        const std::string name = in.Name("the bitmap's name");
        ImageSource source = ReadImageSource(in, context, line);
        in.EndLine();
        context.NameText(line, "bitmap", symbol, name);
        context.AddNamed(line, "bitmap", kBitmapResource, name, std::move(source.bytes));
        return;
    }
    const uint16_t id = in.ResourceId("the bitmap's number or name");
    ImageSource source = ReadImageSource(in, context, line);
    in.EndLine();
    context.Name(line, "bitmap", symbol, id);
    context.Add(line, "bitmap", kBitmapResource, id, std::move(source.bytes));
    // The doubled drawing goes under the same number with another resource type, so the two do not
    // collide in the context's table of definitions, and `same` can find both from one number.
    if (source.doubled) {
        context.Add(line, "bitmap", kBitmap2xResource, id, std::move(*source.doubled));
    }
}

// icon [Name] ID "FILE.png"
void CompileIcon(ScriptReader& in, ScriptContext& context, int line) {
    const std::string name = in.OptionalName();
    const uint16_t id = in.ResourceId("the icon's number");
    std::vector<uint8_t> bytes = context.ReadImage(line, in.Name("the image file"));
    in.EndLine();
    context.Name(line, "icon", name, id);
    context.Add(line, "icon", kIconResource, id, std::move(bytes));
}

// picture [Name] ID bitmap N [mask N] rect LEFT TOP RIGHT BOTTOM
void CompilePicture(ScriptReader& in, ScriptContext& context, int line) {
    PictureSlice slice;
    const std::string name = in.OptionalName();
    const uint16_t id = in.ResourceId("the picture's number");
    in.ExpectWord("bitmap", "before the picture's bitmap");
    slice.bitmap = in.ResourceId("the picture's bitmap");
    // Require defers the check to the end of the script, so the bitmap and the mask may be defined
    // after the picture.
    context.Require(line, "bitmap", kBitmapResource, slice.bitmap);
    if (in.AcceptWord("mask")) {
        slice.mask = in.ResourceId("the picture's mask bitmap");
        context.Require(line, "bitmap", kBitmapResource, slice.mask);
    }
    in.ExpectWord("rect", "before the slice's rectangle");
    // These are four edges, not a position and a size: a slice 20 wide starting at 10 is written
    // with left 10 and right 30.
    slice.left = in.Signed16("the slice's left edge");
    slice.top = in.Signed16("the slice's top edge");
    slice.right = in.Signed16("the slice's right edge");
    slice.bottom = in.Signed16("the slice's bottom edge");
    in.EndLine();
    context.Name(line, "picture", name, id);
    context.Add(line, "picture", kPictureResource, id, slice.Encode());
}

}  // namespace vel::rc
