/*
 * Keeps the program's message texts. The key list and each key's name come from the
 * QUILLO_LANGUAGE_KEYS list. DefaultLanguageText gives each key's built-in English, and
 * LanguageStrings starts from those before a language file replaces some. Texts carry "%s" and
 * "%d" markers that FillPlaceholders fills in order, and some carry "\n\r" breaks that
 * WithSingleLineBreaks turns into single ones. Names map to keys by a linear search over
 * kKeyNames, with the same position in both arrays standing for the same key.
 */
#include "prefs/language_strings.h"

#include "platform/build_settings.h"

namespace quillo {

using namespace Qt::StringLiterals;

namespace {

// The enumerators and their names come from one list, so they cannot drift apart.
constexpr std::array<LanguageKey, kLanguageKeyCount> kAllKeys = {
#define QUILLO_LANGUAGE_KEY_VALUE(name) LanguageKey::name,
    QUILLO_LANGUAGE_KEYS(QUILLO_LANGUAGE_KEY_VALUE)
#undef QUILLO_LANGUAGE_KEY_VALUE
};

// Pasting u"" before the stringized name makes each entry a char16_t literal, as msgGetBuddy
// becomes u"msgGetBuddy". These names are the tag names looked up in a language file.
constexpr std::array<const char16_t*, kLanguageKeyCount> kKeyNames = {
#define QUILLO_LANGUAGE_KEY_NAME(name) u"" #name,
    QUILLO_LANGUAGE_KEYS(QUILLO_LANGUAGE_KEY_NAME)
#undef QUILLO_LANGUAGE_KEY_NAME
};

} // namespace

const std::array<LanguageKey, kLanguageKeyCount>& AllLanguageKeys() {
    return kAllKeys;
}

QString LanguageKeyName(LanguageKey key) {
    // Indexes by the key's numeric value, so each key's value must equal its position in the list;
    // no bounds check is made.
    return QString::fromUtf16(kKeyNames[static_cast<std::size_t>(key)]);
}

std::optional<LanguageKey> LanguageKeyFromName(QStringView name) {
    // A linear, case-sensitive comparison over all names. An unknown name yields nullopt.
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (name == QStringView(kKeyNames[i]))
            return kAllKeys[i];
    }
    return std::nullopt;
}

