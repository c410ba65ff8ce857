// Building the identifier record from the groups of a GUID text.

#include "shell/known_folder.h"

#include "text/group_pattern.h"

namespace zp {
namespace {

// Turns a GUID text into its binary record. nth_match picks out the groups as words, so braces and
// dashes merely separate them and their layout is not checked. Each group, or each pair of digits
// from the last two, is then read as a hexadecimal number by way of a "$" prefix.
std::uint64_t hex_value(text_view digits) { return static_cast<std::uint64_t>(integer_value(u"$" + text(digits))); }

}  // namespace

guid_record guid_from_text(text_view guid_text) {
    guid_record record;
    record.data1 = static_cast<std::uint32_t>(hex_value(nth_match(guid_text, 1)));
    record.data2 = static_cast<std::uint16_t>(hex_value(nth_match(guid_text, 2)));
    record.data3 = static_cast<std::uint16_t>(hex_value(nth_match(guid_text, 3)));
    // Padding on the left keeps the digit pairs aligned: "5" becomes "0005" and gives the bytes 00
    // and 05.
    const text group4 = pad_left(nth_match(guid_text, 4), 4, u"0");
    const text group5 = pad_left(nth_match(guid_text, 5), 12, u"0");
    record.data4[0] = static_cast<std::uint8_t>(hex_value(mid(group4, 1, 2)));
    record.data4[1] = static_cast<std::uint8_t>(hex_value(mid(group4, 3, 2)));
    // Character positions count from 1, so k = 0 reads digits 1 and 2 into data4[2], and k = 5
    // reads digits 11 and 12 into data4[7].
    for (int k = 0; k < 6; ++k)
        record.data4[2 + k] = static_cast<std::uint8_t>(hex_value(mid(group5, 1 + 2 * k, 2)));
    return record;
}

}  // namespace zp
