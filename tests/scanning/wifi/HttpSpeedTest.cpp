/*
 * Checks the HTTP side of the speed test against a local server that records its requests. The
 * fixture gives an ORSpeedTest a ResultCatcher as delegate and a URL opener that merely lists
 * addresses. A transfer test starts a transfer, blocks in wait() until the result callback has
 * fired, then reads the error, the byte count and the recorded requests. The network tests call
 * testHttpSpeedForNetwork and read its outcome as soon as it returns. Those take addresses and
 * sizes from the process-wide BriskenDefaults and remove their keys at the end, so that later
 * tests start without them.
 */
#include "LocalHttpServer.h"
#include "BriskenWebAddresses.h"
#include "ORSpeedTest.h"
#include "ORSpeedTestTransfer.h"

#include "BriskenDefaults.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <QThread>

#include <condition_variable>

namespace {

// Catches one HTTP result.
class ResultCatcher : public ORSpeedTestDelegate {
public:
    void testDoneWithResult(double result, const std::optional<BriskenError>& error) override
    {
        std::lock_guard l(mutex);
        this->result = result;
        this->error = error;
        done = true;
        cv.notify_all();
    }
    bool testIsRedirectingToURL(const QUrl& url) override
    {
        std::lock_guard l(mutex);
        redirects << url;
        return true;
    }
    // Returns false if the ceiling passes without a result. The predicate also covers a result
    // that came before the wait began. Nothing resets done, so one catcher serves one transfer,
    // and a test that runs several installs a new catcher before the next.
    bool wait()
    {
        std::unique_lock l(mutex);
        return cv.wait_for(l, brisken_test::kEventCeiling, [this] { return done; });
    }
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    double result = 0;
    std::optional<BriskenError> error;
    QList<QUrl> redirects;
};

TEST(HttpSpeedURLs, BaseURLAndQuery)
{
    // A fixed UTC time makes the sid predictable: its spaces are encoded as %20, while the colons
    // and the plus sign stay as they are.
    const QDateTime when(QDate(2024, 5, 1), QTime(10, 0, 0), Qt::UTC);
    const QString expected = QStringLiteral("http://h.example/st/buffer?size=10485760&sid=2024-05-01%2010:00:00%20+0000");
    // Four spellings of one base give one address: trailing slashes and a stray leading slash drop
    // out before buffer is appended. toEncoded() is compared because toString() would show %20 as
    // a plain space.
    for (const char* base : {"http://h.example/st", "http://h.example/st/", "http://h.example/st//", "/http://h.example/st"})
        EXPECT_EQ(QString::fromLatin1(ORSpeedTest::downloadURL(QLatin1String(base), 10485760, when).toEncoded()), expected)
            << base;
    EXPECT_EQ(ORSpeedTest::uploadURL(QStringLiteral("http://h.example/up/")).toString(), QStringLiteral("http://h.example/up/"));
    EXPECT_EQ(ORSpeedTest::uploadURL(QStringLiteral("http://h.example/up")).toString(), QStringLiteral("http://h.example/up/"));

    const QByteArray body = ORSpeedTest::uploadBody(4096);
    ASSERT_EQ(body.size(), 4096);
    EXPECT_EQ(body.back(), '\0');
    // The zero byte ends the body and may not occur earlier: for 4096 bytes, indexes 0 to 4094 are
    // non-zero and 4095 is zero. Size 0 gives an empty body, without even that terminator.
    for (qsizetype i = 0; i + 1 < body.size(); ++i)
        ASSERT_NE(body[i], '\0') << i;
    EXPECT_TRUE(ORSpeedTest::uploadBody(0).isEmpty());
}

class HttpSpeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        speed = ORSpeedTest::speedTest();
        catcher = std::make_shared<ResultCatcher>();
        speed->setDelegate(catcher);
        opened = std::make_shared<QList<QUrl>>();
        // The opener captures the shared list and not the fixture, so a late call would still find
        // a list to append to.
        auto list = opened;
        ORSpeedTest::setURLOpener([list](const QUrl& url) { *list << url; });
    }
    void TearDown() override { ORSpeedTest::setURLOpener({}); }

    LocalHttpServer server;
    std::shared_ptr<ORSpeedTest> speed;
    std::shared_ptr<ResultCatcher> catcher;
    std::shared_ptr<QList<QUrl>> opened;
};

