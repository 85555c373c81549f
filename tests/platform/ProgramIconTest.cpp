// The icon compiled into the program is its images, pixel for pixel, and reads no file.
#include "ProgramIcon.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace platform;

// Checks each compiled pixel array against the PNG of its width, then checks that the QIcon built
// for the program offers both sizes and gives the small one back unaltered.
TEST(ProgramIcon, CompiledImagesAreTheIconFiles)
{
    const QList<IconImage> images = programIconImages();
    ASSERT_EQ(images.size(), 2);
    for (const IconImage &image : images) {
        SCOPED_TRACE(image.width);
        // Both sides need the same pixel format, since QImage equality compares converted pixels,
        // not the PNG's own encoding.
        const QImage file = QImage(QStringLiteral(KEYZEL_ICON_DIR "/Keyzel95-%1.png").arg(image.width), "png")
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(file.isNull());
        // This constructor wraps the pixels without copying them, so they must outlive the QImage.
        const QImage compiled(reinterpret_cast<const uchar *>(image.pixels), image.width, image.height,
                              QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(compiled, file);
    }
    const QIcon icon = programIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
    // Relies on the 32-pixel image coming first in the list.
    EXPECT_EQ(icon.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              QImage(reinterpret_cast<const uchar *>(images[0].pixels), 32, 32, QImage::Format_ARGB32_Premultiplied));
}
