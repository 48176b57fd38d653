// The window program as a user meets it, against the local stand-in on loopback, on the
// offscreen platform. One Messenger (the program's own wiring: session engine, main window,
// dispatcher, contact tree, notices) lives through every figure, signed in as the stand-in's
// generated account with 5,000 friends, 250 of them online.
//
//  - Window/StartToLoginPage: from Messenger::start (settings from a memory store) until the
//    main window has been painted on its login page. The program waits one second on purpose
//    after the start-up check lets it go on; the figure is printed with and without it.
//  - Window/SignInToContactList: from the Sign in button until the contact tree has been
//    painted on the contact page with all 5,000 friends in it. This includes the buddy-list
//    worker's designed first wait of one second, printed apart.
//  - Window/ResidentMemory: VmRSS of this process, signed in with the tree built, with its
//    anonymous part (heap, stacks, pixels) and the part mapped from files (libraries, fonts).
//  - Window/StallPresenceSnapshot: the worst lateness of a 1 ms timer on the GUI thread while
//    the engine reports a snapshot that moves 1,000 friends (the 250 online stay, 1,000 come
//    online), until the window has painted it.
//  - Window/StallSlowSignIn: the same lateness while the stand-in answers every request 2 s
//    late and the program signs in again, until the engine says it is signed in; then, with
//    the answers on time again, while the 5,000-friend list arrives and the tree is rebuilt
//    (aim 8 ms for that part).
// Each runs once: they are steps of one session, not loops. Main prints one line per figure
// with its aim; timer lateness of an idle GUI thread is printed beside the stalls, since
// another process may be using the cores.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "app/session_engine.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "contacts/buddy_thread.h"
#include "contacts/ui/buddy_tree.h"
#include "event_loop_wait.h"
#include "harness/standin_process.h"
#include "platform/heap_tuning.h"
#include "platform/memory_settings_store.h"
#include "prefs/settings.h"
#include "session/session_event.h"
#include "support/main_window_parts.h"

using namespace quillo;

namespace {

constexpr int kFriends = 5000;
constexpr int kMoving = 1000;
const QString kEmail = QStringLiteral("scale@quillo.test");
const QString kPassword = QStringLiteral("scale");

double msBetween(qint64 fromNs, qint64 toNs) {
    return static_cast<double>(toNs - fromNs) / 1e6;
}

// One clock for every time stamp of the run.
QElapsedTimer& runClock() {
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock;
}
qint64 now() {
    return runClock().nsecsElapsed();
}

// A 1 ms precise timer on the GUI thread; its worst lateness is the longest the thread was
// kept from its events while the probe ran.
class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            const qint64 t = now();
            worstNs_ = std::max(worstNs_, t - lastNs_ - 1'000'000);
            lastNs_ = t;
        });
    }
    void start() {
        worstNs_ = 0;
        lastNs_ = now();
        timer_.start();
    }
    // The worst lateness in ms; the time since the last tick counts too.
    double stop() {
        timer_.stop();
        worstNs_ = std::max(worstNs_, now() - lastNs_ - 1'000'000);
        return static_cast<double>(std::max<qint64>(worstNs_, 0)) / 1e6;
    }

private:
    QTimer timer_;
    qint64 lastNs_ = 0;
    qint64 worstNs_ = 0;
};

// The time of the first paint event that matches, after arm().
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool(QWidget*)> matches)
        : matches_(std::move(matches)) {
        qApp->installEventFilter(this);
    }
    void arm() { paintedNs_.reset(); }
    std::optional<qint64> paintedNs() const { return paintedNs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !paintedNs_ && watched->isWidgetType() &&
            matches_(static_cast<QWidget*>(watched)))
            paintedNs_ = now();
        return false;
    }

private:
    std::function<bool(QWidget*)> matches_;
    std::optional<qint64> paintedNs_;
};

// A "kB" field of /proc/self/status in MB, or -1.
double statusMegabytes(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) // "VmRSS:   123456 kB"
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// What main prints at the end; negative: not measured.
struct Figures {
    double startupCheckMs = -1;
    double loginPageShownMs = -1;
    double loginPagePaintedMs = -1;
    // Messenger::onStartupCheckDone's wait before the main window.
    double designedStartWaitMs = 1000;
    double signInMs = -1;
    double signInTreeBuiltMs = -1;
    double signInSignedInMs = -1;
    // The buddy-list worker's first wait after SignedIn, as the program leaves it.
    double designedListWaitMs = static_cast<double>(BuddyThreadTiming{}.firstWait.count());
    double residentMb = -1;
    double residentAnonMb = -1;
    double residentFileMb = -1;
    double idleStallMs = -1;
    double presenceStallMs = -1;
    double presenceCallMs = -1;
    double slowSignInStallMs = -1;
    double slowSignInMs = -1;
    double slowSignInClickMs = -1;
    double listArrivalStallMs = -1;
} figures;

