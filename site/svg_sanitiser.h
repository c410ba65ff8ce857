// Cleaning the SVG drawing that an outside program (Graphviz's dot, found on
// PATH) made, before the site inlines it into a page: only drawing elements
// and attributes are kept, so that whatever that program printed cannot run
// script in the page or lead out of the site.
#pragma once

#include <string>
#include <string_view>

namespace zp {

// The drawing with only the elements and attributes of a drawing: shapes,
// text, groups, titles, gradients and links within the site (a relative
// page or an anchor). Scripts, foreignObject, styles and every element not
// known are dropped with their content; "on…" attributes, styles, links
// with a scheme ("javascript:", "http:") or leaving the folder, and paint or
// other style properties (fill, stroke, ...) that use any function but
// url(#id), a reference within the drawing, are dropped.
// Comments, processing instructions and CDATA go; text and attribute values
// are written escaped again, entities decoded first, so that no entity hides
// a character from the checks. Elements left open are closed.
std::string sanitised_svg(std::string_view svg);

}  // namespace zp
