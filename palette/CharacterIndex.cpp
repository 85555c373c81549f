/*
 * Finds characters by name, by hex code point or by the characters themselves. The constructor
 * collects ICU's names in a Builder, sorts their distinct words and packs the result into flat
 * arrays in which neighbouring code points with the same words share one run. A search turns each
 * query word into a range of word ids, scans the runs for names that match every range, and orders
 * the finds by one packed number. The arrays are filled in the constructor and read by the const
 * methods afterwards, so their layout and the search must change together.
 */
#include "CharacterIndex.h"

#include <unicode/uchar.h>

#include <QSet>

#include <algorithm>
#include <deque>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {

constexpr char32_t lastCodePoint = 0x10FFFF;

// Whether text is code point c in upper-case hex of four to six digits.
bool isHexOf(std::string_view text, char32_t c)
{
    // Six digits at most also keep value far from overflowing.
    if (text.size() < 4 || text.size() > 6)
        return false;
    char32_t value = 0;
    for (const char d : text) {
        if (d >= '0' && d <= '9')
            value = value * 16 + char32_t(d - '0');
        else if (d >= 'A' && d <= 'F')
            value = value * 16 + char32_t(d - 'A' + 10);
        else
            return false;
    }
    return value == c;
}

// What the index is made from: names as ICU enumerates them, their words under provisional ids.
struct Builder
{
    // The words of an entry are entryWords from firstWord on, wordCount of them. The length is
    // capped at 255 to fit its byte.
    struct Entry
    {
        char32_t codePoint;
        std::uint8_t nameLength;
        std::uint32_t firstWord;
        std::uint32_t wordCount;
    };

    std::deque<std::string> words; // by provisional id; a deque keeps the keys of ids in place
    std::unordered_map<std::string_view, std::uint32_t> ids;
    std::vector<Entry> entries;
    std::vector<std::uint32_t> entryWords; // provisional ids
    std::string upper;

    void add(char32_t codePoint, std::string_view name)
    {
        // The length is taken before anything is cut off, so ranking sees the full name. CJK
        // UNIFIED IDEOGRAPH-4E00 counts 26 characters but is stored as three words, just like its
        // neighbour 4E01; that equality lets the two share a run.
        Entry entry{codePoint, std::uint8_t(std::min<std::size_t>(name.size(), 255)),
                    std::uint32_t(entryWords.size()), 0};
        // Labels such as "<control-000A>" are searched by their words.
        if (name.size() > 2 && name.front() == '<' && name.back() == '>')
            name = name.substr(1, name.size() - 2);
        // Names made from the code point ("CJK UNIFIED IDEOGRAPH-4E00") end in its hex, which a
        // code point query finds anyway: left out, it saves a hundred thousand one-use words.
        const std::size_t hyphen = name.rfind('-');
        // Only the character's own code point is cut: HYPHEN-MINUS keeps both its words.
        if (hyphen != std::string_view::npos && isHexOf(name.substr(hyphen + 1), codePoint))
            name = name.substr(0, hyphen);
        std::size_t begin = 0;
        while (begin < name.size()) {
            std::size_t end = begin;
            while (end < name.size() && name[end] != ' ' && name[end] != '-')
                ++end;
            if (end > begin) {
                upper.assign(name.substr(begin, end - begin));
                for (char &c : upper) {
                    if (c >= 'a' && c <= 'z')
                        c = char(c - 'a' + 'A');
                }
                // The lookup uses the scratch string, but the stored key must view the copy in
                // words, because upper is overwritten by the next word.
                auto it = ids.find(upper);
                if (it == ids.end()) {
                    words.push_back(upper);
                    it = ids.emplace(words.back(), std::uint32_t(words.size() - 1)).first;
                }
                entryWords.push_back(it->second);
                ++entry.wordCount;
            }
            begin = end + 1;
        }
        entries.push_back(entry);
    }
};