TEST_F(HttpSpeedTest, DownloadCountsTheAnswerAndSendsTheRightRequest)
{
    speed->testHttpDownloadSpeedWithURLStr(server.base("fast/"), 1 << 20);
    ASSERT_TRUE(catcher->wait());
    // The message is read only when the expectation fails, which is when error holds a value.
    EXPECT_FALSE(catcher->error.has_value()) << qPrintable(catcher->error->message);
    EXPECT_GT(catcher->result, 0);
    EXPECT_EQ(speed->dataSize(), quint64(1 << 20));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_TRUE(requests[0].target.startsWith("/fast/buffer?size=1048576&sid=")) << requests[0].target.constData();
    EXPECT_TRUE(requests[0].target.contains("%20+0000"));
    // With content coding refused, the bytes counted are the bytes the server was asked for.
    EXPECT_EQ(requests[0].headers.value("accept-encoding"), "identity");
    EXPECT_FALSE(requests[0].headers.contains("cookie"));
}

TEST_F(HttpSpeedTest, UploadSendsTheBody)
{
    speed->testHTTPUploadSpeedWithURLStr(server.base("up"), 300000);
    ASSERT_TRUE(catcher->wait());
    EXPECT_FALSE(catcher->error.has_value());
    EXPECT_EQ(speed->dataSize(), 300000u);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/up/");
    ASSERT_EQ(requests[0].body.size(), 300000);
    EXPECT_EQ(requests[0].body.back(), '\0');
    EXPECT_FALSE(requests[0].body.left(299999).contains('\0'));
}

TEST_F(HttpSpeedTest, RefusedAnswersAreNoSpeed)
{
    struct Case {
        const char* base;
        qint64 code;
    };
    // An HTTP status becomes the error code as it is, such as 404; an answer of the wrong length
    // has a code of its own.
    const Case cases[] = {{"fail/", 500}, {"short/", kORSpeedTestWrongSizeCode}, {"missing/", 404}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        catcher = std::make_shared<ResultCatcher>();
        speed->setDelegate(catcher);
        speed->testHttpDownloadSpeedWithURLStr(server.base(c.base), 4096);
        ASSERT_TRUE(catcher->wait());
        ASSERT_TRUE(catcher->error.has_value());
        EXPECT_EQ(catcher->error->code, c.code);
        EXPECT_EQ(catcher->error->domain, kORSpeedTestErrorDomain);
    }
    // A refused connection, and base URLs that are no web address (a setting may hold anything):
    // the transfer fails instead of reading a local file.
    for (const char* base : {"http://127.0.0.1:1/", "file:///etc", "ftp://127.0.0.1/"}) {
        SCOPED_TRACE(base);
        catcher = std::make_shared<ResultCatcher>();
        speed->setDelegate(catcher);
        speed->testHttpDownloadSpeedWithURLStr(QLatin1String(base), 4096);
        ASSERT_TRUE(catcher->wait());
        ASSERT_TRUE(catcher->error.has_value());
        EXPECT_EQ(speed->dataSize(), 0u);
    }
}

