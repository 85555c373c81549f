#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

// Routes the network schemes that shellOpen accepts to a recorder, so that no browser starts.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

class DesktopUrlHandlers : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char16_t *scheme : {u"http", u"https", u"mailto"})
            QDesktopServices::setUrlHandler(QString::fromUtf16(scheme), &recorder, "open");
    }

    void TearDown() override
    {
        for (const char16_t *scheme : {u"http", u"https", u"mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromUtf16(scheme));
    }

    UrlRecorder recorder;
};
