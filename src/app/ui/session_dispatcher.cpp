/*
 * Turns the session engine's reports into changes of the main window. The constructor connects the
 * engine, roster and window signals to handlers, so everything after it runs only as those signals
 * arrive. A sign-in runs startSignIn, then onSignInStarted once the engine takes it on, then
 * SignedIn through onSessionEvent, then onBuddyListLoaded, which shows the contacts. Refusals and
 * failures lead back to the login page through onSignInRefused or loginFailure. After a lost or
 * expired session, signInAgainIfAsked either signs in at once or arms signInAgainTimer_, and a
 * Sign in or Sign out click resets that rule.
 */
#include "app/ui/session_dispatcher.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <chrono>

#include "app/session_engine.h"
#include "app/ui/main_window.h"
#include "conversation/text_codecs.h"
#include "desktop/ui/desktop_pictures.h"
#include "platform/ui/plain_text.h"
#include "prefs/language_strings.h"
#include "prefs/settings.h"
#include "promo/startup_check.h"

namespace quillo {

namespace {

// The program's icon at the size message boxes give their icons.
QPixmap ProgramIconForBox(const QWidget& owner) {
    // The style gives the icon side in device-independent pixels; passing the widget's
    // devicePixelRatio has the icon drawn at the screen's density, so it stays sharp on
    // high-density screens.
    const int side = owner.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &owner);
    return DrawApplicationIcon().pixmap(QSize(side, side), owner.devicePixelRatio());
}

} // namespace

SessionDispatcher::SessionDispatcher(SessionEngine& engine, MainWindow& window,
                                     const LanguageStrings& strings, Settings& settings,
                                     SettingsStore& store, QObject* parent)
    : QObject(parent)
    , engine_(engine)
    , window_(window)
    , strings_(strings)
    , settings_(settings)
    , store_(store) {
    // Each connection uses this as its context object, so Qt drops it when the dispatcher is
    // destroyed and the handler runs on the dispatcher's thread.
    connect(&engine_, &SessionEngine::sessionEvent, this, &SessionDispatcher::onSessionEvent);
    connect(&engine_, &SessionEngine::signInRefused, this, &SessionDispatcher::onSignInRefused);
    connect(&engine_, &SessionEngine::signInStarted, this, &SessionDispatcher::onSignInStarted);
    connect(&engine_, &SessionEngine::buddyListLoaded, this, &SessionDispatcher::onBuddyListLoaded);
    connect(&engine_.roster(), &Roster::moved, this, &SessionDispatcher::onPresenceMoves);
    connect(&engine_, &SessionEngine::messagesArrived, this, &SessionDispatcher::chatMessages);
    // The engine reports many friends in one list; each friend gets a signal of its own, so
    // listeners handle one conversation at a time.
    connect(&engine_, &SessionEngine::messagesMayBeMissing, this,
            [this](const QList<ContactId>& friends) {
                for (const ContactId& id : friends)
                    emit messagesMayBeMissing(id);
            });
    connect(&engine_, &SessionEngine::signedOut, this, &SessionDispatcher::onSignedOut);
    connect(&engine_, &SessionEngine::pictureFound, this, &SessionDispatcher::onPicture);
    // What the person asks for starts the count of automatic attempts anew.
    connect(&window_, &MainWindow::signInClicked, this, [this] {
        // A pending automatic attempt is stopped first, so it cannot start a second sign-in beside
        // the one asked for.
        signInAgainTimer_.stop();
        signInAgain_.reset();
        startSignIn();
    });
    connect(&window_, &MainWindow::signOutRequested, this, [this] {
        signInAgainTimer_.stop();
        signInAgain_.reset();
        signOut();
    });
    // Single shot: each wait taken from signInAgain_ arms exactly one attempt, and the next wait
    // is asked for only after another loss.
    signInAgainTimer_.setSingleShot(true);
    connect(&signInAgainTimer_, &QTimer::timeout, this, [this] {
        // Unless the person signed in meanwhile or turned automatic sign-in off.
        if (!engine_.signedIn() && window_.signInEnabled() && window_.signsInAutomatically())
            startSignIn();
    });
    connect(&window_, &MainWindow::cancelClicked, this, [this] {
        // The Cancel button is disabled and Sign in is enabled before the engine drops the
        // attempt, so Cancel cannot be pressed twice.
        window_.setCancelEnabled(false);
        window_.setSignInEnabled(true);
        engine_.cancelSignIn();
    });
}

