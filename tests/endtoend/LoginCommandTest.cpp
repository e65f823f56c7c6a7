#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <cstring>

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

TEST(LoginCommandTest, NeedsAUserAndAPassword) {
    const AgentUser user;
    const auto expect = [&user](const QStringList& arguments, const char* message) {
        const ProgramResult result = user.Ovsync(QStringList(Text("login")) + arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_THAT(ErrorsOf(result), HasSubstr(message));
    };
    expect({Text("http://h.test/")}, "Give a user name with -u");
    expect({Text("http://ann@h.test/")}, "OVSYNC_PASSWORD is not set, and there is no terminal");
    expect({Text("http://ann:secret@h.test/")}, "a password on the command line");
}

TEST(LoginCommandTest, KeepsThePasswordForTheOtherCommands) {
    const Service service({Text("--user"), Text("ann")}, Text("secret"));
    const AgentUser user;
    const ProgramResult login = user.Ovsync({Text("login"), Text("--json"), Text("-u"), Text("ann"), service.Url()},
                                            {Text("OVSYNC_PASSWORD=secret")});
    EXPECT_EQ(login.output, "{\"user\":\"ann\",\"host\":\"127.0.0.1\",\"place\":\"netrc\"}\n");
    EXPECT_EQ(user.Ovsync({Text("ls"), Text("-u"), Text("ann"), service.Url()}).exitCode, 0);
    EXPECT_EQ(user.Ovsync({Text("ls"), service.Url()}).exitCode, 0);
}

TEST(LoginCommandTest, APasswordThatTheServiceDoesNotTakeIsNotKept) {
    const Service service({Text("--user"), Text("ann")}, Text("secret"));
    const AgentUser user;
    const ProgramResult login =
        user.Ovsync({Text("login"), Text("-u"), Text("ann"), service.Url()}, {Text("OVSYNC_PASSWORD=hunter2")});
    EXPECT_EQ(login.exitCode, 1);
    EXPECT_EQ(login.output, "");
    EXPECT_THAT(ErrorsOf(login), AllOf(HasSubstr("the password for \"ann\" is wrong"), Not(HasSubstr("hunter2"))));
    EXPECT_FALSE(QFile::exists(user.Path(Text(".netrc"))));
}

TEST(LoginCommandTest, APasswordThatNobodyAsksForReplacesNone) {
    const Service service;
    const AgentUser user;
    const auto login = [&](const QStringList& options, const char* password) {
        return user.Ovsync(QStringList({Text("login"), Text("-u"), Text("ann"), service.Url()}) + options,
                           {Text("OVSYNC_PASSWORD=") + Text(password)});
    };
    ASSERT_EQ(login({Text("--no-check")}, "right").exitCode, 0);
    const ProgramResult untried = login({}, "wrong");
    EXPECT_EQ(untried.exitCode, 1);
    EXPECT_THAT(ErrorsOf(untried), AllOf(HasSubstr("asks for no password"), HasSubstr("--no-check")));
    EXPECT_EQ(user.Read(Text(".netrc")), "machine 127.0.0.1 login ann password right\n");
}

TEST(LoginCommandTest, APasswordThatCannotBeTriedIsKeptOnlyWhenThatIsSaid) {
    const AgentUser user;
    const auto login = [&user](const QStringList& options) {
        return user.Ovsync(QStringList({Text("login"), Text("http://ann@127.0.0.1:1/")}) + options,
                           {Text("OVSYNC_PASSWORD=secret")});
    };
    const ProgramResult tried = login({});
    EXPECT_EQ(tried.exitCode, 3);
    EXPECT_THAT(ErrorsOf(tried), AllOf(HasSubstr("127.0.0.1:1 cannot be reached"), HasSubstr("--no-check")));
    EXPECT_FALSE(QFile::exists(user.Path(Text(".netrc"))));
    EXPECT_EQ(login({Text("--no-check")}).exitCode, 0);
    EXPECT_EQ(user.Read(Text(".netrc")), "machine 127.0.0.1 login ann password secret\n");
}

TEST(LoginCommandTest, TheFileThatNetrcNamesIsNamed) {
    const AgentUser user;
    const QStringList environment({Text("OVSYNC_PASSWORD=secret"), Text("NETRC=") + user.Path(Text("other"))});
    EXPECT_EQ(
        user.Ovsync({Text("login"), Text("--no-check"), Text("http://ann@h.test/")}, environment).output,
        "The password of ann at h.test is in " + user.Path(Text("other")).toUtf8() + ", because no keyring answers\n");
    const ProgramResult none = user.Ovsync({Text("ls"), Text("http://bob@h.test/")}, environment.mid(1));
    EXPECT_THAT(ErrorsOf(none), HasSubstr(user.Path(Text("other")).toStdString() + " has one"));
}

TEST(LoginCommandTest, ANetrcThatCannotBeReadIsInTheWayOfThoseWhoNeedItAlone) {
    const Service closed({Text("--user"), Text("ann")}, Text("secret"));
    const Service open;
    const AgentUser user;
    const QByteArray broken = "machine h.test login \"ann password secret\n";
    user.Write(Text(".netrc"), broken);
    const std::string reason = user.Path(Text(".netrc")).toStdString() + " cannot be read: a quote in line 1";
    const auto expect = [&](const QStringList& arguments, const char* variable = "A=B") {
        const ProgramResult result = user.Ovsync(arguments, {Text(variable)});
        EXPECT_EQ(result.exitCode, 1) << arguments.join(Text(" ")).toStdString();
        EXPECT_THAT(ErrorsOf(result), HasSubstr(reason));
    };
    expect({Text("ls"), closed.Url()});
    expect({Text("ls"), Text("--json"), Text("-u"), Text("ann"), closed.Url()});
    expect({Text("folders"), Text("add"), user.Path(Text("a")), closed.Url()});
    expect({Text("login"), Text("-u"), Text("ann"), closed.Url()}, "OVSYNC_PASSWORD=secret");
    expect({Text("ls"), open.Url()}, (Text("NETRC=") + user.Path(Text(".netrc"))).toUtf8().constData());
    EXPECT_EQ(user.Read(Text(".netrc")), broken);
    for (const QStringList& command :
         {QStringList({Text("pull"), open.Url(), user.Path(Text("pulled"))}),
          QStringList({Text("folders"), Text("add"), user.Path(Text("added")), open.Url()})}) {
        const ProgramResult result = user.Ovsync(command);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_THAT(ErrorsOf(result), Not(HasSubstr("netrc")));
    }
    const ProgramResult json =
        user.Ovsync({Text("ls"), Text("--json"), Text("-u"), Text("ann"), closed.Url()}, {Text("A=B")});
    EXPECT_THAT(ErrorsOf(json), HasSubstr("\"kind\":\"file\",\"exitStatus\":1"));
}

TEST(LoginCommandTest, AKeyringThatSaysNothingCountsAsNone) {
    const AgentUser user;
    const QByteArray path = user.Path(Text("bus")).toUtf8();
    const int silent = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(silent, 16), 0);
    const ProgramResult login = user.Ovsync(
        {Text("login"), Text("--no-check"), Text("http://ann@h.test/")},
        {Text("OVSYNC_PASSWORD=secret"), Text("DBUS_SESSION_BUS_ADDRESS=unix:path=") + user.Path(Text("bus"))});
    close(silent);
    EXPECT_EQ(login.output, "The password of ann at h.test is in ~/.netrc, because no keyring answers\n");
    EXPECT_EQ(user.Read(Text(".netrc")), "machine h.test login ann password secret\n");
}

