// The tags format: one tag for every procedure and font, label, global
// variable and declared local, each taken from its report row (fonts from the
// census, as they have none), and one more without the type suffix for a name
// that ends in one; sorted with the !_TAG_ lines, letter case folded as
// readtags and vim fold it. One tags file may gather several programs.

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "analysis/dialect_kinds.h"
#include "analysis/source_lines.h"
#include "formats/output_formats.h"
#include "files/native_name.h"

namespace zp {
namespace {

// Kind letters, with the names and descriptions of the !_TAG_KIND_DESCRIPTION
// lines, from the table of shown kinds; the name also keys the scope field of
// the names inside a procedure.
struct tag_kind {
    char letter;
    std::string name;
    std::string description;
};

tag_kind kind_of(const shown_kind_entry& entry) {
    return {entry.tag_letter, utf8_bytes(entry.tag_name), utf8_bytes(entry.tag_description)};
}
tag_kind kind_of(procedure_kind kind) { return kind_of(shown_kind_of(kind)); }

const tag_kind label_kind = kind_of(shown_kind_of(shown_kind::label)),
               variable_kind = kind_of(shown_kind_of(shown_kind::global)),
               local_kind = kind_of(shown_kind_of(shown_kind::local));

// A name or path a tags line can carry: not empty, no tab or line break in it.
bool fits_a_tag(text_view name) { return !name.empty() && name.find_first_of(u"\t\r\n") == text_view::npos; }
bool fits_a_tag(std::string_view path) {
    return !path.empty() && path.find_first_of("\t\r\n") == std::string_view::npos;
}

// The path of a source file as the tags file names it: relative to the tags
// file's folder when the tags go to a file, so that editors find it from there.
// The path keeps the bytes the file is named with.
std::string tags_path(text_view file, text_view output_path) {
    namespace fs = std::filesystem;
    const fs::path path{name_bytes(file)};
    if (output_path.empty() || file == u"-" || path.is_absolute()) return name_bytes(file);
    std::error_code failed;
    const fs::path tags_file = fs::absolute(fs::path{name_bytes(output_path)}, failed).lexically_normal();
    const fs::path folder = tags_file.parent_path();
    const fs::path absolute = fs::absolute(path, failed).lexically_normal();
    if (failed) return name_bytes(file);
    const fs::path relative = absolute.lexically_relative(folder);
    return (relative.empty() ? absolute : relative).generic_string();
}

// The line of a label row that defines the label; the row's first line when
// none does.
int label_line(const xref_model& model, const xref_row& row, const std::vector<text_view>& source) {
    const text name = lower(row_name(model, row));
    const std::span<const int> lines = row_lines(model, row);
    for (int line : lines)
        if (line >= 1 && std::size_t(line) <= source.size() && lower(label_of_line(source[std::size_t(line) - 1])) == name)
            return line;
    return lines.empty() ? 0 : lines.front();
}

// Lines in the order of a tags file sorted with folded case: ASCII letters
// folded to upper case, byte order beyond (so "_" sorts after the letters),
// and lines equal so folded in byte order.
bool folded_before(std::string_view a, std::string_view b) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t k = 0; k < common; ++k)
        if (fold(a[k]) != fold(b[k])) return static_cast<unsigned char>(fold(a[k])) < static_cast<unsigned char>(fold(b[k]));
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

class tag_list {
public:
    // The tags of the files `taken` marks (all when it is empty).
    tag_list(const analysed_program& program, text_view output_path, const std::vector<bool>& taken)
        : program_(program), taken_(taken) {
        for (const text& file : program.files) paths_.push_back(tags_path(file, output_path));
        left_out_.resize(paths_.size());
    }

    // One message for each file whose tags had to be left out.
    left_out left_out_messages() const {
        left_out messages;
        for (std::size_t k = 0; k < left_out_.size(); ++k)
            if (left_out_[k] > 0)
                messages.push_back(u"a tags file cannot name " + program_.files[k] +
                                   u" (a tab or a line break in the name): tags left out: " +
                                   decimal_text(std::int64_t(left_out_[k])));
        return messages;
    }

    // One tag at line `line` of the model; `scope` names the procedure a
    // label or local belongs to.
    void add(text_view name, int line, tag_kind kind, const tag_kind* scope_of = nullptr, text_view scope = {}) {
        if (!fits_a_tag(name) || line < 1) return;
        const line_origin place = place_of_line(program_, line);
        const std::size_t file = std::size_t(place.file);
        if (!taken_.empty() && !taken_[file]) return;
        if (!fits_a_tag(std::string_view(paths_[file]))) {
            ++left_out_[file];
            return;
        }
        const std::string number = std::to_string(place.line);
        std::string place_and_fields = '\t' + paths_[file] + '\t' + number + ";\"\tkind:" + kind.letter + "\tline:" + number;
        if (scope_of != nullptr && fits_a_tag(scope))
            place_and_fields += '\t' + std::string(scope_of->name) + ':' + utf8_bytes(scope);
        if (kind.letter == local_kind.letter) place_and_fields += "\tfile:";
        tags_.push_back(utf8_bytes(name) + place_and_fields);
        // Editors take "%", "$", "&" and "!" for no part of a word, so the
        // name is also found without its type suffix.
        if (name.size() > 1 && is_type_suffix(name.back()))
            tags_.push_back(utf8_bytes(name.substr(0, name.size() - 1)) + place_and_fields + "\tsuffix:" +
                            utf8_bytes(name.substr(name.size() - 1)));
    }

