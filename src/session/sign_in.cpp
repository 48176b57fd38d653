/*
 * Replays a browser's sign-in on the service's web host, one attempt per call. SignInThread
 * fetches the root page and finds its login form. It posts the form with the typed credentials,
 * but only to a target that loginPostTarget accepts. It then cuts the logout target, tokens, first
 * name, picture and channel out of the answers into SessionState. CancelSignIn is checked after
 * each network step, and every way out of the attempt goes through report, so one event is posted
 * when a sink was given.
 */
#include "session/sign_in.h"

#include <QStringList>

#include "session/form_extract.h"
#include "session/http_layer.h"
#include "session/login_target.h"
#include "session/markers.h"
#include "session/session_event.h"
#include "session/session_state.h"
#include "session/sign_in_tokens.h"

namespace quillo {

// indexOf gives -1 without an "@" and 0 when it comes first, so "@x" fails and "a@x" passes.
bool CheckSignInInput(const QString& email, const QString& password) {
    return !email.isEmpty() && !password.isEmpty() && email.indexOf(u'@') > 0;
}

namespace {

// The one event of the attempt.
void report(SessionEventSink* eventSink, SessionEventName name) {
    // A null sink drops the event; the attempt's steps and state updates still happen.
    if (eventSink)
        eventSink->postEvent(name);
}

// The login form's fields, last control first, with the typed credentials in place of the
// page's values for "email" and "pass".
FormFields loginFields(const QStringList& controls, const QString& email, const QString& password) {
    FormFields fields;
    // Controls are walked last to first, so the fields are posted in reverse page order. Field 1
    // of a control is its name and field 2 its page value.
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        const QString name = NthField(*it, kControlSeparator, 1);
        if (name == u"email")
            fields.append({name, email});
        else if (name == u"pass")
            fields.append({name, password});
        else
            fields.append({name, NthField(*it, kControlSeparator, 2)});
    }
    return fields;
}

} // namespace

void SignInThread(SessionState& state, HttpLayer& http, SessionEventSink* eventSink,
                  const SignInHooks& hooks) {
    using enum SessionEventName;
    // Stored first, so a worker that gives up later reports to this attempt's sink.
    state.EventSink.store(eventSink);
    // Cleared so that only a picture found by this attempt can skip the photos-page fetch below.
    state.PictureUrl.clear();

    if (hooks.startupCheck && !hooks.startupCheck())
        return report(eventSink, StartupCheckFailed);
    if (hooks.startBannerOnce)
        hooks.startBannerOnce();

    const QString email = state.Email.get();
    const QString password = state.Password.get();
    if (email.isEmpty() || password.isEmpty())
        return report(eventSink, LoginFailed);

    http.resetServiceClient(eventSink);
    http.resetChannelClient();
    const Endpoints& endpoints = http.endpoints();

    QString page = http.serviceGet(endpoints.rootUrl(), QString());
    if (state.CancelSignIn)
        return report(eventSink, SignInCancelled);

    const QString form = FindFormBlock(page, u"id=\"login_form");
    if (form.isEmpty())
        return report(eventSink, LoginFailed);
    QStringList controls;
    // A relative action is resolved against the root page it came from.
    const QString action = ExtractForm(form, endpoints.rootUrl(), controls);
    // The page came over plain HTTP and anyone on the way may have rewritten the form: the
    // credentials go to the service's own hosts over TLS, or nowhere.
    const QString target = loginPostTarget(action, endpoints);
    if (target.isEmpty())
        return report(eventSink, LoginFailed);

    page = http.servicePost(target, endpoints.serviceUrl(QStringLiteral("/login.php")),
                            loginFields(controls, email, password));
    if (state.CancelSignIn)
        return report(eventSink, SignInCancelled);
    if (page.isEmpty())
        return report(eventSink, LoginFailed);
    state.HomePage.set(page);

    // The logout link is preferred and the form block is the fallback. LogOut later extracts that
    // block's controls, and a link gives none.
    QString logoutTarget = LogoutLink(page);
    if (logoutTarget.isEmpty())
        logoutTarget = FindFormBlock(page, u"id=\"logout_form\"");
    state.LogoutTarget.set(logoutTarget);
    if (logoutTarget.isEmpty())
        return report(eventSink, LoginFailed); // the credentials were refused

    ParseTokens(page, state);
    state.FirstName.set(FirstWord(state.FullName.get()));

    // The photos page is fetched only when no picture is known yet, following at most one
    // redirect.
    if (state.PictureUrl.get().isEmpty()) {
        QString photos = http.serviceGet(QStringLiteral("/profile.php?v=photos"), QString());
        const QString redirect = PhotosPageRedirect(photos);
        if (!redirect.isEmpty())
            photos = http.serviceGet(redirect, QString());
        state.PictureUrl.set(PictureFromPhotosPage(photos));
    }
    const QString picture = state.PictureUrl.get();
    if (!picture.isEmpty() && hooks.showPicture)
        hooks.showPicture(picture);
    if (state.CancelSignIn)
        return report(eventSink, SignInCancelled);

    state.ChannelUrl.set(ChannelFromHomePage(page, endpoints.baseDomain));
    // The reconnect request runs only when no channel name is set yet. It echoes the post_form_id
    // just parsed, so it must follow ParseTokens.
    if (state.ChannelName.get().isEmpty()) {
        const QString answer = http.serviceGet(
            QStringLiteral(
                "/ajax/presence/reconnect.php?reason=5&iframe_loaded=true&post_form_id=") +
                state.PostFormId.get() + QStringLiteral("&__a=1"),
            endpoints.rootUrl());
        if (state.CancelSignIn)
            return report(eventSink, SignInCancelled);
        state.ChannelName.set(ChannelFromReconnect(answer, endpoints.baseDomain, state));
    }
    // Without a channel name the attempt ends as ConnectionLost instead of SignedIn, even though
    // the credentials were accepted.
    report(eventSink, state.ChannelName.get().isEmpty() ? ConnectionLost : SignedIn);
}

} // namespace quillo
