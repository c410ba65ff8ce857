// The analysis of a source: the front cuts it into lines and words on
// every thread, the resolver runs the passes over the ids, and the rows
// are laid out in report order. A UTF-16 text goes to bytes once first.

#include "analysis/program_words.h"
#include "analysis/report_rows.h"
#include "analysis/parallel_work.h"
#include "analysis/resolver.h"
#include "text/utf8_code.h"

namespace zp {

namespace {

// The procedures' names after the rows' texts.
void add_procedure_names(xref_model& model, text_view procedure_names) {
    const auto base = static_cast<std::uint32_t>(model.characters.size());
    model.characters.append(procedure_names);
    for (procedure_entry& procedure : model.procedures) procedure.name_start += base;
}

xref_model analyse(const byte_source& source, std::string* owned_bytes, const keyword_list& keywords,
                   const analysis_options& options) {
    xref_model model;
    if (options.progress) options.progress(0);
    text procedure_names;
    resolved_table table;
    {
        program_words words = cut_program(source, keywords, options.positions, thread_count(options.threads));
        table = resolve(words, options.positions, model, procedure_names, options.progress);
        table.word_names = std::move(words.names);
    }  // the words and lines go before the rows are made, and the source with them when the analysis owns it
    if (owned_bytes != nullptr) *owned_bytes = std::string();
    add_report_rows(model, table, thread_count(options.threads));
    add_procedure_names(model, procedure_names);
    if (options.progress) options.progress(100);
    return model;
}

}  // namespace

xref_model analyse_bytes(const byte_source& source, const keyword_list& keywords, const analysis_options& options) {
    return analyse(source, nullptr, keywords, options);
}

xref_model analyse_owned_bytes(std::string&& bytes, byte_encoding encoding, const keyword_list& keywords,
                               const analysis_options& options) {
    std::string owned = std::move(bytes);
    const byte_source source{owned, encoding, encoding == byte_encoding::single_byte ? single_byte_ansi_characters() : nullptr};
    return analyse(source, &owned, keywords, options);
}

xref_model analyse_program(text_view source, const keyword_list& keywords, const analysis_options& options) {
    return analyse_owned_bytes(utf8_from_utf16(source, invalid_code::kept), byte_encoding::utf8, keywords, options);
}

xref_model analyse_owned_source(text&& source, const keyword_list& keywords, const analysis_options& options) {
    std::string bytes;
    {
        const text owned = std::move(source);
        bytes = utf8_from_utf16(owned, invalid_code::kept);
    }
    return analyse_owned_bytes(std::move(bytes), byte_encoding::utf8, keywords, options);
}

}  // namespace zp
