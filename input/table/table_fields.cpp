#include "input/table/table_fields.h"

#include <csv.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

const std::size_t chunkSize_c = 1 << 16;

// Checks UTF-8 a byte at a time, across chunk boundaries: the lead byte
// fixes how many continuation bytes follow and the range of the first one,
// which rules out overlong forms, surrogates and code points above U+10FFFF.
class Utf8Check {
public:
    bool accept(unsigned char b) {
        if (need_m == 0) {
            if (b < 0x80) return true;
            if (b >= 0xC2 && b <= 0xDF) return expect(1, 0x80, 0xBF);
            if (b == 0xE0) return expect(2, 0xA0, 0xBF);
            if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return expect(2, 0x80, 0xBF);
            if (b == 0xED) return expect(2, 0x80, 0x9F);
            if (b == 0xF0) return expect(3, 0x90, 0xBF);
            if (b >= 0xF1 && b <= 0xF3) return expect(3, 0x80, 0xBF);
            if (b == 0xF4) return expect(3, 0x80, 0x8F);
            return false;
        }
        if (b < low_m || b > high_m) return false;
        return expect(need_m - 1, 0x80, 0xBF);
    }
    // True when no character is left unfinished.
    bool complete() const { return need_m == 0; }

private:
    bool expect(int need, unsigned char low, unsigned char high) {
        need_m = need;
        low_m = low;
        high_m = high;
        return true;
    }
    int need_m = 0;
    unsigned char low_m = 0x80;
    unsigned char high_m = 0xBF;
};

// Scans the start of a table for its first line that is not blank. Blank
// lines before it count for nothing.
struct FirstLine {
    bool complete = false;
    char delimiter = ',';
};

FirstLine scanFirstLine(std::string_view text) {
    long commas = 0, semicolons = 0, tabs = 0;
    bool inQuotes = false, content = false;
    FirstLine result;
    for (char c : text) {
        if (c == '"') {
            inQuotes = !inQuotes;
            content = true;
        } else if (inQuotes) {
            continue;
        } else if (c == '\n') {
            if (content) {
                result.complete = true;
                break;
            }
            commas = semicolons = tabs = 0;
        } else if (c == ',') {
            ++commas;
            content = true;
        } else if (c == ';') {
            ++semicolons;
            content = true;
        } else if (c == '\t') {
            ++tabs;
        } else if (c != ' ') {
            content = true;
        }
    }
    if (tabs > commas && tabs > semicolons)
        result.delimiter = '\t';
    else if (semicolons > commas)
        result.delimiter = ';';
    else
        result.delimiter = ',';
    return result;
}

std::string_view trimmed(std::string_view field) {
    std::size_t begin = 0, end = field.size();
    while (begin < end && (field[begin] == ' ' || field[begin] == '\t')) ++begin;
    while (end > begin && (field[end - 1] == ' ' || field[end - 1] == '\t')) --end;
    return field.substr(begin, end - begin);
}

// Gathers the fields of one row in one buffer that every row reuses, and
// hands the row over at its end.
class RowGatherer {
public:
    explicit RowGatherer(const RowSink& sink) : sink_m(sink) {}

    static void field(void* text, std::size_t length, void* self) {
        static_cast<RowGatherer*>(self)->addField(static_cast<const char*>(text), length);
    }
    static void rowEnd(int, void* self) { static_cast<RowGatherer*>(self)->endRow(); }

    void setDelimiter(char delimiter) { delimiter_m = delimiter; }
    bool stopped() const { return stopped_m; }
    long rows() const { return rows_m; }

private:
    void addField(const char* text, std::size_t length) {
        if (stopped_m) return;
        const std::size_t start = text_m.size();
        if (length) text_m.append(text, length);
        // A line break inside a quoted field becomes a blank.
        for (std::size_t i = start; i < text_m.size(); ++i)
            if (text_m[i] == '\n') text_m[i] = ' ';
        bounds_m.push_back(start);
        bounds_m.push_back(text_m.size());
    }

