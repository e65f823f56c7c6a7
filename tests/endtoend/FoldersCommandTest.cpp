#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "tests/endtoend/AgentUser.h"
#include "tests/fakes/Text.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;
using tests::AgentUser;
using tests::ProgramResult;
using tests::Service;
using tests::Text;

class FoldersCommandTest : public testing::Test {
protected:
    ProgramResult Folders(const QStringList& arguments) const {
        return _user.Ovsync(QStringList(Text("folders")) + arguments);
    }
    QByteArray File() const { return _user.Read(Text("config/ovsync/folders.toml")); }

    const AgentUser _user;
    const QString _directory = _user.Path(Text("my folder"));
};

TEST_F(FoldersCommandTest, WhatIsAddedIsListedUntilItIsRemoved) {
    const ProgramResult added = Folders(
        {Text("add"), _directory, Text("http://ann@h.test/a/"), Text("--exclude"), Text("*.tmp"), Text("--no-check")});
    EXPECT_EQ(added.exitCode, 0) << ErrorsOf(added);
    EXPECT_EQ(added.output, _directory.toUtf8() + " is kept in step with http://ann@h.test/a/\n");
    EXPECT_THAT(ErrorsOf(added), HasSubstr("No agent runs"));
    EXPECT_TRUE(QFileInfo(_directory).isDir());
    EXPECT_EQ(Folders({Text("list")}).output, _directory.toUtf8() + "  http://ann@h.test/a/\n");
    EXPECT_EQ(Folders({Text("pause"), _directory}).exitCode, 0);
    EXPECT_EQ(Folders({Text("list")}).output, _directory.toUtf8() + "  http://ann@h.test/a/  (paused)\n");
    EXPECT_THAT(Folders({Text("list"), Text("--json")}).output.toStdString(), HasSubstr("\"paused\": true"));
    EXPECT_THAT(ErrorsOf(Folders({Text("resume"), _directory})), HasSubstr("No agent runs"));
    const ProgramResult removed = Folders({Text("remove"), _directory});
    EXPECT_EQ(removed.exitCode, 0);
    EXPECT_EQ(removed.output, _directory.toUtf8() + " is no longer kept in step\n");
    EXPECT_EQ(removed.errors, "");
    EXPECT_EQ(Folders({Text("list")}).output, "");
    EXPECT_TRUE(QFileInfo(_directory).isDir());
}

