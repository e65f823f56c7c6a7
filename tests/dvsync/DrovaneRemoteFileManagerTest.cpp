#include "dvsync/DrovaneRemoteFileManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utime.h>

#include <QFileInfo>
#include <QTemporaryFile>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/http/HttpException.h"
#include "tests/dvsync/LogRecorder.h"
#include "tests/dvsync/RemoteManagerTest.h"
#include "tests/fakes/Layout.h"
#include "tests/fakes/Records.h"

namespace sync {
namespace dv {
namespace dvsync {

class DrovaneRemoteFileManagerAccess {
public:
    static std::shared_ptr<http::DAVPropfindResult> ProcessPropfindResult(
        DrovaneRemoteFileManager& manager, std::shared_ptr<http::DAVPropfindRequest> request) {
        return manager._ProcessPropfindResult(std::move(request));
    }
    static bool AnyValueIsMissing(DrovaneRemoteFileManager& manager, const QString& a, const QString& b) {
        return manager._AnyValueIsMissing(a, b);
    }
    static int ServerIdOf(const DrovaneRemoteFileManager& manager) { return manager.serverId; }
    static std::vector<const void*> Members(const DrovaneRemoteFileManager& manager) {
        return {&manager.urlBuilder,
                &manager.requestManager,
                &manager.authenticatorFactory,
                &manager.httpFactory,
                &manager.networkAccessManagerFactory,
                &manager.serverId,
                &manager.serverConfiguration,
                &manager.syncConfiguration};
    }
};

}  // namespace dvsync
}  // namespace dv
}  // namespace sync

namespace {

using sync::config::FileConfiguration;
using sync::config::FolderConfiguration;
using sync::config::ServerConfiguration;
using sync::core::SyncException;
using sync::dv::dvsync::DrovaneRemoteFileManager;
using sync::dv::dvsync::DrovaneRemoteFileManagerAccess;
using sync::http::DAVPropfindProperties;
using sync::http::DAVPropfindResponse;
using sync::http::DAVPropfindResult;
using sync::http::HttpException;
using sync::interf::IHttpRequest;
using testing::_;
using testing::ElementsAre;
using testing::Field;
using testing::InSequence;
using testing::NiceMock;
using testing::Throw;
using tests::FieldsOf;
using tests::FolderServerId;
using tests::LogRecorder;
using tests::ServerId;
using tests::Text;

const QDateTime SyncTime = QDateTime::fromMSecsSinceEpoch(1600000000123);
const QDateTime ServerTime = QDateTime::fromMSecsSinceEpoch(1700000000000);

std::shared_ptr<DAVPropfindResult> ResultWithFiles(std::initializer_list<const char*> names) {
    auto result = std::make_shared<DAVPropfindResult>();
    for (const char* name : names) {
        DAVPropfindProperties properties;
        properties.filename = Text(name);
        properties.resourceClassType = Text("drovane.objects.File");
        result->fileResponses.insert(Text(name), DAVPropfindResponse(Text("/folder/") + Text(name), properties));
    }
    return result;
}

class DrovaneRemoteFileManagerTest : public tests::RemoteManagerTest {
protected:
    DrovaneRemoteFileManagerTest() : RemoteManagerTest("folder") {
        _folder.setLastSyncTime(SyncTime);
        _folder.serverKey = 91;
        _folder.serverRootPath = Text("fol");
        _folder.companionServerPath = Text("companion");
        _folder.localPath = Text("/local");
        _folder.lastModifiedDate = QDateTime::fromMSecsSinceEpoch(1500000000000);
    }

    void AnswerWith(int status, std::shared_ptr<DAVPropfindResult> result = nullptr) {
        _propfind->statusCode = status;
        _propfind->result = std::move(result);
    }

    /// The settings of the account that the managers serve.
    static auto IsTheServer() { return Field(&ServerConfiguration::baseUrl, QUrl(Text("http://service.test/"))); }

    /// How many hold what an operation has in hand while it runs.
    std::vector<long> HoldersOfWhatAnOperationMakes() const {
        return {_url.use_count(), _propfind.use_count(), _propfind->result.use_count()};
    }