    void endRow() {
        if (stopped_m) return;
        fields_m.clear();
        bool anything = false;
        for (std::size_t i = 0; i < bounds_m.size(); i += 2) {
            std::string_view f = trimmed(std::string_view(text_m).substr(bounds_m[i], bounds_m[i + 1] - bounds_m[i]));
            if (!f.empty()) anything = true;
            fields_m.push_back(f);
        }
        if (anything && !sink_m(fields_m, ++rows_m, delimiter_m)) stopped_m = true;
        text_m.clear();
        bounds_m.clear();
    }

    const RowSink& sink_m;
    std::string text_m;
    std::vector<std::size_t> bounds_m;
    std::vector<std::string_view> fields_m;
    long rows_m = 0;
    char delimiter_m = ',';
    bool stopped_m = false;
};

struct ParserFree {
    void operator()(csv_parser* p) const {
        csv_free(p);
        delete p;
    }
};

}  // namespace

char detectDelimiter(std::string_view line) { return scanFirstLine(line).delimiter; }

FieldsResult readTableFields(std::FILE* file, const RowSink& sink) {
    FieldsResult result;
    std::unique_ptr<csv_parser, ParserFree> parser(new csv_parser);
    if (csv_init(parser.get(), 0) != 0) {
        delete parser.release();
        throw std::bad_alloc();
    }
    RowGatherer gatherer(sink);
    Utf8Check utf8;
    std::unique_ptr<char[]> chunk(new char[chunkSize_c]);
    // The text before the first line is known whole (and with it the
    // delimiter) waits here.
    std::string pending;
    bool delimiterKnown = false, atStart = true;
    long line = 1;
    auto parse = [&](const char* text, std::size_t length) {
        if (csv_parse(parser.get(), text, length, RowGatherer::field, RowGatherer::rowEnd, &gatherer) != length)
            throw std::bad_alloc();  // libcsv stops short only when memory runs out
    };
    auto decide = [&](bool atEnd) {
        FirstLine first = scanFirstLine(pending);
        if (!first.complete && !atEnd) return;
        delimiterKnown = true;
        result.delimiter = first.delimiter;
        gatherer.setDelimiter(first.delimiter);
        csv_set_delim(parser.get(), static_cast<unsigned char>(first.delimiter));
        parse(pending.data(), pending.size());
        std::string().swap(pending);
    };

    // Checks and cleans text in place (carriage returns go), then parses it.
    auto consume = [&](char* text, std::size_t length) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned char b = static_cast<unsigned char>(text[i]);
            if (b == 0 || !utf8.accept(b)) {
                result.fault = b == 0 ? FieldsFault::nulByte : FieldsFault::invalidUtf8;
                result.line = line;
                return false;
            }
            if (b == '\n') ++line;
            if (b != '\r') text[kept++] = static_cast<char>(b);
        }
        if (delimiterKnown) {
            parse(text, kept);
        } else {
            pending.append(text, kept);
            decide(false);
        }
        return true;
    };

    // The first bytes wait until a byte-order mark can be told apart.
    std::string start;
    std::size_t got;
    while (!gatherer.stopped() && (got = std::fread(chunk.get(), 1, chunkSize_c, file)) > 0) {
        if (atStart) {
            start.append(chunk.get(), got);
            if (start.size() < 3) continue;
            atStart = false;
            const std::size_t skip = start.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
            if (!consume(&start[0] + skip, start.size() - skip)) return result;
            std::string().swap(start);
            continue;
        }
        if (!consume(chunk.get(), got)) return result;
    }
    if (std::ferror(file)) {
        result.fault = FieldsFault::readError;
        result.line = line;
        return result;
    }
    if (gatherer.stopped()) {
        result.rows = gatherer.rows();
        return result;
    }
    // A file shorter than a byte-order mark.
    if (atStart && !start.empty() && !consume(&start[0], start.size())) return result;
    if (!utf8.complete()) {
        result.fault = FieldsFault::invalidUtf8;
        result.line = line;
        return result;
    }
    if (!delimiterKnown) decide(true);
    csv_fini(parser.get(), RowGatherer::field, RowGatherer::rowEnd, &gatherer);
    result.rows = gatherer.rows();
    return result;
}
