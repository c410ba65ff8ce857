// The frame of every page, the shared style sheet and script, and the
// cutting of long tables into pages.

#include "site/page_frame.h"

#include <algorithm>
#include <vector>

#include "analysis/parallel_work.h"

#include "formats/visible_text.h"
#include "site/site_context.h"
#include "site/site_folder.h"

namespace zp {

// Supplies the parts that page writers put together: begin_page opens the document, the writer
// appends its content, and end_page closes it and loads the script. The filter and graph boxes
// carry ids and classes that the style sheet and the script look up, so markup, style and script
// have to change together. Long tables go through cut_into_pages, which renders rows on several
// workers, joins them in order and hands full pages to a callback; the callback adds the frame and
// the pager, whose links come from table_pages::href. The markup functions append to the caller's
// string and keep no state.
const char site_style[] = R"(body{font-family:"DejaVu Sans",sans-serif;margin:0 1.5em 2em;color:#222;background:#fff}
nav{position:sticky;top:0;z-index:2;background:#f4f4f4;border-bottom:1px solid #ccc;padding:.4em 1.5em;margin:0 -1.5em 1em}
nav a{margin-right:1.2em}
.skip{position:absolute;left:-10000px;top:0}.skip:focus{position:static;display:inline-block;margin:.3em 0}
a{color:#1a4f9c;text-decoration:none}a:hover{text-decoration:underline}
table{border-collapse:collapse;margin-bottom:1.5em}
th,td{border:1px solid #ddd;padding:.15em .6em;text-align:left;vertical-align:top}
th{background:#f0f0f0}
td.n{text-align:right}
.refs{max-width:60em}
pre.src{font-family:"DejaVu Sans Mono",monospace;font-size:13px;line-height:1.35;margin:0;overflow-x:auto}
pre.src>span{display:block;white-space:pre;min-height:1.35em}
pre.src>span:target,tr:target{background:#fff3b0}
[id]{scroll-margin-top:2.5em}
.ln{color:#999;user-select:none;margin-right:1em}
.dg{font-family:sans-serif;font-size:12px;border-radius:3px;padding:0 .4em;margin-left:1.5em;white-space:normal}
.dg-error{background:#fde2e1;color:#8a1c14}.dg-warning{background:#fff1c7;color:#6b4e00}.dg-note,.dg-hint{background:#e4eefc;color:#1d3f73}
.k{color:#7a1f9c;font-weight:bold}.s{color:#a3511a}.c{color:#3f7f3f;font-style:italic}.d{color:#0b7285}
a.procedure{color:#b3261e;font-weight:bold}a.label{color:#8a5a00}a.global{color:#1a4f9c}
a.local,a.parameter{color:#2b6e2b}a.undeclared{color:#555;border-bottom:1px dotted #b3261e}
a.def{text-decoration:underline}
.filter{margin:1em 0}.filter input{width:20em;max-width:90%}
#results table{margin-top:.5em}
section.paged{content-visibility:auto;contain-intrinsic-size:auto 40em}
.note{background:#f7f7e8;border:1px solid #e0e0b0;padding:.5em 1em}
.pager{color:#555}
.summary th,.summary td{text-align:center}
dl.defs{display:grid;grid-template-columns:max-content auto;gap:.2em 1em;margin:0 0 1em}
dl.defs dt{font-weight:bold}dl.defs dd{margin:0}
.graph-tools button{min-width:2.2em;margin-right:.3em}
.graph{height:70vh;min-height:18em;border:1px solid #ddd;margin:.3em 0 1.5em;overflow:hidden;touch-action:none;cursor:grab}
.graph svg{display:block;width:100%;height:100%}
section.calls{border-top:1px solid #ddd;padding-top:.3em}
svg.mini{font-family:"DejaVu Sans",sans-serif;font-size:12px}svg.mini rect{fill:#f4f4f4;stroke:#888;rx:3px}
svg.mini rect.c{fill:#fff3b0}svg.mini line{stroke:#888;marker-end:url(#arrow)}svg.defs{position:absolute}
svg.defs path{fill:#888}
main:focus{outline:none}
@media (max-width:40em){body{margin:0 .5em 1em}nav{margin:0 -.5em 1em;padding:.4em .5em}table{display:block;overflow-x:auto}}
)";

// The text must not contain a closing parenthesis directly followed by a double quote, which would
// end the literal. Search data holds five numbers per name (kind, scope, page, line, names page),
// so name 3 starts at entry 15. Names pages count from 0: page 0 is symbols.html and page 2 is
// symbols-3.html, which must match table_page_name. Loading stops at a part that does not set
// more, or at one that fails to load. Zooming keeps the given point in place and holds the view
// between 1/200 of the full width and four times it.
const char site_script[] = R"((function () {
  'use strict';

  // The filter searches every name of the program through the search-N.js
  // files and keeps its text in the fragment, so that Back and links bring it back.
  var box = document.getElementById('filter');
  if (box) {
    var results = document.getElementById('results');
    var count = document.getElementById('filter-count');
    var loaded = 0, ready = false, shownLimit = 200;
    var index = {names: [], lower: [], data: []};
    window.zpSearch = {add: function (part) {
      for (var key in part) if (key !== 'names' && key !== 'data') index[key] = part[key];
      for (var i = 0; i < part.names.length; i++) {
        index.names.push(part.names[i]);
        index.lower.push(part.names[i].toLowerCase());
      }
      Array.prototype.push.apply(index.data, part.data);
    }};
    // The parts are read one after the other, each telling whether another follows.
    var loadNext = function () {
      if (loaded > 0 && !index.more) { ready = true; apply(); return; }
      var script = document.createElement('script');
      script.src = 'search-' + (++loaded) + '.js';
      script.onload = loadNext;
      script.onerror = function () { ready = true; apply(); };
      document.head.appendChild(script);
    };
    var pageOf = function (stem, page) { return page === 0 ? stem + '.html' : stem + '-' + (page + 1) + '.html'; };
    var reference = function (page, line) {
      return (index.several ? index.files[index.pageFiles[page]] + ':' : '') + line;
    };
    var scopeName = function (scope) {
      if (scope === -2) return 'Global';
      if (scope === -1) return 'main program';
      var s = index.procs[scope];
      return s >= 0 ? index.names[s] : '';
    };
    var cell = function (row, content) {
      var td = document.createElement('td');
      if (typeof content === 'string') td.textContent = content;
      else if (content) td.appendChild(content);
      row.appendChild(td);
    };
    var link = function (href, text, className, title) {
      var a = document.createElement('a');
      a.href = href;
      a.textContent = text;
      if (className) a.className = className;
      if (title) a.title = title;
      return a;
    };
    var resultRow = function (k) {
      var d = index.data, at = k * 5, kind = d[at], scope = d[at + 1], page = d[at + 2], line = d[at + 3];
      var names = pageOf('symbols', d[at + 4]) + '#S' + k;
      var where = page >= 0 ? index.pages[page] + '#L' + line : names;
      var kindName = index.kinds[kind], inScope = scope >= 0 ? scopeName(scope) : 'the main program';
      // As the pages' own tooltips: "local in Foo, declared at lib.inc:4", "undeclared in Foo".
      var title = kind === 5 || kind === 7 || kind === 9 ? kindName + ' in ' + inScope
          : kind === 8 ? kindName + ' of ' + inScope : kindName;
      if (kind !== 9 && page >= 0) title += ', declared at ' + reference(page, line);
      var row = document.createElement('tr');
      cell(row, link(where, index.names[k] || '(no name)', index.classes[kind], title));
      cell(row, kindName);
      cell(row, scopeName(scope));
      cell(row, page >= 0 ? link(index.pages[page] + '#L' + line, reference(page, line)) : '');
      cell(row, link(names, 'references'));
      return row;
    };
    var apply = function () {
      var wanted = box.value.trim().toLowerCase();
      results.hidden = wanted === '';
      if (wanted === '') { count.textContent = ''; return; }
      if (!ready) { count.textContent = 'searching\u2026'; return; }
      if (!index.kinds) { count.textContent = 'the search index (search-1.js) is missing'; return; }
      var body = results.querySelector('tbody'), found = 0, rows = document.createDocumentFragment();
      var lower = index.lower;
      for (var k = 0; k < lower.length; k++) {
        if (lower[k].indexOf(wanted) < 0) continue;
        if (found < shownLimit) rows.appendChild(resultRow(k));
        found++;
      }
      body.textContent = '';
      body.appendChild(rows);
      count.textContent = found <= shownLimit ? found + ' shown' : 'the first ' + shownLimit + ' of ' + found + ' shown';
    };
    var fromFragment = function () {
      var match = /^#filter=(.*)$/.exec(location.hash);
      var wanted = '';
      if (match) { try { wanted = decodeURIComponent(match[1]); } catch (e) { wanted = match[1]; } }
      if (!match && box.value === '') return;
      if (match || location.hash === '') box.value = wanted;
      apply();
    };
    box.addEventListener('input', function () {
      var fragment = box.value === '' ? '' : '#filter=' + encodeURIComponent(box.value);
      history.replaceState(null, '', location.pathname + location.search + fragment);
      apply();
    });
    window.addEventListener('hashchange', fromFragment);
    window.addEventListener('pageshow', fromFragment);
    fromFragment();
    loadNext();
  }

  // The skip link moves the focus too, so that the next key goes to the filter.
  Array.prototype.forEach.call(document.querySelectorAll('a.skip'), function (skip) {
    skip.addEventListener('click', function () {
      var target = document.getElementById(skip.getAttribute('href').slice(1));
      if (target) target.focus();
    });
  });

  // Each drawn graph fits its box at first; the wheel or the buttons zoom
  // around a point, a drag pans, Fit shows all again.
  Array.prototype.forEach.call(document.querySelectorAll('.graph'), function (frame) {
    var svg = frame.querySelector('svg');
    if (!svg || !svg.viewBox || !svg.viewBox.baseVal || !svg.viewBox.baseVal.width) return;
    var all = svg.viewBox.baseVal, full = [all.x, all.y, all.width, all.height];
    var view = full.slice();
    var show = function () { svg.setAttribute('viewBox', view.join(' ')); };
    // Graph units per screen pixel: the drawing is fitted into the box whole.
    var unit = function () {
      var box = svg.getBoundingClientRect();
      return Math.max(view[2] / box.width, view[3] / box.height);
    };
    var toGraph = function (clientX, clientY) {
      var box = svg.getBoundingClientRect(), u = unit();
      return [view[0] + view[2] / 2 + (clientX - box.left - box.width / 2) * u,
              view[1] + view[3] / 2 + (clientY - box.top - box.height / 2) * u];
    };
    var zoom = function (factor, point) {
      var w = Math.min(Math.max(view[2] * factor, full[2] / 200), full[2] * 4);
      var f = w / view[2];
      view = [point[0] - (point[0] - view[0]) * f, point[1] - (point[1] - view[1]) * f, view[2] * f, view[3] * f];
      show();
    };
    var centre = function () { return [view[0] + view[2] / 2, view[1] + view[3] / 2]; };
    var fit = function () { view = full.slice(); show(); };
    frame.addEventListener('wheel', function (e) {
      e.preventDefault();
      zoom(e.deltaY < 0 ? 0.8 : 1.25, toGraph(e.clientX, e.clientY));
    }, {passive: false});
    var drag = null, moved = false;
    frame.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) return;
      drag = {x: e.clientX, y: e.clientY, view: view.slice(), unit: unit()};
      moved = false;
    });
    frame.addEventListener('pointermove', function (e) {
      if (!drag) return;
      var dx = e.clientX - drag.x, dy = e.clientY - drag.y;
      if (!moved && Math.abs(dx) + Math.abs(dy) < 4) return;
      if (!moved) frame.setPointerCapture(e.pointerId);
      moved = true;
      view = [drag.view[0] - dx * drag.unit, drag.view[1] - dy * drag.unit, drag.view[2], drag.view[3]];
      show();
    });
    var stop = function () { drag = null; };
    frame.addEventListener('pointerup', stop);
    frame.addEventListener('pointercancel', stop);
    // A drag that ends on a node does not follow its link.
    frame.addEventListener('click', function (e) {
      if (moved) { e.preventDefault(); moved = false; }
    }, true);
    frame.addEventListener('keydown', function (e) {
      if (e.key === '+' || e.key === '=') zoom(0.8, centre());
      else if (e.key === '-') zoom(1.25, centre());
      else if (e.key === '0') fit();
      else return;
      e.preventDefault();
    });
    var tools = frame.previousElementSibling;
    if (tools && tools.classList.contains('graph-tools')) {
      tools.hidden = false;
      tools.addEventListener('click', function (e) {
        var action = e.target.getAttribute('data-zoom');
        if (action === 'in') zoom(0.8, centre());
        else if (action === 'out') zoom(1.25, centre());
        else if (action === 'fit') fit();
      });
    }
    show();
  });
})();
)";

// The title goes in as it is, so the caller must have escaped it. with_filter must be true only
// for a page that also calls filter_box, since the skip link then points at the filter's id.
void begin_page(std::string& out, std::string_view escaped_title, bool with_filter) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The mark by which a later run knows the page for one it may replace.
    out += site_page_mark;
    // The mark ends inside an open attribute value, which the version and the quote after it
    // complete. ZP_VERSION has to be a string literal, as it is joined to its neighbour at compile
    // time.
    out += ZP_VERSION "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out += escaped_title;
    out += "</title>\n<link rel=\"stylesheet\" href=\"site.css\">\n</head>\n<body>\n";
    out += with_filter ? "<a class=\"skip\" href=\"#filter\">Skip to the filter</a>\n"
                       : "<a class=\"skip\" href=\"#main\">Skip to the content</a>\n";
    // The three links are fixed, so the first page of the names and of the calls must exist under
    // these names even for a program that has none. The tabindex lets the script move the focus to
    // main, which the skip link needs on pages without a filter.
    out += "<nav><a href=\"index.html\">Index</a><a href=\"symbols.html\">Names</a>"
           "<a href=\"calls.html\">Calls</a></nav>\n<main id=\"main\" tabindex=\"-1\">\n";
}

// The script stands at the end of the body because it looks up its elements as soon as it runs; in
// the head it would find none of them.
void end_page(std::string& out) { out += "</main>\n<script src=\"site.js\"></script>\n</body>\n</html>\n"; }

// To be used once per page, as the script finds the box, the counter and the results by id. The
// results stay hidden until something is typed, and the script fills the empty tbody. Its rows
// have five cells in the order of these headings, so a column added here needs a cell there.
void filter_box(std::string& out) {
    out += "<p class=\"filter\"><label for=\"filter\">Filter names:</label> "
           "<input type=\"search\" id=\"filter\" autocomplete=\"off\"> <span id=\"filter-count\" role=\"status\"></span></p>\n"
           "<section id=\"results\" hidden>\n<h2>Names that match</h2>\n<table>\n<thead><tr><th>Name</th>"
           "<th>Kind</th><th>Scope</th><th>Declared in line</th><th>References</th></tr></thead>\n<tbody></tbody>\n"
           "</table>\n</section>\n";
}

// The buttons do nothing without the script, so they start hidden and the script shows them. It
// finds them as the element directly before the graph, so nothing may be put between the two. The
// data-zoom values are the ones it compares with, and the tabindex lets the graph take the keys +,
// - and 0.
void begin_graph_box(std::string& out) {
    out += "<p class=\"graph-tools\" hidden><button type=\"button\" data-zoom=\"in\" title=\"Zoom in\">+</button>"
           "<button type=\"button\" data-zoom=\"out\" title=\"Zoom out\">\xE2\x88\x92</button>"
           "<button type=\"button\" data-zoom=\"fit\" title=\"Show the whole graph\">Fit</button> "
           "Drag to move the drawing, turn the wheel to zoom.</p>\n<div class=\"graph\" tabindex=\"0\">\n";
}

// The caller puts the svg element between the two calls; a box without one is left alone by the
// script.
void end_graph_box(std::string& out) { out += "\n</div>\n"; }

// The first page may share its file with other content, as on index.html, so its link needs the
// anchor; later pages are linked by file name alone. For the names table, page 0 gives
// symbols.html#names.
std::string table_pages::href(std::size_t page) const {
    if (page == 0) return std::string(first) + "#" + std::string(anchor);
    return table_page_name(first, stem, page);
}

void append_count(std::string& out, std::size_t n) {
    const std::string digits = std::to_string(n);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in wherever the digits still to come make whole groups of three. For
        // 1234567 that is before the second digit, with six left, and before the fifth, with three
        // left: 1,234,567. The test of k keeps 123 from starting with a comma.
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
}

// Rows count from 0 and end_row is one past the last, so only the first needs 1 added: rows 200 up
// to 400 of 1234 read "201 to 400 of 1,234".
void append_pager(std::string& out, const table_pages& table, std::size_t page, std::size_t first_row,
                  std::size_t end_row, bool more) {
    // A table that fits on one page needs no pager. An empty table ends here too, and so does not
    // read "1 to 0 of 0".
    if (page == 0 && !more) return;
    out += "<p class=\"pager\">";
    out += table.items;
    out += ' ';
    append_count(out, first_row + 1);
    out += " to ";
    append_count(out, end_row);
    out += " of ";
    append_count(out, table.total_rows);
    if (page > 0) {
        out += " \xC2\xB7 <a href=\"" + table.href(0) + "\">first page</a> \xC2\xB7 <a href=\"" + table.href(page - 1) +
               "\">previous page</a>";
    }
    // Pages are written as they are cut, before their number is known, so the caller can say only
    // whether another follows. That is why the pager has no link to the last page.
    if (more) out += " \xC2\xB7 <a href=\"" + table.href(page + 1) + "\">next page</a>";
    out += "</p>\n";
}

// Renders rows in parallel and cuts them in order. row is called from several workers at once and
// may only append to its string; page is called from this function's own loop, one page after the
// other, while no rows are being rendered, so it may change shared state. It gets the page number,
// the first row, the row after the last, and the HTML, which is cleared once it returns.
void cut_into_pages(std::size_t total, std::size_t first_page_bytes, int threads,
                    const std::function<void(std::string&, std::size_t)>& row,
                    const std::function<void(std::size_t, std::size_t, std::size_t, std::string&)>& page) {
    const int workers = thread_count(threads);
    // Rows are rendered a block at a time, so that the text held in memory does not grow with the
    // whole table. Four workers make a block of 8192 rows.
    const std::size_t block = static_cast<std::size_t>(workers) * 2048;
    // One string per range, so that workers share nothing; the strings keep their capacity from
    // block to block. There must be no more ranges than workers, as k indexes both vectors.
    std::vector<std::string> rendered(static_cast<std::size_t>(workers));
    std::vector<std::vector<std::size_t>> ends(static_cast<std::size_t>(workers));  // each row's end in its string
    std::string rows;
    // These and rows live outside the loop because a page may begin in one block and end in a
    // later one.
    std::size_t number = 0, first = 0;
    for (std::size_t start = 0; start < total; start += block) {
        const work_ranges ranges = split_work(std::min(block, total - start), workers, 256);
        for_each_range(ranges, [&](std::size_t k, std::size_t b, std::size_t e) {
            rendered[k].clear();
            ends[k].clear();
            // b and e count from the start of the block, while row wants the index in the whole
            // table.
            for (std::size_t r = start + b; r < start + e; ++r) {
                row(rendered[k], r);
                ends[k].push_back(rendered[k].size());
            }
        });
        // Goes through the ranges in order, which restores the order of the table whichever worker
        // finished first. From here r is the number of rows joined so far.
        std::size_t r = start;
        for (std::size_t k = 0; k < ranges.count; ++k) {
            std::size_t from = 0;
            // Takes the rows apart again by their ends: with ends 120 and 250, the first row is
            // bytes 0 to 119 and the second 120 to 249.
            for (std::size_t to : ends[k]) {
                rows.append(rendered[k], from, to - from);
                from = to;
                ++r;
                // Tested after a row is added, so a row is not split and a page may run over its
                // limit by part of its last row: with a limit of 400,000, a row of 300 bytes added
                // at 399,900 closes the page at 400,200. The first page has its own limit because
                // it may share its file. Reaching the total closes the last page, so no rows are
                // left over after the loop.
                if (r - first == max_table_rows || rows.size() >= (number == 0 ? first_page_bytes : max_page_bytes) ||
                    r == total) {
                    page(number++, first, r, rows);
                    rows.clear();
                    first = r;
                }
            }
        }
    }
    // The loop does not run for an empty table, but its first page must still be made, since other
    // pages link to it.
    if (total == 0) page(0, 0, 0, rows);
}

}  // namespace zp
