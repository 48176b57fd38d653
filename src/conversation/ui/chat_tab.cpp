/*
 * Builds the widgets of one conversation tab and turns their clicks and keys into the tab's own
 * signals, which the chat window connects to. Two pieces of state shape the controls: formatMask_
 * (bit 0 bold, bit 1 underline) is merged into the input's character format on every toggle and
 * whenever the input takes the focus, and sending_ joins the online flag in deciding whether Send
 * is enabled. The constructor builds both panels before it orders the Tab chain, names controls
 * for screen readers and applies the presence, because those steps use the members the panels
 * create.
 */
#include "conversation/ui/chat_tab.h"

#include "conversation/ui/chat_tab_names.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "conversation/ui/chat_input.h"
#include "conversation/ui/conversation_view.h"
#include "conversation/ui/find_bar.h"
#include "conversation/ui/link_label.h"
#include "prefs/language_strings.h"

namespace quillo {

namespace {

// kTopPanelHeight also sizes the friend's picture (49 by 49), and kFormatPanelHeight sizes the
// square format buttons (29 by 29), each one pixel less than its panel.
constexpr int kTopPanelHeight = 50;
constexpr int kFormatPanelHeight = 30;
constexpr int kInputHeight = 60;
// B and U show orange while they are on, black while off.
const QColor kFormatOnColour(0xFF, 0x99, 0x00);

// Names a freshly made widget and hands it back with its own type, so creating, naming and storing
// fit in one expression.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QFrame* loweredPanel(QWidget* parent, const char* name, int height) {
    auto* panel = named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setFixedHeight(height);
    return panel;
}

} // namespace

ChatTab::ChatTab(ContactId friendId, const QString& statusText, bool online,
                 const LanguageStrings& strings, const QString& emoticonFolderUrl,
                 const QIcon& emoticonButtonIcon, QWidget* parent)
    : QWidget(parent)
    , friendId_(friendId) {
    setObjectName(QString::fromLatin1(chat_tab_names::kTab));
    QFont arial = font();
    arial.setFamily(QStringLiteral("Arial"));
    setFont(arial);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopPanel(strings));

    view_ = new ConversationView(emoticonFolderUrl, this);
    layout->addWidget(view_, 1);
    findBar_ = new FindBar(view_, strings, this);
    layout->addWidget(findBar_);

    // buildFormatPanel creates emoticon_, so the icon can only be set after it; without an icon
    // the button falls back to the text ":)".
    layout->addWidget(buildFormatPanel(strings));
    emoticon_->setIcon(emoticonButtonIcon);
    if (emoticonButtonIcon.isNull())
        emoticon_->setText(QStringLiteral(":)"));

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 5, 5);
    bottom->setSpacing(15);
    input_ = new ChatInput(this);
    input_->setFixedHeight(kInputHeight);
    bottom->addWidget(input_, 1);
    send_ = named(new QPushButton(strings.text(LanguageKey::SendButtonCaption), this),
                  chat_tab_names::kSendButton);
    send_->setFixedSize(75, 40);
    send_->setCursor(Qt::PointingHandCursor);
    bottom->addWidget(send_, 0, Qt::AlignTop);
    layout->addLayout(bottom);

    // A null before skips the first pair, so the chain starts at the input.
    findBar_->addOpenKey(this);
    findBar_->setFallbackFocus(input_);
    placeInTabChain(nullptr);
    nameForScreenReaders(strings);
    // Status and presence come last: setOnline reaches send_, input_ and the format buttons, which
    // all exist only by now.
    setStatusText(statusText);
    setOnline(online);

    connect(send_, &QPushButton::clicked, this, &ChatTab::sendRequested);
    connect(input_, &ChatInput::enterPressed, this, &ChatTab::sendRequested);
    // Re-merging the mask on focus restores bold and underline after clicks elsewhere or a cleared
    // input.
    connect(input_, &ChatInput::focusReceived, this, &ChatTab::applyFormatMask);
    connect(close_, &QToolButton::clicked, this, &ChatTab::closeRequested);
    connect(showLog_, &LinkLabel::clicked, this, &ChatTab::showLogRequested);
    connect(clear_, &LinkLabel::clicked, this, &ChatTab::clearHistoryRequested);
    connect(save_, &LinkLabel::clicked, this, &ChatTab::saveRequested);
    connect(bold_, &QToolButton::clicked, this, &ChatTab::toggleBold);
    connect(underline_, &QToolButton::clicked, this, &ChatTab::toggleUnderline);
    connect(emoticon_, &QToolButton::clicked, this, &ChatTab::emoticonRequested);
}

