#include "tests/app/InstallFormFixture.h"

#include "app/DownloadMessages.h"
#include "controls/GlowButton.h"
#include "tests/support/CaseName.h"
#include "tests/support/ClickButton.h"
#include "tests/support/FreePort.h"
#include "tests/support/NginxServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedHttpServer.h"
#include "tests/support/TestCertificate.h"
#include "transfer/WebTransfer.h"

#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The assistant against a download server that misbehaves on every request. The setup file
// it is asked for lies in the start-up directory already, from an earlier download.
class AssistantUnderFault : public InstallFormTest {
protected:
    void SetUp() override
    {
        InstallFormTest::SetUp();
        ASSERT_TRUE(m_server.isRunning());
        m_startup.write(QStringLiteral("KXsetup64.exe"), "old");
    }

    // Every download asks the server below this path, which picks the misbehaviour; without
    // a path, a port nothing listens on.
    void MirrorAt(const char* path)
    {
        m_mirror = path ? m_server.url(QString::fromLatin1(path))
                        : QStringLiteral("http://127.0.0.1:%1/").arg(freeTcpPort());
        qputenv("KAPLIX_DOWNLOAD_URL", m_mirror.toLocal8Bit());
    }

    QString DownloadedURL() const { return m_mirror + QStringLiteral("download/ver121/KXsetup64.exe"); }
    QString ListURL() const { return m_mirror + QStringLiteral("download/ver121/SHA256SUMS"); }

    void ExpectTheOldFileAndNothingElse(const TInstallForm& form)
    {
        EXPECT_EQ(m_startup.read(QStringLiteral("KXsetup64.exe")), QByteArray("old"));
        EXPECT_EQ(QDir(m_startup.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("KXsetup64.exe")});
        EXPECT_TRUE(form.Install64Btn->isEnabled());
        EXPECT_EQ(form.Label19->text(), QStringLiteral("Install file is present"));
    }

    // Whether the window takes a click again: Download starts a new run, which ends in a box.
    static void ExpectTheWindowUsable(TInstallForm& form, const ModalAnswerer& answerer)
    {
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isEnabled());
        ASSERT_TRUE(form.WebTransfer->ProgressForm() == nullptr || !form.WebTransfer->ProgressForm()->isVisible());
        const int boxes = answerer.answered();
        QTest::mouseClick(form.Download3, Qt::LeftButton);
        EXPECT_EQ(answerer.answered(), boxes + 1) << "a second download ran to its end";
    }

    ScriptedHttpServer m_server;
    QString m_mirror;
};

struct FaultCase {
    const char* name;
    // The route and its arguments the server answers every download with; none for a port
    // nothing listens on.
    const char* mirror;
    // What the error box says happened, and how its details for the expert begin: %URL%
    // stands for the setup file's address, %LIST% for the checksum list's, %FILE% for the
    // setup file's path.
    TDownloadProblem problem;
    const char* details;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class AssistantFault : public AssistantUnderFault, public testing::WithParamInterface<FaultCase> {};

TEST_P(AssistantFault, ErrorBoxSaysWhatWentWrongAndNothingIsLost)
{
    MirrorAt(GetParam().mirror);
    ModalAnswerer answerer({Ok, Ok, Ok});
    auto form = Open();
    form->WebTransfer->Timeout = 2;
    QTest::mouseClick(form->Download3, Qt::LeftButton);

    ASSERT_EQ(answerer.answered(), 2);
    EXPECT_EQ(answerer.captions()[1], QStringLiteral("Error"));
    const QString details = QString::fromLatin1(GetParam().details)
                                .replace(QStringLiteral("%URL%"), DownloadedURL())
                                .replace(QStringLiteral("%LIST%"), ListURL())
                                .replace(QStringLiteral("%FILE%"), form->StartupDir + QStringLiteral("KXsetup64.exe"));
    const QString expected = DownloadFailureText(GetParam().problem, QStringLiteral("KXsetup64.exe"),
                                                 QStringLiteral("12.1"), details)
                                 .replace(u'\r', u'\n');
    EXPECT_TRUE(answerer.messages()[1].startsWith(expected)) << answerer.messages()[1].toStdString();
    ExpectTheOldFileAndNothingElse(*form);
    ExpectTheWindowUsable(*form, answerer);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AssistantFault,
    testing::Values(
        FaultCase{"AnswerThatIsNoHttp", "/garbage/line=SSH-2.0-OpenSSH_9.2/", dpServerFailed, "Could not open %URL% ("},
        // The library takes headers it will not read for a broken receipt.
        FaultCase{"MegabyteOfHeaders", "/bigheaders/", dpConnectionBroke, "Could not open %LIST% ("},
        FaultCase{"EndlessRedirects", "/loop/", dpServerFailed, "Could not open %URL% ("},
        FaultCase{"ServerError", "/status/code=503/", dpServerFailed, "Returned http error code 503"},
        // The checksum list comes first, and breaks off like everything the server sends.
        FaultCase{"BodyShorterThanAnnounced", "/claim/size=3000&length=6000/", dpConnectionBroke,
                  "Transfer interrupted "},
        FaultCase{"ConnectionResetMidFile", "/reset/size=300000&at=100000/", dpConnectionBroke,
                  "Transfer interrupted "},
        FaultCase{"NoServerListening", nullptr, dpNoConnection, "Could not open %LIST% ("}),
    caseName);

// What the box says when the address itself is the trouble: a mirror whose certificate cannot
// be verified, or whose address carries a password that must not be shown.
struct AddressCase {
    const char* name;
    bool secure;
    // The mirror's address, %PORT% standing for the server's port; what the box says happened
    // and how its details begin, where %PORT% is the same and %FILE% is the setup file's path
    // on the server, %LIST% the checksum list's.
    const char* mirror;
    TDownloadProblem problem;
    const char* details;
    friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }
};

