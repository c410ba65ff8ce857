// Conversion between the core's texts and Qt strings, used only at the edges.
#pragma once

#include <QString>

#include "text/text.h"

namespace zp {

inline QString to_qstring(text_view t) {
    return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size()));
}

inline text from_qstring(const QString& s) { return s.toStdU16String(); }

}  // namespace zp