QFrame* ChatTab::buildTopPanel(const LanguageStrings& strings) {
    QFrame* panel = loweredPanel(this, chat_tab_names::kTopPanel, kTopPanelHeight);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(1, 0, 1, 0);
    row->setSpacing(5);

    picture_ = named(new QLabel(panel), chat_tab_names::kFriendPicture);
    // With scaled contents a picture of any size is stretched to the fixed 49 by 49.
    picture_->setFixedSize(pictureSize());
    picture_->setScaledContents(true);
    row->addWidget(picture_);

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 4, 0, 4);
    status_ = named(new QLabel(panel), chat_tab_names::kStatusLabel);
    // Plain text keeps a friend's name from being read as markup.
    status_->setTextFormat(Qt::PlainText);
    middle->addWidget(status_);
    showLog_ = named(new LinkLabel(strings.text(LanguageKey::Chatlog), panel),
                     chat_tab_names::kShowLogLink);
    middle->addWidget(showLog_, 0, Qt::AlignLeft);
    row->addLayout(middle, 1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 4, 0, 4);
    save_ = named(new LinkLabel(strings.text(LanguageKey::SaveChatCaption), panel),
                  chat_tab_names::kSaveLink);
    save_->setEnabled(false); // nothing to save yet
    right->addWidget(save_, 0, Qt::AlignRight);
    clear_ = named(new LinkLabel(strings.text(LanguageKey::ClearHistoryCaption), panel),
                   chat_tab_names::kClearHistoryLink);
    right->addWidget(clear_, 0, Qt::AlignRight);
    row->addLayout(right);
    row->addSpacing(6);

    close_ = named(new QToolButton(panel), chat_tab_names::kCloseButton);
    close_->setText(QStringLiteral("x"));
    close_->setAutoRaise(true);
    close_->setFixedSize(17, 17);
    close_->setCursor(Qt::PointingHandCursor);
    row->addWidget(close_, 0, Qt::AlignTop);
    return panel;
}

QFrame* ChatTab::buildFormatPanel(const LanguageStrings& strings) {
    QFrame* panel = loweredPanel(this, chat_tab_names::kFormatPanel, kFormatPanelHeight);
    formatPanel_ = panel;
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int side = kFormatPanelHeight - 1;
    // Captures strings and row by reference; it is used only before this function returns.
    auto button = [&](const char* name, const QString& text, LanguageKey hint) {
        auto* b = named(new QToolButton(panel), name);
        b->setText(text);
        b->setToolTip(strings.text(hint));
        b->setFixedSize(side, side);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    bold_ = button(chat_tab_names::kBoldButton, QStringLiteral("B"), LanguageKey::msgBoldToolTip);
    underline_ = button(chat_tab_names::kUnderlineButton, QStringLiteral("U"),
                        LanguageKey::msgUnderlineToolTip);
    emoticon_ = button(chat_tab_names::kEmoticonButton, QString(), LanguageKey::msgEmoticonTooltip);
    emoticon_->setIconSize(QSize(19, 19));
    // One font serves both captions: bold for B, then bold off and underline on for U.
    QFont captionFont = bold_->font();
    captionFont.setPointSize(12);
    captionFont.setBold(true);
    bold_->setFont(captionFont);
    captionFont.setBold(false);
    captionFont.setUnderline(true);
    underline_->setFont(captionFont);
    // Both start in the off colour, matching a formatMask_ of 0.
    showFormatButton(bold_, false);
    showFormatButton(underline_, false);
    row->addStretch(1);
    return panel;
}

void ChatTab::placeInTabChain(QWidget* before) {
    // The input first, where the keys go when a tab opens; then Send and the conversation to
    // read back, and the find bar under it while it is open; then the links and buttons above
    // and below it.
    QWidget* const findField = findBar_->field();
    QWidget* const findClose = findBar_->closeButton();
    // Each entry is followed by the next in the chain; the loop pairs neighbours, from index 1 to
    // the end.
    QWidget* const order[] = {before, input_, send_,  view_, findField,  findClose, showLog_,
                              save_,  clear_, close_, bold_, underline_, emoticon_};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Skips a pair whose first widget is null, such as a tab placed with no tab row before it.
        if (order[i - 1])
            setTabOrder(order[i - 1], order[i]);
    }
}