QString DefaultLanguageText(LanguageKey key) {
    // build::kMakerWebSite is read as Latin-1 and joined into the texts that name the site.
    const QString site = QLatin1String(build::kMakerWebSite);
    // The switch has no default branch, so a compiler can warn when a key is added without a text
    // here.
    switch (key) {
    case LanguageKey::msgGetBuddy:
        return u"Loading buddy list ..."_s;
    case LanguageKey::msgLoginFail:
        return u"Login failed. Please try again!"_s;
    case LanguageKey::msgMessageSent:
        return u"Message sent."_s;
    case LanguageKey::msgOfflinenotify:
        // The leading space is part of the text. Unlike the texts with a "%s" marker, it holds no
        // name itself.
        return u" is offline."_s;
    case LanguageKey::msgOnlinenotify:
        return u" is online."_s;
    case LanguageKey::msgRecommend:
        return u"has invited you to use Quillo for Facebook which can be downloaded at "_s + site +
               u" to chat with him/her."_s;
    case LanguageKey::SendButtonCaption:
        return u"Send"_s;
    case LanguageKey::msgSignin:
        // Here and below, "%s" marks where FillPlaceholders puts a value, taken in the order the
        // markers stand.
        return u"Signing in as %s"_s;
    case LanguageKey::msgOffline:
        // Two markers: the first value goes to the first "%s" and the second to the second.
        return u"%s is no longer online. Following message \"%s\" has not been sent."_s;
    case LanguageKey::msgBanner:
        return u"Loading advertisments ..."_s;
    case LanguageKey::AboutCaption:
        return u"About"_s;
    case LanguageKey::OptionCaption:
        return u"Preferences"_s;
    case LanguageKey::ClearHistoryCaption:
        return u"Clear chat history"_s;
    case LanguageKey::OnlineCaption:
        return u"Online"_s;
    case LanguageKey::OfflineCaption:
        return u"Offline"_s;
    case LanguageKey::msgLoginExpire:
        // Lines are split by "\n\r"; WithSingleLineBreaks reduces each pair to "\n" for display.
        return u"Login session is expired or this account\n\r"
               u"may logged in on another computer. Please re-login !"_s;
    case LanguageKey::msgConnectFail:
        return u"Fail to connect to chat server.\n\r"
               u"Please re-login !"_s;
    case LanguageKey::msgIncorrectPassword:
        return u"Incorrect email or password!"_s;
    case LanguageKey::msgNoReponse:
        return u"No reponsding from server. Send message fail!"_s;
    case LanguageKey::cbEdu1:
        return u"High School"_s;
    case LanguageKey::cbEdu2:
        return u"Some College/Assoc. Degree"_s;
    case LanguageKey::cbEdu3:
        return u"College/University Degree"_s;
    case LanguageKey::cbEdu4:
        return u"Graduate/Postgraduate Degree"_s;
    case LanguageKey::msgIntro:
        return u"Please login using your Facebook user name and password."_s;
    case LanguageKey::msgRecommendOffline:
        return u"%s is no longer online.Recommend has not been sent."_s;
    case LanguageKey::wallDlgCaption:
        return u"Please type your post on Wall below"_s;
    case LanguageKey::msgDlgCaption:
        return u"Please type message you want to send below"_s;
    case LanguageKey::msgNewVersion:
        return u"A New Version Of Quillo for Facebook Has Been Released. \n\r"
               u"In order To continue To Use Quillo, "
               u"Please Download and Install The New Version."_s;
    case LanguageKey::msgTyping:
        return u"%s is typing message..."_s;
    case LanguageKey::msgClearHistoryConfirm:
        return u"Are you sure you wish to clear the chat history with %s?"_s;
    case LanguageKey::msgCancelConfirm:
        return u"Are you sure you wish to cancel? You will lose the message you have typed."_s;
    case LanguageKey::msgMsgReceive:
        return u"Message received from %s"_s;
    case LanguageKey::msgChattingStatus:
        // site is joined in only when the default is built, so a language file's replacement text
        // gets nothing added.
        return u"%s is chatting with 4 friends using Quillo for Facebook ("_s + site + u")"_s;
    case LanguageKey::msgPromote:
        return u"Quillo is a popular desktop instant messenger for Facebook.\n\r"
               u"Most of our users like to share our link on Facebook and tell\n\r"
               u"Their friends when they are chatting on Quillo by changing\n\r"
               u"their status.\n\r"
               u"Would you like to do so?"_s;
    case LanguageKey::msgConflic:
        return u"Quillo for Facebook has detected that you are being regularly logged out of "
               u"Facebook Chat.\n\r"
               u"Do you want to continue to login to Quillo for Facebook?"_s;
    case LanguageKey::msgLoginStatus:
        return u"%s has signed into Facebook Chat using Quillo for Facebook ("_s + site + u")"_s;
    case LanguageKey::msgLogoutStatus:
        return u"%s has signed out of Facebook Chat using Quillo for Facebook ("_s + site + u")"_s;
    case LanguageKey::msgInternetProblem:
        return u"Please check your internet connection and try again!"_s;
    case LanguageKey::msgPleasewait:
        return u"Please wait..."_s;
    case LanguageKey::msgSending:
        // "%d" is filled the same way as "%s": FillPlaceholders inserts the value's text as given,
        // so a count is passed already written out, as "3".
        return u"Progress %d/%d"_s;
    case LanguageKey::msgDone:
        return u"Done"_s;
    case LanguageKey::msgCurUser:
        return u"Sending to %s"_s;
    case LanguageKey::msgBoldToolTip:
        return u"Click to make text Bold"_s;
    case LanguageKey::msgUnderlineToolTip:
        return u"Click to underline text"_s;
    case LanguageKey::msgEmoticonTooltip:
        return u"Click to insert an emoticon"_s;
    case LanguageKey::msgDefaultMessage:
        return u"Type your message here\n\r"
               u"----------------------\n\r"
               u"Hi!\n\r"
               u"%s is using Quillo for Facebook and he asked us to recommend you to Quillo for "
               u"Facebook.\n\r"
               u"Quillo for Facebook is free instant message for Facebook."_s;
    case LanguageKey::msgDefaultSubject:
        return u"%s Recommends Quillo for Facebook"_s;
    case LanguageKey::msgNoNewVersion:
        return u"There is no new version available to update now."_s;
    case LanguageKey::Chatlog:
        return u"Show chat log"_s;
    case LanguageKey::SaveChatCaption:
        return u"Save Conversation"_s;
    case LanguageKey::msgChatHistoryCaption:
        return u"%s 's chat history"_s;
    case LanguageKey::msgVersion:
        return u"Version %s"_s;
    case LanguageKey::msgFriendList:
        return u"Quillo has detected loaded no contacts. It may be that an error has occured in "
               u"returning your contacts list, in which case we recommend you relogin.\n\r"
               u"However, if you have no Facebook Friends, we recommend you add some before using "
               u"Quillo for Facebook"_s;
    case LanguageKey::msgSaveConversation:
        return u"Conversation saved successfully!"_s;
    case LanguageKey::pnClearHistory:
        return u"Clearing chat history please wait..."_s;
    case LanguageKey::msgPasswordInFile:
        return u"No keyring answered, so your password is kept in the settings file, readable "
               u"only by you."_s;
    case LanguageKey::msgSigningOut:
        return u"Signing out..."_s;
    case LanguageKey::msgSaveConversationFail:
        return u"The conversation could not be saved to %s."_s;
    case LanguageKey::msgChatLogWriteFail:
        return u"Could not write the chat log %s: %s"_s;
    case LanguageKey::msgChatLogReadFail:
        return u"Could not read the chat log %s: %s"_s;
    case LanguageKey::msgConsentStoreFail:
        return u"Your answer about status updates could not be stored: %s"_s;
    case LanguageKey::msgBulkSessionEnded:
        return u"The session ended before every friend was sent to."_s;
    case LanguageKey::msgMessageCut:
        return u"[The message goes on for %d more characters. The chat log keeps it whole.]"_s;
    case LanguageKey::msgMessagesMissed:
        return u"Some messages may have been missed here: the service dropped them."_s;
    case LanguageKey::msgSummaryOneOnline:
        return u"%d friend is online"_s;
    case LanguageKey::msgSummaryOnline:
        return u"%d friends are online"_s;
    case LanguageKey::msgSummaryOneOffline:
        return u"%d friend is offline"_s;
    case LanguageKey::msgSummaryOffline:
        return u"%d friends are offline"_s;
    case LanguageKey::msgSummaryAlsoOffline:
        // The "%s" takes another summary text, so "2 friends are online" and 5 give "2 friends are
        // online, 5 offline".
        return u"%s, %d offline"_s;
    case LanguageKey::msgUpdateCheckFail:
        return u"The check for a new version got no answer. Please try again later."_s;
    // What a screen reader says for controls whose caption is a sign ("x", "^"), a picture or
    // nothing at all.
    case LanguageKey::msgAccessCloseNotice:
        return u"Close"_s;
    case LanguageKey::msgAccessFoldRecommend:
        return u"Fold the recommendation panel"_s;
    case LanguageKey::msgAccessUnfoldRecommend:
        return u"Unfold the recommendation panel"_s;
    case LanguageKey::msgAccessBanner:
        return u"Advertisement"_s;
    case LanguageKey::msgAccessContacts:
        return u"Contacts"_s;
    case LanguageKey::msgAccessConversations:
        return u"Conversations"_s;
    case LanguageKey::msgAccessMessage:
        return u"Message"_s;
    case LanguageKey::msgAccessConversation:
        return u"Conversation"_s;
    case LanguageKey::msgAccessCloseConversation:
        return u"Close conversation"_s;
    case LanguageKey::msgNewMessages:
        return u"New messages"_s;
    // Finding in a conversation and in the chat log.
    case LanguageKey::msgFindField:
        return u"Find in the conversation"_s;
    case LanguageKey::msgFindCount:
        // Example: the values {"2", "7"} give "2 of 7".
        return u"%d of %d"_s;
    case LanguageKey::msgFindNone:
        return u"No matches"_s;
    case LanguageKey::msgFindClose:
        return u"Close the find bar"_s;
    // Searching all chat logs (the Tools menu's command and its window).
    case LanguageKey::msgSearchLogsCommand:
        // The "&" before "l" marks the menu letter, read as menu captions read it.
        return u"Search chat &logs..."_s;
    case LanguageKey::msgSearchLogsCaption:
        return u"Search chat logs"_s;
    case LanguageKey::msgSearchLogsField:
        return u"Words to find in the chat logs"_s;
    case LanguageKey::msgSearchLogsFriend:
        return u"Friend"_s;
    case LanguageKey::msgSearchLogsDate:
        return u"Date"_s;
    case LanguageKey::msgSearchLogsLine:
        return u"Message"_s;
    case LanguageKey::msgSearchLogsRunning:
        return u"Searching... %d found so far"_s;
    case LanguageKey::msgSearchLogsFound:
        return u"%d found in %d chat logs."_s;
    case LanguageKey::msgSearchLogsCut:
        return u"Only the first %d are shown: more words find fewer."_s;
    case LanguageKey::msgSearchLogsNoLogs:
        return u"There are no chat logs to search yet."_s;
    case LanguageKey::msgSearchLogsUnreadable:
        // The "%d" value comes first in the values, then the "%s" one.
        return u"%d chat logs could not be read. %s"_s;
    // Spell checking in the chat input's context menu.
    case LanguageKey::msgSpellAdd:
        return u"Add to dictionary"_s;
    case LanguageKey::msgSpellNone:
        return u"No suggestions"_s;
    case LanguageKey::msgSpellNotKept:
        return u"Could not keep the added word in %s: %s"_s;
    }
    // Reached only for a value that is none of the enumerators; the text is then empty.
    return {};
}