void SessionDispatcher::startSignIn() {
    // The reason of a failure stays shown until the next SignedIn.
    window_.setSignInEnabled(false);
    SignInQuestions questions;
    // Each question hands its reply callback on to askYesNoLater, and the engine's sign-in goes on
    // through that callback.
    questions.goOnAfterExpiries = [this](const QString& q, std::function<void(bool)> reply) {
        askYesNoLater(&window_, WithSingleLineBreaks(q), std::move(reply));
    };
    // The program asks on its own behalf whether it may post: the box shows its own mark.
    questions.allowStatusPosts = [this](const QString& q, std::function<void(bool)> reply) {
        askYesNoLater(&window_, WithSingleLineBreaks(q), std::move(reply),
                      ProgramIconForBox(window_));
    };
    // A false result with no session running means nothing was started; without re-enabling, the
    // window would be left with Sign in disabled.
    if (!engine_.signIn(window_.email(), window_.password(), questions) && !engine_.signedIn())
        window_.setSignInEnabled(true); // nothing under way (a session that runs stays as it is)
}

void SessionDispatcher::onSignInStarted(const QString& email) {
    window_.showSigningPanel(strings_.format(LanguageKey::msgSignin, {email}), true);
    // The check boxes are copied into the settings at each start, so the saved settings follow
    // what was ticked for this attempt.
    settings_.AutoSignin = window_.signsInAutomatically();
    settings_.RememberSignin = window_.remembersSignIn();
    if (!window_.remembersSignIn()) {
        // The fields are emptied only after signIn has read them, so the attempt still has its
        // credentials.
        window_.setCredentials(QString(), QString());
    }
    PasswordKeeping keeping;
    // vault_ stays null until setPasswordVault is called. keeping reports where the password went,
    // and noKeyring leads to the note about the file.
    engine_.saveSettings(store_, settings_, vault_, &keeping);
    if (keeping.noKeyring)
        window_.showPasswordInFileNote();
}

void SessionDispatcher::onSignInRefused(SignInRefusal why) {
    window_.hideSigningPanel();
    window_.setSignInEnabled(true);
    // Only these two reasons show a message; any other refusal just gives the button back.
    if (why == SignInRefusal::IncorrectInput)
        window_.showLoginError(strings_.text(LanguageKey::msgIncorrectPassword));
    else if (why == SignInRefusal::NoInternet)
        window_.showLoginError(strings_.text(LanguageKey::msgInternetProblem));
    emit trayStateChanged(TrayState::Offline);
}

