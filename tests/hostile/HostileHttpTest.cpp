#include "tests/support/HostileFixture.h"

#include "platform/network/InternetErrors.h"
#include "tests/support/CaseName.h"
#include "tests/support/FreePort.h"
#include "tests/support/NginxServer.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TestCertificate.h"
#include "transfer/UrlHelpers.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <ostream>
#include <string_view>

namespace {

using namespace std::literals;

class HostileHttp : public HostileFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        run.Timeout = 2;
    }

    // A job that downloads to setup.exe in the target directory, where an older copy lies.
    TWebTransferItem* addJobOverOldFile(const QString& url)
    {
        writeInside(QStringLiteral("setup.exe"), "old");
        TWebTransferItem* job = run.Items().Add();
        job->URL = url;
        job->TargetDir = inside();
        job->TargetFilename = QStringLiteral("setup.exe");
        return job;
    }

    ScriptedHttpServer server;
};

struct HostileCase {
    const char* name;
    const char* path;
    // The error events expected, "%URL%" standing for the job's address and "%FILE%" for
    // the target file; none when the download succeeds.
    std::vector<const char*> errors;
    // The bytes setup.exe holds afterwards: -1 for the old content.
    int newSize;
    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

class HostileHttpAnswer : public HostileHttp, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileHttpAnswer, EndsClearlyWithoutDamageOrStrayFiles)
{
    const HostileCase& test = GetParam();
    // A path asks the test server; a whole address is used as it is.
    const QString path = QString::fromLatin1(test.path);
    const QString url = path.startsWith(u'/') ? server.url(path) : path;
    TWebTransferItem* job = addJobOverOldFile(url);
    EXPECT_TRUE(executeServingTheLoop()) << "no event was handled during the run";

