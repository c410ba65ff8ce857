// Text primitives that need no platform service.

#include "text/text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zp {

namespace {

// Clamps a 1-based start to the text, giving the 0-based offset; npos when
// the start lies behind the end.
std::size_t offset_of(text_view t, long long start) {
    // Raising the start first keeps a negative value from turning into a huge unsigned one in the
    // next comparison. For a text of three units, starts of 1 or less give offset 0, 3 gives 2,
    // and 4 gives npos; an empty text gives npos for every start.
    if (start < 1) start = 1;
    if (static_cast<unsigned long long>(start) > t.size()) return text_view::npos;
    return static_cast<std::size_t>(start - 1);
}

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

int length(text_view t) { return static_cast<int>(t.size()); }

// The count is tested before it is cast, since a negative one would become a huge length. A count
// that runs past the end is cut by substr: start 4 and count 10 on "abcde" give "de".
text mid(text_view t, long long start, long long n) {
    std::size_t off = offset_of(t, start);
    if (off == text_view::npos || n <= 0) return text();
    return text(t.substr(off, static_cast<std::size_t>(n)));
}

text mid(text_view t, long long start) {
    std::size_t off = offset_of(t, start);
    if (off == text_view::npos) return text();
    return text(t.substr(off));
}

// Skips index - 1 delimiters and returns what lies before the next one, or the rest of the text
// for the last field. Field 2 of "a,b,c" starts at offset 2 and ends at 3, giving "b". A missing
// field and an empty field both come back as an empty text, so callers cannot tell them apart.
text field(text_view t, long long index, text_view delimiter) {
    if (index < 1) return text();
    // An empty delimiter never splits, so the whole text is field 1.
    if (delimiter.empty()) return index == 1 ? text(t) : text();
    std::size_t begin = 0;
    for (long long k = 1; k < index; ++k) {
        std::size_t at = t.find(delimiter, begin);
        if (at == text_view::npos) return text();
        begin = at + delimiter.size();
    }
    std::size_t end = t.find(delimiter, begin);
    return text(t.substr(begin, end == text_view::npos ? text_view::npos : end - begin));
}

// The result is a 1-based position in the whole text, not relative to start, and 0 means not
// found. Searching "abcabc" for "b" from 3 gives 5.
int find(text_view t, text_view pattern, long long start) {
    if (t.empty() || pattern.empty()) return 0;
    std::size_t off = offset_of(t, start);
    if (off == text_view::npos) return 0;
    std::size_t at = t.find(pattern, off);
    return at == text_view::npos ? 0 : static_cast<int>(at + 1);
}

// Counts matches that do not overlap, because each search resumes behind the previous match: "aa"
// occurs once in "aaa". The test for an empty pattern is needed because the search would otherwise
// never advance.
int count(text_view t, text_view pattern) {
    if (t.empty() || pattern.empty()) return 0;
    int n = 0;
    for (std::size_t at = t.find(pattern); at != text_view::npos; at = t.find(pattern, at + pattern.size())) ++n;
    return n;
}

// Works in one pass over the original text, so a match that forms only when the remaining pieces
// meet is kept: removing "ab" from "aabb" leaves "ab".
text remove_all(text_view t, text_view pattern) {
    if (pattern.empty()) return text(t);
    text out;
    out.reserve(t.size());
    std::size_t begin = 0;
    for (std::size_t at = t.find(pattern); at != text_view::npos; at = t.find(pattern, begin)) {
        out.append(t.substr(begin, at - begin));
        begin = at + pattern.size();
    }
    out.append(t.substr(begin));
    return out;
}

text trim(text_view t) { return text(trimmed_view(t)); }

// Strips just U+0020; tabs and line ends stay. The result points into the caller's characters and
// must not outlive them.
text_view trimmed_view(text_view t) {
    std::size_t begin = t.find_first_not_of(u' ');
    if (begin == text_view::npos) return text_view();
    return t.substr(begin, t.find_last_not_of(u' ') - begin + 1);
}

std::string_view trimmed_view(std::string_view bytes) {
    std::size_t begin = bytes.find_first_not_of(' ');
    if (begin == std::string_view::npos) return std::string_view();
    return bytes.substr(begin, bytes.find_last_not_of(' ') - begin + 1);
}

text lower(text_view t) {
    text out;
    append_lower(out, t);
    return out;
}

// Only the units added here are lowered; what out already held keeps its case.
void append_lower(text& out, text_view t) {
    std::size_t start = out.size();
    out.append(t);
    for (std::size_t k = start; k < out.size(); ++k) out[k] = lower_character(out[k]);
}

// Comparing sizes first is valid because lowering maps unit to unit and never changes the length.
// The second argument is compared as it stands, so it must already be lower case.
bool lowers_to(text_view t, text_view lowered) {
    if (t.size() != lowered.size()) return false;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (lower_character(t[k]) != lowered[k]) return false;
    return true;
}

bool lowers_to(std::string_view bytes, text_view lowered) {
    if (bytes.size() != lowered.size()) return false;
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const auto byte = static_cast<unsigned char>(bytes[k]);
        // The range test comes first, so lower_character sees just ASCII here and never reaches
        // the platform's mapping.
        if (byte >= 0x80 || lower_character(byte) != lowered[k]) return false;
    }
    return true;
}

// The result is exactly width units long: a longer text loses its end, and a negative width counts
// as 0.
text pad_right(text_view t, long long width) {
    std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
    if (t.size() >= w) return text(t.substr(0, w));
    text out(t);
    out.append(w - t.size(), u' ');
    return out;
}