// The stand-in with the generated account, and the program's windows on it.
class Scene {
public:
    QString problem() const { return problem_; }

    bool prepare() {
        const QString data = folder_.filePath(QStringLiteral("scale.json"));
        QProcess generate;
        generate.start(QStringLiteral(QUILLO_STANDIN_BIN),
                       {QStringLiteral("--generate-scale"), data, QStringLiteral("--friends"),
                        QString::number(kFriends)});
        if (!generate.waitForFinished(30000) || generate.exitStatus() != QProcess::NormalExit ||
            generate.exitCode() != 0) {
            problem_ = QStringLiteral("the stand-in did not write its scale data: ") +
                       QString::fromUtf8(generate.readAllStandardError());
            return false;
        }
        test::StandInProcess::Options options;
        options.dataFile = data;
        options.holdMs = 30000; // held polls stay quiet through every figure
        standin_ = std::make_unique<test::StandInProcess>(options);
        if (!standin_->started()) {
            problem_ = QStringLiteral("the stand-in did not start: ") + standin_->problem();
            return false;
        }
        return true;
    }

    test::StandInProcess& standin() { return *standin_; }
    Messenger* messenger() { return messenger_.get(); }
    MainWindow* mainWindow() { return messenger_ ? messenger_->mainWindow() : nullptr; }
    BuddyTree* tree() { return mainWindow() ? mainWindow()->findChild<BuddyTree*>() : nullptr; }

    int treeSize() {
        BuddyTree* t = tree();
        return t ? t->model()->rowCount(t->onlineGroup()) + t->model()->rowCount(t->offlineGroup())
                 : 0;
    }
    bool loginPageShown() {
        return mainWindow() && mainWindow()->isVisible() && !mainWindow()->contactPageShown();
    }
    bool contactListShown() {
        return mainWindow() && mainWindow()->isVisible() && mainWindow()->contactPageShown() &&
               tree() && treeSize() == kFriends;
    }

    // Starts the program's windows, timing each step; false when the login page never showed.
    bool start() {
        if (messenger_)
            return loginPageShown() || contactListShown();
        auto store = std::make_unique<MemorySettingsStore>();
        // The account was used before and declined the status posts, so the sign-in asks no
        // question: a modal box would stop the figures.
        WriteAccountConsent(*store, kEmail, false);
        messenger_ = std::make_unique<Messenger>(std::move(store), standin_->endpoints());

        std::optional<qint64> checkDoneNs;
        std::optional<qint64> shownNs;
        QObject guard;
        QObject::connect(&messenger_->engine(), &SessionEngine::startupCheckDone, &guard,
                         [&](int) { checkDoneNs = now(); });
        PaintWatch painted([this](QWidget* widget) {
            return widget->window() == mainWindow() && loginPageShown();
        });
        const qint64 startNs = now();
        messenger_->start();
        const bool shown = runUntil(
            [&] {
                if (!shownNs && loginPageShown())
                    shownNs = now();
                return shownNs && painted.paintedNs();
            },
            15000);
        if (checkDoneNs)
            figures.startupCheckMs = msBetween(startNs, *checkDoneNs);
        if (shownNs)
            figures.loginPageShownMs = msBetween(startNs, *shownNs);
        if (painted.paintedNs())
            figures.loginPagePaintedMs = msBetween(startNs, *painted.paintedNs());
        return shown;
    }

    struct SignInTimes {
        double clickMs = -1;     // the Sign in button's own handler
        double signedInMs = -1;  // the engine's SignedIn
        double treeBuiltMs = -1; // the list taken in, the tree built, the contact page current
        double paintedMs = -1;   // the contact tree painted with every friend
    };

