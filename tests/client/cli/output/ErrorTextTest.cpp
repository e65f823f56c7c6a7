#include "client/cli/output/ErrorText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QUrl>
#include <cerrno>
#include <ostream>
#include <string>

#include "client/store/StoreError.h"
#include "client/sync/local/LocalError.h"
#include "client/sync/report/Cancelled.h"
#include "client/wire/TransactionError.h"
#include "host/http/HttpException.h"
#include "tests/fakes/Text.h"

namespace {

using ovsync::local::LocalError;
using ovsync::output::ErrorMessage;
using ovsync::output::ErrorText;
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
        StatusText{400, false, "host:81 refuses this (status 400)"},
        StatusText{401, false, "host:81 wants a user and a password (-u USER)"},
        StatusText{403, false, "host:81 does not let you read \"a/b\" without a user (-u USER)"},
        StatusText{403, true, "host:81 does not accept writing here"},
        StatusText{404, false, "there is no folder \"a/b\" on host:81"},
        StatusText{405, false, "host:81 is not a WebDAV server, at least not at \"a/b\""},
        StatusText{405, true, "host:81 does not accept writing here"},
        StatusText{407, false, "the proxy wants a user and a password (http_proxy=http://USER:PASSWORD@PROXY)"},
        StatusText{409, true, "the folder that this is to go into is missing on host:81"},
        StatusText{412, true, "there is something at the target on host:81, or it has just changed"},
        StatusText{413, true, "host:81 does not take anything as large as this"},
        StatusText{423, true, "somebody has locked \"a/b\" on host:81"},
        StatusText{500, false, "host:81 failed (status 500)"},
        StatusText{501, false, "host:81 is not a WebDAV server, at least not at \"a/b\""},
        StatusText{503, false, "host:81 is busy or down at the moment; try again later"},
        StatusText{507, true, "host:81 has no room left"}));

TEST_P(RefusalTextTest, SaysWhatItMeansAndKeepsTheDetails) {
    const HttpException error(Text("X failed. <html>"), GetParam().status, QUrl());
    const ErrorMessage message = MessageOf(error, GetParam().isWriting ? Writing() : Reading());
    EXPECT_EQ(message.text.toStdString(), GetParam().text);
    EXPECT_EQ(message.detail, Text("X failed. <html>"));
    EXPECT_EQ(message.status, GetParam().status);
    EXPECT_STREQ(message.kind, GetParam().status == 401 ? "login" : "refused");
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

TEST(ErrorTextTest, AStatusThatSaysNothingLeavesTheMessage) {
    EXPECT_EQ(MessageOf(HttpException(Text("why"), 200, QUrl())).text, Text("why"));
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
    EXPECT_THAT(Answered(301, "text/html").text.toStdString(), HasSubstr("redirects from \"a/b\""));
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
    EXPECT_STREQ(MessageOf(LocalError(Text("/d/f"), ENOENT)).kind, "file");
}

TEST(ErrorTextTest, OthersAreInWordsOfTheirOwn) {
    EXPECT_EQ(MessageOf(ovsync::store::StoreError(Text("why"))).text, Text("why"));
    EXPECT_STREQ(MessageOf(ovsync::store::StoreError(Text("why"))).kind, "records");
    EXPECT_EQ(MessageOf(sync::core::SyncException(Text("why"))).text, Text("why"));
    EXPECT_EQ(MessageOf(ovsync::report::Cancelled()).text, Text("stopped"));
}

}  // namespace
