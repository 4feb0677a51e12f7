#include "tests/support/CaseName.h"

#include "transfer/UrlHelpers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct UrlCase {
    const char* name;
    const char16_t* url;
    const char16_t* server;
    const char16_t* path;
    const char16_t* loginHost;
    friend void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }
};

class UrlParts : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlParts, SplitIntoServerPathAndLoginHost)
{
    const UrlCase& c = GetParam();
    const QString url = QString::fromUtf16(c.url);
    EXPECT_EQ(ServerFromURL(url), QString::fromUtf16(c.server));
    EXPECT_EQ(PathFromURL(url), QString::fromUtf16(c.path));
    EXPECT_EQ(LoginHostFromURL(url), QString::fromUtf16(c.loginHost));
}

INSTANTIATE_TEST_SUITE_P(Examples, UrlParts, testing::Values(
    UrlCase{"PortKept", u"http://server:8080/dir/f.zip", u"server:8080", u"/dir/f.zip", u"server:8080"},
    UrlCase{"CredentialsRemoved", u"http://bob:secret@server:8080/dir/f.zip", u"server:8080", u"/dir/f.zip", u"server:8080"},
    UrlCase{"NoScheme", u"server/dir", u"server", u"/dir", u"server"},
    UrlCase{"NoPath", u"http://server", u"server", u"server", u"server"},
    UrlCase{"QueryStaysInPath", u"http://server/cgi/upload.php?id=3", u"server", u"/cgi/upload.php?id=3", u"server"},
    UrlCase{"AtInsidePath", u"http://server/dir/a@b.txt", u"server", u"/dir/a@b.txt", u"server"},
    UrlCase{"CredentialsBeforeUploadScript", u"http://u:p@server/up.php", u"server", u"/up.php", u"server"},
    UrlCase{"CredentialsWithoutPathAreNeverShown", u"http://bob:secret@server", u"server", u"server", u"server"},
    UrlCase{"AtSignInPassword", u"ftp://bob:se@cret@host/x", u"host", u"/x", u"host"},
    UrlCase{"BackslashEndsLoginHost", u"server\\share/x", u"server\\share", u"/x", u"server"},
    UrlCase{"Empty", u"", u"", u"", u""},
    UrlCase{"OnlyScheme", u"http://", u"", u"", u""},
    UrlCase{"OnlySeparators", u"@/@", u"", u"/@", u""}),
    caseName);

struct NameCase {
    const char* name;
    const char16_t* text;
    const char16_t* expected;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class LastComponent : public testing::TestWithParam<NameCase> {};

TEST_P(LastComponent, IsTakenAfterEitherSeparator)
{
    EXPECT_EQ(NameFromURL(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Examples, LastComponent, testing::Values(
    NameCase{"Url", u"http://server/dir/setup.exe", u"setup.exe"},
    NameCase{"TrailingSlash", u"http://server/dir/", u""},
    NameCase{"MixedSeparators", u"dir\\sub/file.txt", u"file.txt"},
    NameCase{"WindowsPath", u"C:\\a\\b.txt", u"b.txt"},
    NameCase{"QueryStays", u"http://s/get.php?f=a", u"get.php?f=a"},
    NameCase{"NoSeparator", u"plain", u"plain"},
    NameCase{"Empty", u"", u""}),
    caseName);

class ShownAddress : public testing::TestWithParam<NameCase> {};

TEST_P(ShownAddress, KeepsTheUserNameAndDropsThePassword)
{
    EXPECT_EQ(URLWithoutPassword(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Examples, ShownAddress, testing::Values(
    NameCase{"Http", u"http://bob:secret@server:8080/dir/f.zip", u"http://bob@server:8080/dir/f.zip"},
    NameCase{"Https", u"https://bob:secret@server/f", u"https://bob@server/f"},
    NameCase{"Ftp", u"ftp://bob:secret@host", u"ftp://bob@host"},
    NameCase{"AtSignAndColonInPassword", u"http://bob:se:c@ret@host/x", u"http://bob@host/x"},
    NameCase{"EmptyUserName", u"http://:secret@host/x", u"http://@host/x"},
    NameCase{"UserNameOnly", u"http://bob@host/x", u"http://bob@host/x"},
    NameCase{"QueryEndsTheHost", u"http://host?to=a:b@c", u"http://host?to=a:b@c"},
    NameCase{"AtInsidePath", u"http://host:80/a:b@c.txt", u"http://host:80/a:b@c.txt"},
    NameCase{"AddressInsideText", u"connected to ftp://bob:secret@host/ and http://x:y@z",
             u"connected to ftp://bob@host/ and http://x@z"},
    NameCase{"AddressInsideQuery", u"http://host/r?to=http://bob:secret@other/f", u"http://host/r?to=http://bob@other/f"},
    NameCase{"NoScheme", u"bob:secret@host/x", u"bob@host/x"},
    NameCase{"LocalPath", u"/home/bob/a:b@c.txt", u"/home/bob/a:b@c.txt"},
    NameCase{"Plain", u"http://server/dir/setup.exe", u"http://server/dir/setup.exe"},
    NameCase{"Empty", u"", u""}),
    caseName);

TEST(SlashPath, TurnsEveryBackslashIntoSlash)
{
    EXPECT_EQ(SlashPath(QStringLiteral("\\pub\\dir\\")), QStringLiteral("/pub/dir/"));
    EXPECT_EQ(SlashPath(QString()), QString());
}

class Decoding : public testing::TestWithParam<NameCase> {};

TEST_P(Decoding, GivesTheEscapedCharacters)
{
    EXPECT_EQ(URLDecode(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Examples, Decoding, testing::Values(
    NameCase{"Space", u"a%20b", u"a b"},
    NameCase{"TwoEscapes", u"%41%42", u"AB"},
    NameCase{"LowerCaseHex", u"%4a", u"J"},
    NameCase{"TrailingPercent", u"100%", u"100"},
    NameCase{"PercentAndOneChar", u"x%4", u"x4"},
    NameCase{"Utf8Sequence", u"caf%C3%A9.txt", u"caf\u00e9.txt"},
    NameCase{"Utf8FourBytes", u"%F0%9F%98%80", u"\U0001F600"},
    NameCase{"LoneHighByteStaysLatin1", u"%E9t%E9", u"\u00e9t\u00e9"},
    NameCase{"TruncatedSequenceStaysLatin1", u"%C3", u"\u00c3"},
    NameCase{"OverlongIsNotUtf8", u"%C0%AF", u"\u00c0\u00af"},
    NameCase{"MalformedEscapeVanishes", u"a%ZZb", u"ab"},
    NameCase{"OnlyPercent", u"%", u""},
    NameCase{"Empty", u"", u""}),
    caseName);

TEST(Decoding, SurvivesEveryShapeOfEscape)
{
    // Every combination of "%" with hex, non-hex and end-of-text around it.
    const QString alphabet = QStringLiteral("%0aFz\u00ff");
    for (QChar a : alphabet)
        for (QChar b : alphabet)
            for (QChar c : alphabet)
                for (QChar d : alphabet)
                {
                    const QChar text[] = {a, b, c, d};
                    EXPECT_LE(URLDecode(QString(text, 4)).size(), 4);
                }
}

} // namespace
