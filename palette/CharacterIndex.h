#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every assigned Unicode character, found by the words of its ICU name or name alias, by its code
// point or by itself.
//
// A query is read in one of two ways:
//  - text beyond ASCII (a character pasted in, é or e + U+0301) lists each of its code points;
//  - ASCII text is split into words at anything but letters and digits, and a character is found
//    when every word is a whole word or the start of a word of one of its names ("acute e",
//    "arrow right"), case ignored. A name's words are split at blanks and hyphens. Besides:
//    "U+20AC" (or "u+20ac") finds that code point first, as does bare hex that holds a digit
//    ("20ac"); bare hex of letters only ("face") lists its code point after the whole-word
//    matches; a query of one character lists that character first.
// Name matches are ranked: fewer words matched only as a prefix first, then shorter names, then
// lower code points. Controls are named by their label ("<control-000A>", found by "control").
// Private-use characters have no name and are found by code point only.
class CharacterIndex
{
public:
    // Reads every name from ICU: some tens of milliseconds, so it is made at the first search.
    CharacterIndex();

    // The one index of the program, made at the first call.
    static const CharacterIndex &shared();

    struct Matches
    {
        std::vector<char32_t> best; // at most the limit asked for, best first
        int total = 0;              // characters found in all
    };
    Matches search(const QString &query, int limit) const;

    // Names and aliases held.
    int nameCount() const { return m_nameCount; }
    // Bytes the index holds on the heap.
    std::size_t memoryBytes() const;

private:
    // Ids of the words that start with prefix: [first, last), and whether first is the word itself.
    struct WordRange
    {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        bool whole = false;
    };
    WordRange wordsStartingWith(const std::string &prefix) const;
    std::string word(std::uint32_t id) const;

    // One entry per name or alias, in code point order; consecutive code points whose names have
    // the same words and length (the hundred thousand "CJK UNIFIED IDEOGRAPH-..." among them)
    // share one entry, which holds m_runLengths[i] code points from m_codePoints[i] on.
    std::vector<char32_t> m_codePoints;
    std::vector<std::uint32_t> m_runLengths;
    std::vector<std::uint8_t> m_nameLengths;
    std::vector<std::uint32_t> m_wordStarts; // entry i's words are m_entryWords[m_wordStarts[i] .. m_wordStarts[i + 1])
    std::vector<std::uint32_t> m_entryWords;
    int m_nameCount = 0;
    // The distinct words, in byte order: word id i is m_wordText[m_wordOffsets[i] .. m_wordOffsets[i + 1]).
    std::string m_wordText;
    std::vector<std::uint32_t> m_wordOffsets;
};

// Whether code point c is an assigned character (surrogates are not).
bool isAssignedCharacter(char32_t c);