UBool collectName(void *context, UChar32 code, UCharNameChoice, const char *name, int32_t length)
{
    // Returning true keeps ICU's enumeration going.
    static_cast<Builder *>(context)->add(char32_t(code), std::string_view(name, std::size_t(length)));
    return true;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The upper-case words of an ASCII query: runs of letters and digits.
std::vector<std::string> queryWords(const std::string &query)
{
    std::vector<std::string> words;
    std::string current;
    for (const char c : query) {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            current += c;
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it must be cleared before reuse.
            current.clear();
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

// Ranks, low first: a sort key of rank, name length and code point.
constexpr std::uint64_t rankShift = 40;
// The code point takes bits 0 to 20, the length starts at bit 24 and the rank at bit 40. A length
// must therefore stay below 65536, or it would spill into the rank.
constexpr std::uint64_t lengthShift = 24;
constexpr std::uint64_t codePointMask = (1u << 21) - 1;

std::uint64_t sortKey(std::uint64_t rank, std::uint64_t length, char32_t codePoint)
{
    return rank << rankShift | length << lengthShift | codePoint;
}

} // namespace

bool isAssignedCharacter(char32_t c)
{
    // Tested before the cast, since a large value would turn negative as a UChar32.
    if (c > lastCodePoint)
        return false;
    const int8_t type = u_charType(UChar32(c));
    return type != U_UNASSIGNED && type != U_SURROGATE;
}

CharacterIndex::CharacterIndex()
{
    Builder builder;
    builder.entries.reserve(150000);
    builder.entryWords.reserve(600000);
    builder.ids.reserve(1 << 16);
    UErrorCode error = U_ZERO_ERROR;
    // The end of the range is exclusive, hence the added one.
    u_enumCharNames(0, UChar32(lastCodePoint) + 1, collectName, &builder, U_UNICODE_CHAR_NAME, &error);
    // ICU functions do nothing when handed an error that is already set, so a failure above would
    // otherwise suppress the aliases too.
    error = U_ZERO_ERROR;
    u_enumCharNames(0, UChar32(lastCodePoint) + 1, collectName, &builder, U_CHAR_NAME_ALIAS, &error);
    // Controls have no name, only a label.
    for (char32_t c = 0; c <= 0x9F; ++c) {
        if (u_charType(UChar32(c)) != U_CONTROL_CHAR)
            continue;
        char label[64];
        error = U_ZERO_ERROR;
        const int32_t length = u_charName(UChar32(c), U_EXTENDED_CHAR_NAME, label, sizeof label, &error);
        if (U_SUCCESS(error))
            builder.add(c, std::string_view(label, std::size_t(length)));
    }

    // Words in byte order, so that the words sharing a prefix have consecutive ids.
    std::vector<std::uint32_t> order(builder.words.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return builder.words[a] < builder.words[b]; });
    // The inverse of order: it maps a provisional id to its sorted one. If SIGN came in as 0 and
    // EURO as 1, order is 1, 0, SIGN gets id 1, the text is EUROSIGN and the offsets are 0, 4, 8.
    std::vector<std::uint32_t> sortedId(order.size());
    m_wordOffsets.reserve(order.size() + 1);
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        sortedId[order[i]] = i;
        m_wordOffsets.push_back(std::uint32_t(m_wordText.size()));
        m_wordText += builder.words[order[i]];
    }
    // One closing offset, so that word() can read the end of the last word as well.
    m_wordOffsets.push_back(std::uint32_t(m_wordText.size()));

    // Stable, so the entries of one code point keep the order they were added in: name before
    // alias. Being neighbours is what lets search() merge them.
    std::stable_sort(builder.entries.begin(), builder.entries.end(),
                     [](const Builder::Entry &a, const Builder::Entry &b) { return a.codePoint < b.codePoint; });
    // Counted before runs are formed, with aliases and control labels included.
    m_nameCount = int(builder.entries.size());
    const auto wordsOf = [&](const Builder::Entry &entry) {
        const auto begin = builder.entryWords.begin() + entry.firstWord;
        return std::make_pair(begin, begin + entry.wordCount);
    };
    const Builder::Entry *previous = nullptr;
    for (const Builder::Entry &entry : builder.entries) {
        const auto [begin, end] = wordsOf(entry);
        // An entry extends the last run when it has the same name length, the same words in the
        // same order, and the very next code point. An alias repeats a code point and so starts an
        // item of its own. previous stays on the run's first entry, which speaks for the rest.
        if (previous && previous->nameLength == entry.nameLength
            && m_codePoints.back() + m_runLengths.back() == entry.codePoint
            && std::equal(begin, end, wordsOf(*previous).first, wordsOf(*previous).second)) {
            ++m_runLengths.back();
            continue;
        }
        previous = &entry;
        m_codePoints.push_back(entry.codePoint);
        m_runLengths.push_back(1);
        m_nameLengths.push_back(entry.nameLength);
        m_wordStarts.push_back(std::uint32_t(m_entryWords.size()));
        for (auto w = begin; w != end; ++w)
            m_entryWords.push_back(sortedId[*w]);
    }
    // A closing start, so that the words of item i end where those of item i + 1 begin, for the
    // last item too.
    m_wordStarts.push_back(std::uint32_t(m_entryWords.size()));
    m_codePoints.shrink_to_fit();
    m_runLengths.shrink_to_fit();
    m_nameLengths.shrink_to_fit();
    m_wordStarts.shrink_to_fit();
    m_entryWords.shrink_to_fit();
}

