// The HTML site and the call graph in process: escaping, colouring, DOT,
// the drawing by dot, the pages' links, bad inputs and the folder rules.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "analysis/program_includes.h"
#include "analysis/symbols.h"
#include "formats/dot_output.h"
#include "site/graphviz.h"
#include "site/html_output.h"
#include "formats/visible_text.h"
#include "site/site_folder.h"
#include "site/site_context.h"
#include "site/syntax_colour.h"
#include "site/svg_sanitiser.h"

namespace zp {
namespace {

namespace fs = std::filesystem;

// Tests the path from source text to a finished site folder: analysis, colouring of lines, the DOT
// text, the drawing by an external program, the pages and the writing to disk. Most site tests
// build a program in memory, pass its model to html_output() and search the returned pages as
// strings, while expect_links_resolve() checks the links across pages. The Graphviz tests start
// real processes, either dot or small shell scripts that behave badly on purpose. The SiteFolder
// tests work on real folders, with page contents made up for the rule at hand. The keyword list is
// built once, at the first call, and shared from then on.
const keyword_list& keywords() {
    static const keyword_list list = build_keyword_list();
    return list;
}

TEST(HtmlText, EscapesMarkupAndShowsWhatAPageMayNotHold) {
    struct example { text input; std::string html; };
    const example table[] = {
        {u"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&#39;"},
        {u"tab\there", "tab\there"},
        {text(u"nul") + char16_t(0) + u"!", "nul\xE2\x90\x80!"},     // control picture of NUL
        {text(1, char16_t(0x7F)), "\xE2\x90\xA1"},                   // DEL
        {text(1, char16_t(0x81)), "\xEF\xBF\xBD"},                   // a C1 control
        {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},                         // a surrogate pair
        {text(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},          // an unpaired surrogate
        {text(1, char16_t(0xFFFF)), "\xEF\xBF\xBD"},
    };
    for (const example& e : table) {
        std::string out;
        append_html_escaped(out, e.input);
        EXPECT_EQ(out, e.html);
    }
    std::string visible;
    // Markup passes through this function unchanged: it replaces what can't be shown but leaves
    // the escaping of < and " to append_html_escaped().
    append_visible_utf8(visible, u"a<\"b");
    EXPECT_EQ(visible, "a<\"b");
}

// Writes a line's tokens as a kind letter with the text in brackets, so that "x = 1" becomes
// w[x]o[ = ]d[1]. On the way it checks that the tokens cover the line without gap or overlap: each
// must start where the one before it ended, and the lengths must add up to the line's.
std::string colours(text_view line) {
    std::vector<line_token> tokens;
    colour_line(line, keywords(), tokens);
    std::string out;
    int covered = 0;
    for (const line_token& t : tokens) {
        EXPECT_EQ(t.start, covered);
        covered += t.length;
        // Indexed by the numeric value of the token kind, so the order has to follow the
        // enumeration: other, string, comment, keyword, number, word. A kind inserted in the
        // middle would shift the letters.
        const char* names[] = {"o", "s", "c", "k", "d", "w"};
        std::string piece;
        append_visible_utf8(piece, line.substr(t.start, t.length));
        out += std::string(names[static_cast<int>(t.kind)]) + "[" + piece + "]";
    }
    EXPECT_EQ(covered, static_cast<int>(line.size()));
    return out;
}

TEST(SyntaxColour, StringsCommentsKeywordsNumbersAndNames) {
    EXPECT_EQ(colours(u"Print \"it's\", x ' y"), "k[Print]o[ ]s[\"it's\"]o[, ]w[x]o[ ]c[' y]");
    // The hexadecimal number, the exponent and the double zero are numbers, while "nan" is a name,
    // although common number parsers would accept it.
    EXPECT_EQ(colours(u"a = &HFF + 1e3 + 00 + nan"), "w[a]o[ = ]d[&HFF]o[ + ]d[1e3]o[ + ]d[00]o[ + ]w[nan]");
    // The word before a string never closed is no name: the scanner drops it.
    EXPECT_EQ(colours(u"f = g\"h"), "w[f]o[ = g]s[\"h]");
    // Likewise the word before a comment mark: "don" is no word.
    EXPECT_EQ(colours(u"don't"), "o[don]c['t]");
    // A dot and a $ in the middle belong to the name; the colon after a label does not.
    EXPECT_EQ(colours(u"Loop1: mm.ver$x"), "w[Loop1]o[: ]w[mm.ver$x]");
    // The comment word, #NAME and the words that are no names, as the scanner reads them.
    EXPECT_EQ(colours(u"x = 1 : REM y \"z"), "w[x]o[ = ]d[1]o[ : ]c[REM y \"z]");
    // The same # is read in three ways: outside the name in #fd, part of the number in #1, and
    // part of the keyword in #gps. "remark" merely begins like the comment word and stays a name.
    EXPECT_EQ(colours(u"Print #fd, @(x), #1, #gps: remark"), "k[Print]o[ #]w[fd]o[, @(]w[x]o[), ]d[#1]o[, ]k[#gps]o[: ]w[remark]");
    // An empty line gives no tokens at all, not one of length 0.
    EXPECT_EQ(colours(u""), "");
}

TEST(CallGraph, DotQuotesNamesAndShapesKinds) {
    call_graph graph;
    // A node's position in the list is its number in the DOT text, n0 to n3, and the edges below
    // refer to it. An edge is from, to and the number of calls.
    graph.nodes = {{u"Main", graph_node_kind::sub, "a.html#L1"},
                   {u"we\"ird\\N", graph_node_kind::function, {}},
                   {u"cf", graph_node_kind::cfunction, {}},
                   {u"#8", graph_node_kind::definefont, {}}};
    graph.edges = {{0, 1, 3}, {1, 0, 1}};
    const std::string dot = dot_text(graph);
    EXPECT_NE(dot.find("n0 [label=\"Main\", shape=box, URL=\"a.html#L1\""), std::string::npos) << dot;
    // The quote and the backslash are both escaped. In a DOT label \N stands for the node's own
    // name, so a backslash left single would make dot put "n1" into the label.
    EXPECT_NE(dot.find("n1 [label=\"we\\\"ird\\\\N\", shape=ellipse]"), std::string::npos) << dot;
    EXPECT_NE(dot.find("n2 [label=\"cf\", shape=box3d"), std::string::npos);
    EXPECT_NE(dot.find("n3 [label=\"#8\", shape=note"), std::string::npos);
    // Three calls are written as a label; the single call in the next check has none.
    EXPECT_NE(dot.find("n0 -> n1 [label=\"3\"];"), std::string::npos);
    EXPECT_NE(dot.find("n1 -> n0;"), std::string::npos);
    // Without groups no cluster is written, so the nodes stand at the top level.
    EXPECT_EQ(dot.find("subgraph"), std::string::npos);
    // dot itself reads it: the quoted name comes back as written.
    const drawn_graph drawn = draw_svg(dot);
    ASSERT_EQ(drawn.failure, "");
    EXPECT_EQ(drawn.svg.rfind("<svg", 0), 0u);
    // In the SVG the quote is an entity and the backslash is single again, which shows that the
    // escaping was undone exactly once.
    EXPECT_NE(drawn.svg.find("we&quot;ird\\N"), std::string::npos);
}

TEST(CallGraph, GroupsAreClustersAroundTheirNodes) {
    call_graph graph;
    // The last number is the node's group: A and C belong to group 0 and B to group 1. The file
    // node names no group, and it is written outside the clusters.
    graph.nodes = {{u"A", graph_node_kind::sub, {}, 0}, {u"B", graph_node_kind::sub, {}, 1},
                   {u"C", graph_node_kind::sub, {}, 0}, {u"lib.inc", graph_node_kind::file, "graph-lib.inc.html"}};
    graph.groups = {{"main.bas", ""}, {"lib \"x\".inc", "graph-lib.inc.html"}};
    graph.edges = {{0, 1, 1}};
    const std::string dot = dot_text(graph);
    EXPECT_NE(dot.find("subgraph cluster_0 {\n    label=\"main.bas\";"), std::string::npos) << dot;
    // The cluster lists n0 and n2 together although n1 stands between them in the list: nodes are
    // collected by group, not by position.
    EXPECT_NE(dot.find(" n0; n2;\n  }"), std::string::npos) << dot;
    EXPECT_NE(dot.find("label=\"lib \\\"x\\\".inc\";"), std::string::npos) << dot;
    EXPECT_NE(dot.find("URL=\"graph-lib.inc.html\";\n    n1;"), std::string::npos) << dot;
    EXPECT_NE(dot.find("n3 [label=\"lib.inc\", shape=tab"), std::string::npos) << dot;
    const drawn_graph drawn = draw_svg(dot);
    ASSERT_EQ(drawn.failure, "");
    // dot marks a drawn group with this class, so finding it shows that the subgraph name was
    // taken as a cluster; dot draws a box only around names that begin with "cluster".
    EXPECT_NE(drawn.svg.find("class=\"cluster\""), std::string::npos);
}

TEST(CallGraph, ProceduresCallsRecursionAndTheMainProgram) {
    const text source =
        u"Ping 3\n"                          // 1: main program calls Ping
        u"Sub Ping(n)\n"                     // 2
        u"  If n > 0 Then Pong n - 1\n"      // 3: mutual recursion
        u"End Sub\n"
        u"Sub Pong(n)\n"                     // 5
        u"  Ping n: Ping n: Pong n\n"        // 6: two calls back, one of itself
        u"End Sub\n"
        u"CSub blink\n  0000\nEnd CSub\n"
        u"DefineFont #9\n  00\nEnd DefineFont\n";
    const xref_model model = analyse_program(source, keywords());
    const call_graph graph = procedure_call_graph(model, build_symbols(model, source));
    // Ping is 0, Pong 1, blink 2 and #9 is 3. The main program comes last, as 4, although its call
    // stands on the first line.
    ASSERT_EQ(graph.nodes.size(), 5u);
    EXPECT_EQ(graph.nodes[2].kind, graph_node_kind::csub);
    EXPECT_EQ(graph.nodes[3].kind, graph_node_kind::definefont);
    EXPECT_EQ(graph.nodes[4].kind, graph_node_kind::main_program);
    std::set<std::tuple<int, int, int>> edges;
    for (const graph_edge& e : graph.edges) edges.insert({e.from, e.to, e.calls});
    // Read as (from, to, calls): Ping calls Pong once, Pong calls Ping twice and itself once, and
    // the main program calls Ping once. The set makes the check independent of the order of the
    // edges.
    EXPECT_EQ(edges, (std::set<std::tuple<int, int, int>>{{0, 1, 1}, {1, 0, 2}, {1, 1, 1}, {4, 0, 1}}));
    const std::string dot = dot_output(model, source);
    EXPECT_NE(dot.find("n1 -> n0 [label=\"2\"];"), std::string::npos) << dot;
}

TEST(Graphviz, AMissingProgramIsReportedAsMissing) {
    const drawn_graph drawn = draw_svg("digraph g { a -> b; }", "zarnetplus-no-such-dot");
    EXPECT_TRUE(drawn.missing);
    EXPECT_TRUE(drawn.svg.empty());
    // Here the program exists but rejects the graph, a syntax error. That must be told apart from
    // a missing program, since the two lead to different messages.
    const drawn_graph broken = draw_svg("digraph g { a -> ; }");
    EXPECT_FALSE(broken.missing);
    EXPECT_NE(broken.failure, "");
    // A program that ends without reading its input, on a graph bigger than a pipe holds.
    const drawn_graph stopped = draw_svg(std::string(1 << 20, ' '), "false");
    EXPECT_EQ(stopped.failure, "false failed");
}

TEST(Graphviz, ADrawingThatTakesTooLongIsStopped) {
    const fs::path script = fs::temp_directory_path() / ("zp-slow-dot-" + std::to_string(::getpid()));
    // The stream is a temporary, closed at the end of this statement; a script still open for
    // writing could not be run. With exec the sleep takes the shell's place, so stopping that one
    // process is enough here.
    std::ofstream(script) << "#!/bin/sh\nexec sleep 60\n";
    fs::permissions(script, fs::perms::owner_all);
    const auto start = std::chrono::steady_clock::now();
    const drawn_graph drawn = draw_svg("digraph g { a -> b; }", script.c_str(), 1);
    // Far more than the limit of 1 s, to allow for a busy machine, yet below the 60 s the script
    // would sleep if nobody stopped it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_NE(drawn.failure.find("took longer than 1 s"), std::string::npos) << drawn.failure;
    fs::remove(script);
}

TEST(Graphviz, ADrawingThatClosedItsPipesIsStoppedAtTheDeadlineToo) {
    const fs::path folder = fs::temp_directory_path() / ("zp-quiet-dot-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The script closes its input, output and error streams before it sleeps. The reader sees the
    // end of the output at once, so a deadline watched only while reading would be over, and the
    // wait for the process to end would last the full minute.
    std::ofstream(folder / "dot") << "#!/bin/sh\nexec <&- >&- 2>&-\nexec sleep 60\n";
    fs::permissions(folder / "dot", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (folder.string() + ":" + path).c_str(), 1);
    // The program is given by name, so it is found through PATH, where the test's folder now comes
    // first. PATH is put back right after the call, before the checks, because later tests need
    // the real dot.
    const drawn_graph drawn = draw_svg("digraph g { a -> b; }", "dot", 1);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_NE(drawn.failure.find("took longer than 1 s"), std::string::npos) << drawn.failure;
    fs::remove_all(folder);
}

TEST(Graphviz, AStoppedDrawingTakesWhatItStartedWithIt) {
    const fs::path script = fs::temp_directory_path() / ("zp-forking-dot-" + std::to_string(::getpid()));
    const fs::path child_id = script.string() + ".child";
    // The sleep runs as a child of the script, which notes the child's process id and waits.
    // Stopping the script alone would leave the child running, so the whole group of processes has
    // to be stopped.
    std::ofstream(script) << "#!/bin/sh\nsleep 60 &\necho $! > '" << child_id.string() << "'\nwait\n";
    fs::permissions(script, fs::perms::owner_all);
    const drawn_graph drawn = draw_svg("digraph g { a -> b; }", script.c_str(), 1);
    EXPECT_NE(drawn.failure.find("took longer than 1 s"), std::string::npos) << drawn.failure;
    std::ifstream in(child_id);
    pid_t child = 0;
    ASSERT_TRUE(in >> child);
    // The child is gone, or a zombie for a moment until init reaps it.
    bool ended = false;
    // Up to 100 looks, 20 ms apart, give the system about two seconds to finish with the process.
    for (int k = 0; k < 100 && !ended; ++k) {
        std::ifstream status("/proc/" + std::to_string(child) + "/stat");
        std::string pid, name, state;
        // The first three fields of the stat file are the id, the name in brackets and the state.
        // If the file is gone the reading fails, which counts as ended, as does state Z for a
        // zombie. "sleep" has no space in it, so reading word by word works.
        ended = !(status >> pid >> name >> state) || state == "Z";
        if (!ended) ::usleep(20000);
    }
    EXPECT_TRUE(ended) << "sleep " << child << " still runs";
    fs::remove(script);
    fs::remove(child_id);
}

TEST(Graphviz, TheDrawingIsSanitisedBeforeItIsInlined) {
    const fs::path script = fs::temp_directory_path() / ("zp-hostile-dot-" + std::to_string(::getpid()));
    // The script first reads its whole input, so that the writer is not cut off, and then prints a
    // fixed drawing. The quoted 'EOF' keeps the shell from expanding anything in it.
    std::ofstream(script) << "#!/bin/sh\ncat > /dev/null\ncat <<'EOF'\n<svg><script>alert(1)</script><g>"
                             "<text>kept</text></g></svg>\nEOF\n";
    fs::permissions(script, fs::perms::owner_all);
    const drawn_graph drawn = draw_svg("digraph g { a -> b; }", script.c_str());
    // The script element is gone together with its contents, and so is the line feed the shell
    // printed after the closing tag.
    EXPECT_EQ(drawn.svg, "<svg><g><text>kept</text></g></svg>");
    fs::remove(script);

    // Pairs of input and expected output. Elements that are not accepted vanish with what they
    // contain; of accepted ones just the unwanted attributes go. Values are judged after entities
    // are decoded, so "java&#115;cript&#58;" is treated as "javascript:". A link stays if it leads
    // to a page beside this one, and a paint value if its url() names an id within the drawing. An
    // element left open is closed at the end.
    struct svg_case {
        const char *in, *out;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"n1\" class=\"node\"><ellipse cx=\"27\" ry=\"18\"/></g></svg>",
         "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"n1\" class=\"node\"><ellipse cx=\"27\" ry=\"18\"/></g></svg>"},
        {"<svg><foreignObject><div onclick=\"x()\">html</div></foreignObject><SCRIPT>x()</SCRIPT></svg>", "<svg></svg>"},
        {"<svg onload=\"x()\"><g ONCLICK='x()' style=\"background:url(javascript:x())\" fill=\"red\"/></svg>",
         "<svg><g fill=\"red\"/></svg>"},
        {"<svg><a xlink:href=\"source-main.bas.html#L3\" xlink:title=\"Main\"><text>m</text></a></svg>",
         "<svg><a xlink:href=\"source-main.bas.html#L3\" xlink:title=\"Main\"><text>m</text></a></svg>"},
        {"<svg><a xlink:href=\"javascript:x()\"/><a href=\"java&#115;cript&#58;x()\"/><a href=\"https://e.com/\"/>"
         "<a href=\"//e.com\"/><a href=\"/etc/passwd\"/><a href=\"../up.html\"/><a href=\" //e.com\"/>"
         "<a href=\"..\"/></svg>",
         "<svg><a/><a/><a/><a/><a/><a/><a/><a/></svg>"},
        {"<svg><!-- <script> --><![CDATA[<script>]]><?pi x?><text>a &lt; b &amp; &unknown; &#60;</text></svg>",
         "<svg><text>a &lt; b &amp; &amp;unknown; &lt;</text></svg>"},
        {"<svg><text>open", "<svg><text>open</text></svg>"},
        {"<svg><use href=\"#x\"/><image href=\"http://e.com/i.png\"/><set attributeName=\"onclick\"/></svg>",
         "<svg></svg>"},
        // Paint and other style properties keep references within the drawing only, however spelled.
        {"<svg><g fill=\"url(#l_1)\" stroke=\"url(http://e.com/p.svg#x)\"/><path fill=\"url( '#g-2' ) red\" "
         "stroke=\"&#117;rl(//e.com/p)\" stop-color=\"URL(&quot;https://e.com/&quot;)\"/></svg>",
         "<svg><g fill=\"url(#l_1)\"/><path fill=\"url( '#g-2' ) red\"/></svg>"},
        {"<svg><g fill=\"u\\72l(//e.com)\" stroke=\"url(#a), url(data:x)\" opacity=\"image-set('http://e.com')\" "
         "font-family=\"url(#a\" fill-opacity=\"0.5\" stroke-width=\"url(#a:b)\"/></svg>",
         "<svg><g fill-opacity=\"0.5\"/></svg>"},
    };
    for (const svg_case& c : cases) EXPECT_EQ(sanitised_svg(c.in), c.out) << c.in;
}

// Every id of every page, and every link's page and fragment.
struct site_links {
    std::map<std::string, std::set<std::string>> ids;            // page -> ids
    std::vector<std::pair<std::string, std::string>> links;      // (page it is on, href)
};

site_links links_of(const html_site& site) {
    site_links found;
    for (const site_file& file : site.files) {
        // Creates the entry even for a file without ids. The keys therefore also serve as the list
        // of existing files, and a link to the style sheet or a script can be looked up there.
        std::set<std::string>& ids = found.ids[file.name];
        // The leading space keeps the names apart: " href=" does not match inside " xlink:href=",
        // where a colon stands before it, so a link is recorded once.
        for (const std::string attribute : {" id=\"", " href=\"", " xlink:href=\""}) {
            for (std::size_t at = file.bytes.find(attribute); at != std::string::npos;
                 at = file.bytes.find(attribute, at + 1)) {
                // The value runs to the next quote; quotes inside a value are written as &quot;
                // and can't end it early.
                const std::size_t start = at + attribute.size(), end = file.bytes.find('"', start);
                const std::string value = file.bytes.substr(start, end - start);
                if (attribute == " id=\"") {
                    ids.insert(value);
                } else {
                    found.links.emplace_back(file.name, value);
                }
            }
        }
    }
    return found;
}

// Fails for a link whose page is not part of the site, or whose fragment is no id on that page.
// Since links elsewhere have no such page, this also shows that the pages link within the site
// alone.
void expect_links_resolve(const html_site& site) {
    const site_links found = links_of(site);
    for (const auto& [page, href] : found.links) {
        const std::size_t hash = href.find('#');
        // A link that begins with # stays on its own page. One without a # has hash at npos, and
        // substr then gives the whole link.
        const std::string target = hash == 0 ? page : href.substr(0, hash);
        // An assertion that ends the function, because at() below would throw for a page that is
        // not there.
        ASSERT_TRUE(found.ids.contains(target)) << page << ": " << href;
        if (hash != std::string::npos) {
            // "#L12+notes" is line 12 with the notes shown.
            std::string fragment = href.substr(hash + 1);
            if (fragment.ends_with("+notes")) fragment.resize(fragment.size() - 6);
            EXPECT_TRUE(found.ids.at(target).contains(fragment)) << page << ": " << href;
        }
    }
}

// Finds a file of the site by name. The result refers into the site, so the site has to be kept in
// a variable for as long as the page is used.
const site_file& page(const html_site& site, const std::string& name) {
    for (const site_file& f : site.files)
        if (f.name == name) return f;
    // Static, so that the reference returned after a failure stays valid; the test goes on with an
    // empty page and its further checks fail in the ordinary way.
    static const site_file none{};
    ADD_FAILURE() << "no page " << name;
    return none;
}

struct program_fixture {
    expanded_program program;
    // Runs parallel to program.files: the text at index k is that of the file at index k.
    std::vector<text> texts;
    xref_model model;
};

// Puts a program together from a map of names and texts, without touching the disk: includes are
// expanded, the files' own texts are gathered and the expanded source is analysed. A name that is
// not in the map is answered with the reason "missing", which is how tests get an unreadable
// include.
program_fixture expand(const std::map<text, text>& files, text_view main) {
    program_fixture f;
    f.program = expand_includes(main, files.at(text(main)), [&](text_view path) {
        const auto found = files.find(text(path));
        return found == files.end() ? included_file{{}, u"missing"} : included_file{found->second, {}};
    });
    // at() throws for a name outside the map, so this relies on program.files listing the files
    // that were read and leaving out those that were not.
    for (const text& name : f.program.files) f.texts.push_back(files.at(name));
    f.model = analyse_program(f.program.source, keywords());
    return f;
}

TEST(HtmlSite, PagesOfAProgramOfTwoFiles) {
    const program_fixture f = expand(
        {{u"main.bas", u"#Include \"lib.inc\"\nDim a$ = \"<b>&amp;\"\nTell a$\nTell 1\n"},
         {u"lib.inc", u"Sub Tell(x)\n  Print x ' say \"x\" <here>\nEnd Sub\n"}},
        u"main.bas");
    const html_site site = html_output(f.model, f.program, f.texts, keywords());
    std::set<std::string> names;
    for (const site_file& file : site.files) names.insert(file.name);
    // The full list of files, so an extra one is noticed as well as a missing one. Tell is the
    // single procedure and has number 0, which gives callgraph-0 its name.
    EXPECT_EQ(names, (std::set<std::string>{"index.html", "symbols.html", "calls.html", "diagnostics.html",
                                            "callgraph-0.html", "callgraph-0.svg", "index-graph.svg",
                                            "source-main.bas.html", "source-lib.inc.html", "search-1.js",
                                            "site.css", "site.js"}));
    // Every file has a name a later run knows for the site's own, and every page the mark
    // (the folder writer marks the style sheet and the scripts).
    for (const site_file& file : site.files) {
        EXPECT_TRUE(is_site_file_name(file.name)) << file.name;
        if (file.name.ends_with(".html") || file.name.ends_with(".svg")) {
            // The mark has to stand within the first 200 bytes of the file.
            EXPECT_NE(file.bytes.substr(0, 200).find(std::string(site_page_mark) + ZP_VERSION "\">"), std::string::npos)
                << file.name;
        }
    }
    // Four names the site does not use: another ending, a leading dot, a space, and an ending that
    // merely begins like .svg.
    EXPECT_FALSE(is_site_file_name("notes.txt"));
    EXPECT_FALSE(is_site_file_name(".hidden.html"));
    EXPECT_FALSE(is_site_file_name("a b.html"));
    EXPECT_FALSE(is_site_file_name("drawing.svgz"));
    expect_links_resolve(site);
    const std::string& main_page = page(site, "source-main.bas.html").bytes;
    // The directive line of main.bas is shown though the analysis never saw it, and leads to the file.
    EXPECT_NE(main_page.find("#Include <a class=\"s\" href=\"source-lib.inc.html\">&quot;lib.inc&quot;</a>"),
              std::string::npos);
    // The source itself contains "&amp;". Its ampersand is escaped again to "&amp;amp;", so that
    // the reader sees the text as written in the program.
    EXPECT_NE(main_page.find("<span class=\"s\">&quot;&lt;b&gt;&amp;amp;&quot;</span>"), std::string::npos);
    // A call in main.bas leads to the header line in lib.inc; the header word to the list of references.
    EXPECT_NE(main_page.find("<a class=\"procedure\" href=\"source-lib.inc.html#L1\" "
                             "title=\"sub, declared at lib.inc:1\">Tell</a>"),
              std::string::npos);
    const std::string& lib_page = page(site, "source-lib.inc.html").bytes;
    // A definition leads to its row in symbols.html, where row ids begin with S, whereas a use, as
    // checked above, leads to the definition.
    EXPECT_NE(lib_page.find("<a class=\"procedure def\" href=\"symbols.html#S"), std::string::npos);
    EXPECT_NE(lib_page.find("<span class=\"c\">&#39; say &quot;x&quot; &lt;here&gt;</span>"), std::string::npos);
    // Line references are grouped by file, each file named once, with white space between them so that rows wrap.
    EXPECT_NE(page(site, "index.html").bytes.find("<span class=\"rf\">main.bas: <a href=\"source-main.bas.html#L3\">3</a> "
                                                  "<a href=\"source-main.bas.html#L4\">4</a></span>"),
              std::string::npos);
    EXPECT_NE(page(site, "index.html").bytes.find("<span class=\"rf\">lib.inc: <a href=\"source-lib.inc.html#L1\">1</a> "
                                                  "<a href=\"source-lib.inc.html#L2\">2</a></span>"),
              std::string::npos);
}

TEST(HtmlSite, BadInputs) {
    // No procedures at all, and an empty program.
    for (const text& source : {text(u"a = 1\nPrint a\n"), text()}) {
        const xref_model model = analyse_program(source, keywords());
        // A program of one file without includes, put together by hand: the source, the one name
        // and three empty lists.
        expanded_program program{source, {u"p.bas"}, {}, {}, {}};
        const html_site site = html_output(model, program, {source}, keywords());
        expect_links_resolve(site);
        EXPECT_NE(page(site, "index.html").bytes.find("The program defines no procedures."), std::string::npos);
    }
    // Names of 1,000 characters and characters of every kind in the source.
    const text long_name(1000, u'q');
    text source = u"Sub " + long_name + u"(x)\n  " + long_name + u" x\nEnd Sub\n";
    source += u"Print \"\x01<&>\" + chr$(0)\n";
    source += u"Sub We<ird(a)\nEnd Sub\n";
    const xref_model model = analyse_program(source, keywords());
    // The page name leaves out the folder and replaces the quote, the space and both angle
    // brackets by underscores one for one, so that we"ird <name>.bas becomes we_ird__name_.bas.
    expanded_program program{source, {u"dir/we\"ird <name>.bas"}, {}, {}, {}};
    const html_site site = html_output(model, program, {source}, keywords());
    expect_links_resolve(site);
    const std::string& source_page = page(site, "source-we_ird__name_.bas.html").bytes;
    const std::string& index = page(site, "index.html").bytes;
    EXPECT_NE(index.find(std::string(1000, 'q')), std::string::npos);
    EXPECT_NE(index.find("We&lt;ird"), std::string::npos);
    EXPECT_EQ(index.find("We<ird"), std::string::npos);
    // The byte 01 appears as its control picture, U+2401, between escaped quotes.
    EXPECT_NE(source_page.find("&quot;\xE2\x90\x81&lt;&amp;&gt;&quot;"), std::string::npos);
}

// Procedures P0 to P(n-1), each calling the next one round.
text ring_of_procedures(int procedures) {
    text source;
    for (int k = 0; k < procedures; ++k) {
        const text name = u"P" + decimal_text(k);
        source += u"Sub " + name + u"\n  P" + decimal_text((k + 1) % procedures) + u"\nEnd Sub\n";
    }
    return source;
}

// Above a hundred procedures the index leads to the graph of each file's procedures.
TEST(HtmlSite, ABiggerGraphIsDrawnForceDirectedOnItsFilesPage) {
    // 50 above the limit for a layered drawing. The index is expected to say 250 procedures, so
    // the limit is 200.
    const text source = ring_of_procedures(static_cast<int>(max_layered_graph_nodes) + 50);
    const xref_model model = analyse_program(source, keywords());
    expanded_program program{source, {u"ring.bas"}, {}, {}, {}};
    const html_site site = html_output(model, program, {source}, keywords());
    EXPECT_TRUE(site.notes.empty());
    const std::string& index = page(site, "index.html").bytes;
    // The index itself holds no drawing any more; it has a link to the file's graph page with the
    // number of procedures.
    EXPECT_EQ(index.find("<svg"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"graph-ring.bas.html\">ring.bas</a> (250 procedures)"), std::string::npos);
    const std::string& graph = page(site, "graph-ring.bas.html").bytes;
    EXPECT_NE(graph.find("<div class=\"graph\""), std::string::npos);
    EXPECT_NE(graph.find("xlink:href=\"source-ring.bas.html#L748\""), std::string::npos);  // P249's header
    expect_links_resolve(site);
}

// Calls pages together.
std::string calls_pages(const html_site& site) {
    // A long list of calls is cut into several pages, so they are searched as one text. The prefix
    // "calls" leaves out the callgraph pages.
    std::string all;
    for (const site_file& f : site.files)
        if (f.name.starts_with("calls")) all += f.bytes;
    return all;
}

TEST(HtmlSite, ManyProceduresGetANoteInsteadOfTheWholeGraph) {
    const int procedures = 2500;
    const text source = ring_of_procedures(procedures);
    const xref_model model = analyse_program(source, keywords());
    expanded_program program{source, {u"many.bas"}, {}, {}, {}};
    html_options options;
    options.dot_program = "zarnetplus-no-such-dot";  // tried for the procedures' own graphs alone
    const html_site site = html_output(model, program, {source}, keywords(), options);
    // 2,500 procedures are without their own drawing, yet the reason is noted once and not for
    // each of them.
    ASSERT_EQ(site.notes.size(), 1u);
    EXPECT_NE(site.notes[0].find("dot was not found"), std::string::npos);
    EXPECT_NE(page(site, "graph-many.bas.html").bytes.find("too many to draw as one"), std::string::npos);
    const std::string calls = calls_pages(site);
    EXPECT_NE(calls.find("id=\"P2499\""), std::string::npos);
    // Line 7495 is in the second part of the file.
    // Its caller leads to its own section and to its header, in the second part of the file.
    EXPECT_NE(calls.find("#P2498\">P2498</a> <a class=\"hd\" href=\"source-many.bas-2.html#L7495\""),
              std::string::npos);
    expect_links_resolve(site);
}

TEST(HtmlSite, AMissingDotIsANoteAndTheSiteIsStillWritten) {
    const text source = u"Sub A\n  A\nEnd Sub\n";
    const xref_model model = analyse_program(source, keywords());
    expanded_program program{source, {u"a.bas"}, {}, {}, {}};
    html_options options;
    options.dot_program = "zarnetplus-no-such-dot";
    const html_site site = html_output(model, program, {source}, keywords(), options);
    ASSERT_EQ(site.notes.size(), 1u);
    EXPECT_NE(site.notes[0].find("dot was not found"), std::string::npos);
    EXPECT_NE(page(site, "index.html").bytes.find("could not be drawn"), std::string::npos);
    // The site of two files above has 12. This one has a single source page and lacks the two
    // drawings, index-graph.svg and callgraph-0.svg, which leaves 9; the page callgraph-0.html is
    // still written.
    EXPECT_EQ(site.files.size(), 9u);
    // The same input with the default options, so the missing drawing above is due to the program
    // name alone.
    const html_site drawn = html_output(model, program, {source}, keywords());
    EXPECT_NE(page(drawn, "index.html").bytes.find("<svg"), std::string::npos);
    EXPECT_NE(page(drawn, "index.html").bytes.find("xlink:href=\"source-a.bas.html#L1\""), std::string::npos);
}

// Callers and the text of their calls, a function's own result, the body of
// a code block, one mark a line and the files that could not be read.
TEST(HtmlSite, CallersBodiesMarksAndUnreadFiles) {
    // Numbered in order of their headers, the procedures are Twice 0, Show 1, Blink 2, Quiet 3 and
    // Half 4. The ids P0 to P4 below follow from this, so a procedure added in the middle would
    // shift them.
    const program_fixture f = expand(
        {{u"main.bas", u"#Include \"gone.inc\"\nx = Twice(2) + Twice(3)\nShow x\n"
                       u"Function Twice(n)\n  If n Then Twice = n * 2 Else Twice = Twice(1)\nEnd Function\n"
                       u"Sub Show(v)\n  Local u1, u2\n  Print v\nEnd Sub\n"
                       u"CSub Blink\n  00000000 4FF0E92D\nEnd CSub\nSub Quiet\n  Twice 1: Print Half(4)\nEnd Sub\n"
                       u"Function Half(n)\n  Half = n / 2\nEnd Function\n"}},
        u"main.bas");
    html_options options;
    options.severities = default_severities();
    options.severities[static_cast<std::size_t>(diagnostic_code::unused_local)] = diagnostic_severity::warning;
    const html_site site = html_output(f.model, f.program, f.texts, keywords(), options);
    expect_links_resolve(site);
    const std::string& index = page(site, "index.html").bytes;
    const std::string& source = page(site, "source-main.bas.html").bytes;
    const std::string calls = calls_pages(site);
    // Twice is called by the main program (twice on line 2, listed once), by Quiet and by itself
    // in line 5, where it also sets its result twice: those are no calls (nor in Half).
    const std::size_t twice = calls.find("id=\"P0\"");
    ASSERT_NE(twice, std::string::npos);
    // Cuts out one procedure's section, from its id to the next closing tag, so that a match in a
    // neighbour's section can't satisfy the checks.
    const std::string section = calls.substr(twice, calls.find("</section>", twice) - twice);
    EXPECT_NE(section.find("<li>(main program): <a href=\"source-main.bas.html#L2\">2</a> "
                           "<code>x = Twice(2) + Twice(3)</code></li>"),
              std::string::npos) << section;
    EXPECT_NE(section.find("<code>If n Then Twice = n * 2 Else Twice = Twice(1)</code></li>"), std::string::npos);
    EXPECT_NE(section.find("<a href=\"calls.html#P3\">Quiet</a> <a class=\"hd\" href=\"source-main.bas.html#L14\""),
              std::string::npos) << section;
    EXPECT_NE(section.find("Calls: <a href=\"calls.html#P0\">Twice</a>"), std::string::npos) << section;
    // Half only sets its result: Quiet is its one caller.
    const std::size_t half = calls.find("id=\"P4\"");
    ASSERT_NE(half, std::string::npos);
    const std::string half_section = calls.substr(half, calls.find("</section>", half) - half);
    // No caller entry leads to Half itself: the line that sets its result is not taken for a call.
    EXPECT_EQ(half_section.find("<li><a href=\"calls.html#P4\">"), std::string::npos) << half_section;
    EXPECT_NE(half_section.find("Calls: none"), std::string::npos) << half_section;
    // Twice's row counts its callers (the main program, itself and Quiet) and callees (itself).
    EXPECT_NE(index.find("#L4\">4</a></td><td class=\"n\">3</td><td class=\"n\">1</td>"), std::string::npos);
    // Its header leads to its section.
    EXPECT_NE(source.find("n</a>) <a class=\"xr\" href=\"calls.html#P0\">callers and callees</a> "
                          "<a class=\"xr\" href=\"callgraph-0.html\">graph</a></span>"),
              std::string::npos);
    // The words of the CSub's body are data, not numbers or names.
    EXPECT_NE(source.find("<span class=\"x\">00000000</span> <span class=\"x\">4FF0E92D</span>"), std::string::npos);
    // Two diagnostics on line 8 are one mark that counts them and holds both messages.
    const std::size_t line_8 = source.find("<span id=\"L8\">"), line_9 = source.find("<span id=\"L9\">");
    const std::string line = source.substr(line_8, line_9 - line_8);
    EXPECT_NE(line.find("<span class=\"dg dg-warning\" tabindex=\"0\" title=\"warning: "), std::string::npos) << line;
    // The second search starts one character behind the first match; finding nothing shows that
    // the line has a single mark.
    EXPECT_EQ(line.find("class=\"dg ", line.find("class=\"dg ") + 1), std::string::npos) << line;
    EXPECT_NE(line.find("\">2<span class=\"dm\">"), std::string::npos) << line;
    EXPECT_NE(line.find("u1"), std::string::npos);
    EXPECT_NE(line.find("u2"), std::string::npos);
    // The file that could not be read is named on the index with its reason and the line that includes it.
    const std::size_t unread = index.find("<h2>Files that could not be read</h2>");
    ASSERT_NE(unread, std::string::npos);
    EXPECT_NE(index.find("<li>gone.inc, included at <a href=\"source-main.bas.html#L1\">1</a>: ", unread),
              std::string::npos);
    EXPECT_NE(index.find("missing", unread), std::string::npos);
}

// 2,500 globals declared on lines 1 to 2,500, then used on 5,100 more lines.
// A procedure's section shows its documentation comments, escaped; a comment
// of the including file above an #INCLUDE documents nothing of the include.
TEST(HtmlSite, ProcedureSectionsShowTheirDocumentation) {
    // The include is expanded first, so Tell is P0 and Say is P1. The comment above the #Include
    // stands right before the header of Tell in the expanded source, and only the change of file
    // tells that it does not belong to it.
    const program_fixture f = expand(
        {{u"main.bas", u"' the library\n#Include \"lib.inc\"\n' Says <x> & more\n'   twice\nSub Say(x) ' loudly\nEnd Sub\nTell 1\n"},
         {u"lib.inc", u"Sub Tell(x)\nEnd Sub\n"}},
        u"main.bas");
    const html_site site = html_output(f.model, f.program, f.texts, keywords());
    const std::string calls = calls_pages(site);
    const auto section = [&](const std::string& id) {
        // The closing quote is part of the search, so that P1 does not match P10.
        const std::size_t at = calls.find("id=\"" + id + "\"");
        return at == std::string::npos ? std::string() : calls.substr(at, calls.find("</section>", at) - at);
    };
    // Of the blanks after the comment mark one is dropped and the others stay, so "'   twice"
    // keeps two of its three. The comment at the end of the header line comes last.
    EXPECT_NE(section("P1").find("<p class=\"doc\">Says &lt;x&gt; &amp; more\n  twice\nloudly</p>"), std::string::npos)
        << section("P1");
    EXPECT_EQ(section("P0").find("class=\"doc\""), std::string::npos) << section("P0");
}

TEST(HtmlSite, TablesAndSourcesAreCutIntoPagesThatLinkAcross) {
    text source;
    for (int k = 0; k < 2500; ++k) source += u"Dim g" + decimal_text(k) + u"\n";
    for (int k = 0; k < 5100; ++k) source += u"g" + decimal_text(k % 2500) + u" = 1 ' " + text(40, u'-') + u"\n";
    const xref_model model = analyse_program(source, keywords());
    expanded_program program{source, {u"big.bas"}, {}, {}, {}};
    const html_site site = html_output(model, program, {source}, keywords());
    expect_links_resolve(site);
    std::set<std::string> names;
    for (const site_file& f : site.files) {
        names.insert(f.name);
        EXPECT_LT(f.bytes.size(), 5'000'000u) << f.name;
        std::size_t rows = 0;
        for (std::size_t at = f.bytes.find("<tr id=\"S"); at != std::string::npos; at = f.bytes.find("<tr id=\"S", at + 1))
            ++rows;
        // At most 2,000 rows on a page: the 2,500 globals need two pages, with 500 rows left for
        // the second.
        EXPECT_LE(rows, 2000u) << f.name;
    }
    for (const char* name : {"symbols-2.html", "globals-2.html", "xref-2.html", "source-big.bas-2.html"})
        EXPECT_TRUE(names.contains(name)) << name;
    // 7,600 lines make one part of 5,000 and one of 2,600, so there is no third.
    EXPECT_FALSE(names.contains("source-big.bas-3.html"));
    // Line 6,000 is in the second part; g2499's row is on the second names page.
    const std::string& part = page(site, "source-big.bas-2.html").bytes;
    EXPECT_NE(part.find("<span id=\"L6000\">"), std::string::npos);
    EXPECT_EQ(part.find("<span id=\"L5000\">"), std::string::npos);
    EXPECT_NE(page(site, "source-big.bas.html").bytes.find("Lines 1 to 5,000 of 7,600"), std::string::npos);
    EXPECT_NE(part.find("Lines 5,001 to 7,600 of 7,600"), std::string::npos);
    EXPECT_NE(page(site, "source-big.bas.html").bytes.find("<dt>Globals</dt><dd><a class=\"global\""), std::string::npos);
    // The list of definitions is that of the part, not of the whole file: the globals are declared
    // on the first 2,500 lines, so the second part has none to show.
    EXPECT_EQ(part.find("<dt>Globals</dt>"), std::string::npos);
    EXPECT_NE(page(site, "symbols.html").bytes.find("<a href=\"source-big.bas-2.html#L6088\">6088</a>"),
              std::string::npos);
    EXPECT_NE(page(site, "symbols-2.html").bytes.find("<a href=\"symbols.html#names\">first page</a>"),
              std::string::npos);
    // The search index knows every name, and where each one's row is.
    const std::string& index = page(site, "search-1.js").bytes;
    EXPECT_EQ(index.rfind("zpSearch.add({", 0), 0u);
    EXPECT_NE(index.find("pages:[\"source-big.bas.html\",\"source-big.bas-2.html\"]"), std::string::npos);
    EXPECT_NE(index.find("\"g2499\""), std::string::npos);
    // The flag tells the page's script that no further index file follows search-1.js.
    EXPECT_NE(index.find("more:false"), std::string::npos);
}

TEST(HtmlSite, FileNamesAreShownFromTheMainFilesFolder) {
    // No page shows the folder the site was made in.
    const program_fixture f = expand({{u"/home/ann/robot/main.bas", u"#Include \"lib/motor.inc\"\nGo\n"},
                                      {u"/home/ann/robot/lib/motor.inc", u"Sub Go\nEnd Sub\n"}},
                                     u"/home/ann/robot/main.bas");
    // The site is a temporary, but the loop's range is a member of it, which keeps the whole
    // object alive until the loop ends.
    for (const site_file& file : html_output(f.model, f.program, f.texts, keywords()).files)
        EXPECT_EQ(file.bytes.find("/home/ann"), std::string::npos) << file.name;
}

// The site reads the rows the dialect's rules make: a global of a Dim in a
// procedure, the name a #DEFINE defines, fd of #fd, and REM comments.
TEST(HtmlSite, TheDialectsRulesAreLinkedAndColoured) {
    const program_fixture f = expand({{u"main.bas", u"#DEFINE \"SIZE\", \"2\"\nSub L\n  Dim UY(SIZE)\n  Print #fd : REM q\nEnd Sub\n"
                                                    u"Sub U\n  UY(1) = 0\nEnd Sub\n"}},
                                     u"main.bas");
    const html_site site = html_output(f.model, f.program, f.texts, keywords());
    const std::string& main_page = page(site, "source-main.bas.html").bytes;
    // With a single file the titles give the bare line, "declared at 3"; in a program of several
    // files the file name stands before it, as in "lib.inc:1". The name SIZE is a link, while the
    // quotes around it stay coloured as a string.
    for (const char* piece : {"<span class=\"s\">&quot;</span><a ", "title=\"global, declared at 1\">SIZE</a><span class=\"s\">&quot;</span>",
                              "title=\"global, declared at 3\">UY</a>", " #<a ", "title=\"undeclared in L\">fd</a>",
                              "<span class=\"c\">REM q</span>"})
        EXPECT_NE(main_page.find(piece), std::string::npos) << piece << "\n" << main_page;
}

TEST(HtmlSite, NamesCarryTheirKindAndDeclarationAndPagesListTheirDefinitions) {
    const program_fixture f = expand(
        {{u"main.bas", u"#Include \"lib.inc\"\nDim total\ntop:\nTell total\nGoTo top\n"},
         {u"lib.inc", u"Sub Tell(x)\n  Local k\n  k = x + stray\nEnd Sub\nDefineFont #3\n  00\nEnd DefineFont\n"}},
        u"main.bas");
    const html_site site = html_output(f.model, f.program, f.texts, keywords());
    const std::string& main_page = page(site, "source-main.bas.html").bytes;
    const std::string& lib_page = page(site, "source-lib.inc.html").bytes;
    for (const char* title : {"title=\"global, declared at main.bas:2\">total</a>",
                              "title=\"label in the main program, declared at main.bas:3\">top</a>"})
        EXPECT_NE(main_page.find(title), std::string::npos) << title;
    for (const char* title : {"title=\"parameter of Tell, declared at lib.inc:1\">x</a>",
                              "title=\"local in Tell, declared at lib.inc:2\">k</a>",
                              "title=\"undeclared in Tell\">stray</a>"})
        EXPECT_NE(lib_page.find(title), std::string::npos) << title;
    EXPECT_NE(main_page.find("<dt>Globals</dt><dd><a class=\"global\" href=\"#L2\""),
              std::string::npos);
    EXPECT_NE(main_page.find("<dt>Labels</dt><dd><a class=\"label\""), std::string::npos);
    EXPECT_NE(lib_page.find("<dt>Procedures</dt><dd><a class=\"procedure\" href=\"#L1\""),
              std::string::npos);
    EXPECT_NE(lib_page.find("<dt>Fonts</dt><dd><a href=\"#L5\" title=\"font, declared at "
                            "lib.inc:5\">#3</a></dd>"),
              std::string::npos);
    // The diagnostics stand on their lines: stray is undeclared on line 3 of lib.inc, nothing on main.bas.
    const std::size_t line_3 = lib_page.find("<span id=\"L3\">"), line_4 = lib_page.find("<span id=\"L4\">");
    const std::size_t mark = lib_page.find("<span class=\"dg dg-note only-notes\" tabindex=\"0\" title=\"note: ");
    ASSERT_NE(mark, std::string::npos);
    EXPECT_LT(line_3, mark);
    EXPECT_LT(mark, line_4);
    EXPECT_NE(lib_page.find("stray", mark), std::string::npos);
    EXPECT_LT(lib_page.find("[undeclared]</span>", mark), line_4);
    // The pages share one style sheet file, so this search in the page's own text finds marks and
    // not style rules.
    EXPECT_EQ(main_page.find("class=\"dg "), std::string::npos);
    // Every page has a viewport and a skip link, the filter pages' to the filter.
    for (const site_file& file : site.files) {
        // The drawings, the style sheet and the scripts have no page frame and are passed over.
        if (!file.name.ends_with(".html")) continue;
        EXPECT_NE(file.bytes.find("<meta name=\"viewport\""), std::string::npos) << file.name;
        EXPECT_NE(file.bytes.find("<a class=\"skip\" href=\"#"), std::string::npos) << file.name;
    }
    EXPECT_NE(page(site, "index.html").bytes.find("<a class=\"skip\" href=\"#filter\">"), std::string::npos);
    // The filter stands before the tables and the graph.
    const std::string& index = page(site, "index.html").bytes;
    // Positions are compared, not just presence: a keyboard user should reach the filter before
    // the long tables it works on.
    EXPECT_LT(index.find("id=\"filter\""), index.find("id=\"procedures\""));
    EXPECT_LT(index.find("id=\"xref\""), index.find("id=\"graph\""));
}

// The folder rules, on real folders.
struct SiteFolder : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        // The process id and the test's name keep tests apart that run at the same time in
        // separate processes.
        folder = fs::temp_directory_path() / ("zp-site-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a killed run under the same process id may have left. The folder is not made
        // here: some tests need it absent, and the others create it themselves.
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    // The pages written as the command writes a site: the folder opened, page after page, closed.
    static std::string write_site(const std::string& to, const std::vector<site_file>& files, bool force) {
        site_folder_writer writer;
        std::string failure = open_site_folder(writer, to, force);
        // After the first failure no further page is written and the folder is not closed, just as
        // if the command had stopped there. The first failure is returned; an empty string means
        // that closing worked too.
        for (const site_file& file : files)
            if (failure.empty()) failure = write_site_page(writer, file.name, file.bytes);
        return failure.empty() ? close_site_folder(writer) : failure;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The names directly in the folder, with hidden ones, so that a forgotten temporary file shows
    // in a comparison.
    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
        return names;
    }
};

// A page as the site writer makes it, with its mark.
std::string page(const std::string& body) { return "<head>" + std::string(site_page_mark) + "1.0\">" + body; }

TEST_F(SiteFolder, ANewFolderThenOnlyItsOwnFilesReplacedOrRemoved) {
    // Neither "deep" nor the folder above it exists, so the writer has to make the whole chain.
    const fs::path site = folder / "deep" / "site";
    ASSERT_EQ(write_site(site.string(), {{"index.html", page("one")}, {"source-old.html", page("x")}}, false), "");
    EXPECT_EQ(read(site / "index.html"), page("one"));
    ASSERT_EQ(write_site(site.string(), {{"index.html", page("two")}}, false), "");
    EXPECT_EQ(read(site / "index.html"), page("two"));
    EXPECT_FALSE(fs::exists(site / "source-old.html"));  // the earlier site's page that is gone now
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(site)) names.insert(entry.path().filename().string());
    // Nothing but the page and the manifest is left, so no temporary file stays behind either.
    EXPECT_EQ(names, (std::set<std::string>{"index.html", site_manifest_name}));
}

TEST_F(SiteFolder, OtherFilesRefusedUnlessForcedAndNeverReplaced) {
    fs::create_directories(folder);
    std::ofstream(folder / "notes.txt") << "mine";
    const std::string refused = write_site(folder.string(), {{"index.html", "site"}}, false);
    EXPECT_NE(refused.find("did not write (such as notes.txt)"), std::string::npos) << refused;
    EXPECT_NE(refused.find("--force"), std::string::npos);
    // The refusal comes before any writing: not even a manifest was left in the folder.
    EXPECT_EQ(listing(), (std::set<std::string>{"notes.txt"}));

    ASSERT_EQ(write_site(folder.string(), {{"index.html", "site"}}, true), "");
    EXPECT_EQ(read(folder / "notes.txt"), "mine");
    EXPECT_EQ(read(folder / "index.html"), "site");

    // A file of the user under a name the site needs. Force allows the site to stand beside
    // foreign files, but it does not allow this one to be replaced, because no manifest lists it.
    std::ofstream(folder / "calls.html") << "my own page";
    const std::string clash = write_site(folder.string(), {{"calls.html", "2"}, {"index.html", "2"}}, true);
    EXPECT_NE(clash.find("calls.html was not written by zarnetplus-cli"), std::string::npos) << clash;
    EXPECT_EQ(read(folder / "calls.html"), "my own page");
    // Still the contents of the earlier run: calls.html came first and failed, so index.html was
    // not reached.
    EXPECT_EQ(read(folder / "index.html"), "site");
}

TEST_F(SiteFolder, PagesWrittenOneByOneAreListedBeforeTheyAreWritten) {
    fs::create_directories(folder);
    std::ofstream(folder / "mine.html") << "mine";
    site_folder_writer writer;
    ASSERT_EQ(open_site_folder(writer, folder.string(), true), "");
    ASSERT_EQ(write_site_page(writer, "index.html", "one"), "");
    // Interrupted here: the manifest already lists the page, so the next run replaces it.
    EXPECT_NE(read(folder / site_manifest_name).find("\nindex.html\n"), std::string::npos);
    const std::string clash = write_site_page(writer, "mine.html", "site");
    EXPECT_NE(clash.find("mine.html was not written by zarnetplus-cli"), std::string::npos) << clash;
    EXPECT_EQ(read(folder / "mine.html"), "mine");
    // The same writer is opened again without having been closed, as if a new run followed an
    // interrupted one.
    ASSERT_EQ(open_site_folder(writer, folder.string(), true), "");
    ASSERT_EQ(write_site_page(writer, "index.html", "two"), "");
    ASSERT_EQ(close_site_folder(writer), "");
    EXPECT_EQ(read(folder / "index.html"), "two");
    // The user's page is still there, and the manifest is the one file added besides the site's
    // page.
    EXPECT_EQ(listing(), (std::set<std::string>{"index.html", "mine.html", site_manifest_name}));
}

TEST_F(SiteFolder, ASiteWhosePageNamesCollidedIsWrittenAgain) {
    // "a b.inc" and "a_b.inc" map to one page name: the second file's pages are told apart.
    const program_fixture f = expand({{u"main.bas", u"#Include \"a b.inc\"\n#Include \"a_b.inc\"\nx = 1\n"},
                                      {u"a b.inc", u"y = 2\n"},
                                      {u"a_b.inc", u"z = 3\n"}},
                                     u"main.bas");
    const html_site site = html_output(f.model, f.program, f.texts, keywords());
    // The tilde is what tells the second file's pages apart, so this makes sure the collision
    // really took place before the rest is tested.
    ASSERT_TRUE(std::any_of(site.files.begin(), site.files.end(),
                            [](const site_file& file) { return file.name.find('~') != std::string::npos; }));
    for (const site_file& file : site.files) EXPECT_TRUE(is_site_file_name(file.name)) << file.name;
    ASSERT_EQ(write_site(folder.string(), site.files, false), "");
    // Written again without force. It works only if the names with a tilde, too, are recognised as
    // the site's own; otherwise the first run's pages would count as foreign files.
    EXPECT_EQ(write_site(folder.string(), site.files, false), "");
    std::set<std::string> expected{site_manifest_name};
    for (const site_file& file : site.files) expected.insert(file.name);
    EXPECT_EQ(listing(), expected);
}

TEST_F(SiteFolder, AManifestCannotReachOutsideTheFolderNorListForeignFolders) {
    fs::create_directories(folder / "site");
    fs::create_directories(folder / "site" / "sub");
    std::ofstream(folder / "outside.txt") << "keep";
    std::ofstream(folder / "site" / "sub" / "x") << "keep";
    // One listed name leads out of the folder and the other names a subfolder. Neither is in the
    // new site, so a writer that removed what is listed without looking closer would delete them.
    std::ofstream(folder / "site" / site_manifest_name)
        << "zarnetplus-cli site: the files below were written by zarnetplus-cli --format html\n../outside.txt\nsub\n";
    ASSERT_EQ(write_site((folder / "site").string(), {{"index.html", "s"}}, true), "");
    EXPECT_EQ(read(folder / "outside.txt"), "keep");
    EXPECT_EQ(read(folder / "site" / "sub" / "x"), "keep");
}

TEST_F(SiteFolder, OnlyListedMarkedPagesAreTheSitesOwn) {
    fs::create_directories(folder);
    std::ofstream(folder / "notes.txt") << "mine";
    std::ofstream(folder / "calls.html") << "my own page, never marked";
    std::ofstream(folder / "index.html") << page("an earlier site's page");
    std::ofstream(folder / site_manifest_name)
        << "zarnetplus-cli site: the files below were written by zarnetplus-cli --format html\n"
           "notes.txt\ncalls.html\nindex.html\n";
    // A listed user file is not the site's: never removed, even when forced.
    ASSERT_EQ(write_site(folder.string(), {{"index.html", page("new")}}, true), "");
    EXPECT_EQ(read(folder / "notes.txt"), "mine");
    EXPECT_EQ(read(folder / "calls.html"), "my own page, never marked");
    EXPECT_EQ(read(folder / "index.html"), page("new"));

    // A site of a version before the mark: replaced only when forced, its other files kept.
    const fs::path old_site = folder / "old";
    fs::create_directories(old_site);
    // Listed in the manifest below, but without the mark in its contents. That is not enough to be
    // replaced without force.
    std::ofstream(old_site / "index.html") << "<head><title>old</title>";
    std::ofstream(old_site / "source-gone.html") << "<head><title>old</title>";
    std::ofstream(old_site / site_manifest_name)
        << "zarnetplus-cli site: the files below were written by zarnetplus-cli --format html\n"
           "index.html\nsource-gone.html\n";
    const std::string refused = write_site(old_site.string(), {{"index.html", page("new")}}, false);
    EXPECT_NE(refused.find("--force"), std::string::npos) << refused;
    EXPECT_EQ(read(old_site / "index.html"), "<head><title>old</title>");
    // With force the listed page is replaced even without the mark, unlike the unlisted calls.html
    // in the earlier test. The page that is gone from the new site is kept, since without a mark
    // it might be the user's.
    ASSERT_EQ(write_site(old_site.string(), {{"index.html", page("new")}}, true), "");
    EXPECT_EQ(read(old_site / "index.html"), page("new"));
    EXPECT_TRUE(fs::exists(old_site / "source-gone.html"));
}

TEST_F(SiteFolder, AManifestThatIsAFifoIsRefusedWithoutWaiting) {
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / site_manifest_name).c_str(), 0600), 0);
    // Opened for reading and writing, the pipe has a writer as long as this descriptor is open. A
    // reader would then wait for data that never comes instead of seeing the end at once, so the
    // kind of file has to be checked before reading.
    const int writer = ::open((folder / site_manifest_name).c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const std::string refused = write_site(folder.string(), {{"index.html", page("s")}}, true);
    ::close(writer);
    EXPECT_NE(refused.find("not a regular file"), std::string::npos) << refused;
}

