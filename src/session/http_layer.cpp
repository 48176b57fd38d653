/*
 * Routes every service, channel and one-shot request through long-lived HttpTransfer clients, and
 * gives each request an Interruption so that Stopping, cancelSessionRequests and shutDown can end
 * it early. A service GET or POST holds serviceLock_ while performServiceRequest builds and sends
 * it. Before sending, it stores the cookies from the previous answer's headers into jar_ and
 * rebuilds the channel's cookie lines. A redirect is followed by calling the method again with the
 * lock released and one fewer redirect left. The channel client is a shared pointer swapped under
 * channelMutex_, so a poll keeps the client it started with while resetChannelClient installs a
 * new one.
 */
#include "session/http_layer.h"

#include <QMutexLocker>
#include <QUrl>

#include "session/ajax_client.h"
#include "session/answer_limits.h"
#include "session/browser_identity.h"
#include "session/handover.h"
#include "session/http_transfer.h"
#include "session/session_state.h"

namespace quillo {

namespace {

using namespace browser;

constexpr int kServiceTimeoutMs = 60000;
constexpr int kChannelTimeoutMs = 120000; // the channel holds a poll for up to a minute

QString hostOf(const QString& url) {
    return QUrl(url).host();
}

// Each thread has its own copy, so an OutlastStopping on the sign-out thread leaves requests on
// other threads still subject to Stopping.
thread_local bool outlastingStopping = false;

} // namespace

// Saves the thread's previous value so that nested guards restore it in the right order when they
// unwind.
HttpLayer::OutlastStopping::OutlastStopping()
    : previous_(outlastingStopping) {
    outlastingStopping = true;
}

HttpLayer::OutlastStopping::~OutlastStopping() {
    outlastingStopping = previous_;
}

// Cancelled when the program is exiting, or when Stopping is set and the asking thread holds no
// OutlastStopping.
Interruption HttpLayer::sessionInterruption() const {
    // Asked on the requesting thread, so the thread's own OutlastStopping is what counts.
    return {&inFlight_,
            [this] { return exiting_.load() || (state_.Stopping && !outlastingStopping); }};
}

Interruption HttpLayer::exitInterruption() {
    return {&inFlight_, [this] { return exiting_.load(); }};
}

void HttpLayer::cancelSessionRequests() {
    inFlight_.wakeAll();
}

// exiting_ is set before the wake, so every woken transfer already sees it. The channel abort also
// makes an idle channel's next perform fail.
void HttpLayer::shutDown() {
    exiting_ = true;
    inFlight_.wakeAll();
    dropChannelConnection();
}

AjaxClient HttpLayer::ajaxClient() const {
    return AjaxClient(endpoints_, serviceJar(), sessionInterruption());
}

HttpLayer::HttpLayer(SessionState& state, Endpoints endpoints)
    : state_(state)
    , endpoints_(std::move(endpoints)) {
    StartHttpTransfers();
}

HttpLayer::~HttpLayer() = default;

void HttpLayer::resetServiceClient(SessionEventSink* eventSink) {
    QMutexLocker lock(&serviceLock_);
    // Replaced under serviceLock_, so no service request is using the old client. No curl cookie
    // store is used here, because jar_ holds the service cookies.
    service_ = std::make_unique<HttpTransfer>(endpoints_, false);
    lastServiceHeaders_.clear();
    {
        const MarkedLockGuard jarLock(jarMutex_);
        jar_ = CookieJar{};
    }
    state_.EventSink.store(eventSink);
}

void HttpLayer::resetChannelClient() {
    auto fresh = std::make_shared<HttpTransfer>(endpoints_, true);
    {
        const MarkedLockGuard lock(channelMutex_);
        // A poll already running keeps its own shared pointer to the old client, so swapping
        // cannot free it under that poll.
        channel_ = std::move(fresh);
    }
    channelLines_.clear();
}

HttpLayer::ChannelClient HttpLayer::channelClient() const {
    const MarkedLockGuard lock(channelMutex_);
    return channel_;
}

CookieJar HttpLayer::serviceJar() const {
    const MarkedLockGuard lock(jarMutex_);
    return jar_;
}

void HttpLayer::storeAndSendCookies() {
    // Both timestamps are taken once, so the presence state and the channel cookie lines carry the
    // same values.
    const QString millis = NowUnixMillis();
    const QString seconds = NowUnixSeconds();
    state_.PresenceMillis.set(millis);
    state_.PresenceSeconds.set(seconds);
    CookieJar jar;
    {
        const MarkedLockGuard lock(jarMutex_);
        // lastServiceHeaders_ holds the previous answer's headers, so the cookies an answer sets
        // are harvested when the next service request starts.
        StoreCookies(jar_, lastServiceHeaders_, endpoints_.baseDomain);
        jar = jar_;
    }
    channelLines_.set(ChannelCookieLines(jar, endpoints_.webHost, state_.ChannelName.get(),
                                         state_.UserId.get(), millis, seconds));
}

void HttpLayer::addServiceHeaders(HttpRequest& request, const QString& referer) const {
    addIdentity(request);
    request.headers.append(kKeepAliveLine);
    addReferer(request, referer);
    // Only the jar's cookies for the request's own host are sent, read from a copy taken under
    // jarMutex_.
    const QByteArray cookies = serviceJar().headerValueFor(hostOf(request.url));
    if (!cookies.isEmpty())
        request.headers.append(headerLine("Cookie", cookies));
}

HttpResponse HttpLayer::performServiceRequest(HttpRequest request, const QString& url,
                                              const QString& referer,
                                              const QByteArray& contentType) {
    request.url = endpoints_.serviceUrl(url);
    request.timeoutMs = kServiceTimeoutMs;
    request.maxBodyBytes = answer_limits::kServiceAnswer;
    request.interruption = sessionInterruption();
    request.headers.append(headerLine("Content-Type", contentType));
    // Must come before addServiceHeaders, so that the Cookie line already includes the last
    // answer's cookies.
    storeAndSendCookies();
    addServiceHeaders(request, referer);
    HttpResponse response = service_->perform(request);
    // Overwritten by every answer, failed ones included. An aborted or oversized answer leaves it
    // empty.
    lastServiceHeaders_ = response.headerLines;
    return response;
}

QString HttpLayer::serviceGet(const QString& url, const QString& referer) {
    return serviceGet(url, referer, kMaxRedirects);
}

QString HttpLayer::serviceGet(const QString& url, const QString& referer, int redirectsLeft) {
    QMutexLocker lock(&serviceLock_);
    if (!service_)
        return {};
    const HttpResponse response = performServiceRequest({}, url, referer, kAcceptPages);
    if (response.ok())
        return bodyText(response);

    QString location = QString::fromUtf8(response.header("Location"));
    if (location.isEmpty() || redirectsLeft <= 0)
        return {};
    // The service sends the browser to the TLS port of the same place; stay on plain HTTP.
    const qsizetype tlsPort = location.indexOf(QLatin1String(":443"));
    if (tlsPort >= 0)
        location.remove(tlsPort, 4);
    // The lock is released before the recursive call, because that call takes serviceLock_ again.
    lock.unlock();
    return serviceGet(location, referer, redirectsLeft - 1);
}

QString HttpLayer::servicePost(const QString& url, const QString& referer,
                               const FormFields& fields) {
    return servicePost(url, referer, fields, kMaxRedirects);
}

QString HttpLayer::servicePost(const QString& url, const QString& referer, const FormFields& fields,
                               int redirectsLeft) {
    QMutexLocker lock(&serviceLock_);
    if (!service_)
        return {};
    HttpRequest post;
    post.method = "POST";
    post.body = EncodeForm(fields);
    const HttpResponse response = performServiceRequest(std::move(post), url, referer, kFormType);
    if (response.ok())
        return bodyText(response);

    const QString location = QString::fromUtf8(response.header("Location"));
    if (location.isEmpty() || redirectsLeft <= 0)
        return {};
    lock.unlock();
    // A redirect to the root URL is fetched as /home.php, with no referer.
    if (location == endpoints_.rootUrl())
        return serviceGet(QStringLiteral("/home.php"), QString(), redirectsLeft - 1);
    return serviceGet(location, QString(), redirectsLeft - 1);
}

QString HttpLayer::channelGet(const ChannelClient& channel, const QString& url,
                              const QString& referer) {
    { QMutexLocker wait(&serviceLock_); } // no poll starts while a service request runs
    // A null client and a failed poll both give "reconnect", so the caller handles the two the
    // same way.
    if (!channel)
        return QStringLiteral("reconnect");
    HttpRequest request;
    request.url = url;
    request.timeoutMs = kChannelTimeoutMs;
    request.maxBodyBytes = answer_limits::kServiceAnswer;
    request.interruption = sessionInterruption();
    addIdentity(request, kChannelAgent);
    request.headers.append(headerLine("Content-Type", "Text/html"));
    addReferer(request, referer);
    // The whole list is read at once, so the poll sends either the old set of lines or the new
    // set, never a mix.
    request.headers.append(channelLines_.get());
    const HttpResponse response = channel->perform(request);
    if (!response.ok())
        return QStringLiteral("reconnect");
    return bodyText(response);
}

void HttpLayer::dropChannelConnection() {
    if (const std::shared_ptr<HttpTransfer> channel = channelClient())
        channel->abort();
}

std::optional<QString> HttpLayer::ajaxPost(const QString& url, const FormFields& fields) {
    return ajaxClient().post(url, fields);
}

} // namespace quillo