    // Signs in from the login page with the Sign in button, as the user does, and waits until
    // the contact tree was painted with every friend in it; nothing when it never was.
    // onSignedIn runs at the engine's SignedIn.
    std::optional<SignInTimes> signIn(int timeoutMs, const std::function<void()>& onSignedIn = {}) {
        if (!loginPageShown())
            return std::nullopt;
        MainWindow* w = mainWindow();
        test::EmailField(w)->setText(kEmail);
        test::PasswordField(w)->setText(kPassword);

        std::optional<qint64> signedInNs;
        std::optional<qint64> builtNs;
        bool failed = false;
        QObject guard;
        SessionEngine& engine = messenger_->engine();
        QObject::connect(&engine, &SessionEngine::sessionEvent, &guard, [&](SessionEventName name) {
            if (name == SessionEventName::SignedIn) {
                signedInNs = now();
                if (onSignedIn)
                    onSignedIn();
            } else if (name != SessionEventName::BannerReady) {
                failed = true;
            }
        });
        QObject::connect(&engine, &SessionEngine::signInRefused, &guard, [&] { failed = true; });
        // The dispatcher shows the contact page as the list arrives; the tree is built there
        // and then, or for a long list over a few turns of the event loop.
        const auto noteBuilt = [&] {
            if (!builtNs && contactListShown())
                builtNs = now();
        };
        QObject::connect(&engine, &SessionEngine::buddyListLoaded, &guard, noteBuilt);
        QObject::connect(tree(), &BuddyTree::treeBuilt, &guard, noteBuilt);
        PaintWatch painted([this](QWidget* widget) {
            return tree() && widget == tree()->viewport() && contactListShown();
        });
        const qint64 clickNs = now();
        test::SignInButton(w)->click();
        const qint64 clickedNs = now();
        runUntil([&] { return failed || painted.paintedNs().has_value(); }, timeoutMs);
        if (!painted.paintedNs() || !builtNs || !signedInNs)
            return std::nullopt;
        SignInTimes times;
        times.clickMs = msBetween(clickNs, clickedNs);
        times.signedInMs = msBetween(clickNs, *signedInNs);
        times.treeBuiltMs = msBetween(clickNs, *builtNs);
        times.paintedMs = msBetween(clickNs, *painted.paintedNs());
        return times;
    }

    bool signOut() {
        bool done = false;
        QObject guard;
        QObject::connect(&messenger_->engine(), &SessionEngine::signedOut, &guard,
                         [&] { done = true; });
        emit mainWindow()->signOutRequested();
        return runUntil([&] { return done; }, 15000);
    }

    void end() {
        messenger_.reset();
        standin_.reset();
    }

private:
    QTemporaryDir folder_;
    std::unique_ptr<test::StandInProcess> standin_;
    std::unique_ptr<Messenger> messenger_;
    QString problem_;
};

Scene* scene = nullptr;

bool ensureSignedIn() {
    if (scene->contactListShown())
        return true;
    return scene->start() && scene->signIn(30000).has_value();
}

// The program started and on its login page with no session, as a sign-in needs it; false
// (with the reason given to state) when that cannot be had.
bool onLoginPageSignedOut(benchmark::State& state) {
    if (!scene->start()) {
        state.SkipWithError("the login page did not show");
        return false;
    }
    if (scene->contactListShown() && !scene->signOut()) {
        state.SkipWithError("the sign-out did not end");
        return false;
    }
    return true;
}

void StartToLoginPage(benchmark::State& state) {
    for (auto _ : state) {
        if (!scene->start() || figures.loginPagePaintedMs < 0) {
            state.SkipWithError("the login page did not show");
            break;
        }
        state.SetIterationTime(figures.loginPagePaintedMs / 1000);
    }
    state.counters["startup_check_ms"] = figures.startupCheckMs;
    state.counters["shown_ms"] = figures.loginPageShownMs;
}
BENCHMARK(StartToLoginPage)
    ->Name("Window/StartToLoginPage")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void SignInToContactList(benchmark::State& state) {
    for (auto _ : state) {
        if (!onLoginPageSignedOut(state))
            break;
        const std::optional<Scene::SignInTimes> times = scene->signIn(30000);
        if (!times) {
            state.SkipWithError("the contact list did not show");
            break;
        }
        figures.signInMs = times->paintedMs;
        figures.signInTreeBuiltMs = times->treeBuiltMs;
        figures.signInSignedInMs = times->signedInMs;
        state.SetIterationTime(times->paintedMs / 1000);
    }
    state.counters["tree_built_ms"] = figures.signInTreeBuiltMs;
}
BENCHMARK(SignInToContactList)
    ->Name("Window/SignInToContactList")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void ResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        if (!ensureSignedIn()) {
            state.SkipWithError("the contact list did not show");
            break;
        }
        // The history replay and the long poll start after the list: let them settle.
        runFor(500);
        figures.residentMb = statusMegabytes("VmRSS");
        figures.residentAnonMb = statusMegabytes("RssAnon");
        figures.residentFileMb = statusMegabytes("RssFile");
    }
    state.counters["rss_mb"] = figures.residentMb;
    state.counters["anon_mb"] = figures.residentAnonMb;
    state.counters["file_mb"] = figures.residentFileMb;
    state.counters["within_40mb"] = figures.residentMb >= 0 && figures.residentMb <= 40 ? 1 : 0;
}
BENCHMARK(ResidentMemory)
    ->Name("Window/ResidentMemory")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// 1,000 friends move: the online ones stay, 1,000 offline ones come online, in no order.