    const std::shared_ptr<NiceMock<tests::MockRequestManager>> _requestManager =
        std::make_shared<NiceMock<tests::MockRequestManager>>();
    DrovaneRemoteFileManager _manager{_urlBuilder, _requestManager, ServerId, nullptr, _httpFactory, nullptr, nullptr};
    std::shared_ptr<QVector<FileConfiguration>> _files;
};

TEST_F(DrovaneRemoteFileManagerTest, TheMetaObjectHasItsNameAndNothingOfItsOwn) {
    const QMetaObject& meta = DrovaneRemoteFileManager::staticMetaObject;
    EXPECT_STREQ(meta.className(), "sync::dv::dvsync::DrovaneRemoteFileManager");
    EXPECT_STREQ(meta.superClass()->className(), "sync::interf::IRemoteFileManager");
    EXPECT_EQ(meta.methodCount(), meta.methodOffset());
    EXPECT_EQ(meta.propertyCount(), meta.propertyOffset());
}

TEST_F(DrovaneRemoteFileManagerTest, TextsCanBeTranslatedInBothForms) {
    EXPECT_EQ(DrovaneRemoteFileManager::tr("text", "comment"), Text("text"));
    EXPECT_EQ(DrovaneRemoteFileManager::tr("text", "comment", 1), Text("text"));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    EXPECT_EQ(DrovaneRemoteFileManager::trUtf8("text", "comment"), Text("text"));
    EXPECT_EQ(DrovaneRemoteFileManager::trUtf8("text", "comment", 1), Text("text"));
#pragma GCC diagnostic pop
}

TEST_F(DrovaneRemoteFileManagerTest, TheMembersLieOneBehindTheOtherAndAreAll) {
    EXPECT_THAT(tests::OffsetsIn(_manager, DrovaneRemoteFileManagerAccess::Members(_manager)),
                ElementsAre(16, 32, 48, 64, 80, 96, 104, 112));
    EXPECT_EQ(sizeof(DrovaneRemoteFileManager), 128U);
}

TEST_F(DrovaneRemoteFileManagerTest, HasNoVirtualOperationsButThoseOfItsInterface) {
    EXPECT_EQ(tests::SlotCountOf<DrovaneRemoteFileManager>(), tests::SlotCountOf<sync::interf::IRemoteFileManager>());
}

TEST_F(DrovaneRemoteFileManagerTest, TheSettingsOfTheServerAreReadOnceAtConstruction) {
    EXPECT_CALL(*_installed.ServerConfigManager(), GetServerConfiguration(ServerId)).Times(1);
    const int askedBefore = _installed.Factory().serverConfigManagersAskedFor;
    DrovaneRemoteFileManager manager(_urlBuilder, _requestManager, ServerId, nullptr, _httpFactory, nullptr, nullptr);
    EXPECT_EQ(DrovaneRemoteFileManagerAccess::ServerIdOf(manager), ServerId);
    testing::Mock::VerifyAndClearExpectations(_installed.ServerConfigManager().get());
    EXPECT_CALL(*_installed.ServerConfigManager(), GetServerConfiguration(_)).Times(0);
    AnswerWith(207, ResultWithFiles({}));
    manager.GetNameSortedFilesByFolder(_folder, _files);
    manager.GetFileByName(_folder, Text("a"));
    EXPECT_EQ(_installed.Factory().serverConfigManagersAskedFor, askedBefore + 1);
    EXPECT_EQ(_installed.Factory().fileConfigManagersAskedFor, 0);
}

TEST_F(DrovaneRemoteFileManagerTest, TheSourceOfTheSettingsIsReleased) {
    const long before = _installed.ServerConfigManager().use_count();
    const DrovaneRemoteFileManager manager(_urlBuilder, _requestManager, ServerId, nullptr, _httpFactory, nullptr,
                                           nullptr);
    EXPECT_EQ(_installed.ServerConfigManager().use_count(), before);
}

TEST_F(DrovaneRemoteFileManagerTest, WithoutAnInstalledConfigurationConstructionFails) {
    sync::factory::ConfigurationFactory::Install(nullptr);
    EXPECT_THROW(
        DrovaneRemoteFileManager(_urlBuilder, _requestManager, ServerId, nullptr, _httpFactory, nullptr, nullptr),
        SyncException);
}

TEST_F(DrovaneRemoteFileManagerTest, CollaboratorsAreKeptForTheManagersLife) {
    // What counts is who holds them: the pointers may lead nowhere.
    const auto urlBuilder = std::make_shared<NiceMock<tests::MockUrlBuilder>>();
    const auto requestManager = std::make_shared<NiceMock<tests::MockRequestManager>>();
    const auto httpFactory = std::make_shared<NiceMock<tests::MockHttpFactory>>();
    const auto owner = std::make_shared<int>();
    const std::shared_ptr<sync::interf::factory::IRequestAuthenticatorFactory> authenticatorFactory(owner, nullptr);
    const std::shared_ptr<sync::interf::factory::INetworkAccessManagerFactory> networkFactory(owner, nullptr);
    const std::shared_ptr<sync::interf::ISyncConfiguration> syncConfiguration(owner, nullptr);
    const auto holders = [&] {
        return std::vector<long>{urlBuilder.use_count(), requestManager.use_count(), httpFactory.use_count(),
                                 owner.use_count()};
    };
    const std::vector<long> before = holders();
    {
        const DrovaneRemoteFileManager manager(urlBuilder, requestManager, ServerId, authenticatorFactory, httpFactory,
                                               networkFactory, syncConfiguration);
        EXPECT_THAT(holders(), ElementsAre(before[0] + 1, before[1] + 1, before[2] + 1, before[3] + 3));
    }
    EXPECT_EQ(holders(), before);
}

TEST_F(DrovaneRemoteFileManagerTest, CollaboratorsAreReleasedFromTheLastToTheFirst) {
    std::vector<std::string> released;
    const auto holderOf = [&released](const char* name) {
        return std::shared_ptr<void>(nullptr, [&released, name](void*) { released.emplace_back(name); });
    };
    namespace interf = sync::interf;
    auto manager = std::make_unique<DrovaneRemoteFileManager>(
        std::shared_ptr<interf::IUrlBuilder>(holderOf("URLs"), nullptr),
        std::shared_ptr<interf::IRequestManager>(holderOf("requests"), nullptr), ServerId,
        std::shared_ptr<interf::factory::IRequestAuthenticatorFactory>(holderOf("authenticators"), nullptr),
        std::shared_ptr<interf::factory::IHttpFactory>(holderOf("HTTP"), nullptr),
        std::shared_ptr<interf::factory::INetworkAccessManagerFactory>(holderOf("network"), nullptr),
        std::shared_ptr<interf::ISyncConfiguration>(holderOf("configuration"), nullptr));
    EXPECT_TRUE(released.empty());
    manager.reset();
    EXPECT_THAT(released, ElementsAre("configuration", "network", "HTTP", "authenticators", "requests", "URLs"));
}

TEST_F(DrovaneRemoteFileManagerTest, WhatAnOperationMakesIsReleasedWhenItReturns) {
    AnswerWith(207, ResultWithFiles({"a"}));
    const std::vector<long> before = HoldersOfWhatAnOperationMakes();
    _manager.GetNameSortedFilesByFolder(_folder, _files);
    EXPECT_EQ(HoldersOfWhatAnOperationMakes(), before);
    _manager.GetFileByName(_folder, Text("a"));
    EXPECT_EQ(HoldersOfWhatAnOperationMakes(), before);
    _propfind->statusCode = 500;
    EXPECT_THROW(_manager.GetNameSortedFilesByFolder(_folder, _files), HttpException);
    EXPECT_THROW(_manager.GetFileByName(_folder, Text("a")), HttpException);
    EXPECT_EQ(HoldersOfWhatAnOperationMakes(), before);
}

TEST_F(DrovaneRemoteFileManagerTest, NothingIsLogged) {
    const LogRecorder recorder(LOG4CPLUS_TEXT(""));
    for (const int status : {207, 304, 404, 500}) {
        AnswerWith(status, ResultWithFiles({"a"}));
        try {
            _manager.GetNameSortedFilesByFolder(_folder, _files);
        } catch (const HttpException&) {
            EXPECT_EQ(status, 500);
        }
        try {
            _manager.GetFileByName(_folder, Text("a"));
        } catch (const HttpException&) {
            EXPECT_GE(status, 404);
        }
    }
    FileConfiguration local;
    for (const int syncMode : {0, 2}) {
        local.syncMode = syncMode;
        _manager.ShouldDownloadFile(FileConfiguration(), local);
    }
    EXPECT_TRUE(recorder.Records().empty());
}

TEST_F(DrovaneRemoteFileManagerTest, AListingAsksForTheFoldersChildrenSinceItsLastSync) {
    const InSequence inOrder;
    EXPECT_CALL(*_urlBuilder, BuildUrl(IsTheServer(), Text("folder")));
    EXPECT_CALL(*_httpFactory, CreatePropfindRequest(_url, FolderServerId, 1));
    EXPECT_CALL(*_requestManager, Execute(ElementsAre(_propfind)))
        .WillOnce([this](const QList<std::shared_ptr<IHttpRequest>>&) {
            EXPECT_EQ(_propfind->modifiedSinceTime, SyncTime);
            EXPECT_EQ(_propfind->modifiedSinceTime.timeSpec(), SyncTime.timeSpec());
            EXPECT_TRUE(_propfind->properties.isEmpty());
            AnswerWith(207, ResultWithFiles({"b", "a"}));
        });
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 0);
    ASSERT_EQ(_files->size(), 2);
    EXPECT_EQ(_files->at(0).name, Text("a"));
    EXPECT_EQ(_files->at(1).name, Text("b"));
    EXPECT_EQ(_files->at(0).serverId, FolderServerId);
}