TEST_F(SiteFolder, TemporariesOfStoppedRunsAreRemovedAndOthersKept) {
    fs::create_directories(folder);
    // A process id that no process has (beyond the kernel's largest).
    const std::string gone = ".zarnetplus-tmp-99999999-index.html";
    // The parent of the test is running for certain, so its id stands for a run still at work,
    // whose temporary file must be left alone.
    const std::string running = ".zarnetplus-tmp-" + std::to_string(::getppid()) + "-index.html";
    std::ofstream(folder / gone) << "partial";
    std::ofstream(folder / running) << "being written";
    std::ofstream(folder / site_manifest_name)
        << "zarnetplus-cli site: the files below were written by zarnetplus-cli --format html\n";
    ASSERT_EQ(write_site(folder.string(), {{"index.html", page("s")}}, true), "");
    EXPECT_FALSE(fs::exists(folder / gone));
    EXPECT_TRUE(fs::exists(folder / running));
}

TEST_F(SiteFolder, FoldersThatCannotBeWritten) {
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "keep";
    EXPECT_NE(write_site((folder / "file").string(), {{"index.html", "s"}}, false).find("is not a folder"),
              std::string::npos);
    // The parent in this path is a regular file, so the folder can't be made. That is another
    // failure than the one above, where the target itself is the file.
    EXPECT_NE(write_site((folder / "file" / "site").string(), {{"index.html", "s"}}, false)
                  .find("cannot make the folder"),
              std::string::npos);
    EXPECT_EQ(read(folder / "file"), "keep");
    // Root may write regardless of the permission bits, so the check would fail for it and is left
    // out.
    if (::geteuid() != 0) {
        fs::create_directories(folder / "locked");
        fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_NE(write_site((folder / "locked").string(), {{"index.html", "s"}}, false).find("cannot write"),
                  std::string::npos);
        // Gives the rights back so that TearDown can remove the folder.
        fs::permissions(folder / "locked", fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace zp
