/*
 * Finds the public address, makes a machine tag, and compares the maker's published version with
 * this build, reporting the outcome through the done callback. run() holds runMutex_ for the whole
 * check. It fills the shared ip and mac values only when they are empty, so later runs reuse them.
 * run() fetches the remote version only while none is kept, but checkForUpdate() always fetches
 * again and overwrites it.
 */
#include "promo/startup_check.h"

#include "promo/startup_check_rules.h"
#include "session/answer_limits.h"
#include "session/plain_requests.h"
#include "session/session_state.h"
#include "session/worker_guard.h"

namespace quillo {

StartupCheck::StartupCheck(const Endpoints& endpoints, const SessionState& state,
                           SharedValue<QString>& ip, SharedValue<QString>& mac,
                           std::function<bool()> autoUpdate, DoneReport done,
                           Interruption interruption)
    : endpoints_(endpoints)
    , state_(state)
    , ip_(ip)
    , mac_(mac)
    , autoUpdate_(std::move(autoUpdate))
    , done_(std::move(done))
    , interruption_(std::move(interruption)) {}

namespace {

// A short text of the maker's or the echo service, trimmed; empty text when the fetch failed,
// as a network failure does, whatever ended it, so that the check still reports its outcome.
QString fetchShortText(const char* what, const Endpoints& endpoints, const QString& url,
                       qsizetype limit, const Interruption& interruption) {
    // Assigned only when PlainGet returns, so a fetch that ends otherwise leaves it empty.
    QString answer;
    runGuarded(what, [&] { answer = PlainGet(endpoints, url, limit, interruption).trimmed(); });
    return answer;
}

} // namespace

QString StartupCheck::publicAddress() const {
    const QString answer = fetchShortText("the address echo", endpoints_,
                                          QStringLiteral("http://") + endpoints_.ipEchoHost +
                                              QStringLiteral("/automation/n09230945.asp"),
                                          answer_limits::kAddressEcho, interruption_);
    // A redirect's target or an error page is no address.
    return LooksLikeIpAddress(answer) ? answer : QString();
}

QString StartupCheck::fetchRemoteVersion() const {
    const QString answer = fetchShortText("the version check", endpoints_,
                                          QStringLiteral("http://") + endpoints_.updateHost +
                                              QStringLiteral("/version.htm"),
                                          answer_limits::kVersionText, interruption_);
    // A non-empty remote version therefore means a version-like text came back, which run() relies
    // on to tell a fetched version from a failed fetch.
    return LooksLikeVersion(answer) ? answer : QString();
}

QString StartupCheck::downloadPageUrl() const {
    return QStringLiteral("http://") + endpoints_.makerWebHost + QStringLiteral("/download");
}

bool StartupCheck::run() {
    std::lock_guard lock(runMutex_);
    // While a sign-in is being cancelled the address is not fetched, so the run counts as offline
    // unless an earlier run found it.
    if (ip_.get().isEmpty() && !state_.CancelSignIn)
        ip_.set(publicAddress());
    if (mac_.get().isEmpty())
        mac_.set(NewMacId());
    const bool online = !ip_.get().isEmpty();
    // autoUpdate_ is asked only when online with no version kept. A failed fetch stores empty
    // text, so the next run asks and fetches again.
    if (online && remoteVersion_.get().isEmpty() && autoUpdate_ && autoUpdate_()) {
        remoteVersion_.set(fetchRemoteVersion());
        if (IsNewerVersion(remoteVersion_.get())) {
            // A newer version reports 1 and returns false even when online, skipping the go-on
            // report.
            if (done_)
                done_(1);
            return false;
        }
    }
    // goOnPosted_ is guarded by runMutex_. Report 0 goes out once per object, on the first run
    // that reaches this point.
    if (!goOnPosted_) {
        goOnPosted_ = true;
        if (done_)
            done_(0);
    }
    return online;
}

StartupCheck::UpdateAnswer StartupCheck::checkForUpdate() {
    remoteVersion_.set(fetchRemoteVersion());
    if (remoteVersion_.get().isEmpty())
        return UpdateAnswer::CheckFailed;
    return IsNewerVersion(remoteVersion_.get()) ? UpdateAnswer::NewVersion
                                                : UpdateAnswer::NoNewVersion;
}

void PostErrorReport(const Endpoints& endpoints, const QString& currentLang, const QString& code,
                     const Interruption& interruption) {
    // The answer body is collected only to be dropped.
    QString ignored;
    PlainPost(endpoints,
              QStringLiteral("http://") + endpoints.makerWebHost + QStringLiteral("/index.php"),
              ErrorReportFields(currentLang, code), ignored, answer_limits::kErrorReportAnswer,
              interruption);
}

} // namespace quillo
