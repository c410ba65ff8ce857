// Cutting a program into lines and words on every thread, and giving the
// words the program's name ids.

#include "analysis/program_words.h"

#include <algorithm>
#include <cstring>

#include "analysis/line_scanner.h"
#include "analysis/parallel_work.h"

namespace zp {

namespace {

const std::size_t smallest_byte_share = 1 << 20;
const std::size_t smallest_line_share = 1 << 13;

bool has_byte_above_ascii(std::string_view bytes) {
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80) return true;
    return false;
}

// The words of one share of the lines.
struct share_cutter {
    const byte_source& source;
    const keyword_list& keywords;
    program_words& program;
    bool positions;
    word_share& share;
    std::vector<gathered_word> words = {};
    text room = {};  // for name_offset

    void cut() {
        share.words_end.reserve(share.end_line - share.first_line);
        for (std::size_t i = share.first_line; i < share.end_line; ++i) {
            cut_line(i);
            share.words_end.push_back(static_cast<std::uint32_t>(share.ids.size()));
        }
    }

    void cut_line(std::size_t i) {
        const std::string_view line = program.lines[i];
        const std::string_view trimmed = trimmed_view(line);
        if (trimmed.empty() || trimmed[0] == comment_mark) return;  // no classes, no words
        const bool wide = has_byte_above_ascii(line);
        // A line beyond ASCII is read as UTF-16, so that letter case is what it is for any text.
        const text wide_line = wide ? widened(source, line) : text();
        const std::uint8_t classes = wide ? classify_line(text_view(wide_line)) : classify_line(line);
        program.classes[i] = classes;
        note_header(i, trimmed, wide_line);
        if (classes & include_line) return;  // an #INCLUDE line names a file, not a variable
        if (classes & define_line) {
            define_word(line);
        } else {
            gather_words(line, words);
            for (gathered_word& w : words) name_of_word(line, w);
        }
        std::string label;
        if (wide) {
            const text_view wide_label = label_of_line(text_view(wide_line));
            label.assign(wide_label.begin(), wide_label.end());
        } else {
            label = label_of_line(line);
        }
        // Beyond ASCII, the UTF-16 units before each word, counted on from the word before.
        std::size_t counted_to = 0, units_before = 0;
        for (const gathered_word& w : words) {
            const std::string_view word = line.substr(w.start, w.length);
            share.ids.push_back(add_name(share.local_names, word, w.hash));
            const bool is_label = w.end == u':' && word == label;
            share.flags.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(w.role) | (is_label ? label_word : 0) |
                                                            (w.dim_name ? dim_name_word : 0)));
            share.starts.push_back(w.start);
            if (positions) {
                if (wide) {
                    units_before += utf16_length(source, line.substr(counted_to, w.start - counted_to));
                    counted_to = w.start;
                }
                share.columns.push_back(static_cast<std::uint32_t>((wide ? units_before : w.start) + 1));
            }
        }
    }

    // A word "#NAME" that stands for NAME becomes NAME.
    void name_of_word(std::string_view line, gathered_word& w) {
        if (line[w.start] != '#' || name_offset(line.substr(w.start, w.length), keywords, room) != 1) return;
        ++w.start;
        --w.length;
        w.hash = lowered_hash_start;
        for (char c : line.substr(w.start, w.length)) w.hash = lowered_hash_step(w.hash, static_cast<unsigned char>(c));
    }

    // The one word of a #DEFINE line: the name it defines, if any.
    void define_word(std::string_view line) {
        words.clear();
        const std::string_view name = defined_name(line);
        if (name.empty()) return;
        std::uint32_t hash = lowered_hash_start;
        for (char c : name) hash = lowered_hash_step(hash, static_cast<unsigned char>(c));
        words.push_back(gathered_word{static_cast<std::uint32_t>(name.data() - line.data()), static_cast<std::uint32_t>(name.size()),
                                      hash, string_quote, statement_role::declared_name, false});
    }

    void note_header(std::size_t i, std::string_view trimmed, const text& wide_line) {
        const text_view wide_trimmed = trimmed_view(text_view(wide_line));
        const procedure_kind_entry* kind = wide_line.empty() ? header_kind(trimmed) : header_kind(wide_trimmed);
        if (kind == nullptr) return;
        const std::size_t trimmed_length = wide_line.empty() ? trimmed.size() : wide_trimmed.size();
        share.headers.push_back(header_line{static_cast<std::uint32_t>(i), kind->kind, trimmed_length != kind->word.size(),
                                            wide_line.empty() ? procedure_name(trimmed) : procedure_name(wide_trimmed)});
    }
};

}  // namespace

std::string_view word_at(std::string_view line, std::uint32_t start) {
    std::size_t end = start;
    while (end < line.size() && is_word_character(static_cast<unsigned char>(line[end]))) ++end;
    return line.substr(start, end - start);
}

