// The analysis of a source text and its three passes over the source lines:
// width, registration, and the main pass with the census. The result is the
// cross-reference model.

#include "analysis/analysis_steps.h"

#include <algorithm>

#include "analysis/dialect.h"
#include "analysis/line_scanner.h"
#include "analysis/model_rows.h"
#include "analysis/parallel_work.h"
#include "analysis/report_text.h"
#include "analysis/source_lines.h"

namespace zp {

namespace {

// The source lines and what the passes ask of each.
struct classified_lines {
    std::vector<text_view> lines;
    std::vector<std::uint8_t> classes;
};

classified_lines classify(text_view source, text& storage, int threads) {
    classified_lines out{source_lines(source, storage, threads), {}};
    out.classes.resize(out.lines.size());
    for_each_range(split_work(out.lines.size(), threads, 1 << 14), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) out.classes[i] = classify_line(out.lines[i]);
    });
    return out;
}

int width_pass(const classified_lines& source) {
    int name_width = 7;
    for (std::size_t i = 0; i < source.lines.size(); ++i)
        if (source.classes[i] & procedure_start_line) name_width = std::max(name_width, length(procedure_name(source.lines[i])));
    return name_width;
}

void registration_pass(const classified_lines& source, variable_table& table, scan_inputs& inputs,
                       int name_width, int& entry_width) {
    const std::vector<text_view>& lines = source.lines;
    const text global_scope = pad_right(u" Global", name_width);
    bool in_procedure = false;
    text line_and_space;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const text_view line = lines[i];
        const std::uint8_t classes = source.classes[i];
        const int line_number = static_cast<int>(i + 1);
        if (classes & procedure_start_line) {
            in_procedure = true;
            entry_width = std::max(entry_width, register_procedure(table, pad_right(procedure_name(line), name_width), line_number));
        } else if (classes & block_end_line) {
            in_procedure = false;
        }
        if (!in_procedure && (classes & declaration_line)) {
            line_and_space.assign(line);
            line_and_space.push_back(u' ');
            entry_width = std::max(entry_width, scan_line(table, inputs, line_and_space, global_scope, line_number, 0,
                                                          (classes & procedure_start_line) != 0));
        }
    }
}

// The census of the header lines, and the procedures they start.
struct census_pass {
    census_counts& counts;
    std::vector<procedure_entry>& procedures;
    text& characters;
    std::size_t first_open = 0;  // procedures from here on wait for their block end

    void count_header(text_view trimmed, int line_number) {
        const procedure_kind_entry* header = header_kind(trimmed);
        // A header is counted when a name part follows its word.
        if (header == nullptr || trimmed.size() == header->word.size()) return;
        switch (header->kind) {
            case procedure_kind::sub: ++counts.subroutines; break;
            case procedure_kind::function: ++counts.functions; break;
            case procedure_kind::cfunction: ++counts.cfunctions; break;
            case procedure_kind::csub: ++counts.csubs; break;
            case procedure_kind::definefont: ++counts.fonts; break;
        }
        const text name = procedure_name(trimmed);
        procedures.push_back(procedure_entry{header->kind, static_cast<std::uint32_t>(characters.size()),
                                             static_cast<std::uint32_t>(name.size()), line_number, 0, 0, 0});
        characters.append(name);
    }

    // True when this line's header was of that kind.
    bool opened_block(procedure_kind kind, int line_number) const {
        return !procedures.empty() && procedures.back().header_line == line_number && procedures.back().kind == kind;
    }

    void end_blocks(int line_number) {
        for (; first_open < procedures.size(); ++first_open) procedures[first_open].end_line = line_number;
    }

    void finish(int line_count) {
        for (procedure_entry& procedure : procedures) {
            const bool has_body = procedure.kind == procedure_kind::cfunction || procedure.kind == procedure_kind::csub ||
                                  procedure.kind == procedure_kind::definefont;
            // Without a block end the body runs to the last line.
            const int last = procedure.end_line == 0 ? line_count : procedure.end_line - 1;
            if (procedure.end_line == 0) procedure.end_line = line_count;
            if (has_body && last > procedure.header_line) {
                procedure.body_first_line = procedure.header_line + 1;
                procedure.body_last_line = last;
            }
        }
    }
};

