/*
 * Builds and posts the service's own AJAX forms for a wall post, a private message and a shared
 * link. Each request first fetches a page with the session's client and scrapes a composer
 * instance id from it. If the id is not found, "0" is sent in its place and the post still goes
 * out. Session tokens and the async marks are appended after the fields of each call, and
 * AjaxSucceeded turns the answer into the result. ShareLink takes two steps: it posts the link to
 * the attachment endpoint, reads the stage back with ParseShareStage, and then posts a
 * hand-encoded body built from that stage.
 */
#include "social/social_requests.h"

#include <QUrl>

#include "platform/build_settings.h"
#include "session/ajax_client.h"
#include "session/http_layer.h"
#include "session/marker_cursor.h"

namespace quillo {

namespace {

// The same value goes into the home page filter and into the app_id of both share requests.
const QString kShareApp = QStringLiteral("2309869772");

// For example, a page holding UIComposer.focusInstance(&quot;c42&quot; gives "c42" for the profile
// markers. When the marker or the terminator is missing, the answer is "0".
QString composerIn(const QString& page, QStringView marker, QStringView terminator) {
    return CutBetween(page, marker, terminator).value_or(QStringLiteral("0"));
}

} // namespace

QString ComposerIdFromProfile(const QString& page) {
    return composerIn(page, u"UIComposer.focusInstance(&quot;", u"&quot;");
}

QString ComposerIdFromHome(const QString& page) {
    // The backslashes belong to the text being matched, because the markup sits inside an escaped
    // string of the home page. The two spaces must match exactly.
    return composerIn(page, u"NewHighLight\\\"  id=\\\"", u"\\\"");
}

// The title and the summary come from two inline-edit spans in that order, and finalUrl comes
// after them. A stage that is not found keeps its defaults: empty texts and finalUrl "0".
ShareStage ParseShareStage(const QString& answer) {
    ShareStage stage;
    const QStringView stageMarker = u"class=\\\"UIShareStage_InlineEdit inline_edit\\\">";
    MarkerCursor cursor(answer);
    // The cursor only moves forward, so each call starts looking past the span the previous call
    // read.
    auto inlineText = [&](QString& into) {
        if (!cursor.skipPast(stageMarker))
            return false;
        const std::optional<QString> text = cursor.upTo(u"<");
        if (!text)
            return false;
        // Only &#039; is turned back into an apostrophe; any other entity stays as the page had
        // it.
        into = QString(*text).replace(QStringLiteral("&#039;"), QStringLiteral("'"));
        return true;
    };
    // The summary is sought only after a title is found. If the title is found and the summary is
    // not, the stage comes back with its title filled in and its finalUrl still "0".
    if (!inlineText(stage.title) || !inlineText(stage.summary))
        return stage;
    QString finalUrl;
    if (cursor.cut(u"attachment[params][finalUrl]\\\" value=\\\"", u"\\\"", finalUrl) ==
        MarkerCursor::Cut::Found)
        stage.finalUrl = finalUrl.replace(QStringLiteral("\\/"), QStringLiteral("/"));
    return stage;
}

bool PostToProfile(HttpLayer& http, const SessionTokens& tokens, const QString& targetId,
                   const QString& text) {
    AjaxClient client = http.ajaxClient();
    // The target's own profile page supplies the composer id, so each wall post costs one GET
    // before the POST.
    const QString composer =
        ComposerIdFromProfile(client.get(QStringLiteral("/profile.php?id=") + targetId));
    FormFields fields{
        {QStringLiteral("action"), QStringLiteral("PROFILE_UPDATE")},
        {QStringLiteral("profile_id"), tokens.userId},
        {QStringLiteral("status"), text},
        {QStringLiteral("target_id"), targetId},
        {QStringLiteral("app_id"), QString()},
        {QStringLiteral("composer_id"), composer},
        {QStringLiteral("display_context"), QStringLiteral("profile")},
        {QStringLiteral("mentions_suggest"), QStringLiteral("1")},
    };
    fields.append(ajax_tokens::pageTokens(tokens));
    fields.append({{QStringLiteral("_log_display_context"), QStringLiteral("profile")},
                   {QStringLiteral("ajax_log"), QStringLiteral("1")}});
    fields.append(ajax_tokens::asyncMarks());
    return AjaxSucceeded(client.post(QStringLiteral("/ajax/updatestatus.php"), fields));
}

bool SendPrivateMessage(HttpLayer& http, const SessionTokens& tokens, const QString& recipientId,
                        const QString& body, const QString& subject) {
    AjaxClient client = http.ajaxClient();
    const QString composer =
        ComposerIdFromProfile(client.get(QStringLiteral("/profile.php?id=") + recipientId));
    FormFields fields{
        {QStringLiteral("status"), body},
        {QStringLiteral("subject"), subject},
        {QStringLiteral("ids_") + composer + QStringLiteral("[0]"), recipientId},
        {QStringLiteral("ids[0]"), recipientId},
        {QStringLiteral("action"), QStringLiteral("send_new")},
        {QStringLiteral("home_tab_id"), QStringLiteral("1")},
        {QStringLiteral("profile_id"), tokens.userId},
        {QStringLiteral("target_id"), QStringLiteral("0")},
        {QStringLiteral("app_id"), QString()},
        {QStringLiteral("composer_id"), composer},
        {QStringLiteral("display_context"), QStringLiteral("profile")},
        {QStringLiteral("mentions_suggest"), QStringLiteral("1")},
    };
    fields.append(ajax_tokens::pageTokens(tokens));
    fields.append({{QStringLiteral("_log_action"), QStringLiteral("send_new")},
                   {QStringLiteral("ajax_log"), QStringLiteral("1")}});
    fields.append(ajax_tokens::asyncMarks());
    return AjaxSucceeded(
        client.post(QStringLiteral("/ajax/gigaboxx/endpoint/MessageComposerEndpoint.php"), fields));
}

bool ShareLink(HttpLayer& http, const SessionTokens& tokens, const QString& url) {
    AjaxClient client = http.ajaxClient();
    // The composer id is read from the home page filtered to the share app, not from a profile
    // page.
    const QString composer =
        ComposerIdFromHome(client.get(QStringLiteral("/home.php?filter=app_") + kShareApp));
    FormFields stageFields{{QStringLiteral("data[url]"), url},
                           {QStringLiteral("app_id"), kShareApp},
                           {QStringLiteral("stream_id"), tokens.userId},
                           {QStringLiteral("composer_id"), composer}};
    stageFields.append(ajax_tokens::all(tokens));
    // The answer of this stage request is read only for its title, summary and finalUrl.
    const std::optional<QString> stageAnswer = client.post(
        QStringLiteral("/ajax/composer/attachment.php"), EncodeForm(stageFields), false);
    // A failed stage request parses as an empty answer, so the share is still posted with an empty
    // title and summary and finalUrl "0".
    const ShareStage stage = ParseShareStage(stageAnswer.value_or(QString()));

    // Some values are sent percent-encoded already, as the page's script sent them.
    const QByteArray site = QUrl::toPercentEncoding(QString::fromLatin1(build::kMakerWebSite));
    QByteArray body;
    // Names are percent-encoded here, but each value is appended exactly as given. A value must
    // therefore be encoded already, either by text() or by hand. Pairs are joined with '&' in the
    // order they are added.
    auto add = [&body](const char* name, const QByteArray& encodedValue) {
        if (!body.isEmpty())
            body.append('&');
        body.append(QUrl::toPercentEncoding(QString::fromLatin1(name)))
            .append('=')
            .append(encodedValue);
    };
    auto text = [](const QString& value) { return QUrl::toPercentEncoding(value); };
    add("app_id", text(kShareApp));
    add("attachment[params][url]", text(url));
    add("attachment[params][finalUrl]", text(stage.finalUrl));
    // This value is already percent-encoded, so it goes out byte for byte.
    add("attachment[params][metaTags][generator]",
        "HTML%20Tidy%20for%20Windows%20%28vers%2025%20March%202009%29%2C%20see%20www.w3.org");
    add("attachment[params][medium]", "106");
    add("attachment[params][error]", "1");
    add("attachment[params][title]", text(stage.title));
    // The slash is given as %2F because the site was encoded on its own before this join.
    add("attachment[params][images][0]", site + "%2Fcontent%2Fen%2Fpreview03.png");
    add("attachment[params][images][1]", site + "%2Fcontent%2Fen%2Fpreview02.png");
    add("attachment[params][summary]", text(stage.summary));
    // The favicon is the encoded link followed by an encoded "/favicon.ico".
    add("attachment[params][favicon]", text(url) + "%2Ffavicon.ico");
    // An empty value still sends the name with an '=' and nothing after it.
    add("attachment[params][extra]", {});
    add("attachment[params][video]", {});
    add("attachment[params][music]", {});
    add("attachment[type]", "100");
    add("id", text(tokens.userId));
    add("target_id", "0");
    add("action", "post");
    add("button", "publish_button");
    // This apostrophe goes into the body unencoded, because add does not encode values.
    add("comment_text", "'");
    add("composer_id", text(composer));
    add("hey_kid_im_a_composer", "true");
    add("display_context", "home");
    add("mentions_suggest", "1");
    add("post_form_id", text(tokens.postFormId));
    add("fb_dtsg", text(tokens.dtsg));
    add("_log_display_context", "home");
    add("ajax_log", "1");
    add("post_form_id_source", "AsyncRequest");
    add("__a", "1");
    // The body is posted as built here; it does not pass through EncodeForm.
    return AjaxSucceeded(client.post(QStringLiteral("/ajax/profile/composer.php"), body, false));
}

} // namespace quillo