// The lines that begin in each share of the bytes, joined in order.
void cut_lines(std::string_view source, int threads, program_words& out) {
    const work_ranges shares = split_work(source.size(), threads, smallest_byte_share);
    std::vector<std::vector<std::string_view>> found(shares.count);
    // Each share keeps its copies where they stay: a deque moves none of its strings.
    out.line_storage.resize(shares.count);
    for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
        std::vector<std::string_view>& lines = found[k];
        std::size_t start = begin;
        if (begin != 0) {  // a line begins right after an LF
            start = source.find('\n', begin - 1);
            if (start == std::string_view::npos) return;
            ++start;
        }
        while (start < end) {
            std::size_t lf = source.find('\n', start);
            const bool last = lf == std::string_view::npos;
            if (last) lf = source.size();
            std::string_view line = source.substr(start, lf - start);
            // Mostly a CR stands only at a line's end (CR LF); one inside the line means a copy.
            while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.find('\r') != std::string_view::npos) {
                std::string& copy = out.line_storage[k].emplace_back(line);
                copy.erase(std::remove(copy.begin(), copy.end(), '\r'), copy.end());
                line = copy;
            }
            if (!last || !line.empty()) lines.push_back(line);
            if (last) return;
            start = lf + 1;
        }
    });
    std::size_t total = 0;
    for (const auto& share_lines : found) total += share_lines.size();
    out.lines.reserve(total);
    for (auto& share_lines : found) {
        out.lines.insert(out.lines.end(), share_lines.begin(), share_lines.end());
        share_lines = {};
    }
}

void cut_words(const byte_source& source, const keyword_list& keywords, bool positions, int threads, program_words& out) {
    const std::size_t line_count = out.lines.size();
    out.classes.resize(line_count);
    const work_ranges shares = split_work(line_count, threads, smallest_line_share);
    out.shares.resize(shares.count);
    for_each_range(shares, [&](std::size_t k, std::size_t begin, std::size_t end) {
        word_share& share = out.shares[k];
        share.first_line = begin;
        share.end_line = end;
        share_cutter{source, keywords, out, positions, share}.cut();
    });
}

void merge_share_names(program_words& out, int threads) {
    // The names are parted by their hash, and each part is merged on a
    // thread of its own; the parts then follow one another in the program's table.
    const std::size_t share_count = out.shares.size();
    const std::size_t part_count = static_cast<std::size_t>(std::clamp(thread_count(threads), 1, 64));
    const auto part_of = [&](std::uint32_t hash) { return static_cast<std::size_t>((std::uint64_t{hash} * part_count) >> 32); };
    std::vector<name_table> parts(part_count);
    std::vector<std::vector<std::uint32_t>> program_ids(share_count);  // a share's id -> its id in its part, then in the program
    for (std::size_t k = 0; k < share_count; ++k) program_ids[k].resize(out.shares[k].local_names.size() + 1, 0);
    for_each_range(work_ranges{part_count, part_count, 1}, [&](std::size_t p, std::size_t, std::size_t) {
        for (std::size_t k = 0; k < share_count; ++k) {
            const name_table& local = out.shares[k].local_names;
            for (std::uint32_t id = 1; id <= local.size(); ++id)
                if (part_of(local.hashes[id - 1]) == p) program_ids[k][id] = add_name(parts[p], local.name(id), local.hashes[id - 1]);
        }
    });
    std::vector<std::uint32_t> part_base(part_count + 1, 0);
    for (std::size_t p = 0; p < part_count; ++p) {
        for (std::uint32_t id = 1; id <= parts[p].size(); ++id) add_name(out.names, parts[p].name(id), parts[p].hashes[id - 1]);
        part_base[p + 1] = static_cast<std::uint32_t>(out.names.size());
        parts[p] = name_table();
    }
    // Every share on a thread of its own, as the words were cut.
    for_each_range(work_ranges{share_count, share_count, 1}, [&](std::size_t k, std::size_t, std::size_t) {
        word_share& share = out.shares[k];
        std::vector<std::uint32_t>& ids = program_ids[k];
        for (std::uint32_t id = 1; id < ids.size(); ++id) ids[id] += part_base[part_of(share.local_names.hashes[id - 1])];
        for (std::uint32_t& id : share.ids) id = ids[id];
        share.local_names = name_table();
    });
}

void find_name_kinds(const keyword_list& keywords, int threads, program_words& out) {
    out.kinds.resize(out.names.size());
    for_each_range(split_work(out.names.size(), threads, 1 << 12), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t id = begin + 1; id <= end; ++id) {
            const std::string_view name = out.names.name(static_cast<std::uint32_t>(id));
            const text lowered(name.begin(), name.end());
            out.kinds[id - 1] = static_cast<std::uint8_t>((is_lowered_keyword(keywords, lowered) ? keyword_name : 0) |
                                                          (is_passed_over(lowered) ? number_name : 0));
        }
    });
}

program_words cut_program(const byte_source& source, const keyword_list& keywords, bool positions, int threads) {
    program_words out;
    cut_lines(source.bytes, threads, out);
    cut_words(source, keywords, positions, threads, out);
    // The shares' ids become the program's, then what each distinct name is is worked out once.
    merge_share_names(out, threads);
    find_name_kinds(keywords, threads, out);
    return out;
}

}  // namespace zp