    QStringList expected;
    for (const char* error : test.errors)
        expected << QString::fromLatin1(error)
                        .replace(QStringLiteral("%URL%"), url)
                        .replace(QStringLiteral("%FILE%"), insideFile(QStringLiteral("setup.exe")));
    // How much the disk has free differs from machine to machine and moment to moment.
    QStringList actual = failures();
    actual.replaceInStrings(QRegularExpression(QStringLiteral("needed, [^,]+ free$")), QStringLiteral("needed, %FREE% free"));
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(job->Success(), test.errors.empty());
    EXPECT_EQ(readInside(QStringLiteral("setup.exe")), test.newSize < 0 ? QByteArray("old") : patternedBytes(test.newSize));
    EXPECT_EQ(entriesOf(inside()), QStringList{QStringLiteral("setup.exe")}) << "no temporary file is left";
    EXPECT_EQ(entriesOf(outer.path()), QStringList{QStringLiteral("inside")});
    ASSERT_FALSE(events.log.isEmpty());
    EXPECT_EQ(events.log.last(), QStringLiteral("CopyDone"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostileHttpAnswer,
    testing::Values(
        HostileCase{"NotAStatusLine", "/garbage/setup.exe?line=SSH-2.0-OpenSSH_9.2", {"URLNotFound %URL%"}, -1},
        HostileCase{"StatusCodeNotANumber", "/garbage/setup.exe?line=HTTP/1.1%20abc%20OK", {"URLNotFound %URL%"}, -1},
        HostileCase{"StatusCodeTooLong", "/garbage/setup.exe?line=HTTP/1.1%202000000%20OK", {"URLNotFound %URL%"}, -1},
        HostileCase{"MegabyteOfHeaders", "/bigheaders/setup.exe?size=100", {"URLNotFound %URL%"}, -1},
        HostileCase{"ManyHeadersWithinReason", "/bigheaders/setup.exe?size=100&bytes=65536", {}, 100},
        HostileCase{"RedirectForever", "/loop/setup.exe", {"URLNotFound %URL%"}, -1},
        HostileCase{"RedirectToALocalFile", "/redirect/setup.exe?to=file:///etc/passwd", {"URLNotFound %URL%"}, -1},
        HostileCase{"RedirectToFtp", "/redirect/setup.exe?to=ftp://127.0.0.1:1/setup.exe", {"URLNotFound %URL%"}, -1},
        HostileCase{"FirstRequestToALocalFile", "file:///etc/passwd", {"URLNotFound %URL%"}, -1},
        HostileCase{"LengthLargerThanBody", "/claim/setup.exe?size=3000&length=6000",
                    {"Error 7", "ErrorInfo 7 Transfer interrupted %FILE%"}, -1},
        // No disk has room for that: refused before a byte is written.
        HostileCase{"LengthOfExabytes", "/claim/setup.exe?size=3000&length=9223372036854775807",
                    {"Error 5", "ErrorInfo 5 Error writing to destination file %FILE%: not enough room, 8.0 EiB needed, %FREE% free"},
                    -1},
        HostileCase{"LengthBeyondAnyNumber", "/claim/setup.exe?size=3000&length=99999999999999999999999",
                    {"URLNotFound %URL%"}, -1},
        HostileCase{"NegativeLength", "/claim/setup.exe?size=3000&length=-5", {"URLNotFound %URL%"}, -1},
        HostileCase{"LengthSmallerThanBody", "/claim/setup.exe?size=6000&length=3000", {}, 3000},
        HostileCase{"ChunkSizeNotANumber", "/badchunk/setup.exe?size=3000",
                    {"Error 7", "ErrorInfo 7 Transfer interrupted %FILE%"}, -1},
        HostileCase{"ResetBeforeTheBody", "/reset/setup.exe?size=20000&at=0",
                    {"Error 7", "ErrorInfo 7 Transfer interrupted %FILE%"}, -1},
        HostileCase{"ResetMidBody", "/reset/setup.exe?size=20000&at=5000",
                    {"Error 7", "ErrorInfo 7 Transfer interrupted %FILE%"}, -1}),
    caseName);

TEST_F(HostileHttp, BasicCredentialsDoNotFollowARedirectToAnotherHost)
{
    const QString offsite = server.urlAsLocalhost(QStringLiteral("/auth/setup.exe?user=alice&pass=secret&size=100"));
    const QString url = server.url(QStringLiteral("/redirect/setup.exe?to="))
        + QString::fromLatin1(QUrl::toPercentEncoding(offsite));
    TWebTransferItem* job = addJobOverOldFile(url);
    job->HTTPUserID = QStringLiteral("alice");
    job->HTTPPassword = QStringLiteral("secret");
    EXPECT_TRUE(executeServingTheLoop()) << "no event was handled during the run";

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].headers.contains(QStringLiteral("authorization")));
    EXPECT_TRUE(requests[1].target.startsWith(QStringLiteral("/auth/")));
    EXPECT_FALSE(requests[1].headers.contains(QStringLiteral("authorization")))
        << requests[1].headers.value(QStringLiteral("authorization")).toStdString();
    EXPECT_FALSE(job->Success());
    EXPECT_EQ(events.only(QStringLiteral("ErrorInfo")),
              QStringList{QStringLiteral("ErrorInfo 401 Returned http error code 401")});
    EXPECT_EQ(readInside(QStringLiteral("setup.exe")), QByteArray("old"));
    EXPECT_EQ(events.log.last(), QStringLiteral("CopyDone"));
}

// A redirect to another name: the server would choose which file of the target directory
// is written (CVE-2010-2252). With or without a file of that name there already.
class HostileHttpRedirectName : public HostileHttp, public testing::WithParamInterface<bool> {};

TEST_P(HostileHttpRedirectName, SavedNameIsTheRequestedOne)
{
    const bool otherNameExists = GetParam();
    if (otherNameExists)
        writeInside(QStringLiteral("SetupKAPLIX"), "other");
    TWebTransferItem* job = run.Items().Add();
    job->URL = server.url(QStringLiteral("/redirect/to=")
                          + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("/file/SetupKAPLIX?size=300")))
                          + QStringLiteral("/SetupNoDb.exe"));
    job->TargetDir = inside();
    EXPECT_TRUE(executeServingTheLoop()) << "no event was handled during the run";

    EXPECT_TRUE(job->Success()) << failures().join(u'|').toStdString();
    EXPECT_EQ(readInside(QStringLiteral("SetupNoDb.exe")), patternedBytes(300));
    QStringList expected{QStringLiteral("SetupNoDb.exe")};
    if (otherNameExists) {
        EXPECT_EQ(readInside(QStringLiteral("SetupKAPLIX")), QByteArray("other"));
        expected.prepend(QStringLiteral("SetupKAPLIX"));
    }
    EXPECT_EQ(entriesOf(inside()), expected);
    EXPECT_EQ(entriesOf(outer.path()), QStringList{QStringLiteral("inside")});
}

