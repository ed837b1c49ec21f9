// The host's import and export of exchange files.

#include "velcore/Exchange.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "velcore/CsvReader.h"
#include "velcore/CsvWriter.h"
#include "velcore/ErrorCodes.h"
#include "velcore/FileBytes.h"
#include "velcore/FileRef.h"
#include "velcore/HostExporter.h"
#include "velcore/HostImportReader.h"

namespace vel {
namespace {

// A file's name in quotes, as the messages name it. (Built by appending: GCC 12 warns
// falsely at -O3 on a sum that starts with a literal.)
std::string QuotedFile(const std::string& path) {
    return std::string("\"").append(FileNameOfPath(path)).append("\"");
}

// Larger files are refused rather than read into memory.
constexpr size_t kMaxFileBytes = size_t(512) << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;


int16_t ReadWhole(const std::string& path, std::string& out) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        return ErrorCodeOfErrno(errno);
    }
    if (S_ISDIR(st.st_mode)) {
        return kErrIsFolder;
    }
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return errno == EACCES ? int16_t(kErrIo) : ErrorCodeOfErrno(errno);
    }
    // The file is read straight into a buffer of its size: a large import otherwise
    // copies its bytes again at each growth. A file that grows meanwhile is read on.
    if (size_t(st.st_size) > kMaxFileBytes) {
        return kErrFieldTooLarge;
    }
    out.resize(size_t(st.st_size) + 1);
    size_t size = 0;
    size_t got = 0;
    while ((got = std::fread(out.data() + size, 1, out.size() - size, file.get())) > 0) {
        size += got;
        if (size > kMaxFileBytes) {
            return kErrFieldTooLarge;
        }
        if (size == out.size()) {
            out.resize(std::min(out.size() * 2, kMaxFileBytes + 1));
        }
    }
    out.resize(size);
    return std::ferror(file.get()) ? kErrIo : kNoError;
}

bool HasDigit(std::string_view text) {
    return text.find_first_of("0123456789") != std::string_view::npos;
}

// Whether the first line is a header, and its mapping: a line that names a column is
// one; so is a line of two or more words without a digit, which can be no line of
// data of an organizer, and whose unknown names are then told.
struct HeaderLook {
    bool header = false;
    std::vector<int> mapping;
    std::string unknown;  // the names not known, quoted and comma-separated
};

HeaderLook LookAtHeader(const std::vector<std::string>& first, const ExchangeFields& fields) {
    HeaderLook look;
    size_t known = 0;
    size_t words = 0;
    bool digits = false;
    for (const std::string& field : first) {
        const int column = ColumnNamed(field, fields);
        look.mapping.push_back(column);
        known += column != kSkipColumn ? 1 : 0;
        words += field.empty() ? 0 : 1;
        digits = digits || HasDigit(field);
        if (column == kSkipColumn && !field.empty()) {
            look.unknown += (look.unknown.empty() ? "\"" : ", \"") + field + "\"";
        }
    }
    look.header = known > 0 || (words >= 2 && !digits);
    return look;
}

std::vector<int> PlugInOrder(size_t count, const ExchangeFields& fields) {
    std::vector<int> mapping;
    const int first = fields.text ? 1 : 0;
    for (size_t i = 0; i < count; ++i) {
        mapping.push_back(int(i) - first);  // the text first, where there is one
    }
    return mapping;
}

// The lines of a file, their fields end to end in one buffer: a large file costs no
// allocation per field.
class ParsedLines {
public:
    void Reserve(size_t bytes) { bytes_.reserve(bytes); }
    void Add(const std::vector<std::string>& fields) {
        for (const std::string& field : fields) {
            bytes_ += field;
            fieldEnds_.push_back(bytes_.size());
        }
        lineEnds_.push_back(fieldEnds_.size());
    }
    void Clear() {
        bytes_.clear();
        fieldEnds_.clear();
        lineEnds_.clear();
    }
    size_t Count() const { return lineEnds_.size(); }
    bool Empty() const { return lineEnds_.empty(); }
    // The fields of line i (from 0), valid while the lines are.
    void Fields(size_t i, std::vector<std::string_view>& out) const {
        out.clear();
        size_t field = i == 0 ? 0 : lineEnds_[i - 1];
        size_t from = field == 0 ? 0 : fieldEnds_[field - 1];
        for (; field < lineEnds_[i]; ++field) {
            out.push_back(std::string_view(bytes_).substr(from, fieldEnds_[field] - from));
            from = fieldEnds_[field];
        }
    }
    std::vector<std::string> Copy(size_t i) const {
        std::vector<std::string_view> views;
        Fields(i, views);
        return {views.begin(), views.end()};
    }

private:
    std::string bytes_;
    std::vector<size_t> fieldEnds_;  // one past each field's bytes
    std::vector<size_t> lineEnds_;   // one past each line's fields
};

