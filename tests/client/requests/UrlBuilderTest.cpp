#include "client/requests/UrlBuilder.h"

#include <gtest/gtest.h>

namespace ovsync {
namespace requests {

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

QByteArray BuildForFolder(int kind, const QString& path, const QString& id, const QString& parentId = QString(),
                          const QString& name = QStringLiteral("New"), const char* base = "http://host:8080/") {
    sync::config::ServerConfiguration server;
    server.baseUrl = QUrl(QString::fromLatin1(base));
    sync::config::FolderConfiguration folder;
    folder.serverPath = path;
    folder.name = name;
    folder.setServerFolderId(id);
    const std::shared_ptr<QUrl> url = UrlBuilder().BuildFolderUrl(server, folder, parentId, kind);
    return url ? url->toEncoded() : QByteArray("none");
}

const QString NewFolderPath = QStringLiteral("Projects/New");

TEST(UrlBuilderTest, AFolderIsAddressedByItsId) {
    for (const int kind : {10, 13}) {
        EXPECT_EQ(BuildForFolder(kind, NewFolderPath, QStringLiteral("50d9-12")),
                  "http://host:8080/.ovs/folders/50d9-12/");
        EXPECT_EQ(BuildForFolder(kind, NewFolderPath, QString::fromUtf8("a/b %\xC3\xA9#")),
                  "http://host:8080/.ovs/folders/a%2Fb%20%25%C3%A9%23/");
        EXPECT_EQ(BuildForFolder(kind, NewFolderPath, QString()), "none");
        EXPECT_EQ(BuildForFolder(kind, NewFolderPath, QStringLiteral("..")), "none");
        EXPECT_EQ(BuildForFolder(kind, NewFolderPath, QString(QChar(0xD800))), "none");
    }
}

TEST(UrlBuilderTest, AMadeUpIdLeadsToThePathItStandsFor) {
    for (const int kind : {10, 13}) {
        EXPECT_EQ(BuildForFolder(kind, QStringLiteral("x"), QString::fromUtf8("path:A/100%25 a%2Fb/\xC3\xA9")),
                  "http://host:8080/A/100%25%20a%2Fb/%C3%A9/");
        EXPECT_EQ(BuildForFolder(kind, QStringLiteral("x"), QStringLiteral("path:not%FFtext")),
                  "http://host:8080/not%FFtext/");
        EXPECT_EQ(BuildForFolder(kind, QStringLiteral("x"), QStringLiteral("path:")), "http://host:8080/");
        for (const char* id : {"path:A/../B", "path:%2E%2E", "path:.", "path:A//B", "path:/A", "path:A%00"}) {
            EXPECT_EQ(BuildForFolder(kind, QStringLiteral("x"), QLatin1String(id)), "none") << id;
        }
    }
    EXPECT_EQ(BuildForFolder(10, QStringLiteral("x"), QStringLiteral("path:remote/dav/A"), QString(), QString(),
                             "http://user@host/remote/dav/"),
              "http://host/remote/dav/A/");
}

TEST(UrlBuilderTest, AFolderIsAddressedByItsPath) {
    EXPECT_EQ(BuildForFolder(11, QStringLiteral("A b/C"), QStringLiteral("an-id")), "http://host:8080/A%20b/C/");
    EXPECT_EQ(BuildForFolder(11, QString(), QString()), "http://host:8080/");
    EXPECT_EQ(BuildForFolder(11, QStringLiteral("A/../B"), QString()), "none");
}

TEST(UrlBuilderTest, AFolderIsCreatedInsideTheFolderWithTheId) {
    EXPECT_EQ(BuildForFolder(12, NewFolderPath, QString(), QStringLiteral("id 4"), QStringLiteral("N/%")),
              "http://host:8080/.ovs/folders/id%204/N%2F%25/");
    EXPECT_EQ(BuildForFolder(12, NewFolderPath, QString(), QStringLiteral("path:A/B")), "http://host:8080/A/B/New/");
    EXPECT_EQ(BuildForFolder(12, NewFolderPath, QString(), QStringLiteral("path:")), "http://host:8080/New/");
    for (const QString& name : {QString(), QStringLiteral("."), QStringLiteral(".."), QString(QChar(0))}) {
        EXPECT_EQ(BuildForFolder(12, NewFolderPath, QString(), QStringLiteral("id"), name), "none");
    }
    EXPECT_EQ(BuildForFolder(12, NewFolderPath, QString(), QStringLiteral("path:..")), "none");
}

TEST(UrlBuilderTest, WithoutAnIdAFolderIsCreatedAtItsPath) {
    EXPECT_EQ(BuildForFolder(12, NewFolderPath, QStringLiteral("its own id")), "http://host:8080/Projects/New/");
    EXPECT_EQ(BuildForFolder(12, QString(), QString()), "none");
    EXPECT_EQ(BuildForFolder(12, QStringLiteral("/"), QString()), "none");
    EXPECT_EQ(BuildForFolder(12, QStringLiteral(".."), QString()), "none");
}

TEST(UrlBuilderTest, ThereAreNoOtherKindsOfFolderUrls) {
    for (const int kind : {0, 9, 14}) {
        EXPECT_EQ(BuildForFolder(kind, NewFolderPath, QStringLiteral("id")), "none");
    }
    EXPECT_EQ(BuildForFolder(10, NewFolderPath, QStringLiteral("id"), QString(), QString(), "ftp://h/"), "none");
}

}  // namespace
}  // namespace requests
}  // namespace ovsync