INSTANTIATE_TEST_SUITE_P(Targets, HostileHttpRedirectName, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OtherNameExists" : "OtherNameAbsent");
                         });

// Jobs whose address carries a user name and a password: the password is never shown.
struct PasswordCase {
    const char* name;
    TWebTransferProtocol protocol;
    // Appended to "http://alice:PASSWORD@127.0.0.1:PORT".
    const char* path;
    bool displayTheAddress;
    // The events expected, "%SHOWN%" standing for the address with the user name only.
    std::vector<const char*> events;
    friend void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }
};

class HostileHttpPassword : public HostileHttp, public testing::WithParamInterface<PasswordCase> {
protected:
    static constexpr const char* Password = "s3cr3t-Pw";
};

TEST_P(HostileHttpPassword, NeverAppearsOnScreenInEventsOrInTheLog)
{
    const PasswordCase& test = GetParam();
    const QString base = QStringLiteral("http://alice:%1@127.0.0.1:%2").arg(QString::fromLatin1(Password)).arg(server.port());
    const QString shown = QStringLiteral("http://alice@127.0.0.1:%1").arg(server.port());
    writeInside(QStringLiteral("setup.exe"), "old");
    TWebTransferItem* job = run.Items().Add();
    job->Protocol = test.protocol;
    job->URL = base + QString::fromLatin1(test.path);
    job->TargetDir = inside();
    if (test.displayTheAddress)
        job->DisplayURL = job->URL;
    run.ShowCompletion = true;
    run.LogfileName = outer.filePath(QStringLiteral("transfer.log"));

    // Everything the run showed its user: each line as it was when the job ended and when the
    // run ended, every file line and every login question.
    QStringList screen;
    run.OnFileDone = [&, recorded = run.OnFileDone](TTransferRun* sender, int idx) {
        screen << ui.caption << ui.sizeLine << ui.rateLine << ui.timeLine << ui.elapsedLine;
        recorded(sender, idx);
    };
    run.Execute();

    const QString password = QString::fromLatin1(Password);
    screen << ui.caption << ui.fileLines << ui.loginCaptions;
    const QString everything = screen.join(u'\n') + u'\n' + events.log.join(u'\n') + u'\n'
        + QString::fromUtf8(outer.read(QStringLiteral("transfer.log")));
    EXPECT_FALSE(everything.contains(password)) << everything.toStdString();
    const QString shownAddress = shown + QString::fromLatin1(test.path);
    QStringList expected;
    for (const char* event : test.events)
        expected << QString::fromLatin1(event).replace(QStringLiteral("%SHOWN%"), shownAddress);
    EXPECT_EQ(failures(), expected);
    // The address, or the name taken from it, with the user name kept.
    const QString name = test.displayTheAddress ? shownAddress : NameFromURL(shownAddress);
    EXPECT_EQ(ui.fileLines, QStringList{QStringLiteral("File : %1 from 127.0.0.1:%2").arg(name).arg(server.port())});
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, HostileHttpPassword,
    testing::Values(
        PasswordCase{"AddressThatCannotBeOpened", wpHttp, "/garbage/setup.exe?line=junk", false, {"URLNotFound %SHOWN%"}},
        PasswordCase{"ServerError", wpHttp, "/status/setup.exe?code=404", false,
                     {"Error 404", "ErrorInfo 404 Returned http error code 404"}},
        PasswordCase{"CompleteDownloadShowingItsAddress", wpHttp, "/file/setup.exe?size=100", true, {}},
        PasswordCase{"AddressWithoutPath", wpHttp, "", false, {"Error 404", "ErrorInfo 404 Returned http error code 404"}},
        PasswordCase{"Upload", wpHttpUpload, "/upload/setup.exe", false, {}}),
    caseName);

