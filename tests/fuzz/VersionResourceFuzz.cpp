// libFuzzer target for the version resource reader: the input is read as a program file (ELF or
// PE) and, on its own, as a version block, and queried the way TVersionInfoResource queries it.
// Any value handed back must lie inside the block.

#include "FuzzCheck.h"

#include "VersionResource.h"

#include <QBuffer>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

void query(QByteArrayView block, QStringView path)
{
    QByteArrayView value;
    quint32 length = 0;
    if (!platform::verQueryValue(block, path, &value, &length))
        return;
    FUZZ_CHECK(value.data() >= block.data() && value.data() + value.size() <= block.data() + block.size());
    FUZZ_CHECK(length <= quint32(value.size()));
    FUZZ_CHECK(platform::versionText(value).size() <= value.size() / 2);
}

void queryAll(QByteArrayView block)
{
    query(block, u"\\");
    query(block, u"\\StringFileInfo\\080904E4");
    QByteArrayView value;
    quint32 length = 0;
    if (!platform::verQueryValue(block, u"\\VarFileInfo\\Translation", &value, &length))
        return;
    for (quint32 at = 0; at + 4 <= length; at += 4) {
        const QString path = QStringLiteral("\\StringFileInfo\\%1%2\\CompanyName")
                                 .arg(qFromLittleEndian<quint16>(value.data() + at), 4, 16, QLatin1Char('0'))
                                 .arg(qFromLittleEndian<quint16>(value.data() + at + 2), 4, 16, QLatin1Char('0'))
                                 .toUpper();
        query(block, path);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer file;
    file.setData(input);
    file.open(QIODevice::ReadOnly);
    const QByteArray block = platform::readVersionResource(file);
    FUZZ_CHECK(block.size() <= 0xFFFF);
    queryAll(block);
    queryAll(input);
    return 0;
}
