#include "client/folders/FoldersText.h"

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include "tests/fakes/Text.h"

namespace {

using ovsync::folders::FoldersReading;
using ovsync::folders::ReadFolders;
using ovsync::folders::SyncedFolder;
using ovsync::folders::WithFolder;
using ovsync::folders::WithoutFolder;
using ovsync::folders::WithPause;
using tests::Text;

FoldersReading Read(const QByteArray& text) {
    return ReadFolders(text, Text("/home/ann"));
}

SyncedFolder Only(const QByteArray& text) {
    const FoldersReading reading = Read(text);
    EXPECT_EQ(reading.mistakes, QStringList());
    EXPECT_EQ(reading.folders.size(), 1);
    return reading.folders.value(0);
}

QStringList Mistakes(const QByteArray& text) {
    return Read(text).mistakes;
}

const char* const Usual =
    "# Mine\n"
    "\n"
    "[[folder]]  # the first\n"
    "path = \"/data/a\"\n"
    "url = \"http://h.test/a/\"  # there\n"
    "\n"
    "# About b\n"
    "[[folder]]\n"
    "url = \"http://h.test/b/\"\n"
    "exclude = [\n"
    "  \"*.tmp\",\n"
    "]\n"
    "path = \"/data/b\"\n"
    "\n"
    "[[folder]]\n"
    "path = \"/data/c\"\n"
    "url = \"http://h.test/c/\"\n"
    "paused = false  # for now\n";

TEST(FoldersTextTest, AFolderHasAPathAndAUrlAndWhatElseIsSaid) {
    const SyncedFolder plain = Only("[[folder]]\npath = \"/data/a/\"\nurl = \"https://h.test/a%20b/\"\n");
    EXPECT_EQ(plain.directory, Text("/data/a"));
    EXPECT_EQ(plain.url, Text("https://h.test/a%20b/"));
    EXPECT_EQ(plain.location.serverPath, Text("a b"));
    EXPECT_EQ(plain.user, QString());
    EXPECT_EQ(plain.rules, QStringList());
    EXPECT_EQ(plain.daysKept, 30);
    EXPECT_EQ(plain.transfers, 4);
    EXPECT_FALSE(plain.isPaused);

    const QTemporaryDir home;
    const FoldersReading reading = ReadFolders(
        "[[folder]]\npath = \"~/s\xC3\xA9\"\nurl = \"http://h.test/\"\nuser = \"bob\"\nexclude = [\"*.tmp\", \"x\"]\n"
        "max-delete = \"30%\"\nkeep-deleted = 0\ntransfers = 64\nca-file = \"~/ca.pem\"\npaused = true\n",
        home.path());
    EXPECT_EQ(reading.mistakes, QStringList());
    ASSERT_EQ(reading.folders.size(), 1);
    const SyncedFolder& full = reading.folders.first();
    EXPECT_EQ(full.directory, home.path() + Text("/s\xC3\xA9"));
    EXPECT_EQ(full.user, Text("bob"));
    EXPECT_EQ(full.rules, QStringList({Text("*.tmp"), Text("x")}));
    EXPECT_EQ(full.deletionLimitText, Text("30%"));
    EXPECT_FALSE(full.deletionLimit.Allows(4, 10, true));
    EXPECT_EQ(full.daysKept, 0);
    EXPECT_EQ(full.transfers, 64);
    EXPECT_EQ(full.caFile, home.path() + Text("/ca.pem"));
    EXPECT_TRUE(full.isPaused);
}

TEST(FoldersTextTest, TheUserMayStandInTheUrl) {
    EXPECT_EQ(Only("[[folder]]\npath = \"/a\"\nurl = \"http://ann@h.test/\"\n").user, Text("ann"));
    EXPECT_EQ(Only("[[folder]]\npath = \"/a\"\nurl = \"http://ann@h.test/\"\nuser = \"ann\"\n").user, Text("ann"));
}

TEST(FoldersTextTest, NothingIsNoFolder) {
    EXPECT_EQ(Read("").folders.size(), 0);
    EXPECT_EQ(Read("# nothing\n").mistakes, QStringList());
}

TEST(FoldersTextTest, EveryMistakeIsNamedByItsLineInTheirOrder) {
    EXPECT_EQ(Mistakes("colour = 1\n"
                       "[[folder]]\n"
                       "path = \"relative\"\n"
                       "url = \"ftp://h.test/\"\n"
                       "transfers = 65\n"
                       "keep-deleted = \"30\"\n"
                       "Paused = true\n"
                       "exclude = [\n"
                       "  \"fine\",\n"
                       "  \"a[\",\n"
                       "  7,\n"
                       "]\n"
                       "[[folder]]\n"
                       "paused = 1\n"
                       "max-delete = \"half\"\n"
                       "user = \"\"\n"),
              QStringList({
                  Text("line 1: there is no \"colour\" here; folders stand in [[folder]]"),
                  Text("line 3: \"path\" has to begin with \"/\" or \"~/\""),
                  Text("line 4: ftp://h.test/: ftp:// is not known here; a URL looks like http://host/folder/ or "
                       "https://host/folder/"),
                  Text("line 5: \"transfers\" has to be a number from 1 to 64"),
                  Text("line 6: \"keep-deleted\" has to be a number from 0 to 36500"),
                  Text("line 7: a folder has no \"Paused\""),
                  Text("line 10: \"a[\" is not a valid pattern: a \"[\" has no \"]\""),
                  Text("line 11: \"exclude\" has to be a text in quotes, and not an empty one"),
                  Text("line 13: the folder has no \"path\""),
                  Text("line 13: the folder has no \"url\""),
                  Text("line 14: \"paused\" has to be true or false"),
                  Text("line 15: \"max-delete\" has to be a number of files from 0 to 2147483647, as \"12\", or a part "
                       "of them from 0% to 100%, as \"30%\""),
                  Text("line 16: \"user\" has to be a text in quotes, and not an empty one"),
              }));
}

TEST(FoldersTextTest, WhatThePassesOfAFolderKeepIsNoFolder) {
    EXPECT_EQ(
        Mistakes("[[folder]]\npath = \"/a/.ovsync/trash\"\nurl = \"http://h.test/\"\n"),
        QStringList(Text("line 2: the folder cannot be synced: it lies in \"/a/.ovsync\", where ovsync keeps what it "
                         "knows of a synced folder and what it deleted in it")));
    EXPECT_EQ(Mistakes("[[folder]]\npath = \"/a\"\nurl = \"http://h.test/\"\n"
                       "[[folder]]\npath = \"/a/.ovsync\"\nurl = \"http://h.test/\"\n")
                  .size(),
              1);
    EXPECT_EQ(Mistakes("[[folder]]\npath = \"/a/.ovsyncs/b.ovsync\"\nurl = \"http://h.test/\"\n"), QStringList());
}

TEST(FoldersTextTest, WhatIsNoTomlAndWhatIsNoFolderIsAMistake) {
    EXPECT_THAT(Mistakes("[[folder]]\npath = \n").value(0).toStdString(), testing::StartsWith("line 2: "));
    EXPECT_THAT(Mistakes("[[folder]]\npath = \"/a\"\npath = \"/b\"\n").value(0).toStdString(),
                testing::StartsWith("line 3: "));
    EXPECT_EQ(Mistakes("\n[folder]\npath = \"/a\"\n"), QStringList(Text("line 2: a folder begins with [[folder]]")));
    EXPECT_EQ(Mistakes("folder = 1\n"), QStringList(Text("line 1: a folder begins with [[folder]]")));
    EXPECT_THAT(Mistakes("[[folder]]\npath = \"\xFF\"\n").value(0).toStdString(), testing::StartsWith("line 2: "));
}

TEST(FoldersTextTest, APasswordIsAMistakeThatIsNotRepeated) {
    const QStringList mistakes = Mistakes("[[folder]]\npath = \"/a\"\nurl = \"http://ann:secret@h.test/\"\n");
    ASSERT_EQ(mistakes.size(), 1);
    EXPECT_THAT(mistakes.first().toStdString(), testing::StartsWith("line 3: there is a password in the URL"));
    EXPECT_FALSE(mistakes.first().contains(Text("secret")));
}

TEST(FoldersTextTest, OneFolderStandsOnce) {
    EXPECT_EQ(Mistakes("[[folder]]\npath = \"/a\"\nurl = \"http://h.test/\"\n"
                       "[[folder]]\npath = \"/a/\"\nurl = \"http://i.test/\"\n"),
              QStringList(Text("line 4: /a stands above already")));
    EXPECT_EQ(Mistakes("[[folder]]\npath = \"/a\"\nurl = \"http://ann@h.test/\"\nuser = \"bob\"\n"),
              QStringList(Text("line 1: the URL names another user than \"user\" does")));
}

TEST(FoldersTextTest, AFolderInAnotherIsAMistakeUnlessItIsExcludedThere) {
    const auto both = [](const char* outer, const char* inner, const char* rules = "") {
        const QByteArray url = "url = \"http://h.test/\"\n";
        const QByteArray first = QByteArray("[[folder]]\npath = \"") + outer + "\"\n" + url + rules;
        const QByteArray second = QByteArray("[[folder]]\npath = \"") + inner + "\"\n" + url;
        QStringList mistakes = Mistakes(first + second);
        EXPECT_EQ(mistakes.size(), Mistakes(second + first).size());
        return mistakes;
    };
    EXPECT_EQ(both("~/W", "~/W/in/here"),
              QStringList(Text("line 4: /home/ann/W/in/here lies in /home/ann/W. To keep both in step, exclude "
                               "\"/in/here\" from /home/ann/W")));
    EXPECT_EQ(both("/", "/a").size(), 1);
    EXPECT_EQ(both("/a", "/ab"), QStringList());
    EXPECT_EQ(both("/a", "/a/b", "exclude = [\"/b\"]\n"), QStringList());
    EXPECT_EQ(both("/a", "/a/b/c", "exclude = [\"/b\"]\n"), QStringList());
    EXPECT_EQ(both("/a", "/a/b", "exclude = [\"/c\"]\npaused = true\n").size(), 1);
    EXPECT_EQ(both("/a", "/a/b", "exclude = [\"[\", 7]\n").size(), 3);
}

TEST(FoldersTextTest, LinksMakeNoOtherFoldersOfTheSame) {
    const QTemporaryDir home;
    const QString outer = home.filePath(Text("outer"));
    const QString link = home.filePath(Text("a much longer name than that"));
    ASSERT_TRUE(QDir().mkpath(outer + Text("/.ovsync")) && QDir().mkpath(outer + Text("/in")));
    ASSERT_TRUE(QFile::link(outer, link));
    const auto mistakes = [&home](const char* path, const char* rules = "") {
        const QByteArray url = "url = \"http://h.test/\"\n";
        return ReadFolders(
                   "[[folder]]\npath = \"~/outer\"\n" + url + rules + "[[folder]]\npath = \"~/" + path + "\"\n" + url,
                   home.path())
            .mistakes;
    };
    const QString real = QDir(home.path()).canonicalPath() + Text("/outer");
    EXPECT_EQ(mistakes("a much longer name than that"),
              QStringList(Text("line 4: %1 (which is %2) stands above already").arg(link, real)));
    for (const char* name : {"in", "not there"}) {
        const QByteArray path = QByteArray("a much longer name than that/") + name;
        EXPECT_EQ(mistakes(path.constData()),
                  QStringList(Text("line 4: %1/%3 (which is %2/%3) lies in %2. To keep both in step, exclude \"/%3\" "
                                   "from %2")
                                  .arg(link, real, Text(name))));
    }
    EXPECT_EQ(mistakes("a much longer name than that/in", "exclude = [\"/in\"]\n"), QStringList());
    EXPECT_THAT(mistakes("a much longer name than that/.ovsync").value(0).toStdString(),
                testing::HasSubstr("cannot be synced"));
}

TEST(FoldersTextTest, CertificatesThatAreAwayAreNoMistakeThatStopsOtherFolders) {
    const auto mistakes = [](const char* file) {
        return Read(QByteArray("[[folder]]\npath = \"/a\"\nca-file = \"") + file + "\"\nurl = \"http://h.test/\"\n")
            .mistakes;
    };
    EXPECT_EQ(mistakes("~/missing.pem"), QStringList());
    EXPECT_EQ(mistakes("ca.pem"), QStringList(Text("line 3: \"ca-file\" has to begin with \"/\" or \"~/\"")));
}

TEST(FoldersTextTest, WhatIsAddedReadsAsItWasGiven) {
    SyncedFolder folder;
    folder.directory = Text("/data/it's \"s\xC3\xA9\" \\ here");
    folder.url = Text("http://h.test/x/");
    folder.user = Text("o'brien");
    folder.rules = QStringList({Text("*.tmp"), Text("![ab]")});
    folder.deletionLimitText = Text("12");
    folder.daysKept = 3;
    folder.transfers = 9;
    QTemporaryFile certificates;
    ASSERT_TRUE(certificates.open());
    folder.caFile = certificates.fileName();
    for (const QByteArray& before : {QByteArray(), QByteArray("# mine"), QByteArray("# mine\n"), QByteArray(Usual)}) {
        const QByteArray after = WithFolder(before, folder);
        EXPECT_TRUE(after.startsWith(before));
        const FoldersReading reading = Read(after);
        EXPECT_EQ(reading.mistakes, QStringList());
        ASSERT_FALSE(reading.folders.isEmpty());
        EXPECT_TRUE(reading.folders.last().IsSyncedAs(folder)) << after.toStdString();
    }
}

TEST(FoldersTextTest, WhatIsUsualIsNotWritten) {
    SyncedFolder folder;
    folder.directory = Text("/a");
    folder.url = Text("http://h.test/");
    EXPECT_EQ(WithFolder("", folder), "[[folder]]\npath = '/a'\nurl = 'http://h.test/'\n");
    EXPECT_EQ(WithFolder("# mine\r\n", folder),
              "# mine\r\n\r\n[[folder]]\r\npath = '/a'\r\nurl = 'http://h.test/'\r\n");
}

TEST(FoldersTextTest, RemovingTakesTheLinesOfAFolderAndLeavesTheRest) {
    EXPECT_EQ(WithoutFolder(Usual, 0),
              "# Mine\n"
              "\n"
              "# About b\n"
              "[[folder]]\n"
              "url = \"http://h.test/b/\"\n"
              "exclude = [\n"
              "  \"*.tmp\",\n"
              "]\n"
              "path = \"/data/b\"\n"
              "\n"
              "[[folder]]\n"
              "path = \"/data/c\"\n"
              "url = \"http://h.test/c/\"\n"
              "paused = false  # for now\n");
    EXPECT_EQ(WithoutFolder(Usual, 1),
              "# Mine\n"
              "\n"
              "[[folder]]  # the first\n"
              "path = \"/data/a\"\n"
              "url = \"http://h.test/a/\"  # there\n"
              "\n"
              "# About b\n"
              "\n"
              "[[folder]]\n"
              "path = \"/data/c\"\n"
              "url = \"http://h.test/c/\"\n"
              "paused = false  # for now\n");
    EXPECT_EQ(Only(WithoutFolder(WithoutFolder(Usual, 2), 1)).directory, Text("/data/a"));
    EXPECT_EQ(WithoutFolder("[[folder]]\npath = \"/a\"\nurl = \"http://h.test/\"\n", 0), "\n");
}

TEST(FoldersTextTest, AddingAndRemovingLeavesTheTextAsItWas) {
    SyncedFolder folder;
    folder.directory = Text("/data/new");
    folder.url = Text("http://h.test/x/");
    EXPECT_EQ(WithoutFolder(WithFolder(Usual, folder), 3), QByteArray(Usual));
}

TEST(FoldersTextTest, PausingChangesOneLine) {
    const QByteArray paused = WithPause(Usual, 2, true);
    EXPECT_EQ(paused, QByteArray(Usual).replace("paused = false", "paused = true"));
    EXPECT_EQ(WithPause(paused, 2, false), QByteArray(Usual));
    EXPECT_EQ(WithPause(Usual, 1, true),
              QByteArray(Usual).replace("path = \"/data/b\"\n", "path = \"/data/b\"\npaused = true\n"));
    EXPECT_EQ(WithPause("[[folder]]\npath = \"/a\"\nurl = \"http://h.test/\"", 0, true),
              "[[folder]]\npath = \"/a\"\nurl = \"http://h.test/\"\npaused = true");
    EXPECT_TRUE(Only(WithPause("[[folder]]\r\npath = \"/a\"\r\nurl = \"http://h.test/\"\r\n", 0, true)).isPaused);
    EXPECT_TRUE(
        Only(WithPause("[[folder]]\n\"paused\"=false\npath = \"/a\"\nurl = \"http://h.test/\"\n", 0, true)).isPaused);
}

TEST(FoldersTextTest, AFolderWithoutLinesOfItsOwnIsNotChanged) {
    const char* const inlined = "folder = [{path = \"/a\", url = \"http://h.test/\"}]\n";
    EXPECT_EQ(Only(inlined).directory, Text("/a"));
    EXPECT_EQ(WithoutFolder(inlined, 0), "");
    EXPECT_EQ(WithPause(inlined, 0, true), "");
}

}  // namespace