struct ParsedFile {
    int16_t status = kNoError;
    std::string info;
    char separator = ',';
    ParsedLines lines;
};

ParsedFile ParseFile(const std::string& path) {
    ParsedFile parsed;
    std::string bytes;
    parsed.status = ReadWhole(path, bytes);
    if (parsed.status != kNoError) {
        parsed.info = path;
        return parsed;
    }
    CsvReader reader(bytes);
    parsed.separator = reader.Separator();
    parsed.lines.Reserve(bytes.size());
    std::vector<std::string> fields;
    while (reader.Next(fields)) {
        parsed.lines.Add(fields);
    }
    if (reader.Trouble() != CsvReader::Problem::kNone) {
        parsed.status = kErrBadExchangeFile;
        parsed.info = QuotedFile(path) + ", " + reader.TroubleText();
        parsed.lines.Clear();
    }
    return parsed;
}

}  // namespace

HostImportReader::~HostImportReader() = default;
HostExporter::~HostExporter() = default;

int ColumnNamed(std::string_view name, const ExchangeFields& fields) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return kSkipColumn;
    }
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (fields.text && name == kTextColumnName) {
        return kTextColumn;
    }
    const std::vector<std::string>& names = fields.names;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return int(i);
        }
    }
    return kSkipColumn;
}

bool ParseColumnList(std::string_view list, const ExchangeFields& fields,
                     std::vector<int>& columns, std::string& problem) {
    columns.clear();
    // Names with commas of their own ("Priority (1, 2, 3)") are found by taking the
    // pieces after them until a name is made, or are written in double quotes.
    std::vector<std::string_view> pieces;
    for (size_t start = 0;;) {
        const size_t end = list.find(',', start);
        pieces.push_back(list.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    const auto unquoted = [](std::string_view name) {
        const size_t first = name.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return name;
        }
        name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
            name = name.substr(1, name.size() - 2);
        }
        return name;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        int column = kSkipColumn;
        size_t last = i;
        for (size_t j = i; j < pieces.size() && column == kSkipColumn; ++j) {
            const char* from = pieces[i].data();
            const std::string_view joined(from, size_t(pieces[j].data() + pieces[j].size() - from));
            column = ColumnNamed(unquoted(joined), fields);
            last = j;
        }
        if (column == kSkipColumn) {
            problem = std::string("no column is named \"").append(unquoted(pieces[i])).append("\"");
            return false;
        }
        columns.push_back(column);
        i = last;
    }
    return true;
}

ExchangePreview PreviewExchangeFile(const std::string& path, const ExchangeFields& fields,
                                    size_t count) {
    ExchangePreview preview;
    ParsedFile parsed = ParseFile(path);
    preview.status = parsed.status;
    preview.problem = parsed.info;
    preview.separator = parsed.separator;
    if (parsed.status != kNoError || parsed.lines.Empty()) {
        return preview;
    }
    const std::vector<std::string> front = parsed.lines.Copy(0);
    const HeaderLook look = LookAtHeader(front, fields);
    preview.hasHeader = look.header;
    preview.mapping = look.header ? look.mapping : PlugInOrder(front.size(), fields);
    for (size_t i = 0; i < parsed.lines.Count() && i < count; ++i) {
        preview.lines.push_back(parsed.lines.Copy(i));
    }
    return preview;
}

