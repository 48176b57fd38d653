/*
 * Builds and sends the service's script-style GET and POST requests, each carrying the browser
 * identity, keep-alive and a Cookie header from the client's own jar. The constructor fills that
 * jar from the session's cookies. get and post resolve the path through Endpoints::serviceUrl, cap
 * the answer at kServiceAnswer and return the body only for an ok response. The ajax_tokens
 * helpers build the token fields these forms end with, and AjaxSucceeded reads the answer.
 */
#include "session/ajax_client.h"

#include <QUrl>

#include "session/answer_limits.h"
#include "session/browser_identity.h"
#include "session/endpoints.h"
#include "session/session_state.h"

namespace quillo {

using namespace browser;

AjaxClient::AjaxClient(const Endpoints& endpoints, const CookieJar& sessionJar,
                       Interruption interruption)
    : endpoints_(endpoints)
    , transfer_(endpoints, true)
    , interruption_(std::move(interruption)) {
    // Only the name and value are copied; each cookie is filed under the base domain, whatever
    // domain it had in the session jar.
    for (const Cookie& c : sessionJar.entries())
        jar_.set(c.name, c.value, endpoints.baseDomain);
}

namespace {

HttpRequest ajaxRequest(const QString& url, const CookieJar& jar,
                        const Interruption& interruption) {
    HttpRequest request;
    request.url = url;
    request.maxBodyBytes = answer_limits::kServiceAnswer;
    request.interruption = interruption;
    addIdentity(request);
    request.headers.append(kKeepAliveLine);
    // The header is chosen by the request's host. When the jar has nothing for that host, no
    // Cookie line is added.
    const QByteArray cookies = jar.headerValueFor(QUrl(url).host());
    if (!cookies.isEmpty())
        request.headers.append(headerLine("Cookie", cookies));
    return request;
}

} // namespace

QString AjaxClient::get(const QString& url) {
    const HttpResponse response =
        transfer_.perform(ajaxRequest(endpoints_.serviceUrl(url), jar_, interruption_));
    // A failed response gives empty text, which a caller cannot tell from an empty body; post
    // returns nullopt instead.
    return response.ok() ? bodyText(response) : QString();
}

std::optional<QString> AjaxClient::post(const QString& url, const QByteArray& formBody,
                                        bool declareType) {
    HttpRequest request = ajaxRequest(endpoints_.serviceUrl(url), jar_, interruption_);
    request.method = "POST";
    request.body = formBody;
    // With declareType false, no Content-Type line is added at all.
    if (declareType)
        request.headers.append(headerLine("Content-Type", kFormType + "; charset=UTF-8"));
    const HttpResponse response = transfer_.perform(request);
    if (!response.ok())
        return std::nullopt;
    return bodyText(response);
}

namespace ajax_tokens {

FormFields pageTokens(const SessionTokens& tokens) {
    return {{QStringLiteral("post_form_id"), tokens.postFormId},
            {QStringLiteral("fb_dtsg"), tokens.dtsg}};
}

FormFields asyncMarks() {
    return {{QStringLiteral("post_form_id_source"), QStringLiteral("AsyncRequest")},
            {QStringLiteral("__a"), QStringLiteral("1")}};
}

FormFields all(const SessionTokens& tokens) {
    // The order carries into the encoded body: page tokens first, then the async marks.
    return pageTokens(tokens) + asyncMarks();
}

FormFields all(const SessionState& state) {
    return all(state.tokens());
}

} // namespace ajax_tokens

bool AjaxSucceeded(const QString& answer) {
    // A plain substring test on the raw answer; either text anywhere in it counts as success.
    return answer.contains(u"\"No error.\"") || answer.contains(u"\"error\":0");
}

bool AjaxSucceeded(const std::optional<QString>& answer) {
    // A nullopt answer, meaning the post failed, counts as not succeeded.
    return answer && AjaxSucceeded(*answer);
}

} // namespace quillo
