// Placing the analysis's diagnostics of a program in its files.

#include "lsp/placed_diagnostics.h"

#include <cstdint>
#include <string_view>

namespace zp::lsp {

namespace {

// FNV-1a, written as 16 hexadecimal digits.
std::string hashed(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // Taken as unsigned, so bytes above 127 enter the hash as 128 to 255 and not as sign-extended
    // negatives.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string id(16, '0');
    // Fills from the last digit back, four bits at a time; 16 digits use up the 64 bits, and
    // leading zeros stay.
    for (int k = 15; k >= 0; --k, hash >>= 4) id[static_cast<std::size_t>(k)] = digits[hash & 15];
    return id;
}

// The fields of a diagnostic that its client sees, each ended so that no two
// diagnostics write the same bytes.
void append_range(std::string& to, const text_range& r) {
    // The comma ends each number: 1 and 23 give "1,23,", while 12 and 3 give "12,3,".
    for (long long n : {r.start.line, r.start.character, r.end.line, r.end.character}) to += std::to_string(n) + ',';
}

void append_text(std::string& to, text_view t) {
    // The length counts UTF-8 bytes and comes first, so "ab" is written "2:ab" and a text that
    // holds commas or digits can't be mistaken for the next field.
    const std::string bytes = utf8_from_utf16(t);
    to += std::to_string(bytes.size()) + ':' + bytes;
}

}  // namespace

std::vector<placed_diagnostic> placed_diagnostics(const program_snapshot& program, const diagnostic_severities& severities,
                                                  position_encoding encoding) {
    std::vector<placed_diagnostic> out;
    for (diagnostic& d : zp::program_diagnostics(program.model, program.symbols, program.lines, &program.program, severities)) {
        // Both kinds of range are worked out before `d` is moved into the result below.
        const file_range where = d.directive.file >= 0 ? directive_range(program, d.directive, encoding) : range_of(program, d.at, encoding);
        std::vector<file_range> related;
        related.reserve(d.related.size());
        // Keeps the order of d.related, on which result_ids_of relies when it pairs ranges and
        // messages by index.
        for (const related_place& r : d.related) related.push_back(range_of(program, r.at, encoding));
        out.push_back({where, std::move(d), std::move(related)});
    }
    return out;
}

std::vector<std::string> result_ids_of(const program_snapshot& program, const std::vector<placed_diagnostic>& all) {
    // One string for each file, at the file's own index; diagnostics are added in the order of
    // `all`, so a changed order changes the id.
    std::vector<std::string> described(program.file_uris.size());
    for (const placed_diagnostic& d : all) {
        std::string& to = described[d.where.file];
        append_range(to, d.where.range);
        to += std::to_string(static_cast<int>(d.found.severity)) + ',';
        to += diagnostic_code_name(d.found.code);
        to += ',';
        append_text(to, d.found.message);
        to += std::to_string(d.related.size()) + ';';
        for (std::size_t k = 0; k < d.related.size(); ++k) {
            const std::string& uri = program.file_uris[d.related[k].file];
            to += std::to_string(uri.size()) + ':' + uri;
            append_range(to, d.related[k].range);
            append_text(to, d.found.related[k].message);
        }
    }
    std::vector<std::string> ids;
    ids.reserve(described.size());
    for (const std::string& file : described) ids.push_back(hashed(file));
    return ids;
}

std::string result_id_of_none() { return hashed(""); }

}  // namespace zp::lsp