// A longer text is cut at its end here too, not at the padded side: "12345" at width 3 gives
// "123". Just the first unit of pad is used, so "7" at width 3 with pad "0" gives "007".
text pad_left(text_view t, long long width, text_view pad) {
    std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
    if (t.size() >= w) return text(t.substr(0, w));
    char16_t fill = pad.empty() ? u' ' : pad[0];
    text out(w - t.size(), fill);
    out.append(t);
    return out;
}

text spaces(long long n) { return n <= 0 ? text() : text(static_cast<std::size_t>(n), u' '); }

std::uint32_t digit_count(std::uint64_t n) {
    // Starting at 1 makes zero count as one digit; 1234 is divided three times and gives 4.
    std::uint32_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

text decimal_text(std::int64_t v) {
    // The longest value, the lowest 64-bit integer, takes 20 characters with its sign, so the
    // conversion cannot run out of room.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    (void)ec;
    return text(buffer, end);
}

// Reads the longest integer prefix and ignores the rest: "12abc" gives 12, and a text without
// leading digits gives 0. The order is blanks, one sign, then an optional base mark, so "-$FF"
// gives -255 and "%101" gives 5.
std::int64_t integer_value(text_view t) {
    std::size_t i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    std::uint64_t value = 0;
    auto digit_of = [](char16_t c, unsigned base) -> int {
        int d = -1;
        if (is_digit(c)) d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        // A digit too large for the base ends the number just as a letter does: "%102" is read as
        // binary 10 and gives 2.
        return d >= 0 && static_cast<unsigned>(d) < base ? d : -1;
    };
    unsigned base = 10;
    if (i < t.size() && t[i] == u'$') { base = 16; ++i; }
    else if (i < t.size() && t[i] == u'%') { base = 2; ++i; }
    for (; i < t.size(); ++i) {
        int d = digit_of(t[i], base);
        if (d < 0) break;
        // Unsigned arithmetic wraps modulo 2^64 on overflow, where signed arithmetic would be
        // undefined.
        value = value * base + static_cast<unsigned>(d);
    }
    // Negates in two's complement while still unsigned, so the lowest 64-bit integer can be read
    // too.
    if (negative) value = ~value + 1;
    return static_cast<std::int64_t>(value);
}

float float_value(text_view t) {
    // The special words must be the entire text, in any ASCII case; surrounding blanks or a
    // missing sign on Infinity keep them from matching.
    auto whole_is = [&](std::u16string_view word) {
        if (t.size() != word.size()) return false;
        for (std::size_t k = 0; k < t.size(); ++k)
            if (fold_ascii(t[k]) != fold_ascii(word[k])) return false;
        return true;
    };
    if (whole_is(u"+Infinity")) return std::numeric_limits<float>::infinity();
    if (whole_is(u"-Infinity")) return -std::numeric_limits<float>::infinity();
    if (whole_is(u"NaN")) return std::numeric_limits<float>::quiet_NaN();

    std::size_t i = 0;
    while (i < t.size() && (t[i] == u' ' || (t[i] >= u'\t' && t[i] <= u'\r'))) ++i;
    std::string number;  // the longest numeric prefix, in ASCII, for from_chars
    bool negative = false;
    // The sign is kept out of the buffer because from_chars accepts no leading plus; it is applied
    // to the final value, so "-0" gives negative zero.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
    bool digits = false;
    long long first_significant = 0;  // decimal exponent of the first non-zero digit
    bool seen_significant = false;
    long long integer_digits = 0;
    for (; i < t.size() && is_digit(t[i]); ++i) {
        digits = true;
        number.push_back(static_cast<char>(t[i]));
        ++integer_digits;
        // Restarting the count at the first non-zero digit leaves leading zeros out: "0012" ends
        // with integer_digits at 2.
        if (!seen_significant && t[i] != u'0') { seen_significant = true; first_significant = 0; integer_digits = 1; }
    }
    long long fraction_position = 0;
    if (i < t.size() && t[i] == u'.') {
        number.push_back('.');
        for (++i; i < t.size() && is_digit(t[i]); ++i) {
            digits = true;
            number.push_back(static_cast<char>(t[i]));
            ++fraction_position;
            // In "0.005" the 5 is the third fraction digit, so first_significant becomes -3.
            if (!seen_significant && t[i] != u'0') { seen_significant = true; first_significant = -fraction_position; }
        }
    }
    if (!digits) return 0.0f;
    // A first significant digit in the fraction always has a negative exponent, so 0 here means it
    // was in the integer part. "0012" gives 2 - 1 = 1, the exponent of its leading 1.
    if (seen_significant && first_significant == 0) first_significant = integer_digits - 1;
    long long exponent = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        std::size_t j = i + 1;
        bool exponent_negative = false;
        if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) exponent_negative = t[j++] == u'-';
        // An e without digits behind it is not part of the number, so "2e+" is read as 2.
        if (j < t.size() && is_digit(t[j])) {
            number.push_back('e');
            if (exponent_negative) number.push_back('-');
            for (; j < t.size() && is_digit(t[j]); ++j) {
                number.push_back(static_cast<char>(t[j]));
                // The cap stops a long run of exponent digits from overflowing the counter; the
                // value is already far beyond the range of a float.
                if (exponent < 1000000000000LL) exponent = exponent * 10 + (t[j] - u'0');
            }
            if (exponent_negative) exponent = -exponent;
        }
    }
    float value = 0.0f;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // from_chars leaves value unchanged for both overflow and underflow, so the decimal exponent
    // decides: "1e39" has 0 + 39 and gives infinity, "1e-50" has 0 - 50 and gives zero.
    if (ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small gives zero.
        value = (seen_significant && first_significant + exponent > 0) ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return negative ? -value : value;
}

}  // namespace zp