// Fills "%s" and "%d" markers from values in order and turns "%%" into one "%"; any other "%",
// including one at the end, is copied as is. A marker with no value left shows nothing, and unused
// values are dropped. Values are inserted as they stand and never scanned again, so a value
// holding "%s" stays literal. Example: "%s of %d%%" with {"a"} gives "a of %".
QString FillPlaceholders(QStringView pattern, const QStringList& values) {
    QString result;
    // The result grows past the pattern's size only when values are longer than their markers.
    result.reserve(pattern.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A "%" as the last character has no conversion after it and is copied.
        if (c != u'%' || i + 1 == pattern.size()) {
            result += c;
            continue;
        }
        const QChar conversion = pattern[i + 1];
        if (conversion == u's' || conversion == u'd') {
            if (next < values.size())
                result += values[next];
            // next advances even when no value is left, so each later marker still takes its own
            // position.
            ++next;
            // Skips the conversion letter, which this round has consumed.
            ++i;
        } else if (conversion == u'%') {
            result += u'%';
            ++i;
        } else {
            // Only the "%" is copied here; the character after it is handled, and copied, in the
            // next round.
            result += c;
        }
    }
    return result;
}

LanguageStrings::LanguageStrings() {
    // Every key starts with its built-in text, so a key the language file lacks still has one.
    for (LanguageKey key : kAllKeys)
        texts_[index(key)] = DefaultLanguageText(key);
}

QString LanguageStrings::text(QStringView name) const {
    // An unknown name gives empty text rather than any key's text.
    const auto key = LanguageKeyFromName(name);
    return key ? text(*key) : QString();
}

QString WithSingleLineBreaks(QString text) {
    // Only the "\n\r" order is replaced: "a\n\rb" becomes "a\nb", while a "\r\n" pair or a lone
    // "\r" stays.
    return text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
}

} // namespace quillo
