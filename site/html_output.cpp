// Making the site: the context first, then the pages in the order that lets
// each link to the page its target landed on, each handed to the sink as
// soon as it is made, so that only one page is held at a time.

#include "site/html_output.h"

#include "site/page_frame.h"
#include "site/site_pages.h"

namespace zp {

html_result html_output(const xref_model& model, const expanded_program& program, const std::vector<text>& file_texts,
                        const keyword_list& keywords, const html_options& options, const page_sink& sink) {
    if (program.files.empty()) {
        expanded_program named = program;
        named.files.push_back(u"program");
        return html_output(model, named, file_texts, keywords, options, sink);
    }
    site_context site{model, program, file_texts, keywords, options, sink, build_symbols(model, program.source)};
    prepare_site(site);
    name_procedure_graph_pages(site);
    plan_calls_pages(site);
    write_names_pages(site);
    write_calls_pages(site);
    write_index_page(site);
    write_source_pages(site);
    write_diagnostics_pages(site);
    write_file_graph_pages(site);
    write_procedure_graph_pages(site);
    write_search_index(site);
    site.emit("site.css", site_style);
    site.emit("site.js", site_script);
    return {std::move(site.notes), std::move(site.failure)};
}

html_site html_output(const xref_model& model, const expanded_program& program, const std::vector<text>& file_texts,
                      const keyword_list& keywords, const html_options& options) {
    html_site site;
    html_result result =
        html_output(model, program, file_texts, keywords, options, [&](std::string_view name, std::string_view bytes) {
            site.files.push_back({std::string(name), std::string(bytes)});
            return std::string();
        });
    site.notes = std::move(result.notes);
    return site;
}

}  // namespace zp