namespace {

// A steady clock, so a change of the wall clock cannot shorten or stretch what signInAgain_
// measures between a session's start and its loss.
qint64 steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void SessionDispatcher::signInAgainIfAsked() {
    // No automatic attempt unless the engine allows it for the window's setting and the entered
    // credentials.
    if (!engine_.maySignInAutomatically(window_.signsInAutomatically(), window_.email(),
                                        window_.password()))
        return;
    // afterLoss gives the wait for this loss, measured from now, or nullopt once no attempts
    // remain.
    const std::optional<SignInAgainRule::Wait> wait = signInAgain_.afterLoss(steadyMs());
    if (!wait)
        return; // the attempts are spent: the error stays shown until the person acts
    // A zero wait signs in at once. Any other wait, for example 5000 ms, arms the timer, which
    // tries five seconds later if its own checks still hold.
    if (wait->count() == 0)
        startSignIn();
    else
        signInAgainTimer_.start(*wait);
}

// The common end of a failed or lost session. Callers that retry call signInAgainIfAsked after
// this, so the error is already shown when a new attempt starts.
void SessionDispatcher::loginFailure(const QString& text) {
    window_.showLoginError(WithSingleLineBreaks(text));
    emit trayStateChanged(TrayState::Offline);
    window_.showLoginPage();
}

void SessionDispatcher::onSessionEvent(SessionEventName name) {
    using enum SessionEventName;
    switch (name) {
    // LoginFailed does not retry; only ConnectionLost, SessionExpired and NoContacts go on to
    // signInAgainIfAsked.
    case LoginFailed:
        loginFailure(strings_.text(LanguageKey::msgLoginFail));
        return;
    case SignedIn:
        // Signed in, so Cancel goes off. The signing panel stays up with the buddy-list caption
        // until onBuddyListLoaded hides it.
        window_.setCancelEnabled(false);
        window_.setSigningCaption(strings_.text(LanguageKey::msgGetBuddy));
        window_.setUserName(engine_.ownName());
        window_.hideLoginError();
        emit sessionStarted();
        return;
    case ConnectionLost:
        loginFailure(strings_.text(LanguageKey::msgConnectFail));
        signInAgainIfAsked();
        return;
    case SessionExpired:
        loginFailure(strings_.text(LanguageKey::msgLoginExpire));
        signInAgainIfAsked();
        return;
    case SignInCancelled:
        window_.hideSigningPanel();
        emit trayStateChanged(TrayState::Offline);
        window_.showLoginPage();
        return;
    case StartupCheckFailed:
        // Unlike the other failures, the current page stays as it is and only Sign in comes back.
        emit trayStateChanged(TrayState::Offline);
        window_.hideSigningPanel();
        window_.setSignInEnabled(true);
        return;
    case NoContacts:
        loginFailure(strings_.text(LanguageKey::msgFriendList));
        signInAgainIfAsked();
        return;
    // Naming every event without a default lets the compiler warn when a new event name is left
    // unhandled.
    case BuddyListLoaded:
    case PresenceChanged:
    case MessageArrived:
    case BannerReady:
        return; // with their data, or not this window's yet
    }
}

void SessionDispatcher::onBuddyListLoaded() {
    // signInAgain_ learns the session's start only once the buddy list is in, measured on the
    // steady clock.
    signInAgain_.sessionStarted(steadyMs());
    emit trayStateChanged(TrayState::Online);
    window_.hideSigningPanel();
    window_.setSignOutEnabled(true);
    emit signOutEnabledChanged(true);
    window_.showContactPage();
}

void SessionDispatcher::onPresenceMoves(const QList<PresenceMove>& moves) {
    // The contact tree shows the moves first (it connected to the roster before this).
    for (const PresenceMove& move : moves) {
        // Every move reaches the conversation; the notice also needs TurnOffNotify to be off.
        emit conversationPresenceChanged(move.id, move.online);
        if (!settings_.TurnOffNotify)
            emit presenceNotice(move.name, move.id, move.online);
    }
}

void SessionDispatcher::signOut() {
    // Without a session, nothing happens, so the signing-out panel never shows for nothing.
    if (!engine_.signedIn())
        return;
    window_.showLoginPage();
    window_.showSigningPanel(strings_.text(LanguageKey::msgSigningOut), false);
    // The panel stays until onSignedOut hides it, when the engine reports that the session ended.
    engine_.signOut();
}

void SessionDispatcher::onSignedOut() {
    emit trayStateChanged(TrayState::Offline);
    window_.hideSigningPanel();
    window_.setSignOutEnabled(false);
    emit signOutEnabledChanged(false);
}

void SessionDispatcher::onPicture(const QString& url) {
    // Decoded on a picture worker at the size shown, in the screen's pixels; only the small
    // result comes here.
    const QSize size = MainWindow::kUserPictureSize * window_.devicePixelRatioF();
    engine_.fetchPicture(url, size, this, [this](const QVariant& picture) {
        const QImage shown = picture.value<QImage>();
        // A null image, from a failed fetch or decode, leaves the current picture in place.
        if (!shown.isNull())
            window_.setUserPicture(QPixmap::fromImage(shown));
    });
}

} // namespace quillo
