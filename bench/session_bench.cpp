// Sign-in against the local stand-in on loopback (wall time and number of requests), and how
// fast a dropped channel connection ends a held long poll.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "harness/recording_sink.h"
#include "session/http_layer.h"
#include "session/session_state.h"
#include "session/sign_in.h"
#include "standin_bench_main.h"

using namespace quillo;

namespace {

// The number of the last request the stand-in saw, and how many came since (the stand-in does
// not log its control requests).
qint64 lastRequestNumber() {
    // The "last" field of the control endpoint's "requests" object marks where BM_SignIn starts
    // counting the sign-in's requests.
    return standin().controlGet(QStringLiteral("requests"))[u"last"].toInteger();
}
qint64 serviceRequestsSince(qint64 number) {
    // The count is the size of the list returned for the query "since=N".
    return standin().requests(QStringLiteral("since=%1").arg(number)).size();
}

void BM_SignIn(benchmark::State& bench) {
    double requests = 0;
    // Each iteration builds a new SessionState and HttpLayer, so every sign-in starts from an
    // empty state.
    for (auto _ : bench) {
        SessionState state;
        HttpLayer http(state, standin().endpoints());
        state.Email.set(QStringLiteral("alice@quillo.test"));
        state.Password.set(QStringLiteral("alice"));
        test::RecordingSink sink;
        // The marker is read before the clock starts, so its own request is neither timed nor
        // counted.
        const qint64 before = lastRequestNumber();
        QElapsedTimer clock;
        clock.start();
        SignInThread(state, http, &sink, {});
        // Manual time holds only the SignInThread call; setup and the request count stay outside
        // the figure.
        bench.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        // The sink must have recorded exactly one event, the pair {1, 1}; anything else counts as
        // a failed sign-in.
        if (sink.events() != QList<std::pair<int, int>>{{1, 1}})
            bench.SkipWithError("sign-in failed");
        requests = static_cast<double>(serviceRequestsSince(before));
    }
    // requests is overwritten each iteration, so the counter shows the last of the 20 sign-ins,
    // not their sum.
    bench.counters["requests"] = requests;
}
BENCHMARK(BM_SignIn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_DropChannelConnection(benchmark::State& bench) {
    SessionState state;
    HttpLayer http(state, standin().endpoints());
    state.Email.set(QStringLiteral("bob@quillo.test"));
    state.Password.set(QStringLiteral("bob"));
    test::RecordingSink sink;
    // Sign-in and the /home.php fetch run once, before the loop, so every iteration polls on one
    // signed-in session.
    SignInThread(state, http, &sink, {});
    http.serviceGet(QStringLiteral("/home.php"), QString()); // the channel client's cookies
    const QString user = state.UserId.get();
    for (auto _ : bench) {
        // The user's next_seq is read anew each iteration and put in the poll's URL.
        const QString seq = QString::number(
            standin().controlGet(QStringLiteral("channel?id=") + user)[u"next_seq"].toInteger());
        const QString url = QStringLiteral("http://0.") + state.ChannelName.get() +
                            QStringLiteral(".facebook.test/x/7/false/p_") + user + u'=' + seq +
                            QStringLiteral("?__a=1&nctr[n]=1 ");
        QString answer;
        // Dropped polls stay held on the service's side until their hold ends: count anew.
        const int held = standin().controlGet(QStringLiteral("state"))[u"held_polls"].toInt();
        // channelGet blocks, so the poll runs on its own thread while this one waits for it to be
        // held and then drops the connection.
        QThread* poller = QThread::create([&] { answer = http.channelGet(url, QString()); });
        poller->start();
        // The held count must exceed the one read before the poller started, so this poll is the
        // one being held.
        if (!standin().waitForHeldPolls(held + 1))
            bench.SkipWithError("the poll was not held");
        QElapsedTimer clock;
        // The clock runs from the drop until the poller thread has ended.
        clock.start();
        http.dropChannelConnection();
        poller->wait();
        bench.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        delete poller;
        // A dropped poll answers "reconnect"; any other answer means it ended some other way.
        if (answer != u"reconnect")
            bench.SkipWithError("the poll was not dropped");
    }
}
// Twenty repetitions of one iteration each; only aggregates are reported, including a "max" that
// is the slowest of the 20.
BENCHMARK(BM_DropChannelConnection)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(20)
    ->ComputeStatistics("max",
                        [](const std::vector<double>& v) {
                            return *std::max_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksAgainstStandIn(argc, argv);
}