    std::vector<std::string> take_tags() && { return std::move(tags_); }

private:
    const analysed_program& program_;
    const std::vector<bool>& taken_;
    std::vector<std::string> paths_;
    std::vector<std::string> tags_;
    std::vector<std::size_t> left_out_;  // per file, the tags its name kept out
};

std::vector<std::string> header_lines() {
    std::vector<std::string> lines = {
        "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/",
        "!_TAG_FILE_SORTED\t2\t/0=unsorted, 1=sorted, 2=foldcase/",
        "!_TAG_FILE_ENCODING\tutf-8\t//",
        "!_TAG_PROGRAM_NAME\tzarnetplus-cli\t//",
        "!_TAG_PROGRAM_VERSION\t" ZP_VERSION "\t//",
    };
    std::vector<tag_kind> kinds;
    for (const shown_kind_entry& entry : shown_kinds)
        if (entry.tag_letter != 0 && std::none_of(kinds.begin(), kinds.end(), [&](const tag_kind& k) { return k.letter == entry.tag_letter; }))
            kinds.push_back(kind_of(entry));
    for (const tag_kind& kind : kinds)
        lines.push_back(std::string("!_TAG_KIND_DESCRIPTION!BASIC\t") + kind.letter + "," + kind.name + "\t/" +
                        kind.description + "/");
    return lines;
}

}  // namespace

void add_program_tags(project_tags& into, const analysed_program& program, text_view output_path,
                      const std::vector<bool>& taken) {
    const xref_model& model = program.model;
    std::unordered_map<int, procedure_kind> kind_at_header;
    for (const procedure_entry& procedure : model.procedures)
        kind_at_header.emplace(procedure.header_line, procedure.kind);
    text storage;
    const std::vector<text_view> lines_of_source = source_lines(program.source, storage);

    tag_list tags(program, output_path, taken);
    for (const procedure_entry& procedure : model.procedures)
        if (procedure.kind == procedure_kind::definefont)
            tags.add(procedure_name(model, procedure), procedure.header_line, kind_of(procedure_kind::definefont));
    // A procedure's own row comes first among its scope's rows; its header
    // line tells the kind that the scope field of the later rows names.
    const tag_kind sub_kind = kind_of(procedure_kind::sub);
    tag_kind procedure = sub_kind;
    for (const xref_row& row : model.rows) {
        const std::span<const int> lines = row_lines(model, row);
        if (lines.empty()) continue;
        const text_view name = row_name(model, row), scope = scope_text(model, row);
        const bool in_procedure = row.scope == scope_kind::procedure;
        if (in_procedure && name.empty()) {
            const auto header = kind_at_header.find(lines.front());
            procedure = header != kind_at_header.end() ? kind_of(header->second) : sub_kind;
            tags.add(scope, lines.front(), procedure);
        } else if (row.marker == shown_marker::label) {
            tags.add(name, label_line(model, row, lines_of_source), label_kind,
                     in_procedure ? &procedure : nullptr, scope);
        } else if (row.scope == scope_kind::global) {
            tags.add(name, lines.front(), variable_kind);
        } else if (in_procedure && row.marker == shown_marker::none) {
            tags.add(name, lines.front(), local_kind, &procedure, scope);
        }
    }
    left_out messages = tags.left_out_messages();
    into.missing.insert(into.missing.end(), messages.begin(), messages.end());
    std::vector<std::string> lines = std::move(tags).take_tags();
    into.lines.insert(into.lines.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

format_outcome write_project_tags(project_tags tags, const byte_sink& out) {
    // A name may begin with "!" and sort among the header lines.
    std::vector<std::string> lines = header_lines();
    lines.insert(lines.end(), std::make_move_iterator(tags.lines.begin()), std::make_move_iterator(tags.lines.end()));
    tags.lines = {};
    std::sort(lines.begin(), lines.end(), folded_before);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
        if (bytes.size() >= output_piece_size) {
            out(bytes);
            bytes.clear();
        }
    }
    out(bytes);
    return {std::move(tags.missing)};
}

format_outcome write_tags_format(const analysed_program& program, text_view output_path, const byte_sink& out) {
    project_tags tags;
    add_program_tags(tags, program, output_path, {});
    return write_project_tags(std::move(tags), out);
}

}  // namespace zp