TEST_F(DrovaneRemoteFileManagerTest, TheTimeOfAFolderThatWasNeverListedIsGivenToTheRequestAsItIs) {
    _folder.setLastSyncTime(QDateTime());
    _propfind->modifiedSinceTime = ServerTime;
    _manager.GetNameSortedFilesByFolder(_folder, _files);
    EXPECT_FALSE(_propfind->modifiedSinceTime.isValid());
}

TEST_F(DrovaneRemoteFileManagerTest, AListingIsInTheOrderOfTheKeysAndNotOfTheNames) {
    const auto named = ResultWithFiles({"a", "b", "c"});
    const auto result = std::make_shared<DAVPropfindResult>();
    result->fileResponses.insert(Text("1"), named->fileResponses.value(Text("b")));
    result->fileResponses.insert(Text("2"), named->fileResponses.value(Text("c")));
    result->fileResponses.insert(Text("3"), named->fileResponses.value(Text("a")));
    AnswerWith(207, result);
    _manager.GetNameSortedFilesByFolder(_folder, _files);
    ASSERT_EQ(_files->size(), 3);
    EXPECT_EQ(_files->at(0).name, Text("b"));
    EXPECT_EQ(_files->at(1).name, Text("c"));
    EXPECT_EQ(_files->at(2).name, Text("a"));
}

