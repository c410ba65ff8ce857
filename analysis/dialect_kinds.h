// The kinds of name the outputs show, in one table: the five procedure kinds
// and the kinds of the other symbols, each with what the tags, the language
// server, the site and the titles call it. Every output takes its kind
// words, letters and numbers from here.
#pragma once

#include <cstdint>

#include "analysis/dialect.h"
#include "analysis/symbols.h"

namespace zp {

// The procedure kinds first, in the order of procedure_kinds, then the other
// symbols' kinds. A kind's place in the table is the site's search code.
enum class shown_kind : std::uint8_t { sub, function, cfunction, csub, definefont, label, global, local, parameter, undeclared };

// The language server's numbers (SymbolKind, CompletionItemKind).
enum lsp_symbol_kind : int { lsp_namespace = 3, lsp_function = 12, lsp_variable = 13, lsp_constant = 14, lsp_struct = 23 };
enum lsp_completion_kind : int { lsp_function_item = 3, lsp_variable_item = 6, lsp_keyword_item = 14, lsp_reference_item = 18 };

struct shown_kind_entry {
    shown_kind kind;
    // What hover, the site's titles and headings call a name of the kind (a
    // procedure kind's header word).
    text_view word;
    // What joins the word to the name of the procedure the name lies in
    // ("local in Foo", "parameter of Foo"); empty: the title names no scope.
    text_view scope_word;
    // The tags' kind letter, name (which also keys the scope field of the
    // names inside a procedure) and description; no letter: no tag.
    char tag_letter;
    text_view tag_name;
    text_view tag_description;
    // The outline's symbol kind (a global that Const declares is a constant)
    // and the completion item's kind.
    lsp_symbol_kind symbol_kind;
    lsp_completion_kind completion_kind;
    // The class of the site's links to a name of the kind.
    text_view css_class;
};

// A label heads the lines that GoTo and GoSub reach: a section of the program,
// which outlines show as a namespace.
inline constexpr shown_kind_entry shown_kinds[] = {
    {shown_kind::sub, procedure_kinds[0].word, u"", 's', procedure_kinds[0].word, u"subroutines", lsp_function,
     lsp_function_item, u"procedure"},
    {shown_kind::function, procedure_kinds[1].word, u"", 'f', procedure_kinds[1].word, u"functions", lsp_function,
     lsp_function_item, u"procedure"},
    {shown_kind::cfunction, procedure_kinds[2].word, u"", 'c', procedure_kinds[2].word, u"cfunctions", lsp_function,
     lsp_function_item, u"procedure"},
    {shown_kind::csub, procedure_kinds[3].word, u"", 'C', procedure_kinds[3].word, u"csubs", lsp_function,
     lsp_function_item, u"procedure"},
    {shown_kind::definefont, procedure_kinds[4].word, u"", 'd', procedure_kinds[4].word, u"fonts", lsp_struct,
     lsp_function_item, u"procedure"},
    {shown_kind::label, u"label", u"in", 'L', u"label", u"labels", lsp_namespace, lsp_reference_item, u"label"},
    {shown_kind::global, u"global", u"", 'v', u"variable", u"global variables", lsp_variable, lsp_variable_item,
     u"global"},
    {shown_kind::local, u"local", u"in", 'l', u"local", u"locals and parameters declared in a procedure", lsp_variable,
     lsp_variable_item, u"local"},
    {shown_kind::parameter, u"parameter", u"of", 'l', u"local", u"locals and parameters declared in a procedure",
     lsp_variable, lsp_variable_item, u"parameter"},
    {shown_kind::undeclared, u"undeclared", u"in", 0, u"", u"", lsp_variable, lsp_variable_item, u"undeclared"},
};

const shown_kind_entry& shown_kind_of(shown_kind kind);
const shown_kind_entry& shown_kind_of(procedure_kind kind);
// The kind of a symbol other than a procedure's (a procedure's is its procedure kind's).
const shown_kind_entry& shown_kind_of(symbol_kind kind);
const shown_kind_entry& shown_kind_of(const xref_model& model, const symbol& s);

}  // namespace zp