ImportOutcome ImportExchangeFile(const std::string& path, const ExchangeFields& fields,
                                 std::vector<int> mapping, HostImportReader& reader,
                                 const ExchangeProgress& progress) {
    ImportOutcome outcome;
    ParsedFile parsed = ParseFile(path);
    if (parsed.status != kNoError) {
        outcome.status = parsed.status;
        outcome.info = parsed.info;
        return outcome;
    }
    size_t first = 0;
    if (!parsed.lines.Empty()) {
        const HeaderLook look = LookAtHeader(parsed.lines.Copy(0), fields);
        if (look.header) {
            first = 1;
            if (mapping.empty()) {
                if (!look.unknown.empty()) {
                    outcome.status = kErrBadExchangeFile;
                    outcome.info = QuotedFile(path) +
                                   ", line 1: the header names unknown columns " + look.unknown;
                    return outcome;
                }
                mapping = look.mapping;
            }
        }
    }
    outcome.lines = parsed.lines.Count() - first;
    const int columns = int(fields.names.size());
    // What each line gives, as (column, field of the line), sorted into the plug-in's
    // column order with the text first; the file's order stays among the fields of
    // one column, of which only the last is kept unless columns are shared.
    std::vector<std::pair<int, size_t>> values;
    std::vector<std::string_view> line;
    std::vector<int> order;
    for (size_t i = first; i < parsed.lines.Count(); ++i) {
        parsed.lines.Fields(i, line);
        if (mapping.empty()) {
            order = PlugInOrder(line.size(), fields);
        }
        const std::vector<int>& columnOf = mapping.empty() ? order : mapping;
        values.clear();
        for (size_t f = 0; f < line.size() && f < columnOf.size(); ++f) {
            const int column = columnOf[f];
            if ((column == kTextColumn && fields.text) || (column >= 0 && column < columns)) {
                values.emplace_back(column, f);
            }
        }
        // By column, and by place in the line within one: the pairs' own order.
        std::sort(values.begin(), values.end());
        reader.BeginRecord();
        for (size_t v = 0; v < values.size(); ++v) {
            const auto [column, f] = values[v];
            if (!fields.shared && v + 1 < values.size() && values[v + 1].first == column) {
                continue;
            }
            if (column == kTextColumn) {
                reader.ReadText(line[f]);
            } else {
                reader.ReadColumn(column, line[f]);
            }
        }
        if (reader.EndRecord() != 0) {
            ++outcome.accepted;
        } else {
            ++outcome.refused;
        }
        if (progress && !progress(i - first + 1, outcome.lines)) {
            outcome.status = kErrCancelled;
            return outcome;
        }
    }
    return outcome;
}

ExportOutcome ExportExchangeFile(const std::string& path, const ExchangeFields& fields,
                                 const ExportOptions& options, HostExporter& exporter,
                                 const ExchangeProgress& progress) {
    ExportOutcome outcome;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        outcome.status = ErrorCodeOfErrno(errno);
        outcome.info = path;
        return outcome;
    }
    CsvWriter writer(options.separator);
    const auto flush = [&]() -> bool {
        const std::string text = writer.Take();
        if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
            outcome.status = ErrorCodeOfErrno(errno);
            outcome.info = path;
            return false;
        }
        return true;
    };
    if (options.header) {
        for (const int column : options.columns) {
            writer.Field(column == kTextColumn ? std::string(kTextColumnName)
                                               : fields.names.at(size_t(column)));
        }
        writer.EndLine();
    }
    const size_t records = exporter.RecordCount();
    std::string text;
    for (size_t record = 0; record < records; ++record) {
        const size_t lines = exporter.LineCount(record);
        for (size_t line = 0; line < lines; ++line) {
            exporter.SelectLine(record, line);
            for (const int column : options.columns) {
                if (column != kTextColumn) {
                    writer.Field(exporter.WriteColumn(column));
                    continue;
                }
                text.clear();
                if (const int16_t failed = exporter.WriteText(text); failed != 0) {
                    // What was written so far stays, up to that column.
                    outcome.status = failed;
                    outcome.info = path;
                    flush();
                    return outcome;
                }
                writer.Field(text);
            }
            writer.EndLine();
            ++outcome.lines;
            if (writer.Text().size() > (1 << 16) && !flush()) {
                return outcome;
            }
        }
        if (progress && !progress(record + 1, records)) {
            flush();
            outcome.status = kErrCancelled;
            return outcome;
        }
    }
    if (!flush()) {
        return outcome;
    }
    if (std::fflush(file.get()) != 0) {
        outcome.status = ErrorCodeOfErrno(errno);
        outcome.info = path;
        return outcome;
    }
    exporter.Finished();
    return outcome;
}

}  // namespace vel