TEST(LoginCommandTest, KeepsThePasswordInTheKeyringOfTheDesktop) {
    if (QStandardPaths::findExecutable(Text("gnome-keyring-daemon")).isEmpty() ||
        QStandardPaths::findExecutable(Text("dbus-run-session")).isEmpty()) {
        GTEST_SKIP() << "there is no keyring here";
    }
    const Service service({Text("--user"), Text("ann")}, Text("secret"));
    const AgentUser user;
    QProcess session;
    session.setProcessEnvironment(user.Variables());
    // The session's own bus takes the place of the user's.
    session.start(Text("dbus-run-session"),
                  {Text("--"), Text("sh"), Text("-c"),
                   Text("printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 &\n"
                        "until dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
                        "org.freedesktop.DBus.ListNames | grep -q org.freedesktop.secrets; do sleep 0.05; done\n"
                        "OVSYNC_PASSWORD=secret \"$0\" login -u ann \"$1\"\n"
                        "\"$0\" ls -u ann \"$1\"; echo \"ls $?\""),
                   Text(OVSYNC_PROGRAM), service.Url()});
    session.closeWriteChannel();
    ASSERT_TRUE(session.waitForFinished(60000));
    EXPECT_EQ(session.readAllStandardOutput(), "The password of ann at 127.0.0.1 is in the keyring\nls 0\n")
        << session.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(user.Path(Text(".netrc"))));
}

}  // namespace
