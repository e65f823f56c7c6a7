#include "client/cli/input/Location.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/cli/input/UsageError.h"
#include "tests/fakes/Text.h"

namespace {

using ovsync::input::Location;
using ovsync::input::UsageError;
using testing::HasSubstr;
using testing::Not;
using tests::Text;

QString PathOf(const char* url) {
    return Location::FromUrl(Text(url)).serverPath;
}

std::string ErrorOf(const char* url) {
    try {
        Location::FromUrl(Text(url));
    } catch (const UsageError& e) {
        return e.what();
    }
    return "no error";
}

TEST(LocationTest, IsTakenApartIntoServerAndPath) {
    const Location location = Location::FromUrl(Text("https://service.test:8443/Projects/A/"));
    EXPECT_EQ(location.baseUrl, QUrl(Text("https://service.test:8443/")));
    EXPECT_EQ(location.serverPath, Text("Projects/A"));
    EXPECT_TRUE(location.user.isEmpty());
}

TEST(LocationTest, TheRootHasAnEmptyPath) {
    EXPECT_EQ(PathOf("http://service.test"), Text(""));
    EXPECT_EQ(PathOf("http://service.test/"), Text(""));
    EXPECT_EQ(PathOf("http://service.test//"), Text(""));
}

TEST(LocationTest, NamesAreDecodedOnce) {
    EXPECT_EQ(PathOf("http://h/a%20b/100%25.txt"), Text("a b/100%.txt"));
    EXPECT_EQ(PathOf("http://h/100%2525"), Text("100%25"));
    EXPECT_EQ(PathOf("http://h/a b/r\xC3\xA9sum\xC3\xA9"), Text("a b/r\xC3\xA9sum\xC3\xA9"));
    EXPECT_EQ(PathOf("http://h/r%C3%A9sum%C3%A9"), Text("r\xC3\xA9sum\xC3\xA9"));
    EXPECT_EQ(PathOf("http://h/a%23b%3Fc"), Text("a#b?c"));
}

TEST(LocationTest, ParentAndNameSplitThePathAtItsLastSlash) {
    const Location deep = Location::FromUrl(Text("http://h/a/b/c.txt"));
    EXPECT_EQ(deep.ParentPath(), Text("a/b"));
    EXPECT_EQ(deep.Name(), Text("c.txt"));
    const Location top = Location::FromUrl(Text("http://h/c.txt"));
    EXPECT_EQ(top.ParentPath(), Text(""));
    EXPECT_EQ(top.Name(), Text("c.txt"));
}

TEST(LocationTest, TheUserIsTakenFromTheUrlAndLeftOutOfTheServer) {
    const Location location = Location::FromUrl(Text("http://ann@service.test/a"));
    EXPECT_EQ(location.user, Text("ann"));
    EXPECT_EQ(location.baseUrl, QUrl(Text("http://service.test/")));
}

TEST(LocationTest, APasswordIsRefusedAndNotRepeated) {
    const std::string error = ErrorOf("http://ann:secret@service.test/a");
    EXPECT_THAT(error, HasSubstr("OVSYNC_PASSWORD"));
    EXPECT_THAT(error, Not(HasSubstr("secret")));
}

TEST(LocationTest, WhatIsNoHttpUrlIsRefused) {
    for (const char* url : {"", "folder", "/folder/", "localhost:8080/folder/", "ftp://h/folder/", "http://",
                            "http:///a", "http://[bad/", "file:///etc/passwd"}) {
        EXPECT_THAT(ErrorOf(url), HasSubstr("http://host/folder/")) << url;
    }
}

TEST(LocationTest, WhatIsWrongWithAUrlIsNamed) {
    EXPECT_THAT(ErrorOf(""), HasSubstr("the URL is empty"));
    EXPECT_THAT(ErrorOf("localhost:8080/folder/"), HasSubstr("localhost:8080/folder/: not a URL, because no http://"));
    EXPECT_THAT(ErrorOf("ftp://h/folder/"), HasSubstr("ftp:// is not known here"));
    EXPECT_THAT(ErrorOf("http://h:99999/"), HasSubstr("http://h:99999/: there is no port 99999"));
    EXPECT_THAT(ErrorOf("http://h:0"), HasSubstr("there is no port 0"));
    EXPECT_THAT(ErrorOf("http://h:99999999999999999999/"), HasSubstr("there is no port 99999999999999999999"));
    EXPECT_THAT(ErrorOf("http:///a"), HasSubstr("no host is named"));
    EXPECT_EQ(Location::FromUrl(Text("http://h:65535/")).Server(), Text("h:65535"));
}

TEST(LocationTest, AnInvalidUrlWithAPasswordIsNotRepeated) {
    for (const char* url :
         {"http://ann:sec/ret@h/", "ann:secret@h/", "ftp://ann:secret@h/", "http://ann:secret@h:0/"}) {
        EXPECT_THAT(ErrorOf(url), Not(HasSubstr("sec"))) << url;
    }
    EXPECT_THAT(ErrorOf("http://ann:secret@[bad/"), Not(HasSubstr("secret")));
}

TEST(LocationTest, PathsThatNoServerPathStandsForAreRefused) {
    EXPECT_THAT(ErrorOf("http://h/a/../b"), HasSubstr("'..'"));
    EXPECT_THAT(ErrorOf("http://h/a/%2E%2E/b"), HasSubstr("'..'"));
    EXPECT_THAT(ErrorOf("http://h/./b"), HasSubstr("'.'"));
    EXPECT_THAT(ErrorOf("http://h/a%2Fb"), HasSubstr("encoded '/'"));
    EXPECT_THAT(ErrorOf("http://h/a%00b"), HasSubstr("NUL"));
    EXPECT_THAT(ErrorOf("http://h/%EF%BB%BFa/b"), HasSubstr("byte order mark"));
    EXPECT_THAT(ErrorOf("http://h/a/%ef%bb%bfb"), HasSubstr("byte order mark"));
    EXPECT_THAT(ErrorOf("http://h/a/\xEF\xBB\xBF"
                        "b"),
                HasSubstr("byte order mark"));
}

TEST(LocationTest, AQueryOrAFragmentIsRefused) {
    EXPECT_THAT(ErrorOf("http://h/a?b"), HasSubstr("%3F"));
    EXPECT_THAT(ErrorOf("http://h/a#b"), HasSubstr("%23"));
}

TEST(LocationTest, TheParentIsAPlaceOnTheSameServer) {
    const Location parent = Location::FromUrl(Text("http://ann@h:81/a/b/c")).Parent();
    EXPECT_EQ(parent.serverPath, Text("a/b"));
    EXPECT_EQ(parent.baseUrl, QUrl(Text("http://h:81/")));
    EXPECT_EQ(parent.user, Text("ann"));
    EXPECT_EQ(Location::FromUrl(Text("http://h/a")).Parent().serverPath, QString());
}

TEST(LocationTest, AServerIsASchemeAHostAndAPort) {
    const auto areOne = [](const char* a, const char* b) {
        return Location::FromUrl(Text(a)).IsOnServerOf(Location::FromUrl(Text(b)));
    };
    EXPECT_TRUE(areOne("http://h/a", "http://H:80/b"));
    EXPECT_TRUE(areOne("https://h:443/a", "https://ann@h/b"));
    EXPECT_FALSE(areOne("http://h/a", "http://h:81/a"));
    EXPECT_FALSE(areOne("http://h/a", "https://h/a"));
    EXPECT_FALSE(areOne("http://h/a", "http://i/a"));
}

}  // namespace