TEST_F(HostileHttp, UploadSendsNoCredentialsOfItsAddress)
{
    writeInside(QStringLiteral("setup.exe"), "payload");
    TWebTransferItem* job = run.Items().Add();
    job->Protocol = wpHttpUpload;
    job->URL = QStringLiteral("http://alice:secret@127.0.0.1:%1/upload/setup.exe").arg(server.port());
    job->TargetDir = inside();
    run.Execute();

    EXPECT_TRUE(job->Success()) << failures().join(u'|').toStdString();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].bodyLength, 7);
    EXPECT_FALSE(requests[0].headers.contains(QStringLiteral("authorization"))) << requests[0].head.toStdString();
    EXPECT_FALSE(requests[0].head.contains(QStringLiteral("alice"))) << requests[0].head.toStdString();
}

// A line break in the agent or in credentials would end a header line early and let the rest
// pass as headers of the attacker's choosing. The job fails before anything is sent.
struct InjectionCase {
    const char* name;
    TWebTransferProtocol protocol;
    // Views, so that a NUL inside is part of the text.
    std::u16string_view agent;
    std::u16string_view user;
    std::u16string_view password;
    // Answers the user gives when asked to log in, when they are asked.
    std::vector<const char16_t*> typed;
    std::vector<const char*> errors;
    friend void PrintTo(const InjectionCase& c, std::ostream* os) { *os << c.name; }
};

class HostileHttpInjection : public HostileHttp, public testing::WithParamInterface<InjectionCase> {};