TEST_F(FoldersCommandTest, ThePasswordThatIsGivenIsTriedAndKeptOutsideOfTheFile) {
    const Service service({Text("--user"), Text("ann")}, Text("secret"));
    const QByteArray another = "machine 127.0.0.1 login bob password secret\n";
    _user.Write(Text(".netrc"), another);
    const auto add = [&](const QString& password, const QStringList& options = QStringList()) {
        return _user.Ovsync(
            QStringList({Text("folders"), Text("add"), _directory, service.Url(), Text("-u"), Text("ann")}) + options,
            {password});
    };
    const ProgramResult refused = add(Text("OVSYNC_PASSWORD=hunter2"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(ErrorsOf(refused), AllOf(HasSubstr("the password for \"ann\" is wrong"), Not(HasSubstr("hunter2"))));
    const ProgramResult none = add(Text("A=B"));
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_THAT(ErrorsOf(none), HasSubstr("No password for ann at 127.0.0.1"));
    EXPECT_EQ(_user.Read(Text(".netrc")), another);
    EXPECT_EQ(File(), "");
    EXPECT_FALSE(QFile::exists(_directory));

    const ProgramResult added = add(Text("OVSYNC_PASSWORD=secret"));
    EXPECT_EQ(added.exitCode, 0) << ErrorsOf(added);
    EXPECT_EQ(_user.Read(Text(".netrc")), another + "machine 127.0.0.1 login ann password secret\n");
    EXPECT_FALSE(File().contains("secret"));
}

TEST_F(FoldersCommandTest, APasswordThatIsKeptAndWrongIsNamedWithTheWayOut) {
    const Service service({Text("--user"), Text("ann")}, Text("secret"));
    _user.Write(Text(".netrc"), "machine 127.0.0.1 login ann password hunter2\n");
    const ProgramResult added = Folders({Text("add"), _directory, service.Url(), Text("-u"), Text("ann")});
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_THAT(ErrorsOf(added), HasSubstr("\"ovsync login --user='ann' '" + service.Url().chopped(1).toStdString()));
    EXPECT_EQ(File(), "");
}

TEST_F(FoldersCommandTest, APasswordThatIsGivenComesBeforeOneThatIsKept) {
    const Service service({Text("--user"), Text("ann")}, Text("secret"));
    const auto add = [&](const char* password) {
        return _user.Ovsync({Text("folders"), Text("add"), _directory, service.Url(), Text("-u"), Text("ann")},
                            {Text("OVSYNC_PASSWORD=") + Text(password)});
    };
    _user.Write(Text(".netrc"), "machine 127.0.0.1 login ann password secret\n");
    const ProgramResult refused = add("hunter2");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_THAT(ErrorsOf(refused), Not(HasSubstr("kept already")));
    EXPECT_EQ(_user.Read(Text(".netrc")), "machine 127.0.0.1 login ann password secret\n");

    _user.Write(Text(".netrc"), "machine 127.0.0.1 login ann password hunter2\n");
    const ProgramResult added = add("secret");
    EXPECT_EQ(added.exitCode, 0) << ErrorsOf(added);
    EXPECT_EQ(_user.Read(Text(".netrc")), "machine 127.0.0.1 login ann password secret\n");
}

TEST_F(FoldersCommandTest, APasswordThatNobodyAsksForIsNotKept) {
    const Service service;
    const ProgramResult added =
        _user.Ovsync({Text("folders"), Text("add"), _directory, service.Url(), Text("-u"), Text("ann")},
                     {Text("OVSYNC_PASSWORD=secret")});
    EXPECT_EQ(added.exitCode, 0) << ErrorsOf(added);
    EXPECT_THAT(ErrorsOf(added), AllOf(HasSubstr("asks for no password"), HasSubstr("login --no-check")));
    EXPECT_TRUE(File().contains("ann"));
    EXPECT_FALSE(QFile::exists(_user.Path(Text(".netrc"))));
}

TEST_F(FoldersCommandTest, AFolderAndItsPasswordAreBothKeptOrNeither) {
    const QByteArray padding(2000, '#');
    const auto add = [&] {
        return tests::RunTyped(
            Text("ulimit -f 1; ovsync folders add --no-check '%1' http://ann@h.test/").arg(_directory),
            _user.Environment() + QStringList(Text("OVSYNC_PASSWORD=secret")));
    };
    _user.Write(Text("config/ovsync/folders.toml"), padding);
    EXPECT_EQ(add().exitCode, 1);
    EXPECT_FALSE(QFile::exists(_directory));
    EXPECT_EQ(File(), padding);
    EXPECT_EQ(_user.Read(Text(".netrc")), "");

    _user.Write(Text("config/ovsync/folders.toml"), "");
    _user.Write(Text(".netrc"), padding);
    EXPECT_EQ(add().exitCode, 1);
    EXPECT_FALSE(QFile::exists(_directory));
    EXPECT_EQ(File(), "");
    EXPECT_EQ(_user.Read(Text(".netrc")), padding);

    _user.Write(Text(".netrc"), "");
    const ProgramResult added = add();
    EXPECT_EQ(added.exitCode, 0) << ErrorsOf(added);
}

TEST_F(FoldersCommandTest, WhatCannotBeAskedIsAddedOnlyWhenThatIsSaid) {
    const auto add = [this](const QStringList& options) {
        return _user.Ovsync(
            QStringList({Text("folders"), Text("add"), _directory, Text("http://ann@127.0.0.1:1/")}) + options,
            {Text("OVSYNC_PASSWORD=secret")});
    };
    const ProgramResult tried = add({});
    EXPECT_EQ(tried.exitCode, 3);
    EXPECT_THAT(ErrorsOf(tried), AllOf(HasSubstr("127.0.0.1:1 cannot be reached"), HasSubstr("--no-check")));
    EXPECT_EQ(File(), "");
    EXPECT_FALSE(QFile::exists(_user.Path(Text(".netrc"))));
    EXPECT_FALSE(QFile::exists(_directory));
    EXPECT_EQ(add({Text("--no-check")}).exitCode, 0);
    EXPECT_EQ(_user.Read(Text(".netrc")), "machine 127.0.0.1 login ann password secret\n");
    EXPECT_TRUE(QFileInfo(_directory).isDir());
}

TEST_F(FoldersCommandTest, AFolderThatTheServiceDoesNotHaveYetNeedsOneThatItCanBeMadeIn) {
    Service service;
    service.AddFile(Text("a file"), "content");
    const auto expect = [&](const char* path, const char* message) {
        const ProgramResult result = Folders({Text("add"), _directory, service.Url() + Text(path)});
        EXPECT_EQ(result.exitCode, 1) << path;
        EXPECT_THAT(ErrorsOf(result), HasSubstr(message));
        EXPECT_EQ(File(), "");
    };
    expect("missing/new/", "there is no folder \"missing\" on ");
    expect("missing/new/", ("\"ovsync mkdir -p '" + service.Url().toStdString() + "missing'\" makes it").c_str());
    expect("a%20file", "\"a file\" on ");
    expect("a%20file/new/", "\"a file\" on ");
    const ProgramResult added = Folders({Text("add"), Text("--json"), _directory, service.Url() + Text("new/")});
    EXPECT_EQ(added.exitCode, 0);
    EXPECT_EQ(added.output, "{\"path\":\"" + _directory.toUtf8() + "\",\"url\":\"" + service.Url().toUtf8() +
                                "new/\",\"user\":\"\",\"exclude\":[],\"paused\":false}\n");
    EXPECT_EQ(Folders({Text("remove"), Text("--json"), _directory}).output,
              "{\"path\":\"" + _directory.toUtf8() + "\"}\n");
    EXPECT_EQ(Folders({Text("add"), _directory, service.Url() + Text("new/")}).output,
              _directory.toUtf8() + " is kept in step with " + service.Url().toUtf8() + "new/, which is made there\n");
}

TEST_F(FoldersCommandTest, WhatMakesNoSenseIsRefusedAndNothingWritten) {
    const auto expect = [this](const QStringList& arguments, const char* message) {
        const ProgramResult result = Folders(arguments);
        EXPECT_EQ(result.exitCode, 2) << ErrorsOf(result);
        EXPECT_THAT(ErrorsOf(result), HasSubstr(message));
    };
    expect({Text("add"), _directory, Text("http://ann:secret@h.test/")}, "a password on the command line");
    expect({Text("add"), _directory, Text("ftp://h.test/")}, "ftp:// is not known here");
    expect({Text("add"), _directory, Text("http://ann@h.test/"), Text("-u"), Text("bob")}, "another user");
    expect({Text("add"), _directory, Text("http://h.test/"), Text("--exclude"), Text("a[")}, "is not a valid pattern");
    expect({Text("add"), _directory, Text("http://h.test/"), Text("--max-delete"), Text("half")}, "--max-delete");
    expect({Text("add"), _user.Path(Text("a/b/c")), Text("http://h.test/")}, "there is no folder");
    for (const char* name : {"synced/.ovsync", "synced/.ovsync/new", "synced/.ovsync/trash/f"}) {
        _user.Write(Text("synced/.ovsync/trash/f/a"), "a");
        expect({Text("add"), _user.Path(Text(name)), Text("http://h.test/")}, "where ovsync keeps what it knows");
        EXPECT_FALSE(QFile::exists(_user.Path(Text("synced/.ovsync/new"))));
    }
    expect({Text("remove"), _directory}, "is none of the folders");
    EXPECT_EQ(File(), "");
    EXPECT_EQ(Folders({Text("add"), _directory, Text("http://h.test/a/"), Text("--no-check")}).exitCode, 0);
    expect({Text("add"), _directory + Text("/."), Text("http://h.test/b/")}, "in step with http://h.test/a/ already");
    expect({Text("add"), _directory + Text("/sub"), Text("http://h.test/b/")}, "exclude \"/sub\" from ");
    expect({Text("add"), _user.Path(Text(".")), Text("http://h.test/b/")}, "exclude \"/my folder\" from ");
    EXPECT_EQ(Folders({Text("add"), _user.Path(Text(".")), Text("http://h.test/b/"), Text("--exclude"),
                       Text("/my folder"), Text("--no-check")})
                  .exitCode,
              0);
}

TEST_F(FoldersCommandTest, AFileWithMistakesIsNotChangedAndEachIsNamed) {
    const QByteArray text = "colour = 1\n[[folder]]\npath = 1\n";
    _user.Write(Text("config/ovsync/folders.toml"), text);
    const ProgramResult listed = Folders({Text("list")});
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_THAT(ErrorsOf(listed), HasSubstr("folders.toml: line 1: "));
    EXPECT_THAT(ErrorsOf(listed), HasSubstr("folders.toml: line 2: "));
    EXPECT_THAT(ErrorsOf(listed), HasSubstr("folders.toml: line 3: "));
    const ProgramResult added = Folders({Text("add"), _directory, Text("http://h.test/")});
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_THAT(ErrorsOf(added), HasSubstr("a mistake in line 1: "));
    EXPECT_EQ(File(), text);
}

TEST_F(FoldersCommandTest, AFileThatCannotBeReadIsNamedOnceWithTheReason) {
    ASSERT_TRUE(QDir().mkpath(_user.Path(Text("config/ovsync/folders.toml"))));
    const std::string path = _user.Path(Text("config/ovsync/folders.toml")).toStdString();
    const ProgramResult listed = Folders({Text("list")});
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_EQ(ErrorsOf(listed), "ovsync: " + path + ": it cannot be read: Is a directory\n");
    const ProgramResult added = Folders({Text("add"), _directory, Text("http://h.test/")});
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_EQ(ErrorsOf(added), "ovsync: " + path + ": Is a directory\n");
}

TEST_F(FoldersCommandTest, AFolderThatIsInStepWithAnotherUrlIsRefusedInTheWordsOfAPass) {
    const Service service;
    const QString other = service.Url() + Text("other/");
    ASSERT_EQ(_user.Ovsync({Text("sync"), _directory, service.Url()}).exitCode, 0);
    const ProgramResult added = Folders({Text("add"), _directory, other});
    EXPECT_EQ(added.exitCode, 2);
    const ProgramResult synced = _user.Ovsync({Text("sync"), _directory, other});
    EXPECT_EQ(synced.exitCode, 2);
    EXPECT_THAT(ErrorsOf(added), HasSubstr("cannot be synced with"));
    EXPECT_EQ(ErrorsOf(added), ErrorsOf(synced));
    EXPECT_EQ(File(), "");
    EXPECT_EQ(Folders({Text("add"), _directory, service.Url().chopped(1)}).exitCode, 0);
}

TEST_F(FoldersCommandTest, AFolderThatIsGoneCanStillBeRemoved) {
    ASSERT_EQ(Folders({Text("add"), _directory, Text("http://h.test/"), Text("--no-check")}).exitCode, 0);
    ASSERT_TRUE(QDir().rmdir(_directory));
    EXPECT_EQ(Folders({Text("remove"), _directory}).exitCode, 0);
}

}  // namespace
