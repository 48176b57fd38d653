// The banner worker: with downloads a test controls, and once against the stand-in of the
// maker's banner host.
#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

#include "harness/standin_process.h"
#include "prefs/settings.h"
#include "promo/banner_thread.h"
#include "promo/banners.h"
#include "session/answer_limits.h"
#include "support/oversized_answers.h"
#include "support/qt_printers.h"

using namespace quillo;
using namespace quillo::test;

namespace {

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Builds one entry whose targeting fields are all set to all, so it matches any user. The rank
// goes into the link, the hint and RANK: for rank 2 the link ends in /2 and the hint reads Hint 2,
// so each shown banner traces back to its entry.
QString entry(const char* rank, const char* image, const char* duration) {
    return QStringLiteral("<B><COUNTRY>all</COUNTRY><LANGUAGE>all</LANGUAGE><GENDER>all</GENDER>"
                          "<AGE>all</AGE><EDUCATION>all</EDUCATION><INCOME>all</INCOME>"
                          "<IMAGE>%1</IMAGE><LINKTO>http://l.test/%2</LINKTO>"
                          "<DURATION>%3</DURATION><TOOLTIP>Hint %2</TOOLTIP><RANK>%2</RANK></B>")
        .arg(s(image), s(rank), s(duration));
}

// Wraps the entries in a BANNERS root with nothing between them.
QString document(const QStringList& entries) {
    return QStringLiteral("<BANNERS>") + entries.join(QString()) + QStringLiteral("</BANNERS>");
}

// Serves settings documents in turn (then empty text, which ends the worker) and pictures by
// address; records what the worker asked for and what it handed over.
class FakeBannerHost {
public:
    // Documents are served in the order given; once they run out, each settings fetch returns an
    // empty QString.
    explicit FakeBannerHost(QStringList settings)
        : settings_(std::move(settings)) {}

    void addPicture(const char* address, const char* bytes) {
        pictures_.insert(s(address), QByteArray(bytes));
    }

    // Both callbacks capture this, so the host must outlive the worker; the mutex guards the
    // records because RunBanners may run on another thread.
    BannerSources sources() {
        return {[this] {
                    QMutexLocker lock(&mutex_);
                    ++settingsFetches_;
                    // takeFirst consumes a document, so each fetch gets the next one.
                    return settings_.isEmpty() ? QString() : settings_.takeFirst();
                },
                [this](const QString& address) {
                    QMutexLocker lock(&mutex_);
                    pictureFetches_.append(address);
                    // An address that was never added gives an empty QByteArray from value.
                    return pictures_.value(address);
                }};
    }

    // Accepts any bytes but "broken"; the picture is the bytes as text.
    static QVariant decode(const QByteArray& bytes, const QByteArray& format) {
        // An invalid QVariant is the failure result. Any other bytes become format, colon, bytes,
        // so PNG and 1 give PNG:1 as in the expected lists.
        if (bytes == "broken")
            return {};
        return QString::fromLatin1(format + ':' + bytes);
    }

    // Records picture, link and hint joined by spaces, and sets shownFlag_ so a test on another
    // thread can wait for the first banner.
    BannerReady ready() {
        return [this](Banner banner) {
            QMutexLocker lock(&mutex_);
            shown_.append(banner.picture.toString() + u' ' + banner.link + u' ' + banner.hint);
            shownFlag_ = true;
        };
    }

    // Runs the worker on the calling thread with user_, so run returns only when the worker ends.
    void run(const WaitableFlag& stop, BannerTiming timing) {
        RunBanners(sources(), user_, &FakeBannerHost::decode, ready(), stop, timing);
    }

    // Each getter returns a copy taken under the lock, so the records can be read while the worker
    // still writes to them.
    int settingsFetches() const {
        QMutexLocker lock(&mutex_);
        return settingsFetches_;
    }
    QStringList pictureFetches() const {
        QMutexLocker lock(&mutex_);
        return pictureFetches_;
    }
    QStringList shown() const {
        QMutexLocker lock(&mutex_);
        return shown_;
    }

    // Public so a test can set targeting fields before calling run.
    Demographics user_;
    WaitableFlag shownFlag_; // set at the first banner handed over

private:
    // Mutable so that the const getters can lock it.
    mutable QMutex mutex_;
    QStringList settings_;
    QHash<QString, QByteArray> pictures_;
    int settingsFetches_ = 0;
    QStringList pictureFetches_;
    QStringList shown_;
};

// A minute of a test lasts as long as a minute: a wait the worker should not make shows.
constexpr BannerTiming kRealMinutes{60000, 60000};

} // namespace

