// What every page of the site shares: its head and navigation, its end,
// the filter box, the pager of a table cut into pages, and the style sheet
// and script that all pages load (site.css, site.js).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zp {

// The style sheet and the script of the whole site: the filter, which
// searches the search-N.js files and keeps its text in the fragment
// (#filter=TEXT), and the pan and zoom of the drawn graphs.
extern const char site_style[];
extern const char site_script[];

// The page up to and including <main>; `escaped_title` is already escaped.
// The skip link leads to the filter on pages that have one, else to the content.
void begin_page(std::string& out, std::string_view escaped_title, bool with_filter);
void end_page(std::string& out);

// The filter box and the place of its results.
void filter_box(std::string& out);

// Buttons to zoom and fit, and the box the drawing is panned and zoomed in;
// it opens around the node whose title is `focus` when the whole drawing
// cannot be shown readably.
void begin_graph_box(std::string& out, std::string_view focus = {});
void end_graph_box(std::string& out);

// One table's pages: page 0 is `first` (#anchor there), page k `stem`-(k+1).html.
struct table_pages {
    std::string_view first, anchor, stem;
    std::size_t total_rows;
    std::string_view items = "Rows";  // what the rows are, as the pager names them
    std::string href(std::size_t page) const;
};

// "Rows 2,001 to 4,000 of 9,000" (or "Procedures ..."), with links to the neighbouring pages.
void append_pager(std::string& out, const table_pages& table, std::size_t page, std::size_t first_row,
                  std::size_t end_row, bool more);
// One page of a table's rows in its section, a pager above and below:
// `section` the section's start tag, `head` the table's start tag and head.
void append_paged_table(std::string& out, const table_pages& table, std::size_t page, std::size_t first_row,
                        std::size_t end_row, bool more, std::string_view section, std::string_view head,
                        std::string_view rows);

// Renders rows [0, total) with `row`, a few thousand at a time on `threads`
// threads (so a row must not depend on the page it lands on), and cuts them
// into pages of at most max_table_rows rows, a page closed once it passes
// `first_page_bytes` (the first page) or max_page_bytes (the others); `page`
// takes each page's number, its row range and its rows' HTML, in order.
void cut_into_pages(std::size_t total, std::size_t first_page_bytes, int threads,
                    const std::function<void(std::string&, std::size_t row)>& row,
                    const std::function<void(std::size_t page, std::size_t first, std::size_t end, std::string& rows)>& page);

// 12345 as "12,345".
void append_count(std::string& out, std::size_t n);

}  // namespace zp
