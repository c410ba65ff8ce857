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

// Builds pages by appending markup to a string the caller owns: begin_page leaves the main element
// open, the caller adds the body, and end_page closes it and loads the script. For long tables
// cut_into_pages renders the rows on workers, joins them in row order and hands each full page to
// a callback, which frames it and passes it on. Row ranges are zero-based with an exclusive end
// until append_pager shows them. Markup, style sheet and script depend on the same class names and
// element ids, so a change to one of these has to be made in all three.
const char site_style[] = R"(body{font-family:"DejaVu Sans",sans-serif;margin:0 1.5em 2em;color:#222;background:#fff}
nav{position:sticky;top:0;z-index:2;background:#f4f4f4;border-bottom:1px solid #ccc;padding:.4em 1.5em;margin:0 -1.5em 1em}
nav a{margin-right:1.2em}
.skip{position:absolute;left:-10000px;top:0}.skip:focus{position:static;display:inline-block;margin:.3em 0}
a{color:#1a4f9c;text-decoration:none}a:hover{text-decoration:underline}
h1,h2,li,dd,td{overflow-wrap:anywhere}
table{border-collapse:collapse;margin-bottom:1.5em}
th,td{border:1px solid #ddd;padding:.15em .6em;text-align:left;vertical-align:top}
th{background:#f0f0f0}
td.n{text-align:right}
.refs{max-width:60em}.rf{white-space:normal}
ul.files{margin:.2em 0 1em;padding-left:1.5em}
pre.src{font-family:"DejaVu Sans Mono",monospace;font-size:13px;line-height:1.35;margin:0;overflow-x:auto}
pre.src>span{display:block;white-space:pre;min-height:1.35em}
pre.src>span:target,pre.src>span.at,tr:target{background:#fff3b0}
[id]{scroll-margin-top:2.5em}
.ln{color:#999;user-select:none;margin-right:1em}
.dg,a.xr{font-family:sans-serif;font-size:12px;border-radius:3px;padding:0 .45em;margin-left:1.5em;white-space:normal}
.dg{display:inline-block;vertical-align:top;cursor:help;max-width:40em}
.dg-error{background:#fde2e1;color:#8a1c14}.dg-warning{background:#fff1c7;color:#6b4e00}.dg-note,.dg-hint{background:#e4eefc;color:#1d3f73}
a.xr{background:#eef3ea;color:#2b5b1f}a.xr+a.xr{margin-left:.4em}
.dg .dm,.dg .n-all,.dg.only-notes,tr.m-note,.dg .m-note{display:none}
.dg:focus .dm,.dg:focus .dm .m{display:block}.dg:focus .dm .m-note{display:none}
body.show-notes .dg.only-notes{display:inline-block}body.show-notes .dg .n-all{display:inline}
body.show-notes .dg .n-some{display:none}body.show-notes .dg:focus .dm .m-note{display:block}
body.show-notes tr.m-note{display:table-row}
.k{color:#7a1f9c;font-weight:bold}.s{color:#a3511a}.c{color:#3f7f3f;font-style:italic}.d{color:#0b7285}.x{color:#80602a}
a.procedure{color:#b3261e;font-weight:bold}a.label{color:#8a5a00}a.global{color:#1a4f9c}
a.local,a.parameter{color:#2b6e2b}a.undeclared{color:#555;border-bottom:1px dotted #b3261e}
a.def{text-decoration:underline}
.filter{margin:1em 0}.filter input{width:20em;max-width:90%}
#results table{margin-top:.5em}
.note{background:#f7f7e8;border:1px solid #e0e0b0;padding:.5em 1em}
.pager{color:#555}
.summary th,.summary td{text-align:center}
dl.defs{display:grid;grid-template-columns:max-content auto;gap:.2em 1em;margin:0 0 1em}
dl.defs dt{font-weight:bold}dl.defs dd{margin:0}
.graph-tools button{min-width:2.2em;margin-right:.3em}
.help-touch{display:none}@media (pointer:coarse){.help-touch{display:inline}.help-mouse{display:none}}
.graph{height:70vh;min-height:18em;border:1px solid #ddd;margin:.3em 0 1.5em;overflow:hidden;touch-action:none;cursor:grab}
.graph svg{display:block;width:100%;height:100%}
section.calls{border-top:1px solid #ddd;padding-top:.3em}
p.doc{white-space:pre-wrap;max-width:50em}
ul.sites{margin:.2em 0 .6em;padding-left:1.5em}
ul.sites code{font-family:"DejaVu Sans Mono",monospace;font-size:12px;color:#444;white-space:pre-wrap;overflow-wrap:anywhere}
a.hd{font-size:.85em;color:#666}
.toc a{display:inline-block;margin-right:.8em}
svg.mini{font-family:"DejaVu Sans",sans-serif;font-size:12px;max-width:100%;height:auto}
svg.mini rect{fill:#f4f4f4;stroke:#888;rx:3px}
svg.mini rect.c{fill:#fff3b0}svg.mini line{stroke:#888;marker-end:url(#arrow)}svg.defs{position:absolute}
svg.defs path{fill:#888}
main:focus{outline:none}
@media (max-width:40em){body{margin:0 .5em 1em}nav{margin:0 -.5em 1em;padding:.4em .5em}
table:not(.summary),table:not(.summary) tbody,table:not(.summary) tr{display:block}
table:not(.summary) thead{display:none}
table:not(.summary) tr{border-top:1px solid #ddd;padding:.25em 0}
table:not(.summary) td,table:not(.summary) th{display:inline-block;border:0;padding:0 .6em 0 0;text-align:left}
table:not(.summary) td.refs{display:block}
table:not(.summary) tr.m-note{display:none}body.show-notes table:not(.summary) tr.m-note{display:block}
.summary th,.summary td{padding:.1em .2em;font-size:11px}}
)";

// The filter reads five numbers per name from index.data: kind, scope, declaring page, line and
// names page. Name 3 thus has entries 15 to 19. Scope -2 is global, -1 the main program, others a
// procedure number; a negative page means no declaration. Links are rebuilt here from file stems
// and from fragments of S, L or P and a number, so they must agree with the names and ids the
// pages are written with. The literal ends at the first closing parenthesis followed by a double
// quote, so the script may not contain that pair.
const char site_script[] = R"((function () {
  'use strict';

  // The filter searches every name of the program through the search-N.js
  // files and keeps its text in the fragment, so that Back and links bring it back.
  var box = document.getElementById('filter');
  if (box) {
    box.parentNode.hidden = false;
    var results = document.getElementById('results');
    var count = document.getElementById('filter-count');
    var loaded = 0, ready = false, shownLimit = 200, step = 200;
    var index = {names: [], lower: [], data: []}, procOf = null;
    window.zpSearch = {add: function (part) {
      for (var key in part) if (key !== 'names' && key !== 'data') index[key] = part[key];
      // One at a time: a part holds more numbers than a call may take arguments.
      for (var i = 0; i < part.names.length; i++) {
        index.names.push(part.names[i]);
        index.lower.push(part.names[i].toLowerCase());
      }
      for (var j = 0; j < part.data.length; j++) index.data.push(part.data[j]);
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
    // The procedure a symbol names, or -1.
    var procedureOf = function (k) {
      if (!procOf) {
        procOf = {};
        for (var p = 0; p < index.procs.length; p++) if (index.procs[p] >= 0) procOf[index.procs[p]] = p;
      }
      return k in procOf ? procOf[k] : -1;
    };
    var cell = function (row, content) {
      var td = document.createElement('td');
      for (var i = 1; i < arguments.length; i++) {
        var c = arguments[i];
        if (i > 1) td.appendChild(document.createTextNode(' \u00b7 '));
        if (typeof c === 'string') td.appendChild(document.createTextNode(c));
        else if (c) td.appendChild(c);
      }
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
      var title = index.within[kind] ? kindName + ' ' + index.within[kind] + ' ' + inScope : kindName;
      if (page >= 0) title += ', declared at ' + reference(page, line);
      var row = document.createElement('tr');
      cell(row, link(where, index.names[k] || '(no name)', index.classes[kind], title));
      cell(row, kindName);
      cell(row, scopeName(scope));
      cell(row, page >= 0 ? link(index.pages[page] + '#L' + line, reference(page, line)) : '');
      var p = index.classes[kind] === 'procedure' ? procedureOf(k) : -1;
      if (p >= 0 && index.callPages) {
        cell(row, link(names, 'references'),
             link(pageOf('calls', index.callPages[p]) + '#P' + p, 'callers and callees', 'xr'));
      } else {
        cell(row, link(names, 'references'));
      }
      return row;
    };
    var more = document.createElement('button');
    more.type = 'button';
    more.hidden = true;
    count.parentNode.appendChild(more);
    more.addEventListener('click', function () { shownLimit += step; apply(true); });
    var apply = function (keepLimit) {
      var wanted = box.value.trim().toLowerCase();
      if (keepLimit !== true) shownLimit = step;
      results.hidden = wanted === '';
      more.hidden = true;
      if (wanted === '') { count.textContent = ''; return; }
      if (!ready) { count.textContent = 'searching\u2026'; return; }
      if (!index.kinds) { count.textContent = 'the search index (search-1.js) is missing'; return; }
      // The names equal to the text first, then those that start with it, then the others.
      var exact = [], prefix = [], inside = [], lower = index.lower;
      for (var k = 0; k < lower.length; k++) {
        var at = lower[k].indexOf(wanted);
        if (at < 0) continue;
        if (at > 0) inside.push(k);
        else if (lower[k].length === wanted.length) exact.push(k);
        else prefix.push(k);
      }
      var found = exact.length + prefix.length + inside.length;
      var body = results.querySelector('tbody'), rows = document.createDocumentFragment(), shown = 0;
      [exact, prefix, inside].forEach(function (list) {
        for (var i = 0; i < list.length && shown < shownLimit; i++, shown++) rows.appendChild(resultRow(list[i]));
      });
      body.textContent = '';
      body.appendChild(rows);
      count.textContent = found <= shown ? found + ' shown' : 'the first ' + shown + ' of ' + found + ' shown';
      if (found > shown) {
        more.textContent = 'show ' + Math.min(step, found - shown) + ' more';
        more.hidden = false;
      }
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

  // Notes are shown when the reader asks; the choice is kept in the
  // fragment as "notes", after a line's name when there is one (#L12+notes).
  var notes = document.getElementById('show-notes');
  var fragmentParts = function () {
    var parts = location.hash.slice(1).split('+');
    var shown = parts.indexOf('notes') >= 0;
    return {target: parts[0] === 'notes' ? '' : parts[0], notes: shown};
  };
  var marked = null;
  var showTarget = function (id) {
    if (marked) marked.classList.remove('at');
    marked = id ? document.getElementById(id) : null;
    if (marked) { marked.classList.add('at'); marked.scrollIntoView(); }
  };
  if (notes) {
    notes.parentNode.parentNode.hidden = false;
    var fromNotesFragment = function () {
      var f = fragmentParts();
      notes.checked = f.notes;
      document.body.classList.toggle('show-notes', f.notes);
      if (f.notes && f.target) showTarget(f.target);
    };
    notes.addEventListener('change', function () {
      var target = fragmentParts().target;
      var fragment = notes.checked ? '#' + (target ? target + '+' : '') + 'notes' : (target ? '#' + target : '');
      history.replaceState(null, '', location.pathname + location.search + fragment);
      document.body.classList.toggle('show-notes', notes.checked);
    });
    // Links within the page keep the notes shown.
    document.addEventListener('click', function (e) {
      var a = e.target.closest ? e.target.closest('a[href^="#"]') : null;
      if (!a || !notes.checked || a.classList.contains('skip')) return;
      var href = a.getAttribute('href');
      if (href.indexOf('+') < 0) { e.preventDefault(); location.hash = href.slice(1) + '+notes'; }
    });
    window.addEventListener('hashchange', fromNotesFragment);
    fromNotesFragment();
  }

  // The place the fragment names is brought into view again once the page
  // is laid out, as the sections above it may have changed their height.
  window.addEventListener('load', function () {
    requestAnimationFrame(function () {
      var id = fragmentParts().target, target;
      try { target = id && document.getElementById(decodeURIComponent(id)); } catch (e) { target = null; }
      if (!target) return;
      var nav = document.querySelector('nav'), top = target.getBoundingClientRect().top;
      var below = nav ? nav.getBoundingClientRect().bottom : 0;
      if (top < below - 1 || top > window.innerHeight - 40) target.scrollIntoView();
    });
  });

  // Each drawn graph opens at a zoom where its labels are readable (at
  // least 10 pixels high), around the node the page is about; the wheel,
  // the buttons, the keys or two fingers zoom, a drag pans, Fit shows all.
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
    // The first view: the whole drawing when its labels are readable so, else
    // a part of it around the focus node (or the drawing's centre).
    var first = function () {
      var box = svg.getBoundingClientRect();
      if (!box.width || !box.height) return;
      var label = svg.querySelector('text'), size = label ? parseFloat(label.getAttribute('font-size')) || 14 : 14;
      var most = size / 10;  // graph units per pixel that keep a label 10 pixels high
      if (Math.max(full[2] / box.width, full[3] / box.height) <= most) return;
      var focus = [full[0] + full[2] / 2, full[1] + full[3] / 2], wanted = frame.getAttribute('data-focus');
      Array.prototype.some.call(svg.querySelectorAll('g.node'), function (g) {
        var t = g.querySelector('title');
        if (!t || t.textContent !== wanted) return false;
        var b = g.getBBox(), m = g.getCTM(), r = svg.getCTM();
        var x = b.x + b.width / 2, y = b.y + b.height / 2;
        if (m && r) {
          var p = svg.createSVGPoint();
          p.x = x; p.y = y;
          p = p.matrixTransform(r.inverse().multiply(m));
          x = p.x; y = p.y;
        }
        focus = [x, y];
        return true;
      });
      var w = box.width * most, h = box.height * most;
      view = [focus[0] - w / 2, focus[1] - h / 2, w, h];
    };
    frame.addEventListener('wheel', function (e) {
      e.preventDefault();
      zoom(e.deltaY < 0 ? 0.8 : 1.25, toGraph(e.clientX, e.clientY));
    }, {passive: false});
    var drag = null, moved = false, touches = {}, pinch = null;
    var touchList = function () { return Object.keys(touches).map(function (id) { return touches[id]; }); };
    frame.addEventListener('pointerdown', function (e) {
      if (e.button !== 0) return;
      touches[e.pointerId] = [e.clientX, e.clientY];
      var list = touchList();
      if (list.length === 2) {
        pinch = {distance: Math.hypot(list[0][0] - list[1][0], list[0][1] - list[1][1])};
        drag = null;
        moved = true;
        return;
      }
      drag = {x: e.clientX, y: e.clientY, view: view.slice(), unit: unit()};
      moved = false;
    });
    frame.addEventListener('pointermove', function (e) {
      if (e.pointerId in touches) touches[e.pointerId] = [e.clientX, e.clientY];
      if (pinch) {
        var list = touchList();
        if (list.length < 2) return;
        var distance = Math.hypot(list[0][0] - list[1][0], list[0][1] - list[1][1]);
        if (distance > 0 && pinch.distance > 0) {
          zoom(pinch.distance / distance, toGraph((list[0][0] + list[1][0]) / 2, (list[0][1] + list[1][1]) / 2));
          pinch.distance = distance;
        }
        return;
      }
      if (!drag) return;
      var dx = e.clientX - drag.x, dy = e.clientY - drag.y;
      if (!moved && Math.abs(dx) + Math.abs(dy) < 4) return;
      if (!moved) frame.setPointerCapture(e.pointerId);
      moved = true;
      view = [drag.view[0] - dx * drag.unit, drag.view[1] - dy * drag.unit, drag.view[2], drag.view[3]];
      show();
    });
    var stop = function (e) {
      delete touches[e.pointerId];
      if (touchList().length < 2) pinch = null;
      drag = null;
    };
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
    first();
    show();
  });
})();
)";

// Writes all that stands before a page's own content and leaves the body and main elements open
// for end_page to close. It appends and does not clear, so a caller that reuses a buffer clears it
// first. The title is inserted as it stands and must come escaped. A caller that passes
// with_filter as true has to call filter_box as well, since the skip link then points to the input
// that filter_box writes.
void begin_page(std::string& out, std::string_view escaped_title, bool with_filter) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // The mark by which a later run knows the page for one it may replace.
    out += site_page_mark;
    // The first characters close an attribute value, so site_page_mark has to end inside an open
    // one, with the version as the last part of the value. ZP_VERSION must be a string literal,
    // because it is joined to the text after it at compile time.
    out += ZP_VERSION "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out += escaped_title;
    out += "</title>\n<link rel=\"stylesheet\" href=\"site.css\">\n</head>\n<body>\n";
    // The script takes the id from this link's href and moves the focus to that element. An input
    // can take the focus by itself; the main element can because of its tabindex of -1, which
    // leaves it out of the Tab order.
    out += with_filter ? "<a class=\"skip\" href=\"#filter\">Skip to the filter</a>\n"
                       : "<a class=\"skip\" href=\"#main\">Skip to the content</a>\n";
    // The three pages named here are in the navigation of every framed page, so a site has to
    // contain them whatever the program holds. For the names this rests on cut_into_pages, which
    // makes a page even for a table with no rows.
    out += "<nav><a href=\"index.html\">Index</a><a href=\"symbols.html\">Names</a>"
           "<a href=\"calls.html\">Calls</a></nav>\n<main id=\"main\" tabindex=\"-1\">\n";
}

// The script is loaded at the very end because it looks up the filter, the notes switch and the
// graph boxes as soon as it runs. Placed in the head without further care, it would find none of
// them.
void end_page(std::string& out) { out += "</main>\n<script src=\"site.js\"></script>\n</body>\n</html>\n"; }

// The markup that the script's filter works on, found by the ids filter, filter-count and results,
// so it can stand once in a page. The input's paragraph and the results are hidden until the
// script shows them; without JavaScript the note is seen instead. The script also appends its
// button for more results to the paragraph around the count. The five column heads must match the
// cells that resultRow makes in the script, and the empty table body is where its rows go.
void filter_box(std::string& out) {
    out += "<noscript><p class=\"note\">The filter of names needs JavaScript.</p></noscript>\n"
           "<p class=\"filter\" hidden><label for=\"filter\">Filter names:</label> "
           "<input type=\"search\" id=\"filter\" autocomplete=\"off\"> <span id=\"filter-count\" role=\"status\"></span></p>\n"
           "<section id=\"results\" hidden>\n<h2>Names that match</h2>\n<table>\n<thead><tr><th>Name</th>"
           "<th>Kind</th><th>Scope</th><th>Declared in line</th><th>References</th></tr></thead>\n<tbody></tbody>\n"
           "</table>\n</section>\n";
}

// Opens the frame a drawing is put into; the caller appends the SVG and then calls end_graph_box.
// The script finds the buttons as the element directly before the frame, so nothing may come
// between the two. It reads the words in, out and fit from data-zoom, and the frame's tabindex
// lets it take the focus and so receive the keys. The tools stay hidden until the script has set
// up the drawing, and without it the drawing is still shown whole.
void begin_graph_box(std::string& out, std::string_view focus) {
    out += "<p class=\"graph-tools\" hidden><button type=\"button\" data-zoom=\"in\" title=\"Zoom in\">+</button>"
           "<button type=\"button\" data-zoom=\"out\" title=\"Zoom out\">\xE2\x88\x92</button>"
           "<button type=\"button\" data-zoom=\"fit\" title=\"Show the whole graph\">Fit</button> "
           "<span class=\"help-mouse\">Drag to move the drawing, turn the wheel or press + and \xE2\x88\x92 to zoom, "
           "0 to fit.</span><span class=\"help-touch\">Drag with a finger to move the drawing, pinch with two to "
           "zoom.</span></p>\n<div class=\"graph\" tabindex=\"0\"";
    // focus is compared by the script with the title text of the drawing's nodes, and the first
    // view of a large graph is centred on the one that matches. It goes into an attribute
    // unchanged, so it must come escaped. When it is empty the attribute is left out, no title
    // matches, and the view is centred on the whole drawing.
    if (!focus.empty()) {
        out += " data-focus=\"";
        out += focus;
        out += '"';
    }
    out += ">\n";
}

// Closes the frame alone, as the paragraph of tools was already closed by begin_graph_box.
void end_graph_box(std::string& out) { out += "\n</div>\n"; }

// Where a pager link leads for a zero-based page number. The caller must know that the page
// exists, as the number is not checked against the table.
std::string table_pages::href(std::size_t page) const {
    // Page 0 may share its file with other tables, as the three on index.html do, so the link
    // needs the section's id: index.html#globals opens at the globals and not at the top. A later
    // page holds one table and needs no fragment.
    if (page == 0) return std::string(first) + "#" + std::string(anchor);
    return table_page_name(first, stem, page);
}

// Appends n in decimal with a comma between groups of three digits. 1234567 has seven digits:
// commas go in before the digits at k = 1 and k = 4, where 6 and 3 digits are left, which gives
// 1,234,567.
void append_count(std::string& out, std::size_t n) {
    const std::string digits = std::to_string(n);
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // digits.size() - k is how many digits are still to come. The test k > 0 prevents a comma
        // at the front when the length is itself a multiple of three, as in 123456.
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
}

// Puts a section together around rows that are already rendered. section has to open the section
// element, and head the table with its body, since the closing tags for all of these are written
// here. The same pager stands above and below the table, so that a reader at the end of a long
// page can go on from there.
void append_paged_table(std::string& out, const table_pages& table, std::size_t page, std::size_t first_row,
                        std::size_t end_row, bool more, std::string_view section, std::string_view head,
                        std::string_view rows) {
    out += section;
    append_pager(out, table, page, first_row, end_row, more);
    out += head;
    out += rows;
    out += "</tbody>\n</table>\n";
    append_pager(out, table, page, first_row, end_row, more);
    out += "</section>\n";
}

// first_row is zero-based and end_row is one past the last row, so adding 1 to the first alone
// gives the numbers a reader expects. Rows 2000 up to but not including 4000 of 5300 are shown as
// "2,001 to 4,000 of 5,300", after the table's items text. more tells whether a page follows this
// one; a link to the next page is written on its word alone.
void append_pager(std::string& out, const table_pages& table, std::size_t page, std::size_t first_row,
                  std::size_t end_row, bool more) {
    // A table that fits on one page needs no pager. This also covers an empty table, for which the
    // line below would read "1 to 0 of 0".
    if (page == 0 && !more) return;
    out += "<p class=\"pager\">";
    out += table.items;
    out += ' ';
    append_count(out, first_row + 1);
    out += " to ";
    append_count(out, end_row);
    out += " of ";
    append_count(out, table.total_rows);
    // On page 1 both links lead to page 0. Page 0 has nothing before it and skips them, which also
    // keeps page - 1 from wrapping round below zero.
    if (page > 0) {
        out += " \xC2\xB7 <a href=\"" + table.href(0) + "\">first page</a> \xC2\xB7 <a href=\"" + table.href(page - 1) +
               "\">previous page</a>";
    }
    if (more) out += " \xC2\xB7 <a href=\"" + table.href(page + 1) + "\">next page</a>";
    out += "</p>\n";
}

// Cuts a table of total rows into pages by size without knowing the size of a row beforehand. Rows
// are rendered a block at a time on several workers, then joined in row order on the calling
// thread, where a page is closed as soon as it is full. row may run on several threads at once,
// each call with a string that no other worker uses; page is called for one page after the other,
// in order. Both callbacks are done when this returns, so they may refer to the caller's locals.
void cut_into_pages(std::size_t total, std::size_t first_page_bytes, int threads,
                    const std::function<void(std::string&, std::size_t)>& row,
                    const std::function<void(std::size_t, std::size_t, std::size_t, std::string&)>& page) {
    const int workers = thread_count(threads);
    // Blocks bound how much rendered text is held at once, however long the table is. With 4
    // workers a block is 8,192 rows, so 40,000 rows take five blocks, the last of 7,232.
    const std::size_t block = static_cast<std::size_t>(workers) * 2048;
    // One string and one list of ends for each worker, indexed by range number, so split_work must
    // not give more ranges than workers. Ranges write to separate slots and need no lock.
    std::vector<std::string> rendered(static_cast<std::size_t>(workers));
    std::vector<std::vector<std::size_t>> ends(static_cast<std::size_t>(workers));  // each row's end in its string
    std::string rows;
    // number is the page being filled and first the row it starts with. They and rows live outside
    // the loop over blocks, so a page may begin in one block and end in the next.
    std::size_t number = 0, first = 0;
    for (std::size_t start = 0; start < total; start += block) {
        const work_ranges ranges = split_work(std::min(block, total - start), workers, 256);
        for_each_range(ranges, [&](std::size_t k, std::size_t b, std::size_t e) {
            // Clearing here also drops what the previous block left in the slot, which was already
            // copied into rows. The strings are kept between blocks so that their memory can be
            // used again.
            rendered[k].clear();
            ends[k].clear();
            // b and e count from the start of the block, while row wants the number within the
            // whole table.
            for (std::size_t r = start + b; r < start + e; ++r) {
                row(rendered[k], r);
                // The ends are running totals within the range's string. Rows of 120, 90 and 150
                // bytes give 120, 210 and 360, and the second row is then the bytes from 120 up to
                // 210. Without them the joined text could not be cut between two rows.
                ends[k].push_back(rendered[k].size());
            }
        });
        std::size_t r = start;
        // Going through the ranges by number, and not in the order the workers finished, puts the
        // rows back in table order, so the pages come out the same for any number of workers.
        for (std::size_t k = 0; k < ranges.count; ++k) {
            std::size_t from = 0;
            for (std::size_t to : ends[k]) {
                rows.append(rendered[k], from, to - from);
                from = to;
                ++r;
                // Tested after the row was added, so a page holds at least one row and may pass
                // the byte limit by part of its last one. With 400,000 bytes allowed for page 0
                // and rows of 150 bytes, the 2,667th row brings it to 400,050 and closes it,
                // unless max_table_rows was reached sooner. The last row of the table closes the
                // page however little is on it, so nothing is left over after the loop.
                if (r - first == max_table_rows || rows.size() >= (number == 0 ? first_page_bytes : max_page_bytes) ||
                    r == total) {
                    // The page covers rows first up to but not including r, as r was already moved
                    // past the row just added. The callback gets rows by reference and must use
                    // the text before it returns, since the string is then cleared for the next
                    // page.
                    page(number++, first, r, rows);
                    rows.clear();
                    first = r;
                }
            }
        }
    }
    // The loop does not run for an empty table. One page without rows is still made, so that the
    // section or file that other pages link to exists.
    if (total == 0) page(0, 0, 0, rows);
}

}  // namespace zp
