#pragma once

// The plain way to find characters by name: every name, alias and control label that ICU has,
// read and matched one by one, as CharacterIndex should find them. The tests hold the index to
// it; the benchmark measures the index against it.

#include <QString>

#include <unicode/uchar.h>

#include <string>
#include <vector>

namespace namescan {

struct Match
{
    char32_t codePoint;
    int prefixesOnly; // query words that matched only the start of a word of the name
    int nameLength;
};

inline std::vector<std::string> words(const std::string &text, const char *separators)
{
    std::vector<std::string> result;
    std::string current;
    for (const char c : text) {
        if (std::string(separators).find(c) != std::string::npos) {
            if (!current.empty())
                result.push_back(current);
            current.clear();
        } else {
            current += char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    if (!current.empty())
        result.push_back(current);
    return result;
}

// How well a name matches the query words: nothing when a word matches no word of the name.
inline bool matchName(const std::vector<std::string> &query, const std::string &name, int &prefixesOnly)
{
    const std::vector<std::string> nameWords = words(name, " -<>");
    prefixesOnly = 0;
    for (const std::string &q : query) {
        bool found = false, whole = false;
        for (const std::string &w : nameWords) {
            if (w.compare(0, q.size(), q) == 0) {
                found = true;
                whole = whole || w == q;
            }
        }
        if (!found)
            return false;
        prefixesOnly += whole ? 0 : 1;
    }
    return true;
}

// Every character with a name, alias or control label that matches all words of an ASCII query
// (words: runs of letters and digits), each once with its best name.
inline std::vector<Match> scan(const QString &query)
{
    std::vector<std::string> queryWords;
    for (const std::string &w : words(query.toStdString(), " \t-+,.;:!?'\"()/"))
        queryWords.push_back(w);
    std::vector<Match> matches;
    if (queryWords.empty())
        return matches;
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        const int8_t type = u_charType(c);
        if (type == U_UNASSIGNED || type == U_SURROGATE || type == U_PRIVATE_USE_CHAR)
            continue;
        bool found = false;
        Match best{char32_t(c), 0, 0};
        for (const UCharNameChoice choice : {U_UNICODE_CHAR_NAME, U_CHAR_NAME_ALIAS, U_EXTENDED_CHAR_NAME}) {
            if (choice == U_EXTENDED_CHAR_NAME && type != U_CONTROL_CHAR)
                continue;
            char name[256];
            UErrorCode error = U_ZERO_ERROR;
            const int32_t length = u_charName(c, choice, name, sizeof name, &error);
            int prefixesOnly = 0;
            if (U_FAILURE(error) || length == 0 || !matchName(queryWords, std::string(name, std::size_t(length)), prefixesOnly))
                continue;
            if (!found || prefixesOnly < best.prefixesOnly
                || (prefixesOnly == best.prefixesOnly && length < best.nameLength))
                best = {char32_t(c), prefixesOnly, length};
            found = true;
        }
        if (found)
            matches.push_back(best);
    }
    return matches;
}

} // namespace namescan
