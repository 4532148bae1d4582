#include "LocalHttpServer.h"
#include "ShellFakes.h"
#include "TestSupport.h"

#include "shell/ORCatalogueDownloader.h"
#include "shell/ORCatalogueInstaller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QThread>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace shell_test;

namespace {

QByteArray wallCatalogue(int version)
{
    QJsonObject material{{QStringLiteral("Id"), 1}, {QStringLiteral("Name"), QStringLiteral("Brick")},
                         {QStringLiteral("Absorption"), 2.0}, {QStringLiteral("Reflection"), 0.3}};
    return QJsonDocument(QJsonObject{{QStringLiteral("JsonVersion"), version},
                                     {QStringLiteral("Material"), QJsonArray{material}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray routerCatalogue(int version)
{
    QJsonObject vendor{{QStringLiteral("Name"), QStringLiteral("Generic")}, {QStringLiteral("Model"), QJsonArray{}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("JsonVersion"), version},
                                     {QStringLiteral("Vendor"), QJsonArray{vendor}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray versionList(const QList<std::tuple<const char*, const char*, int>>& entries)
{
    QJsonArray list;
    for (const auto& [name, required, version] : entries)
        list.append(QJsonObject{{QStringLiteral("Name"), QString::fromLatin1(name)},
                                {QStringLiteral("AppVersionRequired"), QString::fromLatin1(required)},
                                {QStringLiteral("JsonVersion"), version}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class Catalogues : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDefaults();
        folder = brisken_test::makeTempFolder(QStringLiteral("catalogues"));
        config.shippedWallMaterials = folder + QStringLiteral("/shipped/WallMaterials.json");
        config.shippedRouterModels = folder + QStringLiteral("/shipped/RouterModels.json");
        config.parametersFolder = folder + QStringLiteral("/Parameters");
        config.serviceBaseUrl = server.base();
        config.programVersion = QStringLiteral("4.0.0");
        write(config.shippedWallMaterials, wallCatalogue(7));
        write(config.shippedRouterModels, routerCatalogue(8));
    }
    QString stored(const QString& name) const { return config.parametersFolder + QLatin1Char('/') + name; }

    LocalHttpServer server;
    QString folder;
    ORCatalogueInstaller::Config config;
};

}

TEST(CatalogueVersions, RequirementsCompareAsOneOrderedVersion)
{
    struct Case {
        const char* program;
        const char* required;
        bool allowed;
    };
    const Case cases[] = {
        {"4.0.0", "3.9.0", true}, // a per-component comparison would refuse this (9 > 0)
        {"4.9.0", "3.9.0", true},  {"4.1.0", "4.0.5", true}, {"4.0.4", "4.0.5", false},
        {"4.0.5", "4.0.5", true},  {"4", "4.0.1", false},    {"10.0", "9.9.9", true},
        {"4.0.0", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ORCatalogueInstaller::programSatisfiesRequirement(QString::fromLatin1(c.program),
                                                                    QString::fromLatin1(c.required)),
                  c.allowed)
            << c.program << " needs " << c.required;
}

TEST_F(Catalogues, ANewerStoredCopyWinsAndIsLeftAlone)
{
    write(stored(QStringLiteral("WallMaterials.json")), wallCatalogue(9));
    ORCatalogueInstaller installer(config);
    installer.initWallsAndRouters();
    ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
    EXPECT_EQ(installer.wallMaterials()->version(), 9u);
    QFile file(stored(QStringLiteral("WallMaterials.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), wallCatalogue(9));
    // No stored router catalogue: the shipped one is used and written.
    EXPECT_EQ(installer.routerModels()->version(), 8u);
    EXPECT_TRUE(QFileInfo::exists(stored(QStringLiteral("RouterModels.json"))));
}

TEST_F(Catalogues, AnOlderStoredCopyIsReplacedByTheShippedOne)
{
    write(stored(QStringLiteral("WallMaterials.json")), wallCatalogue(5));
    ORCatalogueInstaller installer(config);
    installer.initWallsAndRouters();
    ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
    EXPECT_EQ(installer.wallMaterials()->version(), 7u);
    EXPECT_EQ(ORWallMaterials::initWithContestOfFile(stored(QStringLiteral("WallMaterials.json")))->version(), 7u);
}

TEST_F(Catalogues, AHigherServiceVersionIsDownloadedStoredAndPublished)
{
    server.serve("/pjf/JsonVersions.json", versionList({{"WallMaterials.json", "3.9.0", 12},
                                                        {"RouterModels.json", "4.0.1", 20},
                                                        {"Other.json", "1.0.0", 99}}));
    // The list announces 12; the file says 11, which still beats the 7 in use.
    server.serve("/pjf/WallMaterials.json", wallCatalogue(11));
    server.serve("/pjf/RouterModels.json", routerCatalogue(20));
    ORCatalogueInstaller installer(config);
    int published = 0;
    QObject::connect(&installer, &ORCatalogueInstaller::wallMaterialsChanged, [&published] { ++published; });
    installer.initWallsAndRouters();
    ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
    EXPECT_EQ(published, 1);
    EXPECT_EQ(installer.wallMaterials()->version(), 11u);
    EXPECT_EQ(ORWallMaterials::initWithContestOfFile(stored(QStringLiteral("WallMaterials.json")))->version(), 11u);
    // The router entry needs 4.0.1: skipped by program 4.0.0, never downloaded.
    EXPECT_EQ(installer.routerModels()->version(), 8u);
    EXPECT_FALSE(server.asked().contains(QStringLiteral("/pjf/RouterModels.json")));
    EXPECT_FALSE(server.asked().contains(QStringLiteral("/pjf/Other.json")));
    EXPECT_TRUE(BriskenDefaults::standard().contains(ORCatalogueInstaller::kLastUpdateKey));
}

TEST_F(Catalogues, TheVersionInUseDownloadsNothingAndABadListChangesNothing)
{
    server.serve("/pjf/JsonVersions.json", versionList({{"WallMaterials.json", "1.0.0", 7}, {"RouterModels.json", "1.0.0", 8}}));
    {
        ORCatalogueInstaller installer(config);
        installer.initWallsAndRouters();
        ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
        EXPECT_EQ(server.asked(), QStringList{QStringLiteral("/pjf/JsonVersions.json")});
        EXPECT_TRUE(BriskenDefaults::standard().contains(ORCatalogueInstaller::kLastUpdateKey));
    }
    const QByteArray bad[] = {QByteArray("{\"Name\": \"WallMaterials.json\"}"), QByteArray("not json"), QByteArray()};
    for (const QByteArray& list : bad) {
        freshDefaults();
        server.serve("/pjf/JsonVersions.json", list);
        ORCatalogueInstaller installer(config);
        installer.initWallsAndRouters();
        ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
        EXPECT_EQ(installer.wallMaterials()->version(), 7u);
        EXPECT_FALSE(BriskenDefaults::standard().contains(ORCatalogueInstaller::kLastUpdateKey)) << list.constData();
    }
}

TEST_F(Catalogues, AnUnreadableDownloadIsNeverTaken)
{
    server.serve("/pjf/JsonVersions.json", versionList({{"WallMaterials.json", "1.0.0", 30}}));
    server.serve("/pjf/WallMaterials.json", QByteArray("{ broken"));
    ORCatalogueInstaller installer(config);
    installer.initWallsAndRouters();
    ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
    EXPECT_EQ(installer.wallMaterials()->version(), 7u);
    EXPECT_EQ(ORWallMaterials::initWithContestOfFile(stored(QStringLiteral("WallMaterials.json")))->version(), 7u);
}

TEST_F(Catalogues, TwoEntriesForOneFileDownloadAgainOnlyWhenStillNewer)
{
    server.serve("/pjf/JsonVersions.json", versionList({{"WallMaterials.json", "1.0.0", 10}, {"WallMaterials.json", "1.0.0", 10}}));
    server.serve("/pjf/WallMaterials.json", wallCatalogue(10));
    ORCatalogueInstaller installer(config);
    installer.initWallsAndRouters();
    ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
    EXPECT_EQ(server.asked().count(QStringLiteral("/pjf/WallMaterials.json")), 1);
    EXPECT_EQ(installer.wallMaterials()->version(), 10u);
}

TEST_F(Catalogues, AnswersOverTheSizeCapAreRefused)
{
    config.maxVersionListBytes = 64;
    server.serve("/pjf/JsonVersions.json", versionList({{"WallMaterials.json", "1.0.0", 10}, {"WallMaterials.json", "1.0.0", 11}}));
    server.serve("/pjf/WallMaterials.json", wallCatalogue(11));
    ORCatalogueInstaller installer(config);
    installer.initWallsAndRouters();
    ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
    EXPECT_EQ(installer.wallMaterials()->version(), 7u);
    EXPECT_FALSE(BriskenDefaults::standard().contains(ORCatalogueInstaller::kLastUpdateKey));
}

TEST(CatalogueDownloader, OnlyHttpsOrThisMachineIsFetched)
{
    EXPECT_TRUE(ORCatalogueDownloader::isAllowedUrl(QUrl(QStringLiteral("https://catalogues.example.org/pjf/x"))));
    EXPECT_TRUE(ORCatalogueDownloader::isAllowedUrl(QUrl(QStringLiteral("http://127.0.0.1:8080/pjf/x"))));
    EXPECT_FALSE(ORCatalogueDownloader::isAllowedUrl(QUrl(QStringLiteral("http://catalogues.example.org/pjf/x"))));
    EXPECT_FALSE(ORCatalogueDownloader::isAllowedUrl(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(ORCatalogueDownloader::isAllowedUrl(QUrl(QStringLiteral("https://user:secret@example.org/x"))));
    QString error;
    EXPECT_FALSE(ORCatalogueDownloader::download(QUrl(QStringLiteral("ftp://example.org/x")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("secret")));
}

TEST_F(Catalogues, AFolderThatCannotBeMadeKeepsTheShippedCataloguesAndChecksNothing)
{
    write(folder + QStringLiteral("/blocker"), "file");
    config.parametersFolder = folder + QStringLiteral("/blocker/Parameters");
    server.serve("/pjf/JsonVersions.json", versionList({{"WallMaterials.json", "1.0.0", 30}}));
    ORCatalogueInstaller installer(config);
    installer.initWallsAndRouters();
    EXPECT_FALSE(installer.isChecking());
    EXPECT_EQ(installer.wallMaterials()->version(), 7u);
    EXPECT_TRUE(server.asked().isEmpty());
}

namespace {
// A server that takes connections and never answers them.
class SilentServer {
public:
    SilentServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 8) == 0) {
            socklen_t length = sizeof address;
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
            port_ = ntohs(address.sin_port);
        }
        thread_ = std::thread([this] {
            for (;;) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    return;
                std::lock_guard lock(mutex_);
                held_.push_back(fd);
            }
        });
    }
    ~SilentServer()
    {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
        for (const int fd : held_)
            ::close(fd);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    size_t accepted()
    {
        std::lock_guard lock(mutex_);
        return held_.size();
    }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int> held_;
};
}

TEST_F(Catalogues, QuittingDuringACheckEndsTheDownloadInsteadOfWaitingForTheServer)
{
    SilentServer silent;
    config.serviceBaseUrl = silent.base();
    auto installer = std::make_unique<ORCatalogueInstaller>(config);
    installer->initWallsAndRouters();
    // The check is waiting for an answer that never comes (the download's own limit is a minute).
    ASSERT_TRUE(brisken_test::waitUntil([&] { return silent.accepted() > 0; }));
    ASSERT_EQ(silent.accepted(), 1u);
    EXPECT_FALSE(installer->waitForCheck(0));
    // Gone as the program quits: the destructor cancels the download and returns.
    installer.reset();
    EXPECT_EQ(ORWallMaterials::initWithContestOfFile(stored(ORWallMaterials::kFileName))->version(), 7u);
}

// No catalogue address is built in: until the user names a server in the settings, the program
// loads its catalogues and contacts nothing, and Preferences says so; once named, checks go there.
TEST_F(Catalogues, NoServerIsContactedUntilTheUserNamesOne)
{
    config.serviceBaseUrl.clear();
    {
        ORCatalogueInstaller installer(config);
        installer.initWallsAndRouters();
        ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
        ASSERT_TRUE(installer.wallMaterials());
        EXPECT_TRUE(ORCatalogueInstaller::configuredServiceUrl().isEmpty());
    }
    EXPECT_TRUE(server.requests().isEmpty());

    BriskenDefaults::standard().setValue(ORCatalogueInstaller::kServiceUrlKey, server.base());
    ORCatalogueInstaller installer(config);
    installer.initWallsAndRouters();
    ASSERT_TRUE(installer.waitForCheck(brisken_test::eventCeilingMs()));
    EXPECT_FALSE(server.requests().isEmpty());
}
