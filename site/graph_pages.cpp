// The drawn call graphs: the whole program's on the index, with one cluster
// per file; above max_index_graph_procedures the graph of the files there
// instead, and each file's procedures (with their callers and callees in
// other files) on a page of their own.

#include <csignal>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "analysis/parallel_work.h"
#include "site/graphviz.h"
#include "site/site_folder.h"
#include "formats/visible_text.h"
#include "site/page_frame.h"
#include "site/site_pages.h"

namespace zp {

namespace {

const char procedure_legend[] =
    "<p>Boxes are subs, ellipses functions, 3-D boxes cfunctions, component boxes csubs, notes fonts, the double "
    "octagon the main program; a number on an arrow counts the calls.</p>\n";

void add_note(site_context& site, std::string note) {
    if (std::find(site.notes.begin(), site.notes.end(), note) == site.notes.end()) site.notes.push_back(std::move(note));
}

// The drawing in its pan-and-zoom box, or a note why there is none.
// page.html's drawing: page.svg.
std::string svg_file_name(std::string_view page) {
    // Takes off five characters, the length of .html, so the page's name must end in that:
    // callgraph-7.html gives callgraph-7.svg.
    return std::string(page.substr(0, page.size() - 5)) + ".svg";
}

// The drawing is also a file of its own (`svg_name`), for a viewer of its own
// and for readers without scripts, who cannot pan or zoom it in the page.
void present(site_context& site, const drawn_graph& drawn, std::string& out, const char* legend, int focus,
             const std::string& svg_name) {
    if (drawn.failure.empty()) {
        out += legend;
        begin_graph_box(out, "n" + std::to_string(focus));
        out += drawn.svg;
        end_graph_box(out);
        out += "<p><a href=\"" + svg_name + "\">The drawing as an SVG file</a></p>\n";
        // `file` is a string of its own because `out` may be site.page_buffer, which holds the
        // unfinished page at this point.
        std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- ";
        file += site_page_mark;
        file += ZP_VERSION "\"> -->\n";
        file += drawn.svg;
        file += '\n';
        site.emit(svg_name, file);
        return;
    }
    const char* dot = site.options.dot_program;
    if (drawn.missing)
        add_note(site, "Graphviz's dot was not found (install the package graphviz); the site has no drawing of "
                       "the call graph");
    else if (dot && *dot)
        add_note(site, "the call graph was not drawn: " + drawn.failure);
    out += "<p class=\"note\">The call graph could not be drawn: ";
    append_html_escaped(out, text_from_bytes(drawn.failure, -1, text_encoding::utf8));
    out += ". <a href=\"calls.html\">Each procedure's callers and callees</a> are listed on their own.</p>\n";
}

// The drawing of `graph` in its pan-and-zoom box, opened around node `focus`, or a note why there is none.
void draw(site_context& site, const call_graph& graph, std::string& out, const char* legend, int focus,
          const std::string& svg_name) {
    if (graph.nodes.size() > max_drawn_graph_nodes) {
        out += "<p class=\"note\">The graph has ";
        append_count(out, graph.nodes.size());
        out += " nodes, too many to draw as one; <a href=\"calls.html\">each procedure's callers and callees</a> "
               "are drawn on their own.</p>\n";
        return;
    }
    const char* dot = site.options.dot_program;
    drawn_graph drawn;
    // Both limits must hold for the layered layout; a graph with few nodes but more edges than
    // max_layered_graph_edges is laid out by forces.
    const graph_layout layout =
        graph.nodes.size() <= max_layered_graph_nodes && graph.edges.size() <= max_layered_graph_edges
            ? graph_layout::layered
            : graph_layout::force_directed;
    if (dot && *dot) drawn = draw_svg(dot_text(graph), dot, 15, layout);
    else drawn.failure = "drawing was not asked for";
    if (drawn.failure.empty() && drawn.svg.size() > max_page_bytes)
        drawn = {{}, "the drawing is too big for one page", false};
    present(site, drawn, out, legend, focus, svg_name);
}

// One cluster per file; the other files' clusters lead to their own graphs when `linked`.
void group_by_file(const site_context& site, call_graph& graph, const std::vector<int>& files, bool linked, int own) {
    // files[k] must be the file of graph.nodes[k]. Groups are numbered in the order their files
    // first appear: files 2, 0, 2 give group 0 for file 2 and group 1 for file 0, and the nodes
    // get 0, 1, 0.
    std::map<int, int> group_of;
    for (std::size_t k = 0; k < graph.nodes.size(); ++k) {
        const auto [at, added] = group_of.emplace(files[k], static_cast<int>(graph.groups.size()));
        // With `own` at -1 no file is left out and, when `linked`, each group gets its link; pass
        // `linked` as true only where the files' graph pages are written.
        if (added)
            graph.groups.push_back({site.file_labels[files[k]],
                                    linked && files[k] != own ? site.graph_pages[files[k]] : std::string()});
        graph.nodes[k].group = at->second;
    }
}

// A file without nodes keeps 0, and the graph of the files, the list of links and
// write_file_graph_pages skip such files by that 0.
std::vector<std::size_t> procedures_per_file(const site_context& site) {
    std::vector<std::size_t> count(site.program.files.size(), 0);
    for (std::size_t k = 0; k < site.graph.nodes.size(); ++k) ++count[site.node_files[k]];
    return count;
}

// The one test that decides between the two kinds of index. graph_section, the links in procedure
// graphs and write_file_graph_pages ask it, so links to the files' graph pages appear only when
// those pages are written. A count equal to the limit still gives the whole graph.
bool shows_file_graph(const site_context& site) { return site.model.procedures.size() > max_index_graph_procedures; }

// Files as nodes, an arrow where one file's procedures call another's.
call_graph file_graph(const site_context& site, const std::vector<std::size_t>& per_file, std::vector<int>& files) {
    call_graph graph;
    std::vector<int> node_of(site.program.files.size(), -1);
    for (std::size_t f = 0; f < per_file.size(); ++f) {
        if (per_file[f] == 0) continue;
        node_of[f] = static_cast<int>(graph.nodes.size());
        graph.nodes.push_back({site.relative_names[f], graph_node_kind::file, site.graph_pages[f]});
        files.push_back(static_cast<int>(f));
    }
    std::map<std::pair<int, int>, int> calls;
    // Edges between the same two files are added up: edges of 2 and 3 calls from one file to
    // another become one arrow of 5. Calls inside a file are dropped. Both ends have a node, since
    // a file that owns a node has a count above 0.
    for (const graph_edge& e : site.graph.edges) {
        const int from = node_of[site.node_files[e.from]], to = node_of[site.node_files[e.to]];
        if (from != to) calls[{from, to}] += e.calls;
    }
    for (const auto& [ends, count] : calls) graph.edges.push_back({ends.first, ends.second, count});
    return graph;
}

// The procedures of `file`, and those of other files that call them or that they call.
call_graph graph_of_file(const site_context& site, int file, std::vector<int>& files) {
    call_graph graph;
    std::vector<int> node_of(site.graph.nodes.size(), -1);
    // A node is taken in once; node_of turns its number in the site's graph into its number here,
    // and `files` grows in step with graph.nodes as group_by_file needs.
    auto add = [&](int node) {
        if (node_of[node] >= 0) return;
        node_of[node] = static_cast<int>(graph.nodes.size());
        graph.nodes.push_back(site.graph.nodes[node]);
        files.push_back(site.node_files[node]);
    };
    // The file's own procedures go first, so node 0, around which write_file_graph_pages opens the
    // drawing, is one of them.
    for (std::size_t k = 0; k < site.graph.nodes.size(); ++k)
        if (site.node_files[k] == file) add(static_cast<int>(k));
    for (const graph_edge& e : site.graph.edges)
        if (site.node_files[e.from] == file || site.node_files[e.to] == file) add(e.from), add(e.to);
    // An edge needs an end in this file. Two procedures of other files may both be shown, because
    // each has calls with this file, yet a call between them is left out.
    for (const graph_edge& e : site.graph.edges)
        if (node_of[e.from] >= 0 && node_of[e.to] >= 0 &&
            (site.node_files[e.from] == file || site.node_files[e.to] == file))
            graph.edges.push_back({node_of[e.from], node_of[e.to], e.calls});
    return graph;
}

void file_graph_links(const site_context& site, std::string& out, const std::vector<std::size_t>& per_file) {
    out += "<p>The graph of each file's procedures:";
    const char* separator = " ";
    for (std::size_t f = 0; f < per_file.size(); ++f) {
        if (per_file[f] == 0) continue;
        out += separator;
        out += "<a href=\"" + site.graph_pages[f] + "\">" + site.file_names[f] + "</a> (";
        append_count(out, per_file[f]);
        out += per_file[f] == 1 ? " procedure)" : " procedures)";
        separator = ", ";
    }
    out += ".</p>\n";
}

// A procedure's callers and their callers, its callees and theirs, at most
// max_neighbourhood_nodes in all; the procedure is node 0.
call_graph neighbourhood(const site_context& site, int centre, std::vector<int>& files) {
    call_graph graph;
    std::unordered_map<int, int> node_of;
    // When the graph is full, or the node is already in it, nothing is added. emplace tests and
    // records the number in one step, and the number is the place the node is about to take.
    auto add = [&](int node) {
        if (node_of.size() >= max_neighbourhood_nodes || !node_of.emplace(node, static_cast<int>(graph.nodes.size())).second)
            return;
        graph.nodes.push_back(site.graph.nodes[node]);
        // The centre keeps the link to its header line, and the main program keeps its own link; a
        // neighbour leads to its own graph if it has a page.
        if (static_cast<std::size_t>(node) < site.model.procedures.size() && node != centre &&
            !site.procedure_graph_pages[node].empty())
            graph.nodes.back().link = site.procedure_graph_pages[node];
        files.push_back(site.node_files[node]);
    };
    add(centre);
    // On each side the nearest come before the farther ones, and the callers' side comes before
    // the callees'. If the limit were 4, a procedure with 2 callers, who have 3 callers between
    // them, and 1 callee would show itself, its 2 callers and one of their callers. callers and
    // callees must have entries for the main program too, as it can be `near`.
    for (const std::vector<std::vector<int>>* side : {&site.callers, &site.callees}) {
        for (int near : (*side)[centre]) add(near);
        for (int near : (*side)[centre])
            for (int far : (*side)[near]) add(far);
    }
    for (const graph_edge& e : site.graph.edges) {
        const auto from = node_of.find(e.from), to = node_of.find(e.to);
        if (from != node_of.end() && to != node_of.end()) graph.edges.push_back({from->second, to->second, e.calls});
    }
    return graph;
}

void procedure_graph_page(site_context& site, int procedure, const drawn_graph& drawn, std::string& out) {
    const graph_node& node = site.graph.nodes[procedure];
    std::string name;
    append_name(name, node.name);
    out.clear();
    begin_page(out, "Call graph of " + name, false);
    out += "<h1>Call graph of <a href=\"" + node.link + "\">" + name + "</a></h1>\n<p>Its callers and theirs, its "
           "callees and theirs; a click on a procedure shows its own graph. <a href=\"";
    site.calls_href(out, procedure);
    out += "\">Its callers and callees, listed</a>.</p>\n";
    present(site, drawn, out, procedure_legend, 0, svg_file_name(site.procedure_graph_pages[procedure]));
    end_page(out);
}

// Each graph is named after its procedure, so that its drawing can be told by its title.
std::string named_dot(const call_graph& graph, int procedure) {
    // draw_batch finds a drawing by this name: procedure 12 becomes digraph p12. If the text
    // begins in another way it is left as it is, and the batch then fails to match and falls back
    // to single runs.
    std::string dot = dot_text(graph);
    const std::string_view head = "digraph calls {";
    if (dot.starts_with(head)) dot.replace(0, head.size(), "digraph p" + std::to_string(procedure) + " {");
    return dot;
}

// The graphs [first, end) of `dots` drawn by one run of dot, whose drawings
// follow each other in its output; when that run fails or its drawings do
// not match (dot has been seen to fail on a long run of graphs), each is
// drawn by a run of its own.
void draw_batch(const site_context& site, const std::vector<int>& procedures, const std::vector<std::string>& dots,
                std::size_t first, std::size_t end, std::vector<drawn_graph>& drawn) {
    const char* dot = site.options.dot_program;
    if (!dot || !*dot) {
        for (std::size_t k = first; k < end; ++k) drawn[k] = {{}, "drawing was not asked for", false};
        return;
    }
    std::string batch;
    for (std::size_t k = first; k < end; ++k) batch += dots[k];
    const drawn_graph all = draw_svg(batch, dot, 30, graph_layout::layered);
    bool matched = all.failure.empty();
    std::size_t at = 0;
    for (std::size_t k = first; k < end && matched; ++k) {
        // A drawing runs from `at` to the end of its closing tag, six characters long, and its
        // title must lie inside. The title is matched with its tags, so p7 is not taken for p70.
        // When either is not found, `matched` ends the loop before the new `at` is used.
        const std::size_t stop = all.svg.find("</svg>", at);
        const std::string title = "<title>p" + std::to_string(procedures[k]) + "</title>";
        matched = stop != std::string::npos && all.svg.find(title, at) < stop;
        if (matched) drawn[k] = {all.svg.substr(at, stop + 6 - at), {}, false};
        at = stop + 6;
    }
    if (matched) return;
    // This starts again from `first`, so drawings cut from a batch that failed partway are
    // replaced. If dot is missing, another run would fail alike, and the one result is copied to
    // the whole batch.
    for (std::size_t k = first; k < end; ++k) {
        drawn[k] = all.missing ? all : draw_svg(dots[k], dot, 15, graph_layout::layered);
        if (drawn[k].failure.empty() && drawn[k].svg.size() > max_page_bytes)
            drawn[k] = {{}, "the drawing is too big for one page", false};
    }
}

}  // namespace

// An empty name means no page, and the code that links to these pages tests for that. Procedures
// with neither callers nor callees get none; if those that have some number more than
// max_procedure_graphs, no procedure gets one.
void name_procedure_graph_pages(site_context& site) {
    site.procedure_graph_pages.assign(site.model.procedures.size(), {});
    std::size_t with_calls = 0;
    for (std::size_t k = 0; k < site.model.procedures.size(); ++k) with_calls += !site.callers[k].empty() || !site.callees[k].empty();
    if (with_calls > max_procedure_graphs) return;
    for (std::size_t k = 0; k < site.model.procedures.size(); ++k)
        if (!site.callers[k].empty() || !site.callees[k].empty())
            site.procedure_graph_pages[k] = "callgraph-" + std::to_string(k) + ".html";
}

void write_procedure_graph_pages(site_context& site) {
    constexpr std::size_t batch_graphs = 20;
    const int workers = thread_count(site.options.threads);
    // Graphs are drawn and written a round at a time, so that the drawings held in memory are
    // limited: 8 workers give rounds of 8 * 20 * 4 = 640.
    const std::size_t round = static_cast<std::size_t>(workers) * batch_graphs * 4;
    // The runs of dot go on the site's threads; a run that ends before it has
    // read its graph must not end this process, whichever thread started it.
    struct sigaction ignore {}, previous {};
    // Signal settings belong to the whole process, so SIGPIPE is ignored before the drawing starts
    // and the former setting is put back after the last round, also when a failure ends the loop
    // early.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    std::vector<int> procedures;
    for (std::size_t k = 0; k < site.procedure_graph_pages.size(); ++k)
        if (!site.procedure_graph_pages[k].empty()) procedures.push_back(static_cast<int>(k));
    for (std::size_t start = 0; start < procedures.size() && site.failure.empty(); start += round) {
        const std::size_t count = std::min(round, procedures.size() - start);
        const std::vector<int> these(procedures.begin() + static_cast<std::ptrdiff_t>(start),
                                     procedures.begin() + static_cast<std::ptrdiff_t>(start + count));
        std::vector<std::string> dots(count);
        std::vector<drawn_graph> drawn(count);
        // Rounded up, so the last batch may be short: 50 graphs make 3 batches, of 20, 20 and 10.
        const std::size_t batches = (count + batch_graphs - 1) / batch_graphs;
        for_each_range(split_work(batches, workers, 1), [&](std::size_t, std::size_t b, std::size_t e) {
            // Ranges count batches, so b and e are scaled to graphs. A worker fills the dots of
            // its own batches before it draws them and touches no other entries of dots or drawn,
            // so no lock is needed.
            for (std::size_t k = b * batch_graphs; k < std::min(count, e * batch_graphs); ++k) {
                std::vector<int> files;
                call_graph graph = neighbourhood(site, these[k], files);
                if (site.several_files()) group_by_file(site, graph, files, shows_file_graph(site), -1);
                dots[k] = named_dot(graph, these[k]);
            }
            for (std::size_t batch = b; batch < e; ++batch)
                draw_batch(site, these, dots, batch * batch_graphs, std::min(count, (batch + 1) * batch_graphs), drawn);
        });
        // Pages are written one after another on the calling thread, since they share page_buffer
        // and emit.
        for (std::size_t k = 0; k < count && site.failure.empty(); ++k) {
            procedure_graph_page(site, these[k], drawn[k], site.page_buffer);
            site.emit(site.procedure_graph_pages[these[k]], site.page_buffer);
        }
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

void graph_section(site_context& site, std::string& out) {
    out += "<section id=\"graph\">\n<h2>Call graph</h2>\n";
    if (site.model.procedures.empty()) {
        out += "<p class=\"note\">The program defines no procedures.</p>\n</section>\n";
        return;
    }
    if (!shows_file_graph(site)) {
        // A copy, because group_by_file adds groups and changes the nodes.
        call_graph graph = site.graph;
        if (site.several_files()) group_by_file(site, graph, site.node_files, false, -1);
        // The main program, where the program starts, when it calls any procedure.
        draw(site, graph, out, procedure_legend, static_cast<int>(graph.nodes.size()) - 1, "index-graph.svg");
        out += "</section>\n";
        return;
    }
    const std::vector<std::size_t> per_file = procedures_per_file(site);
    std::vector<int> files;
    const call_graph graph = file_graph(site, per_file, files);
    // One file would make a drawing of a single box, so a link to that file's own graph takes its
    // place.
    if (graph.nodes.size() < 2) {
        out += "<p>The program has ";
        append_count(out, site.model.procedures.size());
        out += " procedures, more than one drawing here can show.</p>\n";
        file_graph_links(site, out, per_file);
        out += "</section>\n";
        return;
    }
    out += "<p>The program has ";
    append_count(out, site.model.procedures.size());
    out += " procedures: the graph below shows which file's procedures call which file's; a click on a file "
           "shows its procedures.</p>\n";
    file_graph_links(site, out, per_file);
    draw(site, graph, out,
         "<p>Each tab is a file; a number on an arrow counts the calls from one file's procedures to the "
         "other's.</p>\n",
         0, "index-graph.svg");
    out += "</section>\n";
}

void write_file_graph_pages(site_context& site) {
    if (!shows_file_graph(site)) return;
    const std::vector<std::size_t> per_file = procedures_per_file(site);
    for (std::size_t f = 0; f < per_file.size(); ++f) {
        if (per_file[f] == 0 || !site.failure.empty()) continue;
        std::vector<int> files;
        call_graph graph = graph_of_file(site, static_cast<int>(f), files);
        // The page's own file is passed as `own`, so its frame has no link to the page it is on.
        group_by_file(site, graph, files, true, static_cast<int>(f));
        std::string out;
        begin_page(out, "Call graph of " + site.file_names[f], false);
        out += "<h1>Call graph of <a href=\"" + site.sources[f].pages[0] + "\">" + site.file_names[f] + "</a></h1>\n";
        out += "<p>The procedures of " + site.file_names[f] +
               ", and those of other files that call them or that they call, in the frame of their file (a click "
               "on the frame shows that file's graph). <a href=\"index.html#graph\">The graph of the files</a>.</p>\n";
        draw(site, graph, out, procedure_legend, 0, svg_file_name(site.graph_pages[f]));
        end_page(out);
        site.emit(site.graph_pages[f], out);
    }
}

}  // namespace zp