TEST_F(DrovaneRemoteFileManagerTest, EveryListingGivesAVectorOfItsOwn) {
    AnswerWith(207, ResultWithFiles({"a"}));
    _manager.GetNameSortedFilesByFolder(_folder, _files);
    const auto first = _files;
    AnswerWith(207, ResultWithFiles({"b", "c"}));
    _manager.GetNameSortedFilesByFolder(_folder, _files);
    EXPECT_NE(_files, first);
    EXPECT_EQ(_files->size(), 2);
    ASSERT_EQ(first->size(), 1);
    EXPECT_EQ(first->at(0).name, Text("a"));
}

TEST_F(DrovaneRemoteFileManagerTest, AListingChangesNothingOfItsFolderButTheServersTime) {
    for (const int status : {207, 304}) {
        _folder = tests::FullFolder();
        FolderConfiguration expected = _folder;
        const auto result = ResultWithFiles({"a"});
        // Earlier than the one before, too.
        for (const QDateTime& time : {ServerTime, SyncTime}) {
            result->serverTime = time;
            AnswerWith(status, result);
            _manager.GetNameSortedFilesByFolder(_folder, _files);
            expected.setLastServerSyncRequestTime(time);
            EXPECT_EQ(FieldsOf(_folder), FieldsOf(expected)) << status;
        }
    }
}

TEST_F(DrovaneRemoteFileManagerTest, AListingDoesNotLookAtTheSingleResponse) {
    const auto result = std::make_shared<DAVPropfindResult>();
    result->isSingleResponse = true;
    result->singleResponse = ResultWithFiles({"single"})->fileResponses.begin().value();
    AnswerWith(207, result);
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 0);
    EXPECT_TRUE(_files->isEmpty());
    AnswerWith(304, result);
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 304);
}

TEST_F(DrovaneRemoteFileManagerTest, AListingAnsweredWithoutAResultIsAnEmptyVector) {
    AnswerWith(207);
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 0);
    ASSERT_TRUE(_files);
    EXPECT_TRUE(_files->isEmpty());
}

TEST_F(DrovaneRemoteFileManagerTest, AListingOfAnUnknownFolderReturns404AndTouchesNothing) {
    const auto result = ResultWithFiles({"a"});
    result->serverTime = ServerTime;
    AnswerWith(404, result);
    const auto before = std::make_shared<QVector<FileConfiguration>>();
    _files = before;
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 404);
    EXPECT_EQ(_files, before);
    EXPECT_FALSE(_folder.getLastServerSyncRequestTime().isValid());
}

TEST_F(DrovaneRemoteFileManagerTest, AnUnchangedListingReturns304LeavesTheFilesAndRecordsTheServersTime) {
    const auto result = ResultWithFiles({"a"});
    result->serverTime = ServerTime;
    AnswerWith(304, result);
    const auto before = std::make_shared<QVector<FileConfiguration>>();
    _files = before;
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 304);
    EXPECT_EQ(_files, before);
    EXPECT_EQ(_folder.getLastServerSyncRequestTime(), ServerTime);
}

TEST_F(DrovaneRemoteFileManagerTest, AnInvalidServerTimeIsNotRecorded) {
    _folder.setLastServerSyncRequestTime(SyncTime);
    for (const int status : {207, 304}) {
        AnswerWith(status, std::make_shared<DAVPropfindResult>());
        _manager.GetNameSortedFilesByFolder(_folder, _files);
        EXPECT_EQ(_folder.getLastServerSyncRequestTime(), SyncTime) << status;
    }
    AnswerWith(304);
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 304);
    EXPECT_EQ(_folder.getLastServerSyncRequestTime(), SyncTime);
}

class ListingFailureTest : public DrovaneRemoteFileManagerTest, public testing::WithParamInterface<int> {};

TEST_P(ListingFailureTest, ThrowsWithTheUrlInTheMessageOnlyAndTouchesNothing) {
    const auto result = ResultWithFiles({"a"});
    result->serverTime = ServerTime;
    AnswerWith(GetParam(), result);
    const auto before = std::make_shared<QVector<FileConfiguration>>();
    _files = before;
    EXPECT_CALL(*_requestManager, Execute(_)).Times(1);
    try {
        _manager.GetNameSortedFilesByFolder(_folder, _files);
        FAIL() << "nothing was thrown";
    } catch (const HttpException& e) {
        EXPECT_EQ(e.what(), "GetNameSortedFilesByFolder with url http://service.test/folder failed with error code " +
                                std::to_string(GetParam()));
        EXPECT_EQ(e.StatusCode(), GetParam());
        EXPECT_TRUE(e.Url().isEmpty());
    }
    EXPECT_EQ(_files, before);
    EXPECT_FALSE(_folder.getLastServerSyncRequestTime().isValid());
}

INSTANTIATE_TEST_SUITE_P(Statuses, ListingFailureTest,
                         testing::Values(302, 400, 401, 403, 405, 409, 410, 423, 500, 503, 600));