QList<ContactId> snapshotMoving(BuddyTree& tree, int moving) {
    QList<ContactId> online;
    const QAbstractItemModel& model = *tree.model();
    for (int i = 0; i < model.rowCount(tree.onlineGroup()); ++i)
        online.append(BuddyTree::buddyIdOf(model.index(i, 0, tree.onlineGroup())));
    const int offline = model.rowCount(tree.offlineGroup());
    for (int i = 0; i < moving && i < offline; ++i) {
        // Spread over the group, so that nodes leave from everywhere in it.
        const int at = static_cast<int>(static_cast<qint64>(i) * offline / moving);
        online.append(BuddyTree::buddyIdOf(model.index(at, 0, tree.offlineGroup())));
    }
    std::shuffle(online.begin(), online.end(), std::mt19937(2009));
    return online;
}

double within16(double ms) {
    return ms >= 0 && ms < 16 ? 1 : 0;
}

double idleStall() {
    StallProbe probe;
    probe.start();
    runFor(300);
    return probe.stop();
}

void StallPresenceSnapshot(benchmark::State& state) {
    for (auto _ : state) {
        if (!ensureSignedIn()) {
            state.SkipWithError("the contact list did not show");
            break;
        }
        BuddyTree& tree = *scene->tree();
        const int onlineBefore = tree.model()->rowCount(tree.onlineGroup());
        const QList<ContactId> snapshot = snapshotMoving(tree, kMoving);
        figures.idleStallMs = idleStall();

        StallProbe probe;
        PaintWatch painted([&tree](QWidget* widget) { return widget == tree.viewport(); });
        probe.start();
        runFor(50);
        qint64 reportedNs = 0;
        QTimer::singleShot(0, scene->messenger(), [&] {
            painted.arm();
            const qint64 t = now();
            // Stands for the buddy-list worker's snapshot reaching the engine's roster; what
            // follows (the roster's moves, the tree, the notices) is the program's own.
            const_cast<Roster&>(scene->messenger()->engine().roster()).applyOnlineSet(snapshot);
            reportedNs = now() - t;
        });
        runUntil([&] { return painted.paintedNs().has_value(); }, 5000);
        runFor(100);
        figures.presenceStallMs = probe.stop();
        figures.presenceCallMs = static_cast<double>(reportedNs) / 1e6;
        state.SetIterationTime(figures.presenceStallMs / 1000);
        if (tree.model()->rowCount(tree.onlineGroup()) != onlineBefore + kMoving ||
            scene->treeSize() != kFriends)
            state.SkipWithError("the snapshot did not move 1,000 friends");
    }
    state.counters["idle_ms"] = figures.idleStallMs;
    state.counters["report_ms"] = figures.presenceCallMs;
    state.counters["within_16ms"] = within16(figures.presenceStallMs);
}
BENCHMARK(StallPresenceSnapshot)
    ->Name("Window/StallPresenceSnapshot")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void StallSlowSignIn(benchmark::State& state) {
    for (auto _ : state) {
        if (!onLoginPageSignedOut(state))
            break;
        if (figures.idleStallMs < 0)
            figures.idleStallMs = idleStall();
        scene->standin().control(QStringLiteral("faults"), {{"action", "delay"}, {"ms", 2000}});
        // The sign-in with every answer late: the GUI thread must keep turning. At SignedIn the
        // answers come on time again, and a second probe covers the 5,000-friend list being
        // taken in and the tree rebuilt.
        StallProbe probe;
        probe.start();
        const std::optional<Scene::SignInTimes> times = scene->signIn(45000, [&] {
            figures.slowSignInStallMs = probe.stop();
            scene->standin().control(QStringLiteral("faults/clear"));
            probe.start();
        });
        const double listStall = probe.stop();
        scene->standin().control(QStringLiteral("faults/clear"));
        if (!times) {
            state.SkipWithError("the slow sign-in did not reach the contact list");
            break;
        }
        figures.slowSignInMs = times->signedInMs;
        figures.slowSignInClickMs = times->clickMs;
        figures.listArrivalStallMs = listStall;
        state.SetIterationTime(figures.slowSignInStallMs / 1000);
    }
    state.counters["idle_ms"] = figures.idleStallMs;
    state.counters["signed_in_ms"] = figures.slowSignInMs;
    state.counters["list_stall_ms"] = figures.listArrivalStallMs;
    state.counters["click_ms"] = figures.slowSignInClickMs;
    state.counters["within_16ms"] =
        within16(figures.slowSignInStallMs) * within16(figures.listArrivalStallMs);
    state.counters["list_within_8ms"] =
        figures.listArrivalStallMs >= 0 && figures.listArrivalStallMs <= 8 ? 1 : 0;
}
BENCHMARK(StallSlowSignIn)
    ->Name("Window/StallSlowSignIn")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void printFigures() {
    const Figures& f = figures;
    if (f.loginPagePaintedMs >= 0)
        std::printf("Start to login page painted: %.0f ms, %.0f ms without the designed %.0f ms "
                    "wait (no aim set; start-up check %.0f ms, window shown at %.0f ms)\n",
                    f.loginPagePaintedMs, f.loginPagePaintedMs - f.designedStartWaitMs,
                    f.designedStartWaitMs, f.startupCheckMs, f.loginPageShownMs);
    if (f.signInMs >= 0)
        std::printf("Sign in to contact list painted, %d friends: %.0f ms, %.0f ms without the "
                    "buddy list's designed %.0f ms first wait (no aim set; signed in at %.0f ms, "
                    "tree built at %.0f ms)\n",
                    kFriends, f.signInMs, f.signInMs - f.designedListWaitMs, f.designedListWaitMs,
                    f.signInSignedInMs, f.signInTreeBuiltMs);
    if (f.residentMb >= 0)
        std::printf("Resident memory, signed in with %d friends in the tree: %.1f MB (aim 40 MB; "
                    "%.1f MB anonymous: heap, stacks, pixels; %.1f MB mapped from files: "
                    "libraries, fonts)\n",
                    kFriends, f.residentMb, f.residentAnonMb, f.residentFileMb);
    if (f.presenceStallMs >= 0)
        std::printf("GUI thread's longest stall, snapshot moving %d of %d friends: %.1f ms (aim "
                    "16 ms; the report itself %.1f ms, idle %.1f ms)\n",
                    kMoving, kFriends, f.presenceStallMs, f.presenceCallMs, f.idleStallMs);
    if (f.slowSignInStallMs >= 0)
        std::printf("GUI thread's longest stall, sign-in with every answer 2 s late: %.1f ms (aim "
                    "16 ms; signed in after %.0f ms, the button's own handler %.1f ms, idle "
                    "%.1f ms)\n",
                    f.slowSignInStallMs, f.slowSignInMs, f.slowSignInClickMs, f.idleStallMs);
    if (f.listArrivalStallMs >= 0)
        std::printf("GUI thread's longest stall, the %d-friend list taken in and the tree "
                    "rebuilt: %.1f ms (aim 8 ms)\n",
                    kFriends, f.listArrivalStallMs);
}

// The offscreen platform says so each time a window is raised or sized for a window manager
// it does not have; the figures do not depend on it, and a notice per friend would bury them.
QtMessageHandler qtMessages = nullptr;
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        qtMessages(type, context, text);
}

} // namespace

int main(int argc, char** argv) {
    KeepLargeBuffersOutOfTheHeap(); // as the program does: its memory is what is measured
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's settings, data and banner cache go to folders of this run, never the
    // user's own.
    const QTemporaryDir home;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + u'/' + QLatin1String(name)).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8()); // made private (0700), as Qt wants
    qtMessages = qInstallMessageHandler(quietOffscreenNotes);
    QApplication app(argc, argv);
    runClock();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Scene theScene;
    if (!theScene.prepare()) {
        std::fprintf(stderr, "%s\n", qPrintable(theScene.problem()));
        return 1;
    }
    scene = &theScene;
    benchmark::RunSpecifiedBenchmarks();
    printFigures();
    theScene.end();
    scene = nullptr;
    benchmark::Shutdown();
    return 0;
}