class AssistantAddressFault : public AssistantUnderFault, public testing::WithParamInterface<AddressCase> {};

TEST_P(AssistantAddressFault, ErrorBoxSaysWhyWithoutThePassword)
{
    const AddressCase& test = GetParam();
    TempDir tls;
    std::unique_ptr<NginxServer> nginx;
    quint16 port = m_server.port();
    if (test.secure) {
        const TestCertificate certificate = makeTestCertificate(tls.path(), QStringLiteral("IP:127.0.0.1"));
        ASSERT_TRUE(certificate.ok);
        tls.write(QStringLiteral("www/download/ver121/KXsetup64.exe"), "new");
        nginx = std::make_unique<NginxServer>(tls.filePath(QStringLiteral("www")), QString(),
                                              NginxServer::Tls{certificate.certificate, certificate.key});
        ASSERT_TRUE(nginx->isRunning());
        port = nginx->port();
    }
    const auto fill = [port](const char* text) {
        return QString::fromLatin1(text)
            .replace(QStringLiteral("%PORT%"), QString::number(port))
            .replace(QStringLiteral("%FILE%"), QStringLiteral("download/ver121/KXsetup64.exe"))
            .replace(QStringLiteral("%LIST%"), QStringLiteral("download/ver121/SHA256SUMS"));
    };
    qputenv("KAPLIX_DOWNLOAD_URL", fill(test.mirror).toLocal8Bit());
    ModalAnswerer answerer({Ok, Ok, Ok});
    auto form = Open();
    form->WebTransfer->Timeout = 2;
    QTest::mouseClick(form->Download3, Qt::LeftButton);

    ASSERT_EQ(answerer.answered(), 2);
    EXPECT_EQ(answerer.captions()[1], QStringLiteral("Error"));
    const QString expected =
        DownloadFailureText(test.problem, QStringLiteral("KXsetup64.exe"), QStringLiteral("12.1"), fill(test.details))
            .replace(u'\r', u'\n');
    EXPECT_TRUE(answerer.messages()[1].startsWith(expected)) << answerer.messages()[1].toStdString();
    EXPECT_FALSE(answerer.messages()[1].contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(form->Memo->toPlainText().contains(QStringLiteral("s3cret")));
    ExpectTheOldFileAndNothingElse(*form);
}

INSTANTIATE_TEST_SUITE_P(
    Mirrors, AssistantAddressFault,
    testing::Values(
        AddressCase{"CertificateNotTrusted", true, "https://127.0.0.1:%PORT%", dpCertificate,
                    "Could not open https://127.0.0.1:%PORT%/%LIST% ("},
        AddressCase{"PasswordInTheAddress", false, "http://alice:s3cret@127.0.0.1:%PORT%/garbage/line=junk",
                    dpServerFailed, "Could not open http://alice@127.0.0.1:%PORT%/garbage/line=junk/%FILE% ("},
        AddressCase{"PasswordInASecureAddress", true, "https://alice:s3cret@127.0.0.1:%PORT%", dpCertificate,
                    "Could not open https://alice@127.0.0.1:%PORT%/%LIST% ("}),
    caseName);

// A server that answers too slowly or not at all: the window goes on being served while the
// user waits, and the progress dialog's Cancel ends the wait.
struct WaitCase {
    const char* name;
    const char* path;
};

class AssistantWaiting : public AssistantUnderFault, public testing::WithParamInterface<WaitCase> {};

TEST_P(AssistantWaiting, WindowStaysServedAndCancelEndsTheWait)
{
    MirrorAt(GetParam().path);
    ModalAnswerer answerer({Ok, Ok, Ok});
    auto form = Open();
    int ticks = 0;
    bool cancelled = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The user gives up after about half a second of a window that kept answering.
        if (++ticks >= 50 && !cancelled)
            cancelled = clickButton(form->WebTransfer->ProgressForm(), QStringLiteral("Cancel"));
    });
    ticker.start(10);
    QTest::mouseClick(form->Download3, Qt::LeftButton);
    ticker.stop();

    EXPECT_TRUE(cancelled);
    ASSERT_EQ(answerer.answered(), 2);
    EXPECT_EQ(answerer.captions()[1], QStringLiteral("Information"));
    EXPECT_EQ(answerer.messages()[1], QStringLiteral("Download cancelled"));
    ExpectTheOldFileAndNothingElse(*form);
    EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Servers, AssistantWaiting,
                         testing::Values(WaitCase{"OneByteASecond", "/trickle/size=100/"},
                                         WaitCase{"NeverAnswers", "/silent/"}),
                         caseName);

} // namespace