// Seven entries in shuffled rank order. Only ranks 1, 10 and 2 have a picture that downloads and
// decodes in an accepted format. The expected order 1, 10, 2 is the ranks sorted as text, not as
// numbers.
TEST(BannerWorker, ShowsBannersInRankOrderAndSkipsThoseWithoutAPicture) {
    FakeBannerHost host({document({
        entry("2", "http://b.test/two.gif", "0"),
        entry("3", "http://b.test/three.bmp", "10m"),   // a format the strip cannot show
        entry("4", "http://b.test/broken.png", "10m"),  // bytes that do not decode
        entry("5", "http://b.test/missing.png", "10m"), // nothing downloaded
        entry("6", "", "10m"),                          // no address
        entry("10", "http://b.test/ten.jpg", "0m"),
        entry("1", "http://b.test/one.png", "0"),
    })});
    host.addPicture("http://b.test/one.png", "1");
    host.addPicture("http://b.test/ten.jpg", "10");
    host.addPicture("http://b.test/two.gif", "2");
    host.addPicture("http://b.test/broken.png", "broken");
    // three.bmp has bytes to serve, so its absence from the fetches below shows that its format is
    // rejected before any download.
    host.addPicture("http://b.test/three.bmp", "3");

    WaitableFlag stop;
    QElapsedTimer clock;
    clock.start();
    // Returns when the second settings fetch comes back empty.
    host.run(stop, kRealMinutes);

    // A skipped banner costs no wait, and the second download (empty) ends the worker.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(host.shown(),
              QStringList({s("PNG:1 http://l.test/1 Hint 1"), s("JPEG:10 http://l.test/10 Hint 10"),
                           s("GIF:2 http://l.test/2 Hint 2")}));
    // One document, then the empty fetch that ended the worker.
    EXPECT_EQ(host.settingsFetches(), 2);
    EXPECT_FALSE(host.pictureFetches().contains(s("http://b.test/three.bmp")));
}

// Both documents hold rank 1 with different pictures, so the second banner appears only if the
// worker fetched the settings again rather than reusing the first document.
TEST(BannerWorker, EveryPassDownloadsTheSettingsAgain) {
    const QString one = document({entry("1", "http://b.test/one.png", "0")});
    const QString two = document({entry("1", "http://b.test/two.png", "0")});
    FakeBannerHost host({one, two});
    host.addPicture("http://b.test/one.png", "one");
    host.addPicture("http://b.test/two.png", "two");
    WaitableFlag stop;
    host.run(stop, kRealMinutes);
    EXPECT_EQ(host.shown(), QStringList({s("PNG:one http://l.test/1 Hint 1"),
                                         s("PNG:two http://l.test/1 Hint 1")}));
}

// Both passes find no picture, so nothing is shown. A 300 ms pause after each pass makes the run
// last at least 600 ms, and the third fetch, which is empty, ends it.
TEST(BannerWorker, APassWithNothingShownPausesBeforeTheNextDownload) {
    const QString nothing = document({entry("1", "http://b.test/missing.png", "0")});
    FakeBannerHost host({nothing, nothing});
    WaitableFlag stop;
    QElapsedTimer clock;
    clock.start();
    host.run(stop, BannerTiming{60000, 300});
    EXPECT_GE(clock.elapsed(), 2 * 300);
    EXPECT_EQ(host.settingsFetches(), 3);
    EXPECT_TRUE(host.shown().isEmpty());
}

