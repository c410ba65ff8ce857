// Reading the settings file by its forgiving rules and writing its one layout.

#include "shell/settings.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "shell/data_folder.h"
#include "files/platform_files.h"

namespace zp {
namespace {

// Turns the bytes of a settings file into a `settings` value and back, and finds, loads and saves
// that file. Reading makes one pass that picks out the wanted values as views into the bytes, then
// converts each by its position in the key table, so the bytes must outlive the conversion. What
// is absent keeps the default that `settings` starts with. Writing builds the whole layout anew
// from the values, so unknown keys and a user's own comments don't survive a save.
bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view without_leading_blanks(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view without_trailing_blanks(std::string_view s) {
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The length test comes first because the loop uses one index for both views.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (fold_ascii(a[k]) != fold_ascii(b[k])) return false;
    return true;
}

// The keys read, with the group each belongs to; values in this order.
struct wanted_key {
    std::string_view group;
    std::string_view key;
};
// The order is a contract: `settings_from_bytes` picks values by index, so `found[4]` is FontSize.
// A new key goes at the end or the indices there change too. Group spellings must equal those in
// `wanted_groups` exactly, since `find_values` compares them with case.
constexpr std::array<wanted_key, 8> wanted_keys{{{"Windows", "MainX"},
                                                 {"Windows", "MainY"},
                                                 {"Windows", "MainW"},
                                                 {"Windows", "MainH"},
                                                 {"Windows", "FontSize"},
                                                 {"General", "Data Folder"},
                                                 {"General", "DriveRoot"},
                                                 {"General", "FollowIncludes"}}};
constexpr std::array<std::string_view, 2> wanted_groups{"Windows", "General"};

using found_values = std::array<std::optional<std::string_view>, wanted_keys.size()>;

// One pass over the lines: the first group of each wanted name, the first
// key of each wanted name inside it.
found_values find_values(std::string_view content) {
    found_values found;
    std::array<bool, wanted_groups.size()> group_seen{};
    std::string_view section;  // the wanted group the current lines belong to; empty for any other
    while (!content.empty()) {
        // Without a further line break the search gives npos, and the minimum makes the rest of
        // the content the last line.
        const std::size_t end = std::min(content.find_first_of("\r\n"), content.size());
        std::string_view line = without_leading_blanks(content.substr(0, end));
        content.remove_prefix(end);
        while (!content.empty() && (content.front() == '\r' || content.front() == '\n')) content.remove_prefix(1);

        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            std::string_view name = line.substr(1);
            // A header lacking its closing bracket takes the rest of the line as its name.
            name = name.substr(0, std::min(name.find(']'), name.size()));
            // Reset before the lookup, so that keys below an unknown group, or below a second
            // [Windows], are skipped instead of counting for the group before.
            section = {};
            for (std::size_t g = 0; g < wanted_groups.size(); ++g)
                if (!group_seen[g] && same_ignoring_ascii_case(name, wanted_groups[g])) {
                    group_seen[g] = true;
                    section = wanted_groups[g];
                }
            continue;
        }
        if (section.empty()) continue;
        const std::size_t equals = line.find('=');
        const std::string_view key = without_trailing_blanks(line.substr(0, std::min(equals, line.size())));
        // A key without an equals sign still counts as found, with an empty value, and so blocks a
        // later line with the same key.
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : without_leading_blanks(line.substr(equals + 1));
        for (std::size_t k = 0; k < wanted_keys.size(); ++k)
            if (!found[k] && wanted_keys[k].group == section && same_ignoring_ascii_case(key, wanted_keys[k].key))
                found[k] = value;
    }
    return found;
}

// The fallback serves only a missing key. A value that is present but has no leading digits gives
// 0, and reading stops at the first other character, so "12abc" gives 12.
std::int32_t integer_setting(const std::optional<std::string_view>& value, std::int32_t fallback) {
    if (!value) return fallback;
    std::string_view digits = without_leading_blanks(*value);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // One above the largest 32-bit value, 2147483648, which is the magnitude of the smallest
    // negative one.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') break;
        // Capping at every digit keeps the product within 64 bits however long the number is.
        // "99999999999" ends as 2147483647 and "-99999999999" as -2147483648.
        magnitude = std::min(limit, magnitude * 10 + (c - '0'));
    }
    const std::int64_t signed_value = negative ? -magnitude : std::min(magnitude, limit - 1);
    return static_cast<std::int32_t>(signed_value);
}

text text_setting(const std::optional<std::string_view>& value, bool utf8) {
    if (!value) return text();
    text decoded;
    if (utf8) {
        decoded = text_from_bytes(*value, -1, text_encoding::utf8);
    } else {
        // Without the UTF-8 mark each byte becomes the character of the same number, up to the
        // first zero byte.
        for (char c : value->substr(0, std::min(value->find('\0'), value->size())))
            decoded.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    // `find_values` strips blanks only before a value, so trailing ones go here; blanks inside, as
    // in a folder name, stay.
    std::size_t first = 0, last = decoded.size();
    while (first < last && (decoded[first] == u' ' || decoded[first] == u'\t')) ++first;
    while (last > first && (decoded[last - 1] == u' ' || decoded[last - 1] == u'\t')) --last;
    return decoded.substr(first, last - first);
}

}  // namespace

settings settings_from_bytes(std::string_view bytes) {
    // The byte order mark decides how the text values are decoded. It must be removed before the
    // search, or it would become part of the first line.
    const bool utf8 = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (utf8) bytes.remove_prefix(3);
    const found_values found = find_values(bytes);
    settings values;
    values.main_x = integer_setting(found[0], values.main_x);
    values.main_y = integer_setting(found[1], values.main_y);
    values.main_w = integer_setting(found[2], values.main_w);
    values.main_h = integer_setting(found[3], values.main_h);
    // A size outside the limits is dropped, not clamped: 500 leaves the default in place.
    if (const std::int32_t size = integer_setting(found[4], values.font_size);
        size >= smallest_font_size && size <= largest_font_size)
        values.font_size = size;
    values.data_folder = text_setting(found[5], utf8);
    values.drive_root = text_setting(found[6], utf8);
    values.follow_includes = integer_setting(found[7], values.follow_includes);
    return values;
}

std::string settings_file_bytes(const settings& values) {
    const auto key_line = [](std::string_view key, std::int32_t value) {
        return std::string(key) + " = " + utf8_bytes(decimal_text(value)) + "\r\n";
    };
    // The leading mark makes the next load decode the folders as UTF-8. The line break after it
    // keeps the mark off the [Windows] line.
    return "\xEF\xBB\xBF\r\n[Windows]\r\n; Main Window\r\n" + key_line("MainX", values.main_x) +
           key_line("MainY", values.main_y) + key_line("MainW", values.main_w) + key_line("MainH", values.main_h) +
           key_line("FontSize", values.font_size) + "\r\n[General]\r\nData Folder = " +
           utf8_bytes(values.data_folder) + "\r\nDriveRoot = " + utf8_bytes(values.drive_root) + "\r\n" +
           key_line("FollowIncludes", values.follow_includes);
}

settings load_settings(text_view data_folder, const folder_services& folders, const std::vector<text>& earlier_folders) {
    std::string bytes;
    if (!data_folder.empty()) {
        const text file = text(data_folder) + settings_file_name;
        // An existing file settles the matter: even if reading it fails, the earlier folders
        // aren't tried.
        if (file_exists(file)) {
            read_small_regular_file(file, settings_file_size_limit, bytes);
        } else {
            // Takes the first earlier folder whose file can be read; if none can, parsing what was
            // read of no file yields the defaults.
            for (const text& earlier : earlier_folders)
                if (read_small_regular_file(earlier + settings_file_name, settings_file_size_limit, bytes).empty()) break;
        }
    }
    settings values = settings_from_bytes(bytes);
    // Covers a missing file, a missing key and an empty value alike.
    if (values.data_folder.empty()) values.data_folder = folders.known_folder_path(documents_guid);
    return values;
}

// The sum is formed in 64 bits, so a huge step can't overflow before the clamp; 70 plus 5 gives
// 72.
std::int32_t stepped_font_size(std::int32_t font_size, int steps) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{font_size} + steps, smallest_font_size,
                                                               largest_font_size));
}

void remove_leftover_settings_files(text_view data_folder) {
    if (data_folder.empty()) return;
    remove_leftover_temporaries(data_folder, settings_file_name);
}

// An empty folder gives false before any write is tried, so no file lands under the bare name in
// the current folder.
bool save_settings(text_view data_folder, const settings& values) {
    return !data_folder.empty() && replace_file_atomically(text(data_folder) + settings_file_name, settings_file_bytes(values));
}

}  // namespace zp