class ListingAnswerTest : public DrovaneRemoteFileManagerTest, public testing::WithParamInterface<int> {};

TEST_P(ListingAnswerTest, IsReadAsAListing) {
    AnswerWith(GetParam(), ResultWithFiles({"a"}));
    EXPECT_CALL(*_requestManager, Execute(_)).Times(1);
    EXPECT_EQ(_manager.GetNameSortedFilesByFolder(_folder, _files), 0);
    EXPECT_EQ(_files->size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ListingAnswerTest, testing::Values(0, 200, 204, 207, 301, 303, 307, 399));

TEST_F(DrovaneRemoteFileManagerTest, AUrlThatLooksLikeAPlaceholderStaysAsItIsInTheMessage) {
    *_url = QUrl::fromEncoded("http://service.test/A%1B%250");
    AnswerWith(500);
    const QString expectedUrl = _url->toString();
    ASSERT_TRUE(expectedUrl.contains(Text("%1")));
    try {
        _manager.GetNameSortedFilesByFolder(_folder, _files);
        FAIL() << "nothing was thrown";
    } catch (const HttpException& e) {
        EXPECT_EQ(e.Message(),
                  Text("GetNameSortedFilesByFolder with url ") + expectedUrl + Text(" failed with error code 500"));
    }
}

TEST_F(DrovaneRemoteFileManagerTest, AllOfTheUrlStandsInTheMessage) {
    *_url = QUrl(Text("http://user:secret@service.test/folder/?a=b#c"));
    AnswerWith(500);
    try {
        _manager.GetNameSortedFilesByFolder(_folder, _files);
        FAIL() << "nothing was thrown";
    } catch (const HttpException& e) {
        EXPECT_STREQ(e.what(),
                     "GetNameSortedFilesByFolder with url http://user:secret@service.test/folder/?a=b#c failed with "
                     "error code 500");
    }
    *_url = QUrl(Text("http://service.test/folder/"));
    try {
        _manager.GetFileByName(_folder, Text("a"));
        FAIL() << "nothing was thrown";
    } catch (const HttpException& e) {
        EXPECT_STREQ(e.what(), "GetFileByName with url http://service.test/folder/ failed with error code 500");
    }
}

TEST_F(DrovaneRemoteFileManagerTest, AUrlWithNonAsciiCharactersSurvivesInTheMessage) {
    *_url = QUrl(Text("http://service.test/Gr\xC3\xB6\xC3\x9F\x65"));
    AnswerWith(500);
    try {
        _manager.GetNameSortedFilesByFolder(_folder, _files);
        FAIL() << "nothing was thrown";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("/Gr\xC3\xB6\xC3\x9F\x65 failed"));
    }
}

TEST_F(DrovaneRemoteFileManagerTest, WhatACollaboratorThrowsPassesThrough) {
    EXPECT_CALL(*_requestManager, Execute(_)).WillRepeatedly(Throw(SyncException(Text("no answer"))));
    EXPECT_THROW(_manager.GetNameSortedFilesByFolder(_folder, _files), SyncException);
    EXPECT_THROW(_manager.GetFileByName(_folder, Text("a")), SyncException);
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupAsksForTheFileItselfUnconditionally) {
    const InSequence inOrder;
    EXPECT_CALL(*_urlBuilder, BuildUrl(IsTheServer(), Text("folder/a b.txt")));
    EXPECT_CALL(*_httpFactory, CreatePropfindRequest(_url, FolderServerId, 0));
    EXPECT_CALL(*_requestManager, Execute(ElementsAre(_propfind)));
    _manager.GetFileByName(_folder, Text("a b.txt"));
    EXPECT_FALSE(_propfind->modifiedSinceTime.isValid());
    EXPECT_TRUE(_propfind->properties.isEmpty());
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupPutsOneSlashBetweenTheFoldersPathAndTheNameWhateverTheyAre) {
    const InSequence inOrder;
    EXPECT_CALL(*_urlBuilder, BuildUrl(_, Text("/a")));
    EXPECT_CALL(*_urlBuilder, BuildUrl(_, Text("folder// a ")));
    EXPECT_CALL(*_urlBuilder, BuildUrl(_, Text("folder/")));
    _folder.serverPath = QString();
    _manager.GetFileByName(_folder, Text("a"));
    _folder.serverPath = Text("folder/");
    _manager.GetFileByName(_folder, Text(" a "));
    _folder.serverPath = Text("folder");
    _manager.GetFileByName(_folder, QString());
}

