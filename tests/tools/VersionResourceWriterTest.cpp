/*
 * Checks the version resource encoder against a block laid out by hand, and the description parser
 * against malformed input. The tests turn JSON text into an object, pass it to fromDescription
 * and, where a tree should result, on to encode. The expected bytes are built without the
 * encoder's own helpers, so a mistake in those cannot hide on both sides.
 */
#include "Error.h"
#include "VersionResourceWriter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object instead of an error, and fromDescription throws
// on that too. Descriptions meant to fail must therefore stay valid JSON, or they pass for the
// wrong reason.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// One string and one translation are enough to produce every kind of structure. The version parts
// all differ, so swapped halves would show.
const char tinyDescription[] = R"({
  "fixed": {"fileVersion": "1.2.3.4", "productVersion": "5.6.7.8", "fileFlagsMask": "0x3F",
            "fileFlags": "0", "fileOS": "0x4", "fileType": "1", "fileSubtype": "0",
            "fileDateMS": "0", "fileDateLS": "0"},
  "stringTables": [{"key": "040904B0", "strings": [["A", "bc"]]}],
  "translations": [["0x0409", "0x04B0"]]
})";

// Little-endian pieces of the expected block, written out by hand.
struct Bytes
{
    QByteArray data;
    // Low byte first; returning the object lets a structure be written as one chain.
    Bytes &w(quint16 v) { data.append(char(v & 0xFF)).append(char(v >> 8)); return *this; }
    Bytes &d(quint32 v) { return w(quint16(v & 0xFFFF)).w(quint16(v >> 16)); }
    // Widens each character to 16 bits and adds the terminating zero, so it serves for text values
    // as well as keys.
    Bytes &key(const char *latin1)
    {
        for (const char *c = latin1; *c; ++c)
            w(quint16(uchar(*c)));
        return w(0);
    }
    Bytes &pad(int n) { data.append(QByteArray(n, '\0')); return *this; }
};

TEST(VersionResourceWriter, tinyDescription_matchesHandWrittenLayout)
{
    Bytes e;
    // VS_VERSIONINFO at 0: header, key (32 bytes) to 38, 2 bytes to align the value at 40.
    e.w(240).w(52).w(0).key("VS_VERSION_INFO").pad(2);
    // VS_FIXEDFILEINFO at 40, 52 bytes.
    e.d(0xFEEF04BD).d(0x00010000).d(0x00010002).d(0x00030004).d(0x00050006).d(0x00070008);
    e.d(0x3F).d(0).d(4).d(1).d(0).d(0).d(0);
    // StringFileInfo at 92, ends at 170 (its last child's end, not padded).
    e.w(78).w(0).w(1).key("StringFileInfo");
    // StringTable at 128, ends at 170.
    e.w(42).w(0).w(1).key("040904B0");
    // String at 152: key to 162, 2 bytes to align the value at 164, "bc" and its zero to 170.
    e.w(18).w(3).w(1).key("A").pad(2).key("bc");
    // VarFileInfo aligned to 172, key to 202, padded to 204.
    e.pad(2).w(68).w(0).w(1).key("VarFileInfo").pad(2);
    // Var at 204: key to 234, padded to 236, one translation to 240.
    e.w(36).w(4).w(0).key("Translation").pad(2).w(0x0409).w(0x04B0);
    // Checks the hand count itself: the total must equal the length written in the first word.
    ASSERT_EQ(e.data.size(), 240);

    const QByteArray block = versionres::encode(versionres::fromDescription(json(tinyDescription)));
    // Compared as spaced hex so that a mismatch prints readable bytes.
    EXPECT_EQ(block.toHex(' ').toStdString(), e.data.toHex(' ').toStdString());
}

// Without either array the root has no children, so the block ends with its value: 40 bytes of
// header, key and padding plus 52 of fixed information.
TEST(VersionResourceWriter, noTablesOrTranslations_leavesTheirStructuresOut)
{
    const QByteArray block = versionres::encode(versionres::fromDescription(json(R"({
      "fixed": {"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0", "fileFlagsMask": "0",
                "fileFlags": "0", "fileOS": "0", "fileType": "0", "fileSubtype": "0",
                "fileDateMS": "0", "fileDateLS": "0"}
    })")));
    EXPECT_EQ(block.size(), 92); // header, key, padding and the fixed information only
    // The length word is little-endian and 92 fits in its low byte.
    EXPECT_EQ(uchar(block[0]), 92);
}

TEST(VersionResourceWriter, malformedDescription_throws)
{
    // In order: a version of three parts, a part above 65535, a mask that is no number, a missing
    // fileDateLS, a language above 16 bits, and a string without its value.
    const char *const cases[] = {
        R"({"fixed": {"fileVersion": "2.0.1", "productVersion": "1.0.0.0", "fileFlagsMask": "0",
            "fileFlags": "0", "fileOS": "0", "fileType": "0", "fileSubtype": "0", "fileDateMS": "0", "fileDateLS": "0"}})",
        R"({"fixed": {"fileVersion": "1.0.0.70000", "productVersion": "1.0.0.0", "fileFlagsMask": "0",
            "fileFlags": "0", "fileOS": "0", "fileType": "0", "fileSubtype": "0", "fileDateMS": "0", "fileDateLS": "0"}})",
        R"({"fixed": {"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0", "fileFlagsMask": "zero",
            "fileFlags": "0", "fileOS": "0", "fileType": "0", "fileSubtype": "0", "fileDateMS": "0", "fileDateLS": "0"}})",
        R"({"fixed": {"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0", "fileFlagsMask": "0",
            "fileFlags": "0", "fileOS": "0", "fileType": "0", "fileSubtype": "0", "fileDateMS": "0"}})",
        R"({"fixed": {"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0", "fileFlagsMask": "0",
            "fileFlags": "0", "fileOS": "0", "fileType": "0", "fileSubtype": "0", "fileDateMS": "0", "fileDateLS": "0"},
            "translations": [["0x10000", "0x04E4"]]})",
        R"({"fixed": {"fileVersion": "1.0.0.0", "productVersion": "1.0.0.0", "fileFlagsMask": "0",
            "fileFlags": "0", "fileOS": "0", "fileType": "0", "fileSubtype": "0", "fileDateMS": "0", "fileDateLS": "0"},
            "stringTables": [{"key": "080904E4", "strings": [["CompanyName"]]}]})",
    };
    for (const char *description : cases)
        EXPECT_THROW(versionres::fromDescription(json(description)), platform::Error) << description;
}

} // namespace
