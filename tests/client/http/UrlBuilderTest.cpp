#include "client/http/UrlBuilder.h"

#include <gtest/gtest.h>

namespace ovsync {
namespace http {
namespace {

QByteArray Build(const char* base, const QString& path) {
    sync::config::ServerConfiguration server;
    server.baseUrl = QUrl(QString::fromLatin1(base));
    const std::shared_ptr<QUrl> url = UrlBuilder().BuildUrl(server, path);
    return url ? url->toEncoded() : QByteArray("none");
}

QByteArray Build(const QString& path) {
    return Build("http://host:8080/", path);
}

TEST(UrlBuilderTest, AppendsThePathToTheBase) {
    EXPECT_EQ(Build(QStringLiteral("Projects/A")), "http://host:8080/Projects/A");
    EXPECT_EQ(Build(QStringLiteral("")), "http://host:8080/");
    EXPECT_EQ(Build("http://host", QStringLiteral("a")), "http://host/a");
    EXPECT_EQ(Build("https://host/remote/dav", QStringLiteral("a")), "https://host/remote/dav/a");
    EXPECT_EQ(Build("https://host/remote/dav/", QStringLiteral("")), "https://host/remote/dav/");
    EXPECT_EQ(Build("http://host/a%20b/", QStringLiteral("c")), "http://host/a%20b/c");
}

TEST(UrlBuilderTest, EncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(Build(QStringLiteral("b c#?;:@&=+$,'()!*[]\"<>.txt")),
              "http://host:8080/b%20c%23%3F%3B%3A%40%26%3D%2B%24%2C%27%28%29%21%2A%5B%5D%22%3C%3E.txt");
    EXPECT_EQ(Build(QStringLiteral("azAZ09-._~")), "http://host:8080/azAZ09-._~");
    EXPECT_EQ(Build(QString::fromUtf8("\xC3\xA9/\xF0\x9F\x98\x80")), "http://host:8080/%C3%A9/%F0%9F%98%80");
    EXPECT_EQ(Build(QStringLiteral("100%/%41")), "http://host:8080/100%25/%2541");
}

TEST(UrlBuilderTest, EveryCharacterComesBackOutOfTheUrl) {
    for (int i = 1; i < 0x800; ++i) {
        const QString path = QStringLiteral("x") + QChar(i) + QStringLiteral("x");
        const QByteArray encoded = Build(path).mid(static_cast<int>(qstrlen("http://host:8080/")));
        EXPECT_EQ(QUrl::fromPercentEncoding(encoded), path) << i;
    }
}

TEST(UrlBuilderTest, LeavesEmptySegmentsOutButATrailingSlashIn) {
    EXPECT_EQ(Build(QStringLiteral("/a//b/")), "http://host:8080/a/b/");
    EXPECT_EQ(Build(QStringLiteral("a//")), "http://host:8080/a/");
    EXPECT_EQ(Build(QStringLiteral("/")), "http://host:8080/");
}

TEST(UrlBuilderTest, ThereIsNoUrlForAPathThatCannotBeNamed) {
    EXPECT_EQ(Build(QStringLiteral("a/../b")), "none");
    EXPECT_EQ(Build(QStringLiteral("..")), "none");
    EXPECT_EQ(Build(QStringLiteral("./a")), "none");
    EXPECT_EQ(Build(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), "none");
    EXPECT_EQ(Build(QStringLiteral("a") + QChar(0xD800)), "none");
    EXPECT_EQ(Build(QStringLiteral(".a/b..")), "http://host:8080/.a/b..");
}

TEST(UrlBuilderTest, ThereIsNoUrlWithoutAnHttpServer) {
    EXPECT_EQ(Build("", QStringLiteral("a")), "none");
    EXPECT_EQ(Build("ftp://host/", QStringLiteral("a")), "none");
    EXPECT_EQ(Build("http://", QStringLiteral("a")), "none");
    EXPECT_EQ(Build("/only/a/path", QStringLiteral("a")), "none");
}

TEST(UrlBuilderTest, LeavesCredentialsAndQueriesOut) {
    EXPECT_EQ(Build("http://user:secret@host/dav?q=1#f", QStringLiteral("a")), "http://host/dav/a");
}

}  // namespace
}  // namespace http
}  // namespace ovsync