TEST_F(DrovaneRemoteFileManagerTest, ANameWithASlashIsAppendedAsItStands) {
    EXPECT_CALL(*_urlBuilder, BuildUrl(_, Text("folder/sub/../100%25.txt")));
    _manager.GetFileByName(_folder, Text("sub/../100%25.txt"));
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupWithoutAResultGivesADefaultRecord) {
    AnswerWith(207);
    const FileConfiguration file = _manager.GetFileByName(_folder, Text("a"));
    EXPECT_EQ(file.serverId, -1);
    EXPECT_TRUE(file.name.isEmpty());
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupWithNeitherASingleResponseNorEntriesGivesADefaultRecord) {
    const auto result = std::make_shared<DAVPropfindResult>();
    result->collectionResponses.insert(Text("a"), ResultWithFiles({"a"})->fileResponses.constBegin().value());
    AnswerWith(207, result);
    EXPECT_EQ(_manager.GetFileByName(_folder, Text("a")).serverId, -1);
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupPrefersTheSingleResponseToTheEntries) {
    const auto result = ResultWithFiles({"a"});
    result->isSingleResponse = true;
    result->singleResponse = ResultWithFiles({"single"})->fileResponses.constBegin().value();
    AnswerWith(207, result);
    EXPECT_EQ(_manager.GetFileByName(_folder, Text("a")).name, Text("single"));
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupTakesTheFirstEntryInKeyOrder) {
    AnswerWith(207, ResultWithFiles({"z", "m", "x"}));
    EXPECT_EQ(_manager.GetFileByName(_folder, Text("z")).name, Text("m"));
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupMapsWhateverThePathNamesAsAFile) {
    DAVPropfindProperties properties;
    properties.filename = Text("f");
    properties.resourceClassType = Text("drovane.objects.Folder");
    const auto result = std::make_shared<DAVPropfindResult>();
    result->fileResponses.insert(Text("f"), DAVPropfindResponse(Text("/folder/f/"), properties));
    result->fileResponses.insert(Text("g"), ResultWithFiles({"g"})->fileResponses.begin().value());
    AnswerWith(207, result);
    EXPECT_EQ(_manager.GetFileByName(_folder, Text("f")).name, Text("f"));
    result->isSingleResponse = true;
    result->singleResponse = DAVPropfindResponse(Text("/folder/s/"), properties);
    EXPECT_EQ(_manager.GetFileByName(_folder, Text("f")).serverPath, Text("folder/s/"));
}

TEST_F(DrovaneRemoteFileManagerTest, ALookupGivesARecordOfTheFolder) {
    const auto result = ResultWithFiles({"a"});
    for (const bool isSingleResponse : {false, true}) {
        result->isSingleResponse = isSingleResponse;
        result->singleResponse = result->fileResponses.begin().value();
        AnswerWith(207, result);
        const FileConfiguration file = _manager.GetFileByName(_folder, Text("other"));
        EXPECT_EQ(file.name, Text("a"));
        EXPECT_EQ(file.serverId, FolderServerId);
        EXPECT_EQ(file.serverPath, Text("folder/a"));
        EXPECT_EQ(file.localPath, Text("/localder/a"));
    }
}

class LookupAnswerTest : public DrovaneRemoteFileManagerTest, public testing::WithParamInterface<int> {};

TEST_P(LookupAnswerTest, IsReadAsAnAnswer) {
    AnswerWith(GetParam(), ResultWithFiles({"a"}));
    EXPECT_CALL(*_requestManager, Execute(_)).Times(2);
    EXPECT_EQ(_manager.GetFileByName(_folder, Text("a")).name, Text("a"));
    _propfind->result->isSingleResponse = true;
    _propfind->result->singleResponse = ResultWithFiles({"single"})->fileResponses.begin().value();
    EXPECT_EQ(_manager.GetFileByName(_folder, Text("a")).name, Text("single"));
}

INSTANTIATE_TEST_SUITE_P(Statuses, LookupAnswerTest, testing::Values(0, 200, 204, 207, 301, 302, 304, 307, 399));

class LookupFailureTest : public DrovaneRemoteFileManagerTest, public testing::WithParamInterface<int> {};

