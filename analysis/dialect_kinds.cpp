// Finding a name's kind in the table of shown kinds.

#include "analysis/dialect_kinds.h"

#include <iterator>

namespace zp {

// Looks up rows of the shown-kind table by using the enum value as the index, so a kind added
// without its row must stop the build here.
static_assert(std::size(shown_kinds) == std::size_t(shown_kind::undeclared) + 1);
// The first five rows are the procedure kinds; a sixth would otherwise index the label row.
static_assert(std::size_t(shown_kind::definefont) + 1 == std::size(procedure_kinds));

const shown_kind_entry& shown_kind_of(shown_kind kind) { return shown_kinds[static_cast<std::size_t>(kind)]; }

const shown_kind_entry& shown_kind_of(procedure_kind kind) { return shown_kinds[static_cast<std::size_t>(kind)]; }

const shown_kind_entry& shown_kind_of(symbol_kind kind) {
    switch (kind) {
        case symbol_kind::procedure: return shown_kind_of(shown_kind::sub);  // the class every procedure kind shares
        case symbol_kind::label: return shown_kind_of(shown_kind::label);
        case symbol_kind::global: return shown_kind_of(shown_kind::global);
        case symbol_kind::local: return shown_kind_of(shown_kind::local);
        case symbol_kind::parameter: return shown_kind_of(shown_kind::parameter);
        case symbol_kind::undeclared: break;
    }
    return shown_kind_of(shown_kind::undeclared);
}

// A procedure symbol goes through its procedure's own kind, so a CSub gets the csub row and not
// the shared sub one; s.procedure must then be a valid index.
const shown_kind_entry& shown_kind_of(const xref_model& model, const symbol& s) {
    return s.kind == symbol_kind::procedure ? shown_kind_of(model.procedures[s.procedure].kind) : shown_kind_of(s.kind);
}

}  // namespace zp
