/*
 * Decides which promotional status posts to make at sign-in, at sign-out and when chatting, and
 * then makes them. The deciding functions read the ShowStatus consent in Settings and the
 * per-account records in the SettingsStore, and share session flags through PromoState.
 * SignInStatusPosts sets PostedToday, which SignOutStatusPosts reads, and it resets
 * ChattingPosted. MakeStatusPosts carries out a StatusPosts value over HTTP.
 */
#include "promo/promo_status.h"

#include "conversation/text_codecs.h"
#include "platform/build_settings.h"
#include "prefs/language_strings.h"
#include "prefs/settings.h"
#include "session/session_state.h"
#include "social/social_requests.h"

namespace quillo {

bool StatusConsentNeeded(PromoContext& c, const QString& email) {
    const StoreResult<bool> first = ReadAccountConsent(c.store, email, c.settings);
    // The answer is also kept as FirstAccountUse, which SignInStatusPosts later uses to decide the
    // link share.
    c.promo.FirstAccountUse = first.value();
    return first.value();
}

void KeepStatusConsent(PromoContext& c, const QString& email, bool yes) {
    c.settings.ShowStatus = yes;
    WriteAccountConsent(c.store, email, yes);
}

StatusPosts SignInStatusPosts(PromoContext& c) {
    StatusPosts posts;
    const QString email = c.state.Email.get();
    // PostedToday holds what the store said before this sign-in. Marking the day below changes
    // only the store, so a sign-out in the same session still posts its status.
    c.promo.PostedToday = WasStatusPostedToday(c.store, email).value();
    if (c.settings.ShowStatus && !c.promo.PostedToday) {
        posts.status = LanguageKey::msgLoginStatus;
        posts.shareLink = c.promo.FirstAccountUse;
        MarkStatusPostedToday(c.store, email);
    }
    // Reset at each sign-in, so the chatting status can post once per session.
    c.promo.ChattingPosted = false;
    return posts;
}

StatusPosts SignOutStatusPosts(const PromoContext& c) {
    StatusPosts posts;
    if (c.settings.ShowStatus && !c.promo.PostedToday)
        posts.status = LanguageKey::msgLogoutStatus;
    return posts;
}

StatusPosts ChattingStatusPosts(PromoContext& c, int tabCount) {
    StatusPosts posts;
    // Only exactly four open tabs qualify; three or five give nothing.
    if (tabCount != 4 || !c.settings.ShowStatus || c.promo.ChattingPosted)
        return posts;
    posts.status = LanguageKey::msgChattingStatus;
    c.promo.ChattingPosted = true;
    return posts;
}

void MakeStatusPosts(HttpLayer& http, const SessionTokens& tokens, const QString& escapedName,
                     const LanguageStrings& strings, const StatusPosts& posts) {
    if (posts.status) {
        // The service-escaped name is decoded before it fills the message's placeholder.
        const QString text = strings.format(*posts.status, {DecodeUnicodeEscapes(escapedName)});
        PostToProfile(http, tokens, tokens.userId, text); // result not used
    }
    if (posts.shareLink)
        ShareLink(http, tokens, QString::fromLatin1(build::kMakerWebSite));
}

} // namespace quillo