const CharacterIndex &CharacterIndex::shared()
{
    // Built on the first call, which therefore bears the whole cost; the language makes this
    // initialisation safe when threads race for it.
    static const CharacterIndex index;
    return index;
}

std::string CharacterIndex::word(std::uint32_t id) const
{
    return m_wordText.substr(m_wordOffsets[id], m_wordOffsets[id + 1] - m_wordOffsets[id]);
}

CharacterIndex::WordRange CharacterIndex::wordsStartingWith(const std::string &prefix) const
{
    const auto count = std::uint32_t(m_wordOffsets.size() - 1);
    // A binary search for the first word not below bound; with orPrefixed, words that begin with
    // bound count as below it too. For ARR among ARC, ARROW, ARROWS, ART the two calls give 1 and
    // 3, so the range holds ids 1 and 2.
    const auto firstNotBelow = [&](const std::string &bound, bool orPrefixed) {
        std::uint32_t low = 0, high = count;
        while (low < high) {
            const std::uint32_t mid = low + (high - low) / 2;
            std::string w = word(mid);
            if (orPrefixed && w.size() > bound.size())
                w.resize(bound.size());
            if (w < bound || (orPrefixed && w == bound))
                low = mid + 1;
            else
                high = mid;
        }
        return low;
    };
    WordRange range;
    range.first = firstNotBelow(prefix, false);
    range.last = firstNotBelow(prefix, true);
    // The exact word sorts before longer ones with the same beginning, so checking the first id is
    // enough.
    range.whole = range.first < range.last && word(range.first) == prefix;
    return range;
}

