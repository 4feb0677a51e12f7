#include "TestableRun.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(TransferLog, AppendsTimeStampedLines)
{
    TempDir dir;
    dir.write(QStringLiteral("upload.log"), "earlier\r\n");
    TestableRun engine;
    engine.LogfileName = dir.filePath(QStringLiteral("upload.log"));
    engine.WriteLog(QStringLiteral("start ftp upload"));
    engine.WriteLog(QStringLiteral("done ftp upload"));
    const QString text = QString::fromUtf8(dir.read(QStringLiteral("upload.log")));
    const QRegularExpression lines(QStringLiteral(
        "^earlier\r\n\\d\\d\\W\\d\\d \\d\\d\\W\\d\\d\\W\\d{4} : start ftp upload\r\n"
        "\\d\\d\\W\\d\\d \\d\\d\\W\\d\\d\\W\\d{4} : done ftp upload\r\n$"));
    EXPECT_TRUE(lines.match(text).hasMatch()) << text.toStdString();
}

TEST(TransferLog, AddressesAreWrittenWithoutTheirPassword)
{
    TempDir dir;
    TestableRun engine;
    engine.LogfileName = dir.filePath(QStringLiteral("upload.log"));
    engine.WriteLog(QStringLiteral("connected to server:ftp://bob:s3cret@127.0.0.1:2121/in"));
    const QString text = QString::fromUtf8(dir.read(QStringLiteral("upload.log")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" : connected to server:ftp://bob@127.0.0.1:2121/in\r\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
}

TEST(TransferLog, MissingDirectoryOrNoNameWritesNothing)
{
    TempDir dir;
    TestableRun engine;
    engine.WriteLog(QStringLiteral("nowhere"));
    engine.LogfileName = dir.filePath(QStringLiteral("missing/upload.log"));
    engine.WriteLog(QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(engine.LogfileName));
}

} // namespace