TEST_F(HttpSpeedTest, RedirectIsReportedNotFollowedAndOnlyWebPagesOpen)
{
    speed->testHttpDownloadSpeedWithURLStr(server.base("redirect/"), 4096);
    ASSERT_TRUE(catcher->wait());
    ASSERT_TRUE(catcher->error.has_value());
    EXPECT_EQ(catcher->error->code, kORSpeedTestRedirectedCode);
    ASSERT_EQ(catcher->redirects.size(), 1);
    EXPECT_EQ(catcher->redirects[0], QUrl(server.base("login")));
    EXPECT_EQ(server.requests().size(), 1); // the sign-in page was not fetched

    // As its own delegate the speed test opens the sign-in page, but never another scheme.
    EXPECT_TRUE(speed->testIsRedirectingToURL(QUrl(server.base("login"))));
    EXPECT_FALSE(speed->testIsRedirectingToURL(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(speed->testIsRedirectingToURL(QUrl(QStringLiteral("javascript:alert(1)"))));
    // The single entry comes from the http call above: the redirect during the transfer went to
    // the catcher, and the two refused schemes never reached the opener.
    ASSERT_EQ(opened->size(), 1);
    EXPECT_EQ(opened->at(0).scheme(), QStringLiteral("http"));
}

TEST_F(HttpSpeedTest, OwnDelegateRedirectToAFileIsNotOpened)
{
    BriskenDefaults::standard().setValue(QStringLiteral("DownloadSpeedURL3"), server.base("fileredirect/"));
    auto record = std::make_shared<WSNetwork>();
    EXPECT_FALSE(speed->testHttpSpeedForNetwork(record));
    EXPECT_TRUE(opened->isEmpty());
    EXPECT_LT(speed->downSpeedResult(), 0);
    BriskenDefaults::standard().remove(QStringLiteral("DownloadSpeedURL3"));
}

TEST_F(HttpSpeedTest, IdleDownloadTimesOutAndCancelEndsATransfer)
{
    speed->testHttpDownloadSpeedWithURLStr(server.base("slow/"), 1 << 20);
    ASSERT_TRUE(catcher->wait()) << "the idle timeout did not end the transfer";
    ASSERT_TRUE(catcher->error.has_value());
    // The library's error number arrives negated, so 28 becomes -28 and cannot be mistaken for an
    // HTTP status such as 404.
    EXPECT_EQ(catcher->error->code, -qint64(28)); // the transfer library's timeout

    // The old catcher is already done and its wait() would return at once. The server's list still
    // holds the first request, which is why the check below waits for two.
    catcher = std::make_shared<ResultCatcher>();
    speed->setDelegate(catcher);
    speed->testHttpDownloadSpeedWithURLStr(server.base("slow/"), 1 << 20);
    // The cancel comes while the transfer waits for data: the server holds the second request.
    ASSERT_TRUE(brisken_test::waitUntil([this] { return server.requests().size() >= 2; }));
    speed->cancelTest();
    ASSERT_TRUE(catcher->wait());
    ASSERT_TRUE(catcher->error.has_value());
    EXPECT_EQ(catcher->error->code, kORSpeedTestCancelledCode);
}

TEST_F(HttpSpeedTest, NetworkTestWritesBothSpeeds)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    d.setValue(QStringLiteral("DownloadSpeedURL3"), server.base("fast"));
    d.setValue(QStringLiteral("UploadSpeedURL3"), server.base("up/"));
    d.setValue(QStringLiteral("HttpDownloadFileSize3"), 512);
    d.setValue(QStringLiteral("HttpUploadFileSize3"), 64);
    auto record = std::make_shared<WSNetwork>();
    ASSERT_TRUE(speed->testHttpSpeedForNetwork(record));
    ASSERT_TRUE(record->downloadSpeed().has_value());
    ASSERT_TRUE(record->uploadSpeed().has_value());
    EXPECT_GT(*record->downloadSpeed(), 0);
    EXPECT_GT(*record->uploadSpeed(), 0);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // The size settings count KiB: 512 gives 512 * 1024 = 524288 bytes down, 64 gives 65536 up.
    // The download runs first, so it is request 0.
    EXPECT_TRUE(requests[0].target.startsWith("/fast/buffer?size=524288&"));
    EXPECT_EQ(requests[1].body.size(), 65536);
    for (const char* key : {"DownloadSpeedURL3", "UploadSpeedURL3", "HttpDownloadFileSize3", "HttpUploadFileSize3"})
        d.remove(QLatin1String(key));
}

TEST_F(HttpSpeedTest, WithoutANamedServerNothingIsContacted)
{
    BriskenDefaults& d = BriskenDefaults::standard();
    for (const char* key : {"DownloadSpeedURL3", "UploadSpeedURL3"})
        d.remove(QLatin1String(key));
    // With both direction keys and the server key gone there is no address left, so the test
    // returns false and the record stays without a speed.
    d.remove(BriskenWebAddresses::kSpeedTestServerKey);
    EXPECT_TRUE(ORSpeedTest::defaultSpeedTestServer().isEmpty());
    auto record = std::make_shared<WSNetwork>();
    EXPECT_FALSE(speed->testHttpSpeedForNetwork(record));
    EXPECT_FALSE(record->downloadSpeed().has_value());

    // A named server stands in for the per-direction addresses.
    d.setValue(BriskenWebAddresses::kSpeedTestServerKey, server.base("fast"));
    d.setValue(QStringLiteral("HttpDownloadFileSize3"), 16);
    d.setValue(QStringLiteral("HttpUploadFileSize3"), 16);
    speed->testHttpSpeedForNetwork(record);
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    // The first run sent no request here, so index 0 belongs to the second one; 16 KiB shows as
    // 16384.
    EXPECT_TRUE(requests[0].target.startsWith("/fast/buffer?size=16384&"));
    for (const char* key : {"HttpDownloadFileSize3", "HttpUploadFileSize3"})
        d.remove(QLatin1String(key));
    d.remove(BriskenWebAddresses::kSpeedTestServerKey);
}

} // namespace
