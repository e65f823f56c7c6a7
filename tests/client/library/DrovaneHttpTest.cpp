#include "client/library/DrovaneHttp.h"

#include <gtest/gtest.h>

#include "host/core/SyncException.h"
#include "tests/fakes/Printers.h"

namespace ovsync {
namespace library {

namespace {

DrovaneHttp At(const char* base) {
    sync::config::ServerConfiguration server;
    server.baseUrl = QUrl(QString::fromLatin1(base));
    return DrovaneHttp(server);
}

TEST(DrovaneHttpTest, TheServiceIsWhereTheAccountIs) {
    EXPECT_EQ(At("http://host:8080").GetServiceUrl()->toEncoded(), "http://host:8080/");
    EXPECT_EQ(At("https://host/remote/d%C3%A4v").GetServiceUrl()->toEncoded(), "https://host/remote/d%C3%A4v/");
}

TEST(DrovaneHttpTest, TheSyncConfigurationLiesBelowTheService) {
    EXPECT_EQ(At("http://host:8080/").GetSyncConfigUrl()->toEncoded(), "http://host:8080/.ovs/sync-config.xml");
    EXPECT_EQ(At("https://host/remote/d%C3%A4v").GetSyncConfigUrl()->toEncoded(),
              "https://host/remote/d%C3%A4v/.ovs/sync-config.xml");
}

TEST(DrovaneHttpTest, AddressesHoldNoCredentials) {
    EXPECT_EQ(At("http://ann:secret@host/?q#f").GetSyncConfigUrl()->toEncoded(), "http://host/.ovs/sync-config.xml");
}

TEST(DrovaneHttpTest, WhoeverAsksOwnsTheAddress) {
    DrovaneHttp http = At("http://host/");
    http.GetServiceUrl()->setHost(QStringLiteral("other"));
    EXPECT_EQ(http.GetServiceUrl()->toEncoded(), "http://host/");
}

TEST(DrovaneHttpTest, AServiceWithoutAnHttpUrlIsNone) {
    for (const char* base : {"", "ftp://ann:secret@host/", "/path"}) {
        try {
            At(base);
            ADD_FAILURE() << base;
        } catch (const sync::core::SyncException& e) {
            EXPECT_EQ(e.Utf8Message().find("secret"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace library
}  // namespace ovsync