TEST_P(LookupFailureTest, ThrowsWithTheUrlInTheMessageOnly) {
    AnswerWith(GetParam(), ResultWithFiles({"a"}));
    EXPECT_CALL(*_requestManager, Execute(_)).Times(1);
    try {
        _manager.GetFileByName(_folder, Text("a"));
        FAIL() << "nothing was thrown";
    } catch (const HttpException& e) {
        EXPECT_EQ(e.what(), "GetFileByName with url http://service.test/folder failed with error code " +
                                std::to_string(GetParam()));
        EXPECT_EQ(e.StatusCode(), GetParam());
        EXPECT_TRUE(e.Url().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Statuses, LookupFailureTest, testing::Values(400, 401, 403, 404, 409, 423, 500, 503, 600));

TEST_F(DrovaneRemoteFileManagerTest, ProcessingAGoodAnswerGivesItsResult) {
    for (const int status : {0, 200, 207, 304, 399}) {
        AnswerWith(status, ResultWithFiles({}));
        EXPECT_EQ(DrovaneRemoteFileManagerAccess::ProcessPropfindResult(_manager, _propfind), _propfind->result);
    }
    AnswerWith(207);
    EXPECT_FALSE(DrovaneRemoteFileManagerAccess::ProcessPropfindResult(_manager, _propfind));
}

TEST_F(DrovaneRemoteFileManagerTest, ProcessingABadAnswerThrowsWithTheRequestsUrl) {
    _propfind->url = QUrl(Text("http://service.test/requested"));
    for (const int status : {302, 400, 404, 500}) {
        AnswerWith(status);
        try {
            DrovaneRemoteFileManagerAccess::ProcessPropfindResult(_manager, _propfind);
            FAIL() << "nothing was thrown";
        } catch (const HttpException& e) {
            EXPECT_EQ(e.what(), "PROPFIND with url http://service.test/requested failed with error code " +
                                    std::to_string(status));
            EXPECT_EQ(e.StatusCode(), status);
            EXPECT_EQ(e.Url(), _propfind->url);
        }
    }
}

TEST_F(DrovaneRemoteFileManagerTest, AValueIsMissingWhenEitherIsEmpty) {
    EXPECT_TRUE(DrovaneRemoteFileManagerAccess::AnyValueIsMissing(_manager, Text(""), Text("b")));
    EXPECT_TRUE(DrovaneRemoteFileManagerAccess::AnyValueIsMissing(_manager, Text("a"), Text("")));
    EXPECT_FALSE(DrovaneRemoteFileManagerAccess::AnyValueIsMissing(_manager, Text("a"), Text(" ")));
}

class ShouldDownloadFileTest : public DrovaneRemoteFileManagerTest {
protected:
    static FileConfiguration FileOfVersion(const char* version, qint64 size = 10) {
        FileConfiguration file;
        file.customProperties.insert(Text("version"), Text(version));
        file.size = size;
        return file;
    }

    bool ShouldDownload(const FileConfiguration& remote, FileConfiguration local) {
        return _manager.ShouldDownloadFile(remote, local);
    }
};

TEST_F(ShouldDownloadFileTest, VersionsAreComparedAsNumbers) {
    EXPECT_TRUE(ShouldDownload(FileOfVersion("10"), FileOfVersion("7")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("7"), FileOfVersion("10")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("10"), FileOfVersion("10")));
}

TEST_F(ShouldDownloadFileTest, VersionsHaveASignAnd32Bits) {
    EXPECT_TRUE(ShouldDownload(FileOfVersion("-1"), FileOfVersion("-2")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("-2"), FileOfVersion("-1")));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("70000"), FileOfVersion("1")));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("2147483647"), FileOfVersion("-2")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("2147483648"), FileOfVersion("1")));
}

TEST_F(ShouldDownloadFileTest, VersionsAreDecimalWhateverTheyBeginWith) {
    EXPECT_TRUE(ShouldDownload(FileOfVersion("010"), FileOfVersion("9")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("0x10"), FileOfVersion("1")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("1f"), FileOfVersion("1")));
}

TEST_F(ShouldDownloadFileTest, AVersionThatIsNoNumberReadsAsZero) {
    EXPECT_FALSE(ShouldDownload(FileOfVersion("abc"), FileOfVersion("1")));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("1"), FileOfVersion("abc")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("abc"), FileOfVersion("xyz")));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("99999999999"), FileOfVersion("1")));
}

TEST_F(ShouldDownloadFileTest, AMissingVersionOnEitherSideDownloads) {
    EXPECT_TRUE(ShouldDownload(FileOfVersion(""), FileOfVersion("1")));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("1"), FileOfVersion("")));
    EXPECT_TRUE(ShouldDownload(FileConfiguration(), FileConfiguration()));
}

TEST_F(ShouldDownloadFileTest, ALocalRecordWithoutAVersionGainsAnEmptyOne) {
    FileConfiguration local;
    const FileConfiguration remote;
    EXPECT_TRUE(_manager.ShouldDownloadFile(remote, local));
    ASSERT_TRUE(local.customProperties.contains(Text("version")));
    EXPECT_TRUE(local.customProperties.value(Text("version")).isEmpty());
    EXPECT_FALSE(remote.customProperties.contains(Text("version")));
}

TEST_F(ShouldDownloadFileTest, NothingButAMissingVersionIsWrittenIntoTheLocalRecord) {
    const FileConfiguration remote = FileOfVersion("9", 11);
    FileConfiguration local = tests::FullFile();
    FileConfiguration expected = local;
    EXPECT_TRUE(_manager.ShouldDownloadFile(remote, local));
    EXPECT_EQ(FieldsOf(local), FieldsOf(expected));
    local.customProperties.remove(Text("version"));
    EXPECT_TRUE(_manager.ShouldDownloadFile(remote, local));
    expected.customProperties.insert(Text("version"), Text(""));
    EXPECT_EQ(FieldsOf(local), FieldsOf(expected));
}

TEST_F(ShouldDownloadFileTest, OnlyVersionsAndSizesCount) {
    FileConfiguration remote = tests::FullFile();
    FileConfiguration local = FileOfVersion("7", remote.size);
    EXPECT_FALSE(ShouldDownload(remote, local));
    // What makes a record of the file on disk go by its state is nothing here, on whichever side it stands.
    remote.syncMode = 2;
    remote.stateCode = 2;
    EXPECT_FALSE(ShouldDownload(remote, local));
    local.stateCode = 2;
    remote.customProperties.insert(Text("version"), Text("8"));
    EXPECT_TRUE(ShouldDownload(remote, local));
}