CharacterIndex::Matches CharacterIndex::search(const QString &query, int limit) const
{
    Matches matches;
    const QString text = query.trimmed();
    if (text.isEmpty())
        return matches;
    const QList<uint> codePoints = text.toUcs4();

    // What was found: sort keys of single characters, or of runs of count code points.
    struct Found
    {
        std::uint64_t key;
        std::uint32_t count;
    };
    std::vector<Found> found;
    std::vector<char32_t> specials; // found besides the names, listed once
    int relisted = 0;               // specials that runs of names hold as well
    // Specials carry their position where names carry a length, so those of equal rank stay in the
    // order they were found. The cap keeps that position out of the rank bits.
    const auto addSpecial = [&](char32_t c, std::uint64_t rank) {
        if (!isAssignedCharacter(c) || std::find(specials.begin(), specials.end(), c) != specials.end())
            return;
        found.push_back({sortKey(rank, std::min<std::size_t>(specials.size(), 0xFFFF), c), 1});
        specials.push_back(c);
    };

    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // A query with any non-ASCII character lists its own characters and searches no names. The set
    // makes repeats in a long text cheap, as addSpecial would scan its list for each.
    if (!ascii) {
        QSet<uint> seen;
        for (const uint c : codePoints) {
            if (!seen.contains(c)) {
                seen.insert(c);
                addSpecial(c, 0);
            }
        }
    } else {
        const std::string upper = text.toUpper().toStdString();
        if (codePoints.size() == 1)
            addSpecial(codePoints.front(), 0);
        const bool prefixed = upper.size() > 2 && upper.compare(0, 2, "U+") == 0;
        const std::string hex = prefixed ? upper.substr(2) : upper;
        // Six digits cannot overflow stoul, though they can exceed the last code point, which
        // addSpecial rejects. Without a prefix or a digit the text may be a plain word: for FACE,
        // U+FACE gets rank 2, after names with the word FACE (1) and before names with only a
        // longer one (3).
        if (!hex.empty() && hex.size() <= 6 && std::all_of(hex.begin(), hex.end(), isHexDigit)) {
            const bool hasDigit = std::any_of(hex.begin(), hex.end(), [](char c) { return c >= '0' && c <= '9'; });
            // Ranked with the names: after those matching whole words, before those matching prefixes.
            addSpecial(char32_t(std::stoul(hex, nullptr, 16)), prefixed || hasDigit ? 0 : 2);
        }

        std::vector<WordRange> ranges;
        for (const std::string &w : queryWords(upper))
            ranges.push_back(wordsStartingWith(w));
        // A query word that begins no known word rules out every name, so the scan is skipped.
        const bool possible = !ranges.empty()
            && std::all_of(ranges.begin(), ranges.end(), [](const WordRange &r) { return r.first < r.last; });
        char32_t lastSingle = char32_t(-1);
        for (std::size_t entry = 0; possible && entry < m_codePoints.size(); ++entry) {
            const std::uint32_t *begin = m_entryWords.data() + m_wordStarts[entry];
            const std::uint32_t *end = m_entryWords.data() + m_wordStarts[entry + 1];
            std::uint64_t prefixesOnly = 0;
            bool all = true;
            for (const WordRange &range : ranges) {
                bool matched = false, whole = false;
                // A prefix match does not end the loop, because a later word of the name may match
                // whole and rank better.
                for (const std::uint32_t *w = begin; w != end && !whole; ++w) {
                    if (*w >= range.first && *w < range.last) {
                        matched = true;
                        whole = range.whole && *w == range.first;
                    }
                }
                if (!matched) {
                    all = false;
                    break;
                }
                prefixesOnly += whole ? 0 : 1;
            }
            if (!all)
                continue;
            const char32_t c = m_codePoints[entry];
            const std::uint32_t count = m_runLengths[entry];
            // Names get odd ranks: 1 when every query word matched whole, 3 with one prefix match,
            // 5 with two. Ranks 0 and 2 are left to the specials.
            const std::uint64_t key = sortKey(2 * prefixesOnly + 1, m_nameLengths[entry], c);
            // A name and an alias of one character are neighbours: the better one stands for it.
            if (count == 1 && c == lastSingle) {
                found.back().key = std::min(found.back().key, key);
            } else if (count > 1 || std::find(specials.begin(), specials.end(), c) == specials.end()) {
                found.push_back({key, count});
                // Set only for a single, so that the found.back() updated above is that same
                // character's item.
                lastSingle = count == 1 ? c : char32_t(-1);
                // A run may hold a character listed first already: it is left out of the run.
                relisted += int(std::count_if(specials.begin(), specials.end(),
                                              [&](char32_t s) { return count > 1 && s >= c && s - c < count; }));
            }
        }
    }

    // Every found item stands for at least one code point: the first limit of them are enough.
    const std::size_t wanted = std::size_t(std::max(limit, 0));
    const auto byKey = [](const Found &a, const Found &b) { return a.key < b.key; };
    // Only the best wanted items need sorting. The others are split off unsorted and just add
    // their counts to the total before they are dropped.
    if (found.size() > wanted) {
        std::nth_element(found.begin(), found.begin() + wanted, found.end(), byKey);
        for (auto f = found.begin() + wanted; f != found.end(); ++f)
            matches.total += int(f->count);
        found.resize(wanted);
    }
    std::sort(found.begin(), found.end(), byKey);
    // A special inside a matching run was counted twice: a run of 100 plus one such special makes
    // 101, less 1 is 100.
    matches.total -= relisted;
    for (const Found &f : found) {
        matches.total += int(f.count);
        const auto first = char32_t(f.key & codePointMask);
        // A run unfolds into consecutive code points until the limit is reached, passing over
        // those already listed as specials.
        for (std::uint32_t k = 0; k < f.count && matches.best.size() < wanted; ++k) {
            if (f.count == 1 || std::find(specials.begin(), specials.end(), first + k) == specials.end())
                matches.best.push_back(first + k);
        }
    }
    return matches;
}

std::size_t CharacterIndex::memoryBytes() const
{
    // Capacities rather than sizes, since the reserved storage is what occupies memory; the name
    // lengths are counted as one byte each.
    return sizeof(*this) + m_codePoints.capacity() * sizeof(char32_t) + m_runLengths.capacity() * sizeof(std::uint32_t)
        + m_nameLengths.capacity()
        + m_wordStarts.capacity() * sizeof(std::uint32_t) + m_entryWords.capacity() * sizeof(std::uint32_t)
        + m_wordText.capacity() + m_wordOffsets.capacity() * sizeof(std::uint32_t);
}
