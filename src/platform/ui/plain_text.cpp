/*
 * Puts text into labels, tooltips and message boxes so that it is never taken as markup. Labels
 * and boxes get Qt::PlainText, and tooltips are HTML-escaped and declared rich text. Blocking
 * boxes go through runPlainBox; askYesNoLater builds its own box, opens it without waiting and
 * frees it once closed.
 */
#include "platform/ui/plain_text.h"

#include <QLabel>

#include "conversation/shown_text.h"

namespace quillo {

namespace {

const QString kProductName = QStringLiteral("Quillo for Facebook");

// A tooltip longer than a few lines is no help and costs a layout of its whole text.
constexpr qsizetype kLongestToolTip = 1000;

// Runs the box modally and returns the StandardButton that closed it. A non-null picture replaces
// the standard icon.
int runPlainBox(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                QMessageBox::StandardButtons buttons, const QPixmap& picture = {}) {
    QMessageBox box(icon, kProductName, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!picture.isNull())
        box.setIconPixmap(picture);
    return box.exec();
}

} // namespace

void showPlainText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

void showName(QLabel* label, const QString& decodedName) {
    showPlainText(label, ShownName(decodedName));
    // The tooltip is cleared when the name is not cut, so a label reused for a shorter name loses
    // the old one.
    label->setToolTip(IsNameCut(decodedName) ? plainToolTip(decodedName) : QString());
}

QString plainToolTip(const QString& text) {
    if (text.isEmpty())
        return {};
    // Escaped and then declared rich text: every character shows as itself, including a
    // "&lt;" that plain text guessing would have shown as a "<".
    QString shown = text;
    // Example: a 1500-character text keeps 1000 characters plus the ellipsis. When characters 999
    // and 1000 (0-based) form one surrogate pair, it keeps 999, so no half pair shows.
    if (shown.size() > kLongestToolTip) {
        const bool splitsCharacter =
            shown[kLongestToolTip - 1].isHighSurrogate() && shown[kLongestToolTip].isLowSurrogate();
        shown.truncate(splitsCharacter ? kLongestToolTip - 1 : kLongestToolTip);
        shown.append(QChar(0x2026));
    }
    // pre-wrap keeps the text's spaces and line breaks, which rich text would collapse, while
    // still wrapping long lines.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + shown.toHtmlEscaped() +
           QStringLiteral("</p>");
}

void setPlainToolTip(QWidget* widget, const QString& text) {
    widget->setToolTip(plainToolTip(text));
}

bool askYesNo(QWidget* parent, const QString& question, QMessageBox::Icon icon) {
    return runPlainBox(parent, question, icon, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool askYesNo(QWidget* parent, const QString& question, const QPixmap& picture) {
    return runPlainBox(parent, question, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No,
                       picture) == QMessageBox::Yes;
}

void askYesNoLater(QWidget* parent, const QString& question, std::function<void(bool)> answered,
                   const QPixmap& picture) {
    auto* box = new QMessageBox(picture.isNull() ? QMessageBox::Question : QMessageBox::NoIcon,
                                kProductName, question, QMessageBox::Yes | QMessageBox::No, parent);
    box->setTextFormat(Qt::PlainText);
    if (!picture.isNull())
        box->setIconPixmap(picture);
    // WA_DeleteOnClose frees the box after it closes. Giving box as the connection's context drops
    // the lambda with it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)] {
        // Any close that is not a click on Yes counts as No.
        answered(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    box->open();
}

void inform(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
    runPlainBox(parent, text, icon, QMessageBox::Ok);
}

} // namespace quillo