void main_pass(const classified_lines& source, variable_table& table, scan_inputs& inputs, int name_width,
               int& entry_width, census_pass& census, const std::function<void(int)>& progress) {
    const std::vector<text_view>& lines = source.lines;
    bool code_block = false, font_block = false, skip = false;
    text current_procedure = u"!";
    text scope = pad_right(current_procedure, name_width);
    text trimmed_and_space;
    const std::size_t progress_step = std::max<std::size_t>(lines.size() / 50, 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (progress && i % progress_step == 0) progress(static_cast<int>(10 + 85 * i / lines.size()));
        const text_view trimmed = trimmed_view(lines[i]);
        if (trimmed.empty() || trimmed[0] == comment_mark) continue;
        const int line_number = static_cast<int>(i + 1);
        if (code_block || font_block) skip = true;
        census.count_header(trimmed, line_number);
        if (census.opened_block(procedure_kind::cfunction, line_number) || census.opened_block(procedure_kind::csub, line_number))
            code_block = true;
        if (census.opened_block(procedure_kind::definefont, line_number)) font_block = true;
        const std::uint8_t classes = source.classes[i];
        if (classes & procedure_start_line) {
            current_procedure = procedure_name(trimmed);
            scope = pad_right(current_procedure, name_width);
        }
        if (classes & block_end_line) {
            current_procedure = u"!";
            scope = pad_right(current_procedure, name_width);
            code_block = font_block = skip = false;
            census.end_blocks(line_number);
        } else if (!skip && !(classes & include_line)) {  // an #INCLUDE line names a file, not a variable
            trimmed_and_space.assign(trimmed);
            trimmed_and_space.push_back(u' ');
            const int leading_spaces = static_cast<int>(trimmed.data() - lines[i].data());
            entry_width = std::max(entry_width, scan_line(table, inputs, trimmed_and_space, scope, line_number, leading_spaces,
                                                          (classes & procedure_start_line) != 0));
        }
    }
}

}  // namespace

// The three passes: the model's census, procedures and widths, and the filled table.
void run_passes(text_view source, const keyword_list& keywords, const analysis_options& options, xref_model& model,
                variable_table& table, text& procedure_names) {
    text source_without_cr;
    const classified_lines lines = classify(source, source_without_cr, thread_count(options.threads));
    model.line_count = static_cast<int>(lines.lines.size());
    model.name_width = width_pass(lines);
    table.scope_label_width = model.name_width + 2;
    // Keys take about half as many characters as the source: room for them
    // at once spares the copies of a growing text.
    table.key_characters.reserve(source.size() / 2);
    scan_inputs inputs{keywords, pad_right(u" Global", model.name_width) + u"\\ "};
    registration_pass(lines, table, inputs, model.name_width, model.entry_width);
    census_pass census{model.census, model.procedures, procedure_names};
    main_pass(lines, table, inputs, model.name_width, model.entry_width, census, options.progress);
    census.finish(model.line_count);
}

// The rows from the table, and the procedures' names after the rows' texts.
void finish_model(xref_model& model, variable_table& table, text_view procedure_names, const analysis_options& options) {
    add_report_rows(model, table);
    const auto base = static_cast<std::uint32_t>(model.characters.size());
    model.characters.append(procedure_names);
    for (procedure_entry& procedure : model.procedures) procedure.name_start += base;
    if (options.progress) options.progress(100);
}

namespace {

// One analysis around its passes, which `passes(model, table, procedure_names)` runs.
template <class Passes>
xref_model analyse_with(const analysis_options& options, Passes passes) {
    xref_model model;
    variable_table table;
    table.record_words = options.positions;
    if (options.progress) options.progress(0);
    text procedure_names;
    passes(model, table, procedure_names);
    finish_model(model, table, procedure_names, options);
    return model;
}

}  // namespace

xref_model analyse_program(text_view source, const keyword_list& keywords, const analysis_options& options) {
    return analyse_with(options, [&](xref_model& model, variable_table& table, text& procedure_names) {
        run_passes(source, keywords, options, model, table, procedure_names);
    });
}

xref_model analyse_owned_source(text&& source, const keyword_list& keywords, const analysis_options& options) {
    return analyse_with(options, [&](xref_model& model, variable_table& table, text& procedure_names) {
        const text owned = std::move(source);
        run_passes(owned, keywords, options, model, table, procedure_names);
    });  // the source goes with the passes, before the rows are made
}

}  // namespace zp
