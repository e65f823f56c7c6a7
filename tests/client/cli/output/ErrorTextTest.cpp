#include "client/cli/output/ErrorText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QUrl>
#include <cerrno>
#include <ostream>
#include <string>

#include "client/store/StoreError.h"
#include "client/sync/local/LocalError.h"
#include "client/sync/local/PathNames.h"
#include "client/sync/report/Cancelled.h"
#include "client/wire/AnswerError.h"
#include "client/wire/TransactionError.h"
#include "host/http/HttpException.h"
#include "tests/fakes/Text.h"

namespace {

using ovsync::local::LocalError;
using ovsync::output::ErrorMessage;
using ovsync::output::ErrorText;
using ovsync::wire::AnswerError;
using ovsync::wire::AnswerSummary;
using ovsync::wire::TransactionError;
using sync::http::HttpException;
using testing::HasSubstr;
using tests::Text;
using Cause = TransactionError::Cause;

ErrorText::Context Reading() {
    ErrorText::Context context;
    context.server = Text("host:81");
    context.path = Text("a/b");
    return context;
}

ErrorText::Context Writing() {
    ErrorText::Context context = Reading();
    context.isWriting = true;
    return context;
}

template <typename Error>
ErrorMessage MessageOf(const Error& error, const ErrorText::Context& context = Reading()) {
    return ErrorText(context).Of(std::make_exception_ptr(error));
}

struct StatusText {
    int status;
    bool isWriting;
    const char* text;
};

void PrintTo(const StatusText& one, std::ostream* stream) {
    *stream << one.status;
}

class RefusalTextTest : public testing::TestWithParam<StatusText> {};

INSTANTIATE_TEST_SUITE_P(
    Statuses, RefusalTextTest,
    testing::Values(
        StatusText{302, false, "host:81 redirects from \"a/b\" to somewhere else, which ovsync does not follow"},
        StatusText{307, true, "host:81 redirects from \"a/b\" to somewhere else, which ovsync does not follow"},
        StatusText{
            400, false,
            "host:81 does not understand this, or does not allow such a name (status 400; \"ovsync -v\" shows what "
            "it said)"},
        StatusText{401, false, "host:81 wants a user and a password (-u USER)"},
        StatusText{403, false, "host:81 does not let you read \"a/b\" without a user (-u USER)"},
        StatusText{403, true, "host:81 does not accept writing here"},
        StatusText{404, false, "there is no folder \"a/b\" on host:81"},
        StatusText{404, true, "there is no folder \"a/b\" on host:81"},
        StatusText{405, false, "host:81 is not a WebDAV server, at least not at \"a/b\""},
        StatusText{405, true, "host:81 does not accept writing here"},
        StatusText{407, false, "the proxy wants a user and a password (http_proxy=http://USER:PASSWORD@PROXY)"},
        StatusText{406, false, "host:81 refuses this (status 406; \"ovsync -v\" shows what it said)"},
        StatusText{409, true, "the folder that this is to go into is missing on host:81"},
        StatusText{409, false, "host:81 refuses this (status 409; \"ovsync -v\" shows what it said)"},
        StatusText{
            411, true,
            "host:81 misses the length of what was sent, which ovsync tells; a proxy on the way may have dropped "
            "it (status 411; \"ovsync -v\" shows what it said)"},
        StatusText{412, false, "host:81 refuses this (status 412; \"ovsync -v\" shows what it said)"},
        StatusText{412, true, "there is something at the target on host:81, or it has just changed"},
        StatusText{413, true, "host:81 does not take anything as large as this"},
        StatusText{414, false, "the path of \"a/b\" is too long for host:81"},
        StatusText{422, true,
                   "host:81 understands this, but does not do it (status 422; \"ovsync -v\" shows what it said)"},
        StatusText{423, true, "somebody has locked \"a/b\" on host:81"},
        StatusText{424, true, "something around \"a/b\" on host:81 was refused: somebody may have locked the folder"},
        StatusText{429, false, "host:81 was asked too often in a short time; try again later"},
        StatusText{431, false,
                   "host:81 finds what comes with each request too long, such as the path or the password (status 431; "
                   "\"ovsync -v\" shows what it said)"},
        StatusText{451, false, "host:81 refuses this for legal reasons (status 451; \"ovsync -v\" shows what it said)"},
        StatusText{500, false, "host:81 failed (status 500; \"ovsync -v\" shows what it said)"},
        StatusText{501, false, "host:81 is not a WebDAV server, at least not at \"a/b\""},
        StatusText{502, false, "host:81 gets no proper answer from the server behind it; try again later"},
        StatusText{503, false, "host:81 is busy or down at the moment; try again later"},
        StatusText{504, false, "host:81 gets no answer in time from the server behind it; try again later"},
        StatusText{507, true, "host:81 has no room left; delete something there, or ask whoever runs it for more room"},
        StatusText{511, false,
                   "the network wants a login of its own before it lets anything through; open any web page in a "
                   "browser"}));

TEST_P(RefusalTextTest, SaysWhatItMeansAndKeepsTheDetails) {
    const HttpException error(Text("X failed. <html>"), GetParam().status, QUrl());
    const ErrorMessage message = MessageOf(error, GetParam().isWriting ? Writing() : Reading());
    EXPECT_EQ(message.text.toStdString(), GetParam().text);
    EXPECT_EQ(message.detail, Text("X failed. <html>"));
    EXPECT_EQ(message.status, GetParam().status);
}

TEST(ErrorTextTest, WhatIsToGoElsewhereMayBeLockedThere) {
    ErrorText::Context moving = Writing();
    moving.hasTarget = true;
    EXPECT_EQ(MessageOf(HttpException(QString(), 423, QUrl()), moving).text.toStdString(),
              "somebody has locked \"a/b\", or where it is to go, on host:81");
}

TEST(ErrorTextTest, AnAnswerIsARefusalOnlyWhereTheServiceItselfSaysNo) {
    const auto kindOf = [](int status) {
        return std::string(MessageOf(HttpException(QString(), status, QUrl())).kind);
    };
    for (const int status : {400, 403, 404, 405, 409, 412, 423, 500, 501, 507}) {
        EXPECT_EQ(kindOf(status), "refused") << status;
    }
    for (const int status : {429, 502, 503, 504, 511}) {
        EXPECT_EQ(kindOf(status), "unreachable") << status;
    }
    EXPECT_EQ(kindOf(401), "login");
    EXPECT_EQ(kindOf(302), "answer");
}

TEST(ErrorTextTest, AFolderThatTheServerKeepsToItselfIsNamed) {
    const auto textOf = [](const char* url) {
        return MessageOf(HttpException(QString(), 403, QUrl(Text(url))), Writing()).text.toStdString();
    };
    const char* const kept =
        "host:81 keeps folders of the name \".DAV\" to itself, as Apache does; --exclude .DAV leaves yours out";
    EXPECT_EQ(textOf("http://host:81/a/.DAV"), kept);
    EXPECT_EQ(textOf("http://host:81/.DAV/b"), kept);
    EXPECT_EQ(textOf("http://host:81/a.DAV/b"), "host:81 does not accept writing here");
}

AnswerSummary ElsewhereAnswer() {
    AnswerSummary answer;
    answer.status = 302;
    answer.location = "https://other/a/b";
    return answer;
}

const char* const ElsewhereText = "host:81 redirects from \"a/b\" to https://other/a/b, which ovsync does not follow";

TEST(ErrorTextTest, ARedirectionNamesItsPlaceWhoeverNoticedIt) {
    const QUrl url(Text("http://host:81/a/b"));
    EXPECT_EQ(MessageOf(AnswerError("GET", url, Text("the reason"), ElsewhereAnswer())).text, Text(ElsewhereText));
    EXPECT_EQ(MessageOf(TransactionError("PROPFIND", url, Text("the reason"), ElsewhereAnswer())).text,
              Text(ElsewhereText));
    ErrorText::Context context = Reading();
    context.lastAnswer = ElsewhereAnswer;
    EXPECT_EQ(MessageOf(HttpException(Text("why"), 302, QUrl()), context).text, Text(ElsewhereText));
}

TEST(ErrorTextTest, TheDetailsHaveTheLastAnswerWhereItIsThatOfTheFailure) {
    ErrorText::Context context = Reading();
    context.lastAnswer = [] {
        AnswerSummary answer;
        answer.status = 400;
        answer.firstBytes = "no such letter";
        return answer;
    };
    EXPECT_EQ(MessageOf(HttpException(Text("X failed."), 400, QUrl()), context).detail,
              Text("X failed. The answer was status 400, no content type, the body begins: no such letter"));
    EXPECT_EQ(MessageOf(HttpException(Text("X failed."), 403, QUrl()), context).detail, Text("X failed."));
    const AnswerError own("PUT", QUrl(Text("http://host:81/a")), Text("the reason"), context.lastAnswer());
    EXPECT_EQ(MessageOf(own, context).detail, own.Message());
}

TEST(ErrorTextTest, WhetherSomethingWasToBeWrittenIsKnownByTheRequest) {
    AnswerSummary forbidden;
    forbidden.status = 403;
    const QUrl url(Text("http://host:81/a/b"));
    EXPECT_EQ(MessageOf(AnswerError("PUT", url, QString(), forbidden)).text,
              Text("host:81 does not accept writing here"));
    EXPECT_EQ(MessageOf(AnswerError("GET", url, QString(), forbidden), Writing()).text,
              Text("host:81 does not let you read \"a/b\" without a user (-u USER)"));
}

TEST(ErrorTextTest, AWrongPasswordIsThatOfTheUser) {
    ErrorText::Context context = Reading();
    context.user = Text("ann");
    EXPECT_EQ(MessageOf(HttpException(QString(), 401, QUrl()), context).text,
              Text("the password for \"ann\" is wrong, or host:81 does not know this user"));
    EXPECT_EQ(MessageOf(HttpException(QString(), 403, QUrl()), context).text,
              Text("host:81 does not let you read \"a/b\""));
}

TEST(ErrorTextTest, AnErrorThatKnowsItsPlaceNamesIt) {
    const QUrl url(Text("http://host:81/A%20%23/c/"));
    EXPECT_EQ(MessageOf(HttpException(QString(), 404, url)).text, Text("there is no folder \"A #/c\" on host:81"));
    ErrorText::Context root = Reading();
    root.path = QString();
    EXPECT_EQ(MessageOf(HttpException(QString(), 405, QUrl()), root).text,
              Text("host:81 is not a WebDAV server, at least not at its root"));
}

TEST(ErrorTextTest, AStatusThatSaysNothingIsNamedAndNoneLeavesTheMessage) {
    EXPECT_EQ(MessageOf(HttpException(Text("why"), 0, QUrl())).text, Text("why"));
    EXPECT_EQ(MessageOf(HttpException(Text("why"), 206, QUrl())).text,
              Text("the answer of host:81 cannot be used (status 206; \"ovsync -v\" shows what it said)"));
}

ErrorMessage OnTheWay(Cause cause) {
    return MessageOf(TransactionError("GET", QUrl(Text("http://host:81/a/b")), Text("the reason"), {}, cause));
}

TEST(ErrorTextTest, WhatHappenedOnTheWayIsNamed) {
    EXPECT_EQ(OnTheWay(Cause::UnknownHost).text, Text("there is no server host:81, or its name cannot be looked up"));
    EXPECT_EQ(OnTheWay(Cause::NoConnection).text, Text("host:81 cannot be reached"));
    EXPECT_EQ(OnTheWay(Cause::ConnectTimeout).text, Text("host:81 cannot be reached: no connection was made in time"));
    EXPECT_EQ(OnTheWay(Cause::NotTrusted).text,
              Text("the certificate of host:81 is not trusted (--ca-file FILE trusts it)"));
    EXPECT_EQ(OnTheWay(Cause::Silence).text,
              Text("host:81 was silent for too long (--silence-limit SECONDS waits longer)"));
    EXPECT_EQ(OnTheWay(Cause::CutOff).text, Text("the answer of host:81 was cut off"));
    EXPECT_EQ(OnTheWay(Cause::Cancelled).text, Text("stopped"));
    EXPECT_EQ(OnTheWay(Cause::Other).text, Text("host:81: the reason"));
}

TEST(ErrorTextTest, EachCauseHasATextAKindAndTheDetails) {
    for (int cause = 0; cause <= static_cast<int>(Cause::Other); ++cause) {
        const ErrorMessage message = OnTheWay(static_cast<Cause>(cause));
        EXPECT_FALSE(message.text.isEmpty()) << cause;
        EXPECT_NE(std::string(message.kind), "") << cause;
        EXPECT_THAT(message.detail.toStdString(), HasSubstr("GET http://host:81/a/b failed: the reason")) << cause;
    }
    EXPECT_STREQ(OnTheWay(Cause::Expired).kind, "certificate");
    EXPECT_STREQ(OnTheWay(Cause::Slowness).kind, "timeout");
    EXPECT_STREQ(OnTheWay(Cause::UnknownProxy).kind, "unreachable");
    EXPECT_STREQ(OnTheWay(Cause::CutOff).kind, "answer");
    EXPECT_STREQ(OnTheWay(Cause::Cancelled).kind, "stopped");
}

ErrorMessage Answered(int status, const char* contentType) {
    AnswerSummary answer;
    answer.status = status;
    answer.contentType = contentType;
    answer.firstBytes = "<html><body>";
    return MessageOf(TransactionError("PROPFIND", QUrl(Text("http://host:81/")), Text("the reason"), answer));
}

TEST(ErrorTextTest, AWebPageIsNotShownButNamed) {
    EXPECT_EQ(Answered(200, "text/html; charset=utf-8").text,
              Text("host:81 is not a WebDAV server, at least not at \"a/b\": a web page came"));
    EXPECT_THAT(Answered(200, "text/html").detail.toStdString(), HasSubstr("<html><body>"));
    EXPECT_THAT(Answered(307, "text/html").text.toStdString(), HasSubstr("redirects from \"a/b\""));
    EXPECT_EQ(Answered(207, "text/xml").text, Text("the answer of host:81 cannot be used: the reason"));
    EXPECT_EQ(Answered(304, "").text, Text("the answer of host:81 cannot be used: the reason"));
    EXPECT_EQ(Answered(301, "").status, 301);
}

TEST(ErrorTextTest, TheDiskIsNamedByWhatIsWrongWithIt) {
    EXPECT_EQ(MessageOf(LocalError(Text("/d/f"), ENOSPC)).text, Text("the disk is full: /d/f"));
    EXPECT_EQ(MessageOf(LocalError(Text("/d/f"), EACCES)).text, Text("no permission for /d/f"));
    EXPECT_EQ(MessageOf(LocalError(Text("/d/f"), EROFS)).text, Text("the disk cannot be written: /d/f"));
    EXPECT_EQ(MessageOf(LocalError(Text("/d/f"), EIO)).text, Text("the disk failed at /d/f"));
    EXPECT_EQ(MessageOf(LocalError(Text("/d/f"), ENOENT)).text, Text("/d/f: No such file or directory"));
    const QString temporary = ovsync::local::TemporaryBeside(Text("/d/f"));
    EXPECT_EQ(MessageOf(LocalError(temporary, ENOENT)).text, Text("/d: No such file or directory"));
    EXPECT_EQ(MessageOf(LocalError(temporary, EACCES)).text, Text("no permission for /d"));
    EXPECT_STREQ(MessageOf(LocalError(Text("/d/f"), ENOENT)).kind, "file");
}

TEST(ErrorTextTest, OthersAreInWordsOfTheirOwn) {
    EXPECT_EQ(MessageOf(ovsync::store::StoreError(Text("why"))).text, Text("why"));
    EXPECT_STREQ(MessageOf(ovsync::store::StoreError(Text("why"))).kind, "records");
    EXPECT_EQ(MessageOf(sync::core::SyncException(Text("why"))).text, Text("why"));
    EXPECT_EQ(MessageOf(ovsync::report::Cancelled()).text, Text("stopped"));
}

}  // namespace