TEST_P(HostileHttpInjection, NothingIsSent)
{
    const InjectionCase& test = GetParam();
    const QString url = server.url(QStringLiteral("/auth/setup.exe?user=alice&pass=secret&size=100"));
    TWebTransferItem* job = addJobOverOldFile(url);
    job->Protocol = test.protocol;
    job->Authenticate = test.typed.empty() ? waNever : waAlways;
    const auto text = [](std::u16string_view view) { return QString::fromUtf16(view.data(), qsizetype(view.size())); };
    job->HTTPUserID = text(test.user);
    job->HTTPPassword = text(test.password);
    run.Agent = text(test.agent);
    QList<std::pair<QString, QString>> answers;
    if (!test.typed.empty())
        answers.append({QString::fromUtf16(test.typed[0]), QString::fromUtf16(test.typed[1])});
    ui.answerLogins(answers);
    run.Execute();

    EXPECT_EQ(ui.loginCaptions.size(), answers.size());
    QStringList expected;
    for (const char* error : test.errors)
        expected << QString::fromLatin1(error).replace(QStringLiteral("%URL%"), url).replace(
            QStringLiteral("%SERVER%"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
    EXPECT_EQ(failures(), expected);
    EXPECT_FALSE(job->Success());
    EXPECT_EQ(server.connections(), 0) << "something reached the server";
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(readInside(QStringLiteral("setup.exe")), QByteArray("old"));
    EXPECT_EQ(entriesOf(inside()), QStringList{QStringLiteral("setup.exe")});
    if (test.protocol == wpHttp) {
        EXPECT_EQ(run.LastInternetResult().code, platform::unsafeHeaderTextResult().code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileHttpInjection,
    testing::Values(
        InjectionCase{"AgentWithHeaderLines", wpHttp, u"Agent\r\nX-Injected: 1", u"", u"", {}, {"URLNotFound %URL%"}},
        InjectionCase{"AgentWithLineFeed", wpHttp, u"Agent\nX-Injected: 1", u"", u"", {}, {"URLNotFound %URL%"}},
        InjectionCase{"AgentWithNul", wpHttp, u"Agent\0X"sv, u"", u"", {}, {"URLNotFound %URL%"}},
        InjectionCase{"UserWithLineFeed", wpHttp, u"Agent", u"alice\nX-Injected: 1", u"secret", {}, {"URLNotFound %URL%"}},
        InjectionCase{"PasswordWithCarriageReturn", wpHttp, u"Agent", u"alice", u"secret\rX", {}, {"URLNotFound %URL%"}},
        InjectionCase{"TypedWhenAskedToLogIn", wpHttp, u"Agent", u"", u"", {u"alice\r\nX-Injected: 1", u"secret"},
                      {"URLNotFound %URL%"}},
        InjectionCase{"UploadAgentWithHeaderLines", wpHttpUpload, u"Agent\r\nX-Injected: 1", u"", u"", {},
                      {"Error 6", "ErrorInfo 6 Cannot connect to server %SERVER%"}}),
    caseName);

// Downloads over https: a certificate that cannot be verified and a redirect to plain http
// both end the job before anything is asked of the server, and the engine says which it was.
struct SecureCase {
    const char* name;
    // The name the server's certificate is made for, and whether the engine trusts it.
    const char* certificateFor;
    bool trusted;
    const char* path;
    bool succeeds;
    bool certificateFailure;
    // Part of the reason the engine gives, when the job fails.
    const char* reason;
    friend void PrintTo(const SecureCase& c, std::ostream* os) { *os << c.name; }
};

class HostileHttps : public HostileHttp, public testing::WithParamInterface<SecureCase> {};

TEST_P(HostileHttps, UnverifiedOrDowngradedFailsClearly)
{
    const SecureCase& test = GetParam();
    TempDir tls;
    const TestCertificate certificate =
        makeTestCertificate(tls.path(), QString::fromLatin1(test.certificateFor));
    ASSERT_TRUE(certificate.ok);
    tls.write(QStringLiteral("www/files/setup.exe"), patternedBytes(200));
    const QString plain = server.url(QStringLiteral("/file/setup.exe?size=100"));
    NginxServer nginx(tls.filePath(QStringLiteral("www")),
                      QStringLiteral("location = /down { return 302 %1; }\n"
                                     "    location = /moved { return 302 /files/setup.exe; }")
                          .arg(plain),
                      {certificate.certificate, certificate.key});
    ASSERT_TRUE(nginx.isRunning());
    if (test.trusted)
        run.TrustedCertificates = certificate.certificate;
    const QString url = nginx.url(QString::fromLatin1(test.path));
    addJobOverOldFile(url);
    EXPECT_TRUE(executeServingTheLoop()) << "no event was handled during the run";

    const TWebTransferItem* job = run.Items()[0];
    EXPECT_EQ(job->Success(), test.succeeds);
    EXPECT_EQ(failures(), test.succeeds ? QStringList() : QStringList{QStringLiteral("URLNotFound ") + url});
    EXPECT_EQ(platform::isCertificateFailure(run.LastInternetResult().code), test.certificateFailure)
        << run.LastInternetResult().message.toStdString();
    EXPECT_TRUE(run.LastInternetResult().message.contains(QString::fromLatin1(test.reason)))
        << run.LastInternetResult().message.toStdString();
    EXPECT_EQ(readInside(QStringLiteral("setup.exe")), test.succeeds ? patternedBytes(200) : QByteArray("old"));
    EXPECT_EQ(entriesOf(inside()), QStringList{QStringLiteral("setup.exe")});
    EXPECT_EQ(server.connections(), 0) << "the plain http server was asked";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HostileHttps,
    testing::Values(
        SecureCase{"SelfSignedNotTrusted", "IP:127.0.0.1", false, "/files/setup.exe", false, true, ""},
        SecureCase{"MadeForAnotherName", "DNS:other.example", true, "/files/setup.exe", false, true, ""},
        SecureCase{"RedirectToPlainHttp", "IP:127.0.0.1", true, "/down", false, false, "insecure (http)"},
        SecureCase{"RedirectWithinHttps", "IP:127.0.0.1", true, "/moved", true, false, ""}),
    caseName);

TEST_F(HostileHttp, ServerThatIsNotThereIsNoCertificateFailure)
{
    TWebTransferItem* job = addJobOverOldFile(QStringLiteral("https://127.0.0.1:%1/setup.exe").arg(freeTcpPort()));
    run.Execute();
    EXPECT_FALSE(job->Success());
    EXPECT_FALSE(run.LastInternetResult().ok);
    EXPECT_FALSE(platform::isCertificateFailure(run.LastInternetResult().code));
}

struct MemoryCase {
    const char* name;
    const char* path;
    // The size setup.exe has afterwards; -1 when the download fails and the old file stays.
    qint64 newSize;
    friend void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }
};

class HostileHttpMemory : public HostileHttp, public testing::WithParamInterface<MemoryCase> {};

TEST_P(HostileHttpMemory, MemoryStaysBoundedWhateverTheServerSends)
{
    // What is measured is memory, not speed: a busy machine may hold up 64 MiB from the
    // scripted server for longer than the short silence the other cases allow.
    run.Timeout = 10;
    // A warm-up run first, so what the first request loads once is not counted.
    TWebTransferItem* warmUp = addJobOverOldFile(server.url(QStringLiteral("/file/setup.exe?size=100")));
    run.Execute();
    ASSERT_TRUE(warmUp->Success());
    run.Items().Clear();

    const qint64 before = residentKiB();
    ASSERT_GT(before, 0);
    TWebTransferItem* job = addJobOverOldFile(server.url(QString::fromLatin1(GetParam().path)));
    events.log.clear();
    EXPECT_TRUE(executeServingTheLoop()) << "no event was handled during the run";
    const qint64 after = residentKiB();
    // Every case sends or claims 64 MiB or more: a client that kept it would grow by as much.
    EXPECT_LT(after - before, 32 * 1024) << before << " KiB before, " << after << " KiB after";
    EXPECT_EQ(job->Success(), GetParam().newSize >= 0) << events.log.join(u'|').toStdString();
    if (GetParam().newSize < 0)
        EXPECT_EQ(readInside(QStringLiteral("setup.exe")), QByteArray("old"));
    else
        EXPECT_EQ(QFileInfo(insideFile(QStringLiteral("setup.exe"))).size(), GetParam().newSize);
    EXPECT_EQ(entriesOf(inside()), QStringList{QStringLiteral("setup.exe")});
    EXPECT_EQ(events.log.last(), QStringLiteral("CopyDone"));
}

INSTANTIATE_TEST_SUITE_P(
    Floods, HostileHttpMemory,
    testing::Values(MemoryCase{"EndlessHeaders", "/bigheaders/setup.exe?size=100&bytes=67108864", -1},
                    MemoryCase{"LengthOfExabytes", "/claim/setup.exe?size=3000&length=9223372036854775807", -1},
                    MemoryCase{"LongBodyWithoutLength", "/nolength/setup.exe?size=67108864", 67108864}),
    caseName);

TEST_F(HostileHttp, SlowButLivingServerIsNotTakenForADeadOne)
{
    // The time-out is about silence, not about the length of the whole download.
    run.Timeout = 3;
    TWebTransferItem* job = addJobOverOldFile(server.url(QStringLiteral("/trickle/setup.exe?size=4")));
    EXPECT_TRUE(executeServingTheLoop()) << "no event was handled during the run";
    EXPECT_TRUE(job->Success()) << events.log.join(u'|').toStdString();
    EXPECT_EQ(readInside(QStringLiteral("setup.exe")), patternedBytes(4));
    EXPECT_EQ(entriesOf(inside()), QStringList{QStringLiteral("setup.exe")});
}

TEST_F(HostileHttp, TrickleKeepsTheEventLoopServedUntilCancel)
{
    run.Timeout = 3;
    TWebTransferItem* job = addJobOverOldFile(server.url(QStringLiteral("/trickle/setup.exe?size=1000")));
    EXPECT_TRUE(executeCancellingAfterFirstData());
    EXPECT_TRUE(job->Cancelled());
    EXPECT_FALSE(job->Success());
    EXPECT_EQ(events.log, (QStringList{QStringLiteral("FileStart 0"), QStringLiteral("CopyDone")}));
    EXPECT_EQ(readInside(QStringLiteral("setup.exe")), QByteArray("old"));
    EXPECT_EQ(entriesOf(inside()), QStringList{QStringLiteral("setup.exe")});
}

} // namespace