void ChatTab::nameForScreenReaders(const LanguageStrings& strings) {
    // Controls whose caption says nothing when read aloud ("B", "x", a picture) are named by
    // their hint; those without a hint by the language's word for what they are.
    input_->setAccessibleName(strings.text(LanguageKey::msgAccessMessage));
    view_->setAccessibleName(strings.text(LanguageKey::msgAccessConversation));
    close_->setAccessibleName(strings.text(LanguageKey::msgAccessCloseConversation));
    bold_->setAccessibleName(strings.text(LanguageKey::msgBoldToolTip));
    underline_->setAccessibleName(strings.text(LanguageKey::msgUnderlineToolTip));
    emoticon_->setAccessibleName(strings.text(LanguageKey::msgEmoticonTooltip));
}

QString ChatTab::statusText() const {
    return status_->text();
}

void ChatTab::setStatusText(const QString& text) {
    status_->setText(text);
}

QSize ChatTab::pictureSize() {
    return {kTopPanelHeight - 1, kTopPanelHeight - 1};
}

void ChatTab::setPicture(const QPixmap& picture) {
    picture_->setPixmap(picture);
}

// Send is the default button, and is enabled, only while online; a send still under way keeps it
// disabled even when the friend comes back.
void ChatTab::setOnline(bool online) {
    send_->setDefault(online);
    send_->setEnabled(online && !sending_);
    input_->setEnabled(online);
    setFormatControlsEnabled(online);
}

void ChatTab::setFormatControlsEnabled(bool enabled) {
    bold_->setEnabled(enabled);
    underline_->setEnabled(enabled);
    emoticon_->setEnabled(enabled);
}

// The input stays enabled but read-only, so its text is kept while it goes out; Send returns only
// if the input is enabled, so an offline tab stays disabled when its send finishes.
void ChatTab::setSending(bool sending) {
    sending_ = sending;
    input_->setReadOnly(sending);
    send_->setEnabled(!sending && input_->isEnabled());
}

// Besides the colour, the state is kept in the dynamic property formatOn, which can be read from
// outside the tab.
void ChatTab::showFormatButton(QToolButton* button, bool on) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, on ? kFormatOnColour : QColor(Qt::black));
    button->setPalette(palette);
    button->setProperty("formatOn", on);
}

void ChatTab::toggleBold() {
    // XOR flips bit 0 alone: a mask of 2 (underline) becomes 3, and 3 becomes 2.
    formatMask_ ^= 1;
    showFormatButton(bold_, formatMask_ & 1);
    applyFormatMask();
    // The click took the focus to the button; the user goes on typing in the input.
    input_->setFocus();
}

void ChatTab::toggleUnderline() {
    // XOR flips bit 1 alone: a mask of 1 becomes 3.
    formatMask_ ^= 2;
    showFormatButton(underline_, formatMask_ & 2);
    applyFormatMask();
    input_->setFocus();
}

// Merging sets only weight and underline, leaving the rest of the current character format as it
// is; a mask of 2 gives normal weight and underline.
void ChatTab::applyFormatMask() {
    QTextCharFormat format;
    format.setFontWeight((formatMask_ & 1) ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(formatMask_ & 2);
    input_->mergeCurrentCharFormat(format);
}

void ChatTab::focusInput() {
    // A disabled input (friend offline) cannot take the focus, so it is not asked to.
    if (input_->isEnabled())
        input_->setFocus();
}

} // namespace quillo