// Each first document yields no banner for this user, while the second would show one. A single
// settings fetch, nothing shown and an early return together prove the worker stopped instead of
// pausing for a minute and trying again.
TEST(BannerWorker, NoBannerForTheUserEndsTheWorker) {
    const struct {
        const char* what;
        QString settings;
    } cases[] = {
        {"a failed download", QString()},
        {"an error page", s("<html><body>Service Unavailable")},
        {"no entry for the user",
         document({entry("1", "http://b.test/one.png", "0")
                       .replace(QStringLiteral("<COUNTRY>all"), QStringLiteral("<COUNTRY>Eire"))})},
        {"no entries", s("<BANNERS></BANNERS>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A second document would be shown if the worker went on.
        FakeBannerHost host({c.settings, document({entry("1", "http://b.test/one.png", "0")})});
        host.addPicture("http://b.test/one.png", "1");
        // The edited entry targets Eire, which differs from Ireland, so that case has no entry for
        // this user.
        host.user_.Country.set(s("Ireland"));
        WaitableFlag stop;
        QElapsedTimer clock;
        clock.start();
        host.run(stop, kRealMinutes);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(host.settingsFetches(), 1);
        EXPECT_TRUE(host.shown().isEmpty());
    }
}

// Each case puts the worker into a different wait, and each must end within 500 ms of stop being
// set.
TEST(BannerWorker, ExitEndsAnyWaitAtOnce) {
    const struct {
        const char* what;
        const char* duration;
        const char* picture; // nullptr: none, the worker waits out an empty pass
    } cases[] = {
        {"a banner's minutes", "10m", "1"},
        {"more minutes than a clock can count", "2000000000", "1"},
        {"the pause after an empty pass", "10m", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString settings = document({entry("1", "http://b.test/one.png", c.duration)});
        FakeBannerHost host({settings, settings});
        if (c.picture)
            host.addPicture("http://b.test/one.png", c.picture);
        WaitableFlag stop;
        WaitableFlag ended;
        // The worker runs on its own thread so that this thread can set stop while the worker
        // waits; ended is set only after RunBanners returns.
        std::thread worker([&] {
            host.run(stop, BannerTiming{60000, 600000});
            ended = true;
        });
        if (c.picture) {
            // Once the first banner has been handed over, the worker has reached the wait that
            // follows it rather than still downloading.
            EXPECT_TRUE(host.shownFlag_.waitFor(std::chrono::seconds(5)));
        }
        // Still waiting, not run through: the second document is not asked for.
        EXPECT_FALSE(ended.waitFor(std::chrono::milliseconds(200)));
        EXPECT_EQ(host.settingsFetches(), 1);

        QElapsedTimer clock;
        clock.start();
        // The window of 500 ms is far shorter than a pause of 600000 ms or a duration in minutes,
        // so only a wait that wakes on stop can pass.
        stop = true;
        const bool endedInTime = ended.waitFor(std::chrono::milliseconds(500));
        EXPECT_TRUE(endedInTime) << "still waiting after " << clock.elapsed() << " ms";
        // Joined on every path, since destroying a std::thread that can still be joined calls
        // std::terminate.
        worker.join();
        // Still one fetch, so stopping did not start another pass.
        EXPECT_EQ(host.settingsFetches(), 1);
    }
}

// Runs MakerBannerSources against the endpoints of StandInProcess until three banners arrive. It
// then delays every answer from the banner host and stops the worker while a download is pending;
// the worker must end within 500 ms.
TEST(BannerWorker, ShowsTheMakersBannersAndStopsInTheMiddleOfADownload) {
    StandInProcess standin;
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    const Endpoints endpoints = standin.endpoints();

    Demographics user;
    user.Country.set(s("Ireland"));
    user.Language.set(s("English"));
    user.Gender.set(s("male"));
    user.Age.set(s("18-24"));

    // The program's decoder makes pictures; this one keeps the bytes and their format.
    const BannerDecoder keepBytes = [](const QByteArray& bytes, const QByteArray& format) {
        // An empty download gives an invalid QVariant. Other bytes give the format, a space and
        // the bytes, so the checks below test the format by prefix.
        return bytes.isEmpty() ? QVariant() : QVariant(format + ' ' + bytes);
    };
    QMutex mutex;
    QList<Banner> banners;
    WaitableFlag threeShown;
    const BannerReady ready = [&](Banner banner) {
        QMutexLocker lock(&mutex);
        banners.append(std::move(banner));
        // threeShown fires at the third banner; later banners are still appended.
        if (banners.size() == 3)
            threeShown = true;
    };

    WaitableFlag stop;
    TransferRegistry inFlight;
    // Pairs the registry of pending transfers with a check that always returns false, so only stop
    // and the wakeAll below end a pending download.
    const Interruption exit{&inFlight, [] { return false; }};
    WaitableFlag ended;
    std::thread worker([&] {
        RunBanners(MakerBannerSources(endpoints, stop, exit), user, keepBytes, ready, stop,
                   BannerTiming{1, 1});
        ended = true;
    });

    // The result is asserted only after the join, because an ASSERT here would return with the
    // thread still running and end the process.
    const bool shown = threeShown.waitFor(std::chrono::seconds(20));
    // From now on every download hangs: the worker is soon in the middle of one. (Not for
    // longer: the stand-in finishes a delayed answer before it ends.)
    standin.control(QStringLiteral("faults"),
                    {{"host", endpoints.bannerHost}, {"action", "delay"}, {"ms", 2500}});
    // Gives the worker time to start a download that now hangs.
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    stop = true;
    inFlight.wakeAll(); // as the program's shutdown does
    const bool endedInTime = ended.waitFor(std::chrono::milliseconds(500));
    EXPECT_TRUE(endedInTime) << "still downloading after " << clock.elapsed() << " ms";
    worker.join();

    ASSERT_TRUE(shown);
    QMutexLocker lock(&mutex);
    // For this user: ranks 1, 10 and 2, the German and the women's banners left out.
    const struct {
        const char* start;
        const char* banner;
        const char* hint;
    } expected[] = {
        {"PNG \x89PNG", "0", "Quillo for Facebook: chat from your desktop"},
        {"JPEG \xFF\xD8", "1", "Talk to your friends & family"},
        {"GIF GIF8", "2", "Meet new friends online"},
    };
    // shown guarantees at least three entries, so indexes 0 to 2 are in range.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(banners[i].picture.toByteArray().startsWith(expected[i].start));
        EXPECT_EQ(banners[i].link, QStringLiteral("http://") + endpoints.makerWebHost +
                                       QStringLiteral("/index.php?lang=en&banner=") +
                                       s(expected[i].banner));
        EXPECT_TRUE(BannerLinkOpenable(banners[i].link));
        EXPECT_EQ(banners[i].hint, s(expected[i].hint));
    }
}

// For each kind of download, each fault in kOversizedFaults is armed once on the banner host. The
// download must come back empty within 15 s, and peak memory growth must stay within
// allowedGrowthBytes of that kind's limit.
TEST(BannerWorker, AnAnswerWithoutEndFailsItsDownloadAtOnceWithinItsLimit) {
    StandInProcess standin;
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    const Endpoints endpoints = standin.endpoints();
    WaitableFlag stop;
    const BannerSources sources = MakerBannerSources(endpoints, stop);
    const QString picture =
        QStringLiteral("http://") + endpoints.bannerHost + QStringLiteral("/banners/banner1.png");
    const struct {
        const char* kind;
        const char* path;
        qsizetype limit;
        std::function<bool()> failed; // the download, true when it came back empty
    } kinds[] = {
        {"banner document", "/settings.xml", answer_limits::kBannerSettings,
         [&] { return sources.settingsText().isEmpty(); }},
        {"banner picture", "/banners/*", answer_limits::kBannerPicture,
         [&] { return sources.picture(picture).isEmpty(); }},
    };
    for (const auto& k : kinds) {
        // A clean download first proves that the empty results below come from the faults.
        ASSERT_FALSE(k.failed()) << k.kind << " arrives without a fault";
        for (const char* action : kOversizedFaults) {
            SCOPED_TRACE(std::string(k.kind) + ", " + action);
            // A count of 1 arms the fault for only the next matching request.
            standin.control(QStringLiteral("faults"), {{"host", endpoints.bannerHost},
                                                       {"path", QLatin1String(k.path)},
                                                       {"action", QLatin1String(action)},
                                                       {"count", 1}});
            bool failed = false;
            // measureRequest records elapsed time and peak memory growth around the single
            // download.
            const RequestCost cost = measureRequest([&] { failed = k.failed(); });
            EXPECT_TRUE(failed);
            EXPECT_LT(cost.elapsedMs, 15000);
            EXPECT_LE(cost.peakGrowthBytes, allowedGrowthBytes(k.limit));
            // Prints the figures for every case so they can be read in the test log.
            std::cout << "[ figures  ] " << k.kind << ", " << action << ": " << cost.elapsedMs
                      << " ms, peak memory +" << megabytes(cost.peakGrowthBytes) << " (limit "
                      << megabytes(k.limit) << ")\n";
        }
        // An empty faults list shows that a request consumed every armed fault, so each check
        // really met its fault.
        EXPECT_TRUE(standin.controlGet(QStringLiteral("faults")).array().isEmpty()) << "all met";
    }
}

// The interruption check throws std::bad_alloc. Both downloads must return empty instead of
// letting it escape, and RunBanners must then return.
TEST(BannerWorker, ADownloadThatThrowsFailsLikeABrokenOne) {
    StandInProcess standin;
    ASSERT_TRUE(standin.started()) << standin.problem().toStdString();
    WaitableFlag stop;
    // The interruption is asked on the worker, inside each download.
    const BannerSources sources = MakerBannerSources(
        standin.endpoints(), stop, Interruption{nullptr, []() -> bool { throw std::bad_alloc(); }});
    EXPECT_TRUE(sources.settingsText().isEmpty());
    EXPECT_TRUE(
        sources.picture(QStringLiteral("http://banner.quillo.test/banners/banner1.png")).isEmpty());
    // The worker itself ends as after any failed download of the settings.
    Demographics user;
    // The decoder and the ready callback do nothing, since no document arrives; default timing is
    // used, and the call returns only if the worker ends.
    RunBanners(
        sources, user, [](const QByteArray&, const QByteArray&) { return QVariant(); },
        [](Banner) {}, stop);
}