TEST_F(ShouldDownloadFileTest, DifferentSizesDownload) {
    EXPECT_TRUE(ShouldDownload(FileOfVersion("3", 10), FileOfVersion("3", 11)));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("3", 11), FileOfVersion("3", 10)));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("3", 10), FileOfVersion("3", Q_INT64_C(4294967306))));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("2", 10), FileOfVersion("3", 11)));
    EXPECT_FALSE(ShouldDownload(FileOfVersion("2", 10), FileOfVersion("3", 10)));
}

class FileOnDiskModeTest : public ShouldDownloadFileTest {
protected:
    FileOnDiskModeTest() {
        EXPECT_TRUE(_file.open());
        _local.syncMode = 2;
        _local.localPath = _file.fileName();
        _fileTime = QFileInfo(_file).lastModified();
    }

    QTemporaryFile _file;
    FileConfiguration _local;
    QDateTime _fileTime;
};

TEST_F(FileOnDiskModeTest, AFileThatChangedAfterItsRecordIsKept) {
    _local.lastModifiedDate = _fileTime.addSecs(-1);
    EXPECT_FALSE(ShouldDownload(FileOfVersion("9"), _local));
}

TEST_F(FileOnDiskModeTest, AFileThatIsAsOldAsItsRecordIsFetched) {
    _local.lastModifiedDate = _fileTime;
    EXPECT_TRUE(ShouldDownload(FileOfVersion("9"), _local));
    _local.lastModifiedDate = _fileTime.addSecs(1);
    EXPECT_TRUE(ShouldDownload(FileOfVersion("9"), _local));
}

TEST_F(FileOnDiskModeTest, AFileThatChangedWithinTheSecondOfItsRecordIsFetched) {
    _local.lastModifiedDate = _fileTime.addMSecs(-999);
    EXPECT_TRUE(ShouldDownload(FileOfVersion("9"), _local));
}

TEST_F(FileOnDiskModeTest, OnlyTheTimeOfTheLastChangeOfTheContentCounts) {
    const int changed = 1500000000;
    // Windows takes no constant.
    utimbuf times = {changed + 100, changed};
    ASSERT_EQ(utime(_file.fileName().toLocal8Bit().constData(), &times), 0);
    _local.lastModifiedDate = QDateTime::fromMSecsSinceEpoch(changed * Q_INT64_C(1000));
    EXPECT_TRUE(ShouldDownload(FileOfVersion("9"), _local));
}

TEST_F(FileOnDiskModeTest, EveryOtherModeComparesVersions) {
    _local.lastModifiedDate = _fileTime.addSecs(-1);
    _local.customProperties.insert(Text("version"), Text("1"));
    FileConfiguration remote = FileOfVersion("2");
    for (const int mode : {-2, -1, 0, 1, 3, 4, 5, 6, 7, 8, 10, 258}) {
        _local.syncMode = mode;
        EXPECT_TRUE(ShouldDownload(remote, _local)) << mode;
    }
    remote.syncMode = 2;
    EXPECT_TRUE(ShouldDownload(remote, _local));
}

TEST_F(FileOnDiskModeTest, ARecordWithoutADateLiesBeforeAnyFileTime) {
    _local.lastModifiedDate = QDateTime();
    EXPECT_FALSE(ShouldDownload(FileOfVersion("9"), _local));
}

TEST_F(FileOnDiskModeTest, AMissingFileWasNotChangedAfterItsRecord) {
    _local.localPath = _file.fileName() + Text(".missing");
    _local.lastModifiedDate = QDateTime();
    EXPECT_TRUE(ShouldDownload(FileOfVersion("9"), _local));
    _local.lastModifiedDate = _fileTime;
    EXPECT_TRUE(ShouldDownload(FileOfVersion("9"), _local));
}

TEST_F(FileOnDiskModeTest, OnlyTheStatesTwoAndFourAreKept) {
    _local.lastModifiedDate = _fileTime;
    for (int state = -1; state <= 6; ++state) {
        _local.stateCode = state;
        EXPECT_EQ(ShouldDownload(FileOfVersion("9"), _local), state != 2 && state != 4) << state;
    }
    _local.stateCode = 0;
    FileConfiguration remote;
    for (const int state : {2, 4}) {
        remote.stateCode = state;
        EXPECT_TRUE(ShouldDownload(remote, _local)) << state;
    }
}

TEST_F(FileOnDiskModeTest, VersionsAreNotComparedAndNothingIsWritten) {
    _local.lastModifiedDate = _fileTime;
    _local.customProperties.clear();
    EXPECT_TRUE(_manager.ShouldDownloadFile(FileConfiguration(), _local));
    EXPECT_FALSE(_local.customProperties.contains(Text("version")));
    _local.customProperties.insert(Text("version"), Text("9"));
    EXPECT_TRUE(_manager.ShouldDownloadFile(FileOfVersion("1"), _local));
    _local.stateCode = 2;
    EXPECT_FALSE(_manager.ShouldDownloadFile(FileOfVersion("99"), _local));
}

}  // namespace
